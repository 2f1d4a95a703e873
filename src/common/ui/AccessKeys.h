#pragma once

// A button's Alt+letter (its access key) presses it at once, as a click does,
// so the keys typed right after it reach what the command gave the keyboard
// to. Like a click, it first gives the keyboard to a button that takes it on
// a click: the box being typed in is left and its rule runs, and the command
// does not run when that rule refuses. A close command, which takes no
// keyboard on a click, leaves no box. Installed once on the application.
void pressAccessKeysAtOnce();
