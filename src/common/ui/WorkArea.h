#pragma once

#include <QSize>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// The main window's work area, where the work windows open. The main
// window registers it; without one a work window is shown on its own.
void setWorkArea(QMdiArea *area);
QMdiArea *workArea();

enum class WorkWindowPlace { TopLeft, Centred };

// The size a work window opens at: the size it was given, never less than
// its layout or its minimum size asks for.
QSize workWindowSize(const QWidget *window);
// The least size at which its controls still show whole.
QSize leastWorkWindowSize(const QWidget *window);

// Shows a work window in the work area (or on its own), as a frame that
// closes and deletes with it, at workWindowSize() inside the frame.
QMdiSubWindow *showWorkWindow(QWidget *window, WorkWindowPlace place);

// Shows a work window (in its frame when it has one already) over the whole
// work area, never smaller than its frame; null without a work area.
QMdiSubWindow *showWorkWindowCovering(QWidget *window);
