#include "common/ui/RuleRefusal.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <utility>

namespace {
quint64 s_refusals = 0;

// The grid whose cell editor `w` is (or lies in), if any.
QAbstractItemView *editingView(QWidget *w, QWidget **editor)
{
    for (QWidget *child = w; child && child->parentWidget(); child = child->parentWidget()) {
        auto *view = qobject_cast<QAbstractItemView *>(child->parentWidget()->parentWidget());
        if (view && child->parentWidget() == view->viewport()) {
            *editor = child;
            return view;
        }
    }
    return nullptr;
}
// A rule runs while the keyboard is on its way to another control (a box's
// leave rule): the caret cannot go back there and then. It goes back on the
// next turn of the event loop, or, where keys typed meanwhile wait already,
// before the first of them is handled, so each key lands where the caret is.
class CaretReturn : public QObject {
public:
    static CaretReturn *instance()
    {
        static CaretReturn *one = nullptr;
        if (!one) {
            one = new CaretReturn(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(one);
        }
        return one;
    }

    void request(QWidget *control, std::function<void()> after)
    {
        m_to = control;
        m_after = std::move(after);
        const quint64 serial = ++m_serial;
        QTimer::singleShot(0, control, [this, serial] {
            if (serial == m_serial)
                carry();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
            || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        QWidget *focus = QApplication::focusWidget();
        if (m_to && w == focus && w->window() == m_to->window()) {
            // Not a key of a message shown meanwhile.
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == w->window()) {
                carry();
                focus = QApplication::focusWidget();
                m_movedFrom = focus != w ? w : nullptr;
                return false;
            }
        }
        // The key was aimed at the control the caret has just left.
        if (type != QEvent::ShortcutOverride && w == m_movedFrom && focus && focus != w) {
            const std::unique_ptr<QEvent> copy(event->clone());
            QCoreApplication::sendEvent(focus, copy.get());
            return true;
        }
        if (type == QEvent::ShortcutOverride && w == focus)
            m_movedFrom = nullptr;
        return false;
    }

private:
    using QObject::QObject;

    void carry()
    {
        QPointer<QWidget> to = m_to;
        const std::function<void()> after = std::move(m_after);
        m_to = nullptr;
        m_after = {};
        if (!to)
            return;
        to->setFocus();
        if (after)
            after();
    }

    QPointer<QWidget> m_to;
    std::function<void()> m_after;
    QPointer<QWidget> m_movedFrom;
    quint64 m_serial = 0;
};
// Runs its function at the next key pressed anywhere, then goes.
class NextKey : public QObject {
public:
    NextKey(QObject *owner, std::function<void()> done) : QObject(owner), m_done(std::move(done))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && m_done) {
            QCoreApplication::instance()->removeEventFilter(this);
            deleteLater();
            std::exchange(m_done, {})();
        }
        return false;
    }

private:
    std::function<void()> m_done;
};
} // namespace

void untilNextKey(QObject *owner, std::function<void()> done)
{
    new NextKey(owner, std::move(done));
}

void noteRefusal()
{
    ++s_refusals;
}

void sendCaretBack(QWidget *control, std::function<void()> after)
{
    noteRefusal();
    CaretReturn::instance()->request(control, std::move(after));
}

RefusalWatch::RefusalWatch() : m_start(s_refusals) {}

bool RefusalWatch::refused() const
{
    return s_refusals != m_start;
}

bool finishCellBeingTyped()
{
    const RefusalWatch watch;
    QWidget *editor = nullptr;
    QAbstractItemView *view = QApplication::focusWidget() ? editingView(QApplication::focusWidget(), &editor) : nullptr;
    if (!view)
        return true;
    if (QAbstractItemDelegate *d = view->itemDelegateForIndex(view->currentIndex())) {
        emit d->commitData(editor);
        emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    if (!watch.refused() && !view->hasFocus())
        view->setFocus(Qt::OtherFocusReason);
    return !watch.refused();
}
