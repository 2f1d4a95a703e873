#pragma once

#include "session/Thongbao.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

// While it lives, the program's messages are shown by its own dialog and
// their texts kept in order; a user answers each one by `answer` (the
// tool's key words) once it has had the keyboard for 2 s, and again every
// 2 s while it stands. The messages run in event loops of their own, inside
// the key that brought them: the user acts from a timer. The answer is typed
// without waiting for it, so that a message it brings is answered in turn.
class ReadingUser {
public:
    explicit ReadingUser(const QString &answer);
    ~ReadingUser();
    QStringList shown;

private:
    void look();
    QString m_answer;
    MessagePresenter m_before;
    QTimer m_timer;
    QElapsedTimer m_standing;
    QPointer<QWidget> m_seen;
};
