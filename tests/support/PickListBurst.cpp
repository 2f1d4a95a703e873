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
#include <QThread>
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

// Watches what the keys after F5 reach: a drop-down list's popup (its row
// two keys down); the list made slow to be shown if asked.
class Watch : public QObject {
public:
    Watch(QWidget *caller, int slowOpen) : m_caller(caller), m_slowOpen(slowOpen) {}
    QStringList popupRow;
    QStringList listRow;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_slowOpen > 0 && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && w != m_caller && (w->isModal() || w->windowType() == Qt::Popup)) {
                QThread::msleep(m_slowOpen);
                m_slowOpen = 0;
            }
        }
        // A pick list's grid: the row two below its current one when the first
        // Down reaches it (a list opened and closed between two timer ticks).
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() && listRow.isEmpty()
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
            QWidget *w = static_cast<QWidget *>(watched)->window();
            if (w != m_caller && w->isModal())
                if (QTableView *grid = shownGrid(w); grid && grid->currentIndex().isValid())
                    for (int c = 0; c < grid->model()->columnCount(); ++c)
                        listRow << grid->model()->index(grid->currentIndex().row() + 2, c).data().toString();
        }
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
        return false;
    }

private:
    QPointer<QWidget> m_caller;
    bool m_popupSeen = false;
    int m_slowOpen;
};
// Counts the arrow and Enter presses the widgets of a window take (after
// the application's own key rules had their say).
class Behind : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)
                ++count;
        }
        return false;
    }
};
} // namespace

QStringList pickTwoDownAfterF5(int delay, int busy, int *behind, int slowOpen)
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *caller = focus ? focus->window() : nullptr;
    Watch seen(caller, slowOpen);
    qApp->installEventFilter(&seen);
    Behind reached;
    QList<QPointer<QWidget>> watched;
    if (caller) {
        QList<QWidget *> widgets = caller->findChildren<QWidget *>();
        widgets << caller;
        for (QWidget *w : std::as_const(widgets)) {
            if (w->window() != caller)
                continue;   // a list of its own (a drop-down's)
            w->installEventFilter(&reached);
            watched << w;
        }
    }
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
    for (const QPointer<QWidget> &w : std::as_const(watched))
        if (w)
            w->removeEventFilter(&reached);
    if (behind)
        *behind = reached.count;
    if (!typed)
        return {};
    if (!expected.isEmpty())
        return expected;
    return seen.listRow.isEmpty() ? seen.popupRow : seen.listRow;
}
