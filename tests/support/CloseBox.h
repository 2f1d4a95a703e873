#pragma once

#include <QStringList>

class QMdiSubWindow;

// A press and release of the mouse on the close box of a work window's
// frame, as a user closes it.
void clickCloseBox(QMdiSubWindow *frame);

// The close box pressed and released while the program's own messages are
// shown and answered (RealMessages), and once more if the window is still
// there after them; the texts of the messages, in order.
QStringList closeBoxWithMessages(QMdiSubWindow *frame);
