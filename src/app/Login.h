#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

// One row of the user table; Null columns stay Null.
struct LoginUser {
    QVariant hoten, tentrenmang, matkhau, quyenhan;
};

// The users of a reference file, read once when the login window opens.
// Names and passwords are compared in code (letter case ignored, as the
// data files compare text), never pasted into SQL.
class UserTable {
public:
    bool load(Database &db);
    bool isOpen() const { return m_open; }
    bool isEmpty() const { return m_users.isEmpty(); }
    const QList<LoginUser> &users() const { return m_users; }

    // Full names that are not Null, in table order.
    QStringList fullNames() const;
    // First user whose full name or login name is the name; -1 when none.
    int findByName(const QString &name) const;
    // First user with that login name (or else that full name) and password.
    int findByNameAndPassword(const QString &name, const QString &password) const;

private:
    bool m_open = false;
    QList<LoginUser> m_users;
};

enum class LoginResult { Accepted, BuiltInUser, UnknownName, WrongPassword, TableError };

struct LoginCheck {
    LoginResult result = LoginResult::TableError;
    int row = -1;   // the accepted user
};

// Checks a typed name and password (both trimmed here).
LoginCheck checkLogin(const UserTable &users, const QString &name, const QString &password);

// Sets the state for an accepted user: in the administrator mode only
// Quyenquantri, else Tennguoidung and Quyennguoidung. A Null rights string
// grants nothing.
void acceptLoginUser(const LoginUser &user, bool adminMode);
// The one user of an empty user table, with all rights.
void acceptBuiltInUser();

// "Goi y mat khau:  " + first k + "..." + last k characters of the
// password of the user with that name, k = 2 from eight characters on, 1
// from four, 0 below; empty when the name is no user's.
QString passwordHint(const UserTable &users, const QString &name);

// The name offered at opening: the system login name when it is a user's
// full name or login name, else empty.
QString offeredUserName(const UserTable &users, const QString &systemName);
// The operating-system login name of the person running the program.
QString systemLoginName();

bool isAdminLoginMode(const QString &mode);
