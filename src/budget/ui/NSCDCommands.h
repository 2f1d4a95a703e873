#pragma once

// Registers the opener of the budget report window (toolbar "NSCD").
void installNSCDCommands();
