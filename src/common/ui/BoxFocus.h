#pragma once

#include <functional>

class QAbstractButton;
class QEvent;
class QLineEdit;
class QObject;
class QWidget;

// What a focus event of a box means to its rules. A box is left when the
// keyboard goes to another control of its window, and only then. It keeps
// the keyboard, and is not left, when the window loses its activation or
// closes, when a message or a pop-up opens, or when a press lands on the
// window's frame (its title bar, its close box), a label or a disabled
// control: the keyboard comes back to the box, which is no entering.
enum class BoxFocus {
    None,       // not a focus event
    Entered,    // the keyboard came into the box
    Returned,   // the keyboard came back to a box that was never left
    Left,       // the keyboard went to another control of the box's window
    Kept,       // the keyboard went elsewhere, to come back to the box
};
BoxFocus boxFocus(QWidget *box, const QEvent *event);

// The window a control belongs to: the work window inside its frame in the
// work area, else its top-level window.
QWidget *controlWindow(QWidget *control);

// A command that closes its window takes no keyboard from the box being
// typed in when it is clicked: the box is not left and runs no check.
void closeWithoutLeaving(QAbstractButton *command);

// Runs `rule` when Enter is pressed in the box and when the box is left
// for another control of its window, while `context` lives: a line box's
// finished editing, for a rule that may refuse its text.
void onBoxFinished(QLineEdit *box, QObject *context, std::function<void()> rule);
