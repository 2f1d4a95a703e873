#pragma once

// A button's Alt+letter (its access key) presses it at once, as a click does,
// so the keys typed right after it reach what the command gave the keyboard
// to. Installed once on the application.
void pressAccessKeysAtOnce();
