#pragma once

#include <QString>
#include <Qt>

class QWidget;

// Keys as a user types them: each one goes to the widget that has the
// keyboard (QApplication::focusWidget()), Alt+letter too, so that access
// keys go through the window's shortcuts.
namespace userkeys {
// One key with its modifiers; false when nothing has the keyboard. Events
// run after it, unless `settle` is false: the next key then waits in the
// queue, as when a user types faster than the program handles the keys.
bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool settle = true);
// Alt and the access key of a button or label ("&Ghi đĩa": Alt+G).
bool alt(char letter, bool settle = true);
// Each character as a key carrying its text (Vietnamese letters too).
bool typeText(const QString &text, bool settle = true);
// The whole text of the box that has the keyboard replaced: Ctrl+A, then
// the text (Delete when it is empty).
bool retype(const QString &text);
// Tab (or Shift+Tab) until `target` has the keyboard; false when it never does.
bool tabTo(QWidget *target, bool backwards = false);
} // namespace userkeys

class QAbstractButton;
class QLineEdit;
class QPushButton;

namespace userkeys {
// A button pressed from the keyboard: Alt and its access key, or, for a
// caption without one, Tab to it and Space.
bool pressButton(QPushButton *button);
// A box clicked into with the mouse and its text typed over.
bool typeInto(QLineEdit *box, const QString &text);
// The window shown and made active, so that its access keys work.
bool activate(QWidget *window);
// A box clicked into with the mouse (a press and a release on it, also when
// it has the keyboard already); true when it has the keyboard then.
bool clickInto(QWidget *box);
// A check or option box set as wanted: Space when it has the keyboard,
// else a click on it.
bool setTicked(QAbstractButton *check, bool on);
} // namespace userkeys
