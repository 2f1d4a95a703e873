#pragma once

#include <QString>

#include <functional>

class QWidget;

// A call a work window queues after a key, a click or its close (a refused
// cell's message, a question) runs once the current event is handled, and
// only while the window is open: a window closed or deleted by then runs
// nothing. `control` is the window or any control in it.
void queueOnWindow(QWidget *control, std::function<void()> call);

// Whether the work window that holds `control` is open (shown, not closed).
bool windowOpen(const QWidget *control);

// A message shown from a call of a window (see Hienthongbao). While it
// stands the window may be closed, and deleted by the message's own event
// loop: false then, and the caller returns without touching the window.
// The answer is in the state's Traloi.
[[nodiscard]] bool showForWindow(QWidget *control, const QString &text, const QString &kind = QStringLiteral("ok"));
