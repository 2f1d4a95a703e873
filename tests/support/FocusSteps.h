#pragma once

#include <QString>

class QWidget;

// A row of a focus table: keys sent as a keyboard user presses them, then
// where the keyboard is and what of its text is selected.
namespace focussteps {
// Steps separated by blanks: "Alt+S", "Enter", "Tab", "Esc", "F3", "F4", "F8",
// "Up", "Down", "Left", "Right", "Home", "End", "Delete", "Backspace",
// "Space", "PageUp", "PageDown", "Ctrl+A", "Ctrl+Tab", "Shift+Tab",
// "Alt+Down" (opens a drop-down list), "Ctrl+Shift+D", Shift with any
// of these keys ("Shift+End"), "type:TEXT" (no blank in TEXT; "_" stands for one),
// "click:NAME" (a click into that control of the active window; on a closed
// drop-down it opens the list),
// "dblclick:NAME" (a double-click on it). A key step written with ">" before
// it (">type:pt") is sent straight after the step before, with no events run
// between them: keys waiting in the queue, as a fast typist's do.
// False (why in *error) when a step names no key or nothing has the keyboard.
bool run(const QString &steps, QString *error = nullptr);
// The name of the control that has the keyboard: the focus widget or, for a
// part of a named control (a combo's edit box, a grid's viewport), its
// nearest named parent. Empty when nothing has it.
QString focusName();
// What of the focused box's text is selected: "empty" (the box has no
// text), "all" (its whole text), "none" (nothing, or the control that has
// the keyboard holds no text box), else the selected part itself.
QString selection();
// The check of a row: waits until `focus` has the keyboard, lets pending
// events run, then compares selection() with `selected` ("empty", "all",
// "none" or the part). False, with what was seen in *error, when either differs.
bool reached(const QString &focus, const QString &selected, QString *error = nullptr);
} // namespace focussteps
