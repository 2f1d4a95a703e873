#pragma once

#include <QString>

#include <functional>

// The work-window guard: true when the action must be refused (the message
// has been shown), false when it may go on.
bool Ktradanglam();

// The rights check for one area: "k" accounting, "t" fixed assets, "n" budget
// reports, "q" an administrator action (asks an administrator to log in).
// Returns "s" (may change), "x" (may only view), "q" (administrator confirmed)
// or "" (refused; the message has been shown, except after a cancelled
// administrator login).
QString Ktraquyen(const QString &right);

// What the main window tells the guard about its work windows.
enum class MainWindowActivity {
    Unknown,        // no main window, or no active window can be read
    MainActive,     // no work window is open or active in the work area
    WorkWindowActive
};
void setMainWindowProbe(std::function<MainWindowActivity()> probe);

// The administrator login: shows the login window in its mode
// "ktraquyenquantri" with the heading "Kiểm tra quyền quản trị" and leaves the
// confirmed user's rights in app().Quyenquantri. It returns "thoi" (or leaves
// "thoi" in app().Noidungthongbao) when the login was cancelled. Without an
// installed login window every administrator check is refused.
void setAdminLoginHandler(std::function<QString()> handler);
