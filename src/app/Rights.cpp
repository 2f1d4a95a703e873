/*
 * Answers whether open work blocks a new command and which right the user holds in an area. The
 * main window's activity and the administrator login come in through two replaceable handlers, so
 * this code needs no window of its own. The rights texts and the last dialog answer are shared
 * through AppState.
 */
#include "app/Rights.h"

#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QGuiApplication>

namespace {
std::function<MainWindowActivity()> &probe()
{
    // Until a probe is set the activity is Unknown, and Ktradanglam then refuses nothing.
    static std::function<MainWindowActivity()> p = [] { return MainWindowActivity::Unknown; };
    return p;
}

std::function<QString()> &adminLogin()
{
    // The default login grants nothing, so a "q" check ends in the refusal message.
    static std::function<QString()> h = [] { return QString(); };
    return h;
}

bool holds(const QString &rights, const char *token)
{
    return rights.contains(QLatin1String(token), Qt::CaseInsensitive);
}

// The change right is tested first and wins when both are present. With "kx ts", area k gives "x",
// area t gives "s" and area n gives an empty text.
QString areaRight(const QString &rights, const char *change, const char *view)
{
    if (holds(rights, change))
        return QStringLiteral("s");
    if (holds(rights, view))
        return QStringLiteral("x");
    return {};
}
} // namespace

void setMainWindowProbe(std::function<MainWindowActivity()> p)
{
    // An empty function is replaced by the default, because calling an empty std::function throws.
    probe() = p ? std::move(p) : [] { return MainWindowActivity::Unknown; };
}

void setAdminLoginHandler(std::function<QString()> h)
{
    adminLogin() = h ? std::move(h) : [] { return QString(); };
}

bool Ktradanglam()
{
    AppState &s = app();
    if (!(s.Dangmonap || s.DangmoTSCD || s.DangmoNSCD || s.Dangmosodudaunam || s.Dangmovattu
          || s.Dangmohopthoai))
        return false;
    const MainWindowActivity activity = probe()();
    if (activity == MainWindowActivity::Unknown)
        return false;
    // An active main window excuses the other kinds of open work, but not Dangmovattu.
    if (activity == MainWindowActivity::MainActive && !s.Dangmovattu)
        return false;
    Hienthongbao(QStringLiteral("Phải kết thúc công việc đang làm mới có thể thực hiện chức năng này được!"),
                 QStringLiteral("ok"));
    return true;
}

QString Ktraquyen(const QString &right)
{
    AppState &s = app();
    const QString code = right.toLower();
    QString result;
    if (code == QLatin1String("t")) {
        result = areaRight(s.Quyennguoidung, "ts", "tx");
    } else if (code == QLatin1String("k")) {
        result = areaRight(s.Quyennguoidung, "ks", "kx");
    } else if (code == QLatin1String("n")) {
        result = areaRight(s.Quyennguoidung, "ns", "nx");
    } else if (code == QLatin1String("q")) {
        // Cleared so that a right from an earlier login cannot count; each "q" check asks anew.
        s.Quyenquantri.clear();
        s.Noidungthongbao.clear();
        const QString answer = adminLogin()();
        // "thoi" from either source ends the check without a refusal message.
        if (answer == QLatin1String("thoi") || s.Noidungthongbao == QLatin1String("thoi"))
            return {};
        if (holds(s.Quyenquantri, "q"))
            result = QStringLiteral("q");
    }

    s.Noidungthongbao.clear();
    QString message;
    if (code == QLatin1String("q") && result.isEmpty())
        message = QStringLiteral("Phải có quyền quản trị mới được phép sử dụng chức năng này!");
    else if (result.isEmpty())
        message = QStringLiteral("Bạn không có quyền thực hiện công việc này!");
    else if (result == QLatin1String("x"))
        message = QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!");
    if (!message.isEmpty()) {
        Hienthongbao(message, QStringLiteral("ok"));
        // Override cursors are stacked and each call removes one, so the loop runs until the
        // normal cursor is back. qGuiApp is null when no GUI application exists.
        while (qGuiApp && QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
    return result;
}
