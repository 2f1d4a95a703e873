#pragma once

// Runs the start-up; false when the program must end.
bool runStartup();
