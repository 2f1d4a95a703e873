/*
 * Reports the progress of a long pass from inside its loop, reopening the notice at intervals and
 * otherwise only changing its text.
 */
#include "common/ui/CountingNotice.h"

#include "common/ui/FrmTbao.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QWidget>

namespace {
void showMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().compare(QLatin1String("frmmain"), Qt::CaseInsensitive) == 0) {
            w->show();
            // repaint() draws at once, without waiting for the event loop.
            w->repaint();
        }
}
} // namespace

CountingNotice::CountingNotice(QString lead, QString tail) : m_lead(std::move(lead)), m_tail(std::move(tail)) {}

void CountingNotice::reach(int position)
{
    const QString text = m_lead + QStringLiteral("\r\n\r\nTài sản ") + QString::number(position) + m_tail;
    if ((position - 1) % 100 == 0) {
        closeNotice();
        showMainWindow();
        Hienthongbao(text, QStringLiteral("thong bao"));
    } else if (m_clock.isValid() && m_clock.elapsed() < 100) {
        // The clock is not restarted here, so the 100 ms run from the last text shown.
        return;
    } else {
        FrmTbao::setNoticeText(text);
    }
    m_clock.restart();
}
