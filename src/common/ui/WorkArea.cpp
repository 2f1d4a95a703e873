#include "common/ui/WorkArea.h"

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

QMdiSubWindow *showWorkWindow(QWidget *window, WorkWindowPlace place)
{
    QMdiArea *mdi = workArea();
    if (!mdi) {
        window->show();
        return nullptr;
    }
    QMdiSubWindow *sub = mdi->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (place == WorkWindowPlace::Centred) {
        const QSize viewport = mdi->viewport()->size();
        sub->move((viewport.width() - sub->width()) / 2, (viewport.height() - sub->height()) / 2);
    } else {
        sub->move(0, 0);
    }
    sub->show();
    return sub;
}
