/*
 * Converts user rights between check boxes and a compact string, checks a user entry before it is
 * saved and decides how the users list may close. The rights string is the link between them: the
 * checks and the administrator count search it for letters. An empty user table leads to the
 * built-in user, whose name and rights go into the shared application state.
 */
#include "catalogs/UserList.h"

#include "common/SortKey.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

namespace {
bool has(const QString &rights, const char *piece)
{
    return rights.contains(QLatin1String(piece), Qt::CaseInsensitive);
}

const QString kAnother = QStringLiteral(" vì họ tên này đã được dùng! "
                                        "Phải đặt lại họ tên khác (Thêm chữ A, B hoặc chữ tắt tên phòng ban v.v..).");

// Looks for another row with this value, ignoring outer spaces in the stored text. A failed query
// sets *failed and returns false, so the caller must test the flag before trusting "not found".
bool exists(Database &db, const QString &column, const QString &value, qint64 editedId, bool *failed)
{
    const QString sql = QStringLiteral("SELECT 1 FROM nguoidung WHERE trim(%1) = ? COLLATE VN%2 LIMIT 1")
                            .arg(column, editedId ? QStringLiteral(" AND id <> ?") : QString());
    // The value is bound before the id, matching the order of the two placeholders.
    QVariantList params{value};
    if (editedId)
        params << editedId;
    QSqlQuery q = db.query(sql, params);
    if (!q.isActive()) {
        *failed = true;
        return false;
    }
    return q.next();
}
} // namespace

QString Taoquyenhan(const RightsBoxes &b)
{
    // Change rights for accounting with view rights for assets, and no administrator right, give
    // "-Ks-Tx".
    QString s;
    if (b.quantri)
        s += QLatin1String("Q");
    if (b.napketoan)
        s += QLatin1String("-Ks");
    else if (b.xemketoan)
        s += QLatin1String("-Kx");
    if (b.naptaisan)
        s += QLatin1String("-Ts");
    else if (b.xemtaisan)
        s += QLatin1String("-Tx");
    if (b.napNSCD)
        s += QLatin1String("-Ns");
    else if (b.xemNSCD)
        s += QLatin1String("-Nx");
    return s;
}

RightsBoxes Hienquyenhan(const QString &rights)
{
    RightsBoxes b;
    // The administrator right must come first, whereas the area codes are found anywhere, so
    // "QKs-Ts-Ns" is read properly without a dash after Q.
    b.quantri = rights.startsWith(QLatin1Char('q'), Qt::CaseInsensitive);
    b.napketoan = has(rights, "Ks");
    b.xemketoan = has(rights, "Kx");
    b.naptaisan = has(rights, "Ts");
    b.xemtaisan = has(rights, "Tx");
    b.napNSCD = has(rights, "Ns");
    b.xemNSCD = has(rights, "Nx");
    return b;
}

bool hasAdministrator(Database &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM nguoidung WHERE instr(lower(quyenhan), 'q') > 0")).toInt()
           > 0;
}

QString checkUser(Database &db, const UserEntry &u, qint64 editedId, bool editing)
{
    const QString name = u.hoten.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Phải nhập đầy đủ họ tên người dùng!");
    QString message;
    // Until an administrator is stored, an entry without that right is refused.
    if (!has(u.quyenhan, "q") && !hasAdministrator(db))
        message = QStringLiteral("Phải nhập người dùng đầu tiên là người có quyền quản trị "
                                 "(đánh dấu ô 'Quyền quản trị') !");
    bool failed = false;
    const QString login = u.tentrenmang.trimmed();
    if (exists(db, QStringLiteral("hoten"), name, editedId, &failed)) {
        message = editing && editedId
                      ? QStringLiteral("Không được sửa họ tên người này thành ") + name + kAnother
                      : QStringLiteral("Không được nhập họ tên mới là '") + name + QLatin1Char('\'') + kAnother;
    } else if (!login.isEmpty() && exists(db, QStringLiteral("tentrenmang"), login, editedId, &failed)) {
        message = QStringLiteral("Không được đặt tên trên mạng là ") + login
                  + QStringLiteral(" vì tên này đã được dùng! Phải đặt lại tên khác.");
    }
    if (failed)
        message = QStringLiteral("Không đọc được danh sách người dùng: ") + db.lastError();
    // The password must equal its own sort key apart from letter case, and a space is refused
    // separately.
    if (u.matkhau.contains(QLatin1Char(' '))
        || Taomasapxep(u.matkhau, -1).compare(u.matkhau, Qt::CaseInsensitive) != 0)
        message = QStringLiteral("Phải sửa lại mật khẩu, không được có dấu cách hoặc chữ có dấu tiếng Việt "
                                 "như đ, Đ, ư, á, ă, ê, ô v.v..!");
    // The area codes end in "s" for change or "x" for view, so "Q" alone is refused.
    if (!has(u.quyenhan, "s") && !has(u.quyenhan, "x"))
        message = QStringLiteral("Phải đánh dấu cho phép người dùng này ít nhất một quyền xem hoặc nhập sửa!");
    return message;
}

UserListClose userListClosing(Database &db)
{
    const QVariant n = db.scalar(QStringLiteral("SELECT count(*) FROM nguoidung"));
    // An unreadable count lets the list close and is not taken for an empty table.
    if (!n.isValid())
        return UserListClose::Close;
    if (n.toInt() == 0)
        return UserListClose::BuiltInUser;
    return hasAdministrator(db) ? UserListClose::Close : UserListClose::Refuse;
}

void useBuiltInUser()
{
    AppState &s = app();
    s.Tennguoidung = QStringLiteral("Bất kỳ ai");
    s.Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    s.Quyenquantri = s.Quyennguoidung;
}
