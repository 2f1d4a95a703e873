#pragma once

// Installs the windows of the session: the message dialog as the message
// channel, the login window as the administrator check, and the main-window
// commands that open the fiscal-year dialog and the data-file window.
void installSessionWindows();
