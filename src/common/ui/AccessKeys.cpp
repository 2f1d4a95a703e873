#include "common/ui/AccessKeys.h"

#include "common/ui/BoxFocus.h"
#include "common/ui/RuleRefusal.h"
#include "session/MessageCount.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QShortcutEvent>

namespace {

// Whether a modal window (a message, a question) was shown while it lived.
class ModalShown : public QObject {
public:
    ModalShown() { qApp->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && w->isModal())
                seen = true;
        }
        return false;
    }
};

// A click's press hands the keyboard to a button that takes it on a click
// before the command runs: the box being typed in is left, and its rule
// runs. False when the rule stopped the command: it refused the text or
// showed a message (which takes a click's release), or the button is gone.
bool leaveBoxAsAClickDoes(QAbstractButton *button)
{
    QWidget *focus = QApplication::focusWidget();
    if (!(button->focusPolicy() & Qt::ClickFocus) || !focus || focus == button
        || controlWindow(focus) != controlWindow(button))
        return true;
    const RefusalWatch refusal;
    const ModalShown modal;
    const quint64 messages = messagesShown();
    QPointer<QAbstractButton> guard(button);
    button->setFocus(Qt::MouseFocusReason);
    return guard && guard->isVisible() && guard->isEnabled() && !refusal.refused() && !modal.seen
           && messagesShown() == messages;
}

class AccessKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt presses a button by its access key with an animated click that
        // lands 100 ms later: keys typed meanwhile would go to the control
        // that had the keyboard before the command.
        if (event->type() != QEvent::Shortcut)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->isEnabled())
            return false;
        const auto *shortcut = static_cast<QShortcutEvent *>(event);
        // Two buttons on one letter: the keyboard steps between them, as before.
        if (shortcut->isAmbiguous() || shortcut->key() != button->shortcut())
            return false;
        if (leaveBoxAsAClickDoes(button))
            button->click();
        return true;
    }
};

} // namespace

void pressAccessKeysAtOnce()
{
    static AccessKeyFilter *filter = nullptr;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new AccessKeyFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}
