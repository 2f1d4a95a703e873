/*
 * Plays the user at the program's message dialogs: a presenter installed for the object's lifetime
 * notes each text and passes it on to FrmTbao, while a 20 ms timer looks at the modal window and
 * answers it through xdotool. One clock, m_standing, times both the wait before an answer and the
 * wait after it.
 */
#include "ReadingUser.h"

#include "ScreenInput.h"

#include "common/ui/FrmTbao.h"

#include <QApplication>
#include <QProcess>

ReadingUser::ReadingUser(const QString &answer) : ReadingUser(nullptr, 2000, 2000)
{
    // An empty m_act is what makes look() type m_answer.
    m_answer = answer;
}

ReadingUser::ReadingUser(std::function<QString(QWidget *)> act, int at, int readFor)
    : m_act(std::move(act)), m_at(at), m_readFor(readFor)
{
    m_before = setMessagePresenter([this](const QString &text, const QString &kind) {
        shown << text;
        return FrmTbao::present(text, kind);
    });
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
    m_timer.start();
}

ReadingUser::~ReadingUser()
{
    setMessagePresenter(m_before);
}

void ReadingUser::look()
{
    QWidget *dlg = QApplication::activeModalWidget();
    if (!dlg || dlg->objectName() != QLatin1String("frmtbao") || !dlg->isAncestorOf(QApplication::focusWidget())) {
        // Losing the keyboard forgets the dialog, so its wait starts afresh when the focus
        // returns.
        m_seen = nullptr;
        return;
    }
    if (dlg != m_seen) {
        m_seen = dlg;
        m_acted = false;
        m_standing.start();
    }
    if (!m_act) {
        if (m_standing.elapsed() < m_at)
            return;
        QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), m_answer});
        // Without this restart the answer would be typed again on each 20 ms tick.
        m_standing.start();
        return;
    }
    // The act waits for the tool; messages it brings are looked at after.
    m_timer.stop();
    act();
    m_timer.start();
}

void ReadingUser::act()
{
    if (!m_acted && m_standing.elapsed() >= m_at) {
        m_acted = true;
        screeninput::run(m_act(m_seen));
        m_standing.start();
    } else if (m_acted && m_standing.elapsed() >= m_readFor) {
        ++enters;
        screeninput::key(QStringLiteral("Return"));
        m_standing.start();
    }
}
