#include "common/ui/BoxFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace {
// Per window, the box that kept the keyboard when it went elsewhere. It is
// forgotten once another control of that window has the keyboard.
using KeptBoxes = QHash<const QWidget *, QPointer<QWidget>>;

KeptBoxes &keptBoxes()
{
    static KeptBoxes kept;
    return kept;
}

class LeftWatch : public QObject {
public:
    LeftWatch(QLineEdit *box, QObject *context, std::function<void()> rule)
        : QObject(context), m_box(box), m_rule(std::move(rule))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && boxFocus(m_box, event) == BoxFocus::Left)
            m_rule();
        return false;
    }

private:
    QLineEdit *m_box;
    std::function<void()> m_rule;
};

void watchFocus()
{
    static const bool watching = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
            if (!now)
                return;
            KeptBoxes &kept = keptBoxes();
            const QWidget *window = controlWindow(now);
            for (auto it = kept.begin(); it != kept.end();) {
                if (!*it || (it.key() == window && *it != now && !(*it)->isAncestorOf(now)))
                    it = kept.erase(it);
                else
                    ++it;
            }
        });
        return true;
    }();
    Q_UNUSED(watching);
}
} // namespace

QWidget *controlWindow(QWidget *control)
{
    QWidget *w = control;
    while (w && !w->isWindow() && !qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        w = w->parentWidget();
    return w;
}

BoxFocus boxFocus(QWidget *box, const QEvent *event)
{
    if (!box || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut))
        return BoxFocus::None;
    watchFocus();
    const QWidget *window = controlWindow(box);
    KeptBoxes &kept = keptBoxes();
    if (event->type() == QEvent::FocusIn) {
        if (kept.value(window) != box)
            return BoxFocus::Entered;
        // Every watcher of this event hears the return; a later entry is one.
        QTimer::singleShot(0, box, [box, window] {
            if (keptBoxes().value(window) == box)
                keptBoxes().remove(window);
        });
        return BoxFocus::Returned;
    }
    // The control that takes the keyboard has it already when the box hears it go.
    const QWidget *now = QApplication::focusWidget();
    const auto reason = static_cast<const QFocusEvent *>(event)->reason();
    // Tab may hand the keyboard on past the window's last control; a box
    // hidden with its closing window hands it on by Tab too.
    const bool tabbed = (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && box->isVisible();
    // A window hidden or closing hands the keyboard on among its own
    // controls: no box of it is left.
    if (now && now != box && !box->isAncestorOf(now) && window->isVisible()
        && (tabbed || (now != window && window->isAncestorOf(now)))) {
        if (kept.value(window) == box)
            kept.remove(window);
        return BoxFocus::Left;
    }
    // A press, another window or a pop-up takes the keyboard for a while; a
    // box the program sent it from is entered when it comes back.
    if (reason == Qt::MouseFocusReason || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        kept.insert(window, box);
    else if (kept.value(window) == box)
        kept.remove(window);
    return BoxFocus::Kept;
}

void closeWithoutLeaving(QAbstractButton *command)
{
    command->setFocusPolicy(Qt::TabFocus);
}

void onBoxFinished(QLineEdit *box, QObject *context, std::function<void()> rule)
{
    QObject::connect(box, &QLineEdit::returnPressed, context, rule);
    new LeftWatch(box, context, std::move(rule));
}
