#include "PickListBurst.h"

#include "ScreenInput.h"

#include "common/ui/FrmThamkhao.h"

#include <QApplication>
#include <QTableView>
#include <QTimer>

QStringList pickTwoDownAfterF5(int delay, int busy)
{
    QStringList expected;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *list = qobject_cast<FrmThamkhao *>(QApplication::activeModalWidget());
        QTableView *grid = list ? list->luoi(list->luoiDangHien()) : nullptr;
        if (!grid || !grid->currentIndex().isValid())
            return;
        watch.stop();
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            expected << grid->model()->index(grid->currentIndex().row() + 2, c).data().toString();
    });
    watch.start();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto *list = qobject_cast<FrmThamkhao *>(QApplication::activeModalWidget()))
            list->done(0);
    });
    guard.start(20000);
    const QString keys = QStringLiteral("F5 Down Down Return");
    if (!(busy ? screeninput::keyWhileBusy(keys, delay, busy) : screeninput::key(keys, delay)))
        return {};
    return expected;
}
