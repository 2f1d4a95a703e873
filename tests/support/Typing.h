#pragma once

class QString;

// Text typed into whatever has the keyboard, one keystroke a character as a
// keyboard gives them; letters beyond ASCII come as a keyboard layout gives them.
void typeIntoFocus(const QString &text);
