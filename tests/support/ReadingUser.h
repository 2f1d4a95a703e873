#pragma once

#include "session/Thongbao.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// While it lives, the program's messages are shown by its own dialog and
// their texts kept in order, and a user reads and answers each one. The
// messages run in event loops of their own, inside the key that brought
// them: the user acts from a timer.
class ReadingUser {
public:
    // Answers each message by `answer` (the tool's key words) once it has
    // had the keyboard for 2 s, and again every 2 s while it stands. The
    // answer is typed without waiting for it, so that a message it brings
    // is answered in turn.
    explicit ReadingUser(const QString &answer);
    // Once a message has had the keyboard for `at` ms, does what `act`
    // gives in the tool's words; if it still stands `readFor` ms on,
    // answers it with Enter (counted in `enters`).
    ReadingUser(std::function<QString(QWidget *)> act, int at, int readFor);
    ~ReadingUser();
    QStringList shown;
    int enters = 0;

private:
    void look();
    void act();
    QString m_answer;
    std::function<QString(QWidget *)> m_act;
    int m_at = 2000;
    int m_readFor = 2000;
    MessagePresenter m_before;
    QTimer m_timer;
    QElapsedTimer m_standing;
    QPointer<QWidget> m_seen;
    bool m_acted = false;
};
