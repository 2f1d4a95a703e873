/*
 * Empties Qt's stack of override cursors before pushing the hourglass, so one setNormalPointer
 * undoes repeated setHourglass calls.
 */
#include "common/ui/MousePointer.h"

#include <QApplication>
#include <QCursor>

void setHourglass()
{
    setNormalPointer();
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void setNormalPointer()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
