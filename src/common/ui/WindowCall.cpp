#include "common/ui/WindowCall.h"

#include "session/Thongbao.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace {
// The work window: the one inside a frame of the work area, else the
// top-level window.
const QWidget *workWindowOf(const QWidget *control)
{
    const QWidget *w = control;
    while (w->parentWidget() && !w->isWindow() && !qobject_cast<const QMdiSubWindow *>(w->parentWidget()))
        w = w->parentWidget();
    return w;
}
} // namespace

bool windowOpen(const QWidget *control)
{
    // A closed window is hidden until it is deleted.
    return control && !workWindowOf(control)->isHidden();
}

void queueOnWindow(QWidget *control, std::function<void()> call)
{
    QPointer<QWidget> guard = control;
    QTimer::singleShot(0, control, [guard, call = std::move(call)] {
        if (guard && windowOpen(guard))
            call();
    });
}

bool showForWindow(QWidget *control, const QString &text, const QString &kind)
{
    QPointer<QWidget> guard = control;
    Hienthongbao(text, kind);
    return guard && windowOpen(guard);
}
