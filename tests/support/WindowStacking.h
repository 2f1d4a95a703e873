#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// The order in which the window manager of a real screen (tests/onscreen)
// stacks the program's windows, read from the root window's
// _NET_CLIENT_LIST_STACKING, and the owner it knows for a window.
namespace stacking {
// The client windows, bottom first; empty when it cannot be read.
QList<WId> order();
// Empty when `front` is stacked above every window of `behind`, else which
// one is not.
QString inFront(QWidget *front, const QList<QWidget *> &behind);
// The window `w` is a transient window of (WM_TRANSIENT_FOR), 0 for none.
WId transientFor(QWidget *w);
} // namespace stacking
