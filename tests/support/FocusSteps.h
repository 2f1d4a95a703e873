#pragma once

#include <QString>

class QWidget;

// A row of a focus table: keys sent as a keyboard user presses them, then
// where the keyboard is and whether its text is selected whole.
namespace focussteps {
// Steps separated by blanks: "Alt+S", "Enter", "Tab", "Esc", "F3", "F4", "F8",
// "Up", "Down", "PageUp", "PageDown", "Ctrl+A", "Ctrl+Tab",
// "Shift+Tab", "type:TEXT" (no blank in TEXT; "_" stands for one),
// "click:NAME" (a click into that control of the active window),
// "dblclick:NAME" (a double-click on it).
// False (why in *error) when a step names no key or nothing has the keyboard.
bool run(const QString &steps, QString *error = nullptr);
// The name of the control that has the keyboard: the focus widget or, for a
// part of a named control (a combo's edit box, a grid's viewport), its
// nearest named parent. Empty when nothing has it.
QString focusName();
// True when the focused box's text is empty or selected whole.
bool wholeTextSelected();
} // namespace focussteps
