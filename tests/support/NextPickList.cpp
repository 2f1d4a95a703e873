/*
 * Queues one look at the active modal window for when the event loop next runs, sends Return to
 * its grid and closes the list if it still shows.
 */
#include "NextPickList.h"

#include "common/ui/FrmThamkhao.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTimer>

void chooseInNextPickList(bool *chose)
{
    *chose = false;
    // The bool is written after this function has returned, so it must outlive the timer.
    QTimer::singleShot(0, [chose] {
        auto *w = qobject_cast<FrmThamkhao *>(QApplication::activeModalWidget());
        if (!w)
            return;
        for (QTableView *grid : w->findChildren<QTableView *>())
            if (grid->isVisibleTo(w) && grid->currentIndex().isValid()) {
                QTest::keyClick(grid, Qt::Key_Return);
                *chose = true;
                break;
            }
        if (w->isVisible())
            w->done(0);
    });
}
