#include "common/ui/StrayAltKeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace {

class StrayAltFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Shortcuts are matched before the key press is sent: a press that
        // arrives here was taken by no shortcut.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers held = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        return held == Qt::AltModifier && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z;
    }
};

} // namespace

void ignoreStrayAltLetters()
{
    static StrayAltFilter *filter = nullptr;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new StrayAltFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}
