#include "common/ui/AccessKeys.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QShortcutEvent>

namespace {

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
