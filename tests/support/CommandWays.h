#pragma once

#include <QStringList>

class QAbstractButton;

// A command given as a user gives it on a real screen (tests/onscreen): by
// its Alt+letter on the keyboard, or by a click of the mouse on its button.
namespace commandway {
// The two ways, for the rows of a test: "Alt+letter" and "click".
QStringList ways();
// The button's command given that way; false when the input was not made.
bool give(QAbstractButton *button, const QString &way);
// Waits until what the input started is done: no message has stood for a while.
void settle();
// The command given that way while the program's own messages are shown and
// answered (RealMessages), then settled; their texts in *messages.
bool giveAnswering(QAbstractButton *button, const QString &way, QStringList *messages);
} // namespace commandway
