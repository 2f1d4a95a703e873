#pragma once

#include "session/Thongbao.h"

#include <QStringList>
#include <QTimer>

// While it lives, messages are shown by the program's own dialog, each in
// an event loop of its own as a user sees it, and answered with Enter (its
// default button) once it has the keyboard, else with a click on its button. Their texts are kept in order.
// The recorder that stood before is put back at the end.
class RealMessages {
public:
    RealMessages();
    ~RealMessages();
    QStringList texts;

private:
    void answerOpenDialog();
    MessagePresenter m_before;
    QTimer m_watch;
    int m_waited = 0;
};
