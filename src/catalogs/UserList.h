#pragma once

#include <QString>

class Database;

// The seven rights boxes of the users list.
struct RightsBoxes {
    bool quantri = false;
    bool napketoan = false, xemketoan = false;
    bool naptaisan = false, xemtaisan = false;
    bool napNSCD = false, xemNSCD = false;
};

// The rights string of the boxes: "Q", then "-Ks" or "-Kx", "-Ts" or "-Tx",
// "-Ns" or "-Nx"; a change right wins over the view right of its area.
QString Taoquyenhan(const RightsBoxes &boxes);
// The boxes a rights string ticks (letter case ignored).
RightsBoxes Hienquyenhan(const QString &rights);

// What is typed for one user.
struct UserEntry {
    QString hoten, tentrenmang, matkhau, quyenhan;
};

// The save checks against the stored users (editedId 0 when adding or when
// the edited row counts too). Every failing check replaces the message of
// the one before; empty when all pass.
QString checkUser(Database &db, const UserEntry &user, qint64 editedId, bool editing);

// True when a stored user has the administrator right "Q".
bool hasAdministrator(Database &db);

// What closing the users list does: close; close after making the logged-in
// user the built-in one (empty list); or refuse with a message (no
// administrator left).
enum class UserListClose { Close, BuiltInUser, Refuse };
UserListClose userListClosing(Database &db);
// Makes the logged-in user the built-in user "Bất kỳ ai" with every right.
void useBuiltInUser();
