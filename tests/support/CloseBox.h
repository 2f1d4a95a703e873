#pragma once

#include <QPoint>
#include <QStringList>

class QMdiSubWindow;

// A press and release of the mouse on the close box of a work window's
// frame, as a user closes it.
void clickCloseBox(QMdiSubWindow *frame);
// Where the close box of the frame's title bar lies, in the frame.
QPoint closeBoxCentre(QMdiSubWindow *frame);
// Where the maximise box of the frame's title bar lies, in the frame.
QPoint maximiseBoxCentre(QMdiSubWindow *frame);

// The close box pressed and released while the program's own messages are
// shown and answered (RealMessages), and once more if the window is still
// there after them; the texts of the messages, in order.
QStringList closeBoxWithMessages(QMdiSubWindow *frame);
