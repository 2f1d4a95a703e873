#pragma once

// An Alt+letter that no enabled shortcut of the window takes types nothing
// into the control that has the keyboard (AltGr letters are still typed).
// Installed once on the application.
void ignoreStrayAltLetters();
