#pragma once

#include <QKeyCombination>
#include <QList>
#include <QString>

// What the next message dialog showed and how it took the keys sent to it.
struct MessageKeys {
    QString text;            // the message shown
    QList<bool> openAfter;   // after each key: the dialog still open
};

// The next message dialog that opens (the real one, installed by the caller)
// gets each key in turn, sent to its focus widget as a keyboard sends it,
// Alt+letter through the dialog's shortcuts. One still open after the last
// key is closed without an answer, so that a test fails instead of hanging.
void keysToNextMessage(const QList<QKeyCombination> &keys, MessageKeys *seen);
