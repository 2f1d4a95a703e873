#pragma once

#include <QString>

#include <functional>

// What the rest of the program writes into the main window besides the
// texts kept in the state (statusText, the two menu captions, Niendo):
// the status texts, the toolbar's availability and the exit sequence.

QString idleStatusText();   // maker line + " - File dữ liệu : " + FileTCCD
QString busyStatusText();   // "Đang dùng file dữ liệu : " + FileTCCD
void showIdleStatus();
void showBusyStatus();

// The print-orientation caption names the orientation the next click selects.
QString printOrientationCaption(bool landscapeInForce);

void setMainToolbarEnabled(bool enabled);
bool mainToolbarEnabled();

// The exit sequence run when the main window closes for good (the toolbar's
// "&Kết thúc" and the window's close box). Without one the window just closes.
void setExitSequence(std::function<void()> sequence);
void runExitSequence();
