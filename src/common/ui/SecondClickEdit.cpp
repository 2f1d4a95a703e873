/*
 * Opens a cell's editor after a slow second click by following the mouse events of the view's
 * viewport. A press notes whether it hit the current cell, the matching release starts a timer,
 * and the timeout opens the editor. A new press or a double-click stops the timer.
 */
#include "common/ui/SecondClickEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>

namespace {

class SecondClick : public QObject {
public:
    explicit SecondClick(QAbstractItemView *view) : QObject(view), m_view(view)
    {
        m_wait.setSingleShot(true);
        // The persistent index follows its cell when rows move and turns invalid when the cell is
        // removed. The validity test is needed because two invalid indexes compare equal.
        connect(&m_wait, &QTimer::timeout, this, [this] {
            // A key typed meanwhile opened the editor (it has the keyboard).
            if (m_view->currentIndex() == m_cell && m_view->hasFocus() && m_cell.isValid())
                m_view->edit(m_cell);
        });
        view->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // The release of the first click has started the timer by now; clearing the flag keeps the
        // second release from starting it again.
        if (type == QEvent::MouseButtonDblClick) {
            m_wait.stop();
            m_pressedCurrent = false;
        } else if (type == QEvent::MouseButtonPress) {
            const auto *e = static_cast<QMouseEvent *>(event);
            const QModelIndex at = m_view->indexAt(e->position().toPoint());
            m_wait.stop();
            // The filter runs before the view handles the press, so the click that first makes a
            // cell current does not count.
            m_pressedCurrent = e->button() == Qt::LeftButton && at.isValid() && at == m_view->currentIndex();
        } else if (type == QEvent::MouseButtonRelease && m_pressedCurrent) {
            const auto *e = static_cast<QMouseEvent *>(event);
            const QModelIndex at = m_view->indexAt(e->position().toPoint());
            m_pressedCurrent = false;
            if (e->button() == Qt::LeftButton && at.isValid() && at == m_view->currentIndex()
                && m_view->editTriggers() != QAbstractItemView::NoEditTriggers) {
                m_cell = at;
                m_wait.start(QApplication::doubleClickInterval());
            }
        }
        return false;
    }

private:
    QAbstractItemView *m_view;
    QTimer m_wait;
    QPersistentModelIndex m_cell;
    bool m_pressedCurrent = false;
};

} // namespace

void editOnSecondClick(QAbstractItemView *view)
{
    new SecondClick(view);
}
