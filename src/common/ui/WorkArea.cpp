#include "common/ui/WorkArea.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {
QPointer<QMdiArea> &area()
{
    static QPointer<QMdiArea> a;
    return a;
}
} // namespace

void setWorkArea(QMdiArea *a)
{
    area() = a;
}

QMdiArea *workArea()
{
    return area().data();
}

QSize workWindowSize(const QWidget *window)
{
    const QSize given = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize(0, 0);
    return given.expandedTo(window->sizeHint()).expandedTo(leastWorkWindowSize(window)).boundedTo(window->maximumSize());
}

QSize leastWorkWindowSize(const QWidget *window)
{
    return window->minimumSizeHint().expandedTo(window->minimumSize()).expandedTo(QSize(0, 0));
}

QMdiSubWindow *showWorkWindow(QWidget *window, WorkWindowPlace place)
{
    const QSize size = workWindowSize(window);
    QMdiArea *mdi = workArea();
    if (!mdi) {
        window->resize(size);
        window->show();
        return nullptr;
    }
    QMdiSubWindow *sub = mdi->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The frame's title bar and borders come around the window; the whole
    // stays inside the work area unless the window's least size needs more.
    QMargins frame = sub->contentsMargins();
    if (QLayout *frameLayout = sub->layout())
        frame += frameLayout->contentsMargins();
    const QSize border(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize viewport = mdi->viewport()->size();
    const QSize outer = (size + border).boundedTo(viewport).expandedTo(leastWorkWindowSize(window) + border);
    sub->resize(outer);
    QPoint at(0, 0);
    if (place == WorkWindowPlace::Centred)
        at = QPoint(qMax(0, (viewport.width() - outer.width()) / 2), qMax(0, (viewport.height() - outer.height()) / 2));
    sub->move(at);
    sub->show();
    return sub;
}

QMdiSubWindow *showWorkWindowCovering(QWidget *window)
{
    QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!sub)
        sub = showWorkWindow(window, WorkWindowPlace::TopLeft);
    if (sub) {
        if (QMdiArea *area = workArea())
            sub->setGeometry(QRect(QPoint(0, 0), area->viewport()->size().expandedTo(sub->size())));
        sub->show();
    }
    return sub;
}
