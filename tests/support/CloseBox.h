#pragma once

class QMdiSubWindow;

// A press and release of the mouse on the close box of a work window's
// frame, as a user closes it.
void clickCloseBox(QMdiSubWindow *frame);
