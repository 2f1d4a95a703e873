#pragma once

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// The main window's work area, where the work windows open. The main
// window registers it; without one a work window is shown on its own.
void setWorkArea(QMdiArea *area);
QMdiArea *workArea();

enum class WorkWindowPlace { TopLeft, Centred };

// Shows a work window in the work area (or on its own), as a frame that
// closes and deletes with it.
QMdiSubWindow *showWorkWindow(QWidget *window, WorkWindowPlace place);
