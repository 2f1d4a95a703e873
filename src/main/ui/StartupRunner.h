#pragma once

class QApplication;

// The start-up with its windows: settings, data files, login, main window.
// Returns the program's exit code (after the main loop, or at once when the
// start-up ends the program).
int runProgram(QApplication &application);

// The start-up up to the shown main window, once the session windows are
// installed; false when the program ends.
bool runStartup();
