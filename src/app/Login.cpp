/*
 * Checks a typed name and password against the users of the open data set and puts the accepted
 * user into AppState. UserTable::load must run first, because checkLogin tells a table that could
 * not be read from one without users. checkLogin only returns a result and a row number; the
 * accept functions are what change the state. The row number is valid for the table it was found
 * in until the next load.
 */
#include "app/Login.h"

#include "platform/db/Database.h"
#include "platform/db/JetFunctions.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// A null column matches nothing, not even an empty text, so a row without a name is not found by
// leaving the name blank.
bool sameText(const QVariant &column, const QString &text)
{
    return !column.isNull() && compareFolded(column.toString(), text) == 0;
}

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}
} // namespace

bool UserTable::load(Database &db)
{
    // Cleared first, so a failed load leaves the table closed and empty instead of showing the
    // users of the previous data set. An empty table that was read still counts as open.
    m_open = false;
    m_users.clear();
    if (!db.isOpen())
        return false;
    QSqlQuery q = db.query(QStringLiteral("SELECT hoten, tentrenmang, matkhau, quyenhan FROM nguoidung ORDER BY id"));
    if (!q.isActive())
        return false;
    while (q.next())
        m_users.append({q.value(0), q.value(1), q.value(2), q.value(3)});
    m_open = true;
    return true;
}

QStringList UserTable::fullNames() const
{
    QStringList names;
    // Rows without a full name are skipped, so a position in this list is not a row number of the
    // table.
    for (const LoginUser &u : m_users)
        if (!u.hoten.isNull())
            names << u.hoten.toString();
    return names;
}

int UserTable::findByName(const QString &name) const
{
    for (int i = 0; i < m_users.size(); ++i)
        if (sameText(m_users[i].hoten, name) || sameText(m_users[i].tentrenmang, name))
            return i;
    return -1;
}

int UserTable::findByNameAndPassword(const QString &name, const QString &password) const
{
    // The network name is tried over the whole table before the full name. If row 0 has "An" as
    // hoten and row 1 has it as tentrenmang, both with the typed password, row 1 is returned.
    for (int i = 0; i < m_users.size(); ++i)
        if (sameText(m_users[i].tentrenmang, name) && sameText(m_users[i].matkhau, password))
            return i;
    for (int i = 0; i < m_users.size(); ++i)
        if (sameText(m_users[i].hoten, name) && sameText(m_users[i].matkhau, password))
            return i;
    return -1;
}

LoginCheck checkLogin(const UserTable &users, const QString &typedName, const QString &typedPassword)
{
    // The closed table is tested first, since it is empty as well and would otherwise pass for one
    // without users.
    if (!users.isOpen())
        return {LoginResult::TableError, -1};
    if (users.isEmpty())
        return {LoginResult::BuiltInUser, -1};
    const QString name = typedName.trimmed();
    const QString password = typedPassword.trimmed();
    int row = users.findByNameAndPassword(name, password);
    if (row >= 0)
        return {LoginResult::Accepted, row};
    // A second search by name alone tells an unknown name from a wrong password.
    row = users.findByName(name);
    if (row < 0)
        return {LoginResult::UnknownName, -1};
    if (textOf(users.users().at(row).matkhau).trimmed().isEmpty())
        return {LoginResult::Accepted, row};
    return {LoginResult::WrongPassword, row};
}

void acceptLoginUser(const LoginUser &user, bool adminMode)
{
    AppState &s = app();
    // The admin check replaces only Quyenquantri, so the name and the ordinary rights of the user
    // already logged in stay.
    if (adminMode) {
        s.Quyenquantri = textOf(user.quyenhan);
    } else {
        s.Tennguoidung = textOf(user.hoten);
        s.Quyennguoidung = textOf(user.quyenhan);
    }
}

void acceptBuiltInUser()
{
    AppState &s = app();
    s.Tennguoidung = QStringLiteral("Một người không rõ tên");
    s.Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    s.Quyenquantri = s.Quyennguoidung;
}

QString passwordHint(const UserTable &users, const QString &name)
{
    const int row = users.findByName(name.trimmed());
    if (row < 0)
        return QString();
    const QString password = textOf(users.users().at(row).matkhau);
    // Never more than half of the characters: two at each end from eight
    // characters on, one from four, none below.
    const int shown = qMin(2, int(password.size()) / 4);
    return QStringLiteral("Goi y mat khau:  ") + password.left(shown) + QStringLiteral("...") + password.right(shown);
}

QString offeredUserName(const UserTable &users, const QString &systemName)
{
    if (systemName.isEmpty() || !users.isOpen() || users.isEmpty())
        return QString();
    // Returns the system's own spelling, which may differ in letter case from the one in the
    // table.
    return users.findByName(systemName) >= 0 ? systemName : QString();
}

QString systemLoginName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name.left(255);
}

bool isAdminLoginMode(const QString &mode)
{
    return mode.compare(QLatin1String("ktraquyenquantri"), Qt::CaseInsensitive) == 0;
}
