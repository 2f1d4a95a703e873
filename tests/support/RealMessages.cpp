#include "RealMessages.h"

#include "common/ui/FrmTbao.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>

RealMessages::RealMessages()
{
    m_before = setMessagePresenter(&FrmTbao::present);
    m_watch.setInterval(20);
    QObject::connect(&m_watch, &QTimer::timeout, [this] { answerOpenDialog(); });
    m_watch.start();
}

RealMessages::~RealMessages()
{
    m_watch.stop();
    setMessagePresenter(m_before);
}

void RealMessages::answerOpenDialog()
{
    auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dlg || dlg->objectName() != QLatin1String("frmtbao") || !dlg->isAncestorOf(QApplication::focusWidget()))
        return;
    m_watch.stop();
    if (auto *label = dlg->findChild<QLabel *>(QStringLiteral("Label1")))
        texts << label->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // One that does not go on Enter is closed, so that a test fails instead of hanging.
    if (!QTest::qWaitFor([dlg] { return !dlg->isVisible(); }, 1000)) {
        texts << QStringLiteral("(not closed by Enter)");
        dlg->done(0);
    }
    m_watch.start();
}
