#include "RealMessages.h"

#include "common/ui/FrmTbao.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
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
    if (!dlg || dlg->objectName() != QLatin1String("frmtbao") || !dlg->isVisible())
        return;
    // Enter goes to the dialog's focus widget once it has one.
    const bool focused = dlg->isAncestorOf(QApplication::focusWidget());
    if (!focused && ++m_waited < 10)
        return;
    m_waited = 0;
    m_watch.stop();
    if (auto *label = dlg->findChild<QLabel *>(QStringLiteral("Label1")))
        texts << label->text();
    if (focused) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
        // No keyboard in the dialog: its first shown button is clicked.
        for (QPushButton *b : dlg->findChildren<QPushButton *>())
            if (b->isVisible()) {
                QTest::mouseClick(b, Qt::LeftButton);
                break;
            }
    }
    // One that does not go on Enter is closed, so that a test fails instead of hanging.
    if (!QTest::qWaitFor([dlg] { return !dlg->isVisible(); }, 1000)) {
        texts << QStringLiteral("(not closed by Enter)");
        dlg->done(0);
    }
    m_watch.start();
}
