#pragma once

#include <QSize>

class QKeySequence;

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

// Makes a work window larger by `more` (its frame too), as far as the work
// area reaches to the right and below it; a maximised one keeps its size.
void growWorkWindow(QWidget *window, QSize more);

// Closes a work window together with its frame in the work area (the
// window alone when it has none), so no empty frame stays behind. False
// when the window refused to close.
bool closeWorkWindow(QWidget *window);
// Hides or shows a work window together with its frame.
void setWorkWindowVisible(QWidget *window, bool visible);

// The work window the user works in: the one that holds the focus, else
// the work area's current one; null when none is shown.
QWidget *currentWorkWindow();
// The control of a window that an access key (Alt + the marked letter of a
// caption) reaches: a button, or the box a label stands for. An enabled one
// comes first; null when no shown control carries the key.
QWidget *accessKeyControl(QWidget *window, const QKeySequence &key);
// Shows a work window (in its frame when it has one already) over the whole
// work area, never smaller than its frame; null without a work area.
QMdiSubWindow *showWorkWindowCovering(QWidget *window);
