/*
 * Builds the main window's status texts and print caption, and holds the toolbar flag and the exit
 * sequence. Each change of status or toolbar is stored first and refreshMainWindow() called after
 * it, so a refresh reads the new value.
 */
#include "session/MainFrame.h"

#include "session/AppState.h"

namespace {
bool s_toolbarEnabled = true;

std::function<void()> &exitSequence()
{
    static std::function<void()> e;
    return e;
}
} // namespace

QString idleStatusText()
{
    return makerLine() + QStringLiteral(" - File dữ liệu : ") + app().FileTCCD;
}

QString busyStatusText()
{
    return QStringLiteral("Đang dùng file dữ liệu : ") + app().FileTCCD;
}

void showIdleStatus()
{
    app().statusText = idleStatusText();
    refreshMainWindow();
}

void showBusyStatus()
{
    app().statusText = busyStatusText();
    refreshMainWindow();
}

QString printOrientationCaption(bool landscapeInForce)
{
    // Landscape in force gives the portrait text ("dọc").
    return landscapeInForce ? QStringLiteral("In chứng từ A5 dọc") : QStringLiteral("In chứng từ A5 ngang");
}

void setMainToolbarEnabled(bool enabled)
{
    s_toolbarEnabled = enabled;
    refreshMainWindow();
}

bool mainToolbarEnabled()
{
    return s_toolbarEnabled;
}

void setExitSequence(std::function<void()> sequence)
{
    exitSequence() = std::move(sequence);
}

void runExitSequence()
{
    // Calling an empty std::function throws, so it is tested first.
    if (exitSequence())
        exitSequence()();
}
