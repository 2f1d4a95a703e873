#include "ReadingUser.h"

#include "common/ui/FrmTbao.h"

#include <QApplication>
#include <QProcess>

ReadingUser::ReadingUser(const QString &answer) : m_answer(answer)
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
        m_seen = nullptr;
        return;
    }
    if (dlg != m_seen) {
        m_seen = dlg;
        m_standing.start();
    }
    if (m_standing.elapsed() < 2000)
        return;
    QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), m_answer});
    m_standing.start();
}
