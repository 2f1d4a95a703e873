#include "PickListBurst.h"

#include "ScreenInput.h"

#include "common/ui/FrmThamkhao.h"
#include "common/ui/TypedAheadKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {
// The texts of row `row` of `view`'s model, the value behind each too.
QStringList rowTexts(const QAbstractItemView *view, int row)
{
    QStringList texts;
    const QAbstractItemModel *m = view->model();
    for (int c = 0; c < m->columnCount(view->rootIndex()); ++c) {
        const QModelIndex at = m->index(row, c, view->rootIndex());
        texts << at.data().toString();
        if (at.data(Qt::UserRole).isValid())
            texts << at.data(Qt::UserRole).toString();
    }
    return texts;
}

// The list of a pick-list window: the pick list's grid on show, or the grid
// of a parties or units list.
QTableView *shownGrid(QWidget *modal)
{
    if (auto *list = qobject_cast<FrmThamkhao *>(modal))
        return list->luoi(list->luoiDangHien());
    if (!modal)
        return nullptr;
    for (QTableView *grid : modal->findChildren<QTableView *>())
        if (grid->isVisible() && grid->hasFocus())
            return grid;
    return nullptr;
}

// Watches what the keys after F5 reach: a drop-down list's popup as it is
// shown (its row two keys down), and the window the F5 was typed in.
class Watch : public QObject {
public:
    explicit Watch(QWidget *caller) : m_caller(caller) {}
    QStringList popupRow;
    int behind = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A drop-down list's popup: the row two below the one the first Down reaches it on.
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() && !m_popupSeen) {
            QWidget *w = static_cast<QWidget *>(watched)->window();
            if (w->windowType() == Qt::Popup && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down)
                if (auto *view = w->findChild<QAbstractItemView *>()) {
                    m_popupSeen = true;
                    // Down from no row lands on the first.
                    const QModelIndex at = view->currentIndex();
                    popupRow = rowTexts(view, at.isValid() ? at.row() + 2 : 1);
                }
        }
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() && m_caller
            && static_cast<QWidget *>(watched)->window() == m_caller) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)
                ++behind;
        }
        return false;
    }

private:
    QPointer<QWidget> m_caller;
    bool m_popupSeen = false;
};
} // namespace

QStringList pickTwoDownAfterF5(int delay, int busy, int *behind)
{
    QWidget *focus = QApplication::focusWidget();
    Watch seen(focus ? focus->window() : nullptr);
    qApp->installEventFilter(&seen);
    QStringList expected;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QTableView *grid = shownGrid(QApplication::activeModalWidget());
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
        if (auto *list = qobject_cast<QDialog *>(QApplication::activeModalWidget()); shownGrid(list))
            list->done(0);
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    guard.start(20000);
    const QString keys = QStringLiteral("F5 Down Down Return");
    const bool typed = busy ? screeninput::keyWhileBusy(keys, delay, busy) : screeninput::key(keys, delay);
    // What the keys do goes on after they are typed: watched until the list
    // is gone and no held key waits, and a moment after.
    QTest::qWaitFor([] {
        return !shownGrid(QApplication::activeModalWidget()) && !QApplication::activePopupWidget()
               && !keysTypedAheadWaiting();
    }, 25000);
    QTest::qWait(300);
    qApp->removeEventFilter(&seen);
    if (behind)
        *behind = seen.behind;
    if (!typed)
        return {};
    return expected.isEmpty() ? seen.popupRow : expected;
}
