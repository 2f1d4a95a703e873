/*
 * Decides whether a named main-window command may run, and then runs it. A fixed table gives the
 * guard, rights area and rights text of the known commands, while a separate hash holds the
 * openers registered at run time. runCommand looks for an opener first, lets passCommandChecks
 * apply the table's rule, and hands the resulting rights answer to the opener. An empty answer
 * means refused all the way up.
 */
#include "app/MainCommands.h"

#include "app/Rights.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QHash>

namespace {
const QString kAccountingChange =
    QStringLiteral("Phải có quyền nhập sửa dữ liệu kế toán mới được phép dùng chức năng này!");

struct Rule {
    const char *name;
    bool guard;
    const char *right;
    const char *token;
    QString message;
};

// Built on the first call and kept until the program ends, so the pointers findRule returns stay
// valid. The row order is also the order in which menuCommands lists the names.
const QList<Rule> &rules()
{
    static const QList<Rule> r = {
        // toolbar
        {"ketthuc", true, "", "", {}},
        {"nap", true, "k", "", {}},
        {"tracuu", true, "k", "", {}},
        {"inso", true, "k", "", {}},
        {"tscd", true, "t", "", {}},
        {"NSCD", true, "n", "", {}},
        {"maytinh", false, "", "", {}},
        {"vattu", true, "k", "", {}},
        // menu "Thông tin hệ thống"
        {"mnuttinchung", false, "", "s",
         QStringLiteral("Phải có quyền nhập sửa dữ liệu mới được phép dùng chức năng này!")},
        {"mnunguoidung", true, "q", "", {}},
        {"mnuinchungtu", false, "", "", {}},
        {"Mnusuafontmanhinh", true, "", "", {}},
        // menu "Danh sách tham khảo"
        {"mnuphongban", false, "", "", {}},
        {"mnudoituong", false, "", "", {}},
        {"mnunganhang", false, "", "", {}},
        {"mnutaikhoan", false, "", "", {}},
        {"mnunscd", false, "", "", {}},
        {"mnutscd", false, "", "", {}},
        {"mnuloaict", false, "", "", {}},
        {"mnuloaitien", false, "", "", {}},
        {"mnuchutat", false, "", "", {}},
        {"mnuthayndungtkhao", true, "q", "", {}},
        // menu "Kế toán"
        {"mnuniendokt", true, "", "", {}},
        {"mnunapsuasodudaunam", true, "", "ks", kAccountingChange},
        {"mnuchuyensodu", true, "", "ks", kAccountingChange},
        {"mnukhoiphucsodu", true, "", "ks", kAccountingChange},
        {"mnukhoasoketoan", true, "q", "", {}},
        {"mnukiemtra", true, "", "ks", kAccountingChange},
        // menu "Tài sản cố định"
        {"mnutinhhaomontscd", true, "", "ts",
         QStringLiteral("Phải có quyền nhập sửa tài sản mới được phép thực hiện công việc này!")},
        {"mnuktraTS", true, "", "", {}},
        // menu "Quản lý các file dữ liệu tài chính"
        {"mnuchondulieu", true, "", "", {}},
        {"mnunhapdata", true, "q", "", {}},
        {"mnuxuatdata", true, "", "", {}},
        {"mnubackup", true, "q", "", {}},
        {"mnukhoiphucdulieu", true, "q", "", {}},
        {"mnukhoiphuc3", true, "q", "", {}},
        {"mnukhoiphuc2", true, "q", "", {}},
        {"mnukhoiphuc1", true, "q", "", {}},
    };
    return r;
}

const Rule *findRule(const QString &name)
{
    for (const Rule &r : rules())
        if (name.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

// The hash is created at first use, so an opener can be registered however early in the program's
// start. Keys are lower-cased by the functions that use it, because QHash compares exactly.
QHash<QString, CommandOpener> &openers()
{
    static QHash<QString, CommandOpener> o;
    return o;
}
} // namespace

// A name without a rule gets the defaults: no guard, no area and no token, for which
// passCommandChecks answers "s".
CommandChecks commandChecks(const QString &name)
{
    CommandChecks c;
    if (const Rule *r = findRule(name)) {
        c.guard = r->guard;
        c.right = QLatin1String(r->right);
        c.token = QLatin1String(r->token);
        c.tokenMessage = r->message;
    }
    return c;
}

QStringList toolbarKeys()
{
    return {QStringLiteral("ketthuc"), QStringLiteral("nap"), QStringLiteral("tracuu"),
            QStringLiteral("inso"), QStringLiteral("tscd"), QStringLiteral("NSCD"),
            QStringLiteral("maytinh")};
}

QStringList menuCommands()
{
    QStringList names;
    // The prefix is matched without regard to case because one row is spelled "Mnusuafontmanhinh".
    // Toolbar keys such as "tscd" lack the prefix and drop out.
    for (const Rule &r : rules())
        if (QLatin1String(r.name).startsWith(QLatin1String("mnu"), Qt::CaseInsensitive))
            names << QLatin1String(r.name);
    return names;
}

// The guard comes first, so a user with unfinished work is refused before Ktraquyen can ask for an
// administrator login.
QString passCommandChecks(const QString &name)
{
    const CommandChecks c = commandChecks(name);
    if (c.guard && Ktradanglam())
        return {};
    // The area code wins over the token: a rule with both would never have its token looked at,
    // and no row sets both. The answer may be "x", which is not empty, so a command with area "k"
    // still opens for a user who may only view.
    if (!c.right.isEmpty())
        return Ktraquyen(c.right);
    // With rights "kx ts", a rule whose token is "ks" is refused here, while one whose token is
    // "ts" passes.
    if (!c.token.isEmpty() && !app().Quyennguoidung.contains(c.token, Qt::CaseInsensitive)) {
        Hienthongbao(c.tokenMessage, QStringLiteral("ok"));
        return {};
    }
    return QStringLiteral("s");
}

void setCommandOpener(const QString &name, CommandOpener opener)
{
    if (opener)
        openers().insert(name.toLower(), std::move(opener));
    else
        openers().remove(name.toLower());
}

bool hasCommandOpener(const QString &name)
{
    return openers().contains(name.toLower());
}

bool runCommand(const QString &name)
{
    // Looking for the opener before the checks means that a command with none returns without a
    // message or a login.
    const auto it = openers().constFind(name.toLower());
    if (it == openers().constEnd())
        return false;
    const CommandOpener opener = it.value();   // a copy: the opener may replace itself
    const QString rights = passCommandChecks(name);
    if (rights.isEmpty())
        return false;
    opener(rights);
    return true;
}
