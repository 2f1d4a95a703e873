/*
 * Maps a code list to its table and columns, builds the row a save writes, and keeps two derived
 * things in step with it: the settings shared by an account group and the lachitiet flag. The row
 * values go through ListStore, and the group update joins the transaction of its caller.
 * Capnhatlachitiet opens a transaction of its own, so it has to be called outside any other, once
 * the codes are stored.
 */
#include "catalogs/CodeList.h"

#include "common/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/EngineError.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

CodeListKind codeListKind(const QString &tableInFile)
{
    // Any name other than these two, an empty one included, falls through to the accounts.
    if (tableInFile.compare(QLatin1String("loaits"), Qt::CaseInsensitive) == 0)
        return CodeListKind::AssetCategories;
    if (tableInFile.compare(QLatin1String("loaivattu"), Qt::CaseInsensitive) == 0)
        return CodeListKind::Materials;
    return CodeListKind::Accounts;
}

CodeListTable codeListTable(CodeListKind kind)
{
    switch (kind) {
    case CodeListKind::AssetCategories:
        return {QStringLiteral("loaits"), QStringLiteral("maloaits"), QStringLiteral("tenloaits"), true};
    case CodeListKind::Materials:
        return {QStringLiteral("loaivattu"), QStringLiteral("mavt"), QStringLiteral("tenvt"), true};
    case CodeListKind::Accounts:
        break;
    }
    return {QStringLiteral("taikhoan"), QStringLiteral("mataikhoan"), QStringLiteral("tentaikhoan"), false};
}

ListTable codeListStoreTable(CodeListKind kind)
{
    const CodeListTable c = codeListTable(kind);
    ListTable t{c.table, c.nameColumn};
    // With Order::None a ListStore save writes no matt column; the default templateFlag still
    // marks added rows in cothesua.
    t.order = ListTable::Order::None;
    // A delete leaves the stamp to the saves; the leaf flags follow at close.
    t.stampOnDelete = false;
    return t;
}

QVariantMap codeRowValues(CodeListKind kind, const CodeEntry &e)
{
    const CodeListTable c = codeListTable(kind);
    QVariantMap v{{c.nameColumn, e.name}, {c.codeColumn, e.code}, {QStringLiteral("chutat"), e.abbreviation}};
    switch (kind) {
    case CodeListKind::Accounts:
        v.insert(QStringLiteral("chuyensodu"), Docso(e.third, 1000) / 1000.0);
        // A ticked flag is stored as -1, not 1. updateAccountGroup writes the same values, so the
        // two must change together.
        for (size_t i = 0; i < kAccountFlags.size(); ++i)
            v.insert(QLatin1String(kAccountFlags[i]), e.flags[i] ? -1 : 0);
        break;
    case CodeListKind::AssetCategories:
        // The rate is kept twice: as the trimmed text that was typed, and as whole thousandths,
        // which the printout divides by 1000.0 again.
        v.insert(QStringLiteral("strtylehaomon"), e.third.trimmed());
        v.insert(QStringLiteral("tylehaomon"), wholeThousandths(e.third));
        v.insert(QStringLiteral("donvitinh"), e.unit);
        break;
    case CodeListKind::Materials:
        v.insert(QStringLiteral("donvitinh"), e.unit);
        break;
    }
    return v;
}

QString accountGroupCode(const QString &typed)
{
    // This is a substring test, not a lookup in a list: "5" is kept, while "8" gives "3", and so
    // does "45", which does not stand unbroken in the text.
    const QString t = typed.trimmed();
    return QStringLiteral("4,5,6,7").contains(t) ? t : QStringLiteral("3");
}

bool updateAccountGroup(Database &db, const CodeEntry &e, QString *error)
{
    QString sql = QStringLiteral("UPDATE taikhoan SET chuyensodu = ?, chutat = ?");
    QVariantList params{Docso(e.third, 1000) / 1000.0, accountGroupCode(e.abbreviation)};
    for (size_t i = 0; i < kAccountFlags.size(); ++i) {
        sql += QStringLiteral(", %1 = ?").arg(QLatin1String(kAccountFlags[i]));
        params << (e.flags[i] ? -1 : 0);
    }
    // A literal prefix: substr instead of a pattern, so "_" or "%" in a
    // code mean themselves.
    const QString prefix = e.code.trimmed().left(3);
    sql += QStringLiteral(" WHERE substr(mataikhoan, 1, ?) = ? COLLATE VN");
    // The compared length follows the prefix, so codes shorter than three work too: "11" reaches
    // 11, 111 and 1121, while "11215" is cut to "112".
    params << int(prefix.size()) << prefix;
    if (db.exec(sql, params))
        return true;
    *error = db.lastError();
    return false;
}

namespace {
struct CodeRow {
    sqlite3_int64 rowid;
    QString folded;   // trimmed and case-folded code
    QString flag;
};

QString columnText(sqlite3_stmt *s, int col)
{
    // The text is fetched before its byte count, so that the count is that of the UTF-8 form just
    // produced; a NULL column gives an empty string.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(s, col)) : QString();
}
} // namespace

namespace {
using LeafChanges = std::vector<std::pair<sqlite3_int64, const char *>>;

// The rows whose flag differs from what the stored codes give it.
bool leafChanges(sqlite3 *h, const QByteArray &table, const QByteArray &codeColumn, LeafChanges *changes)
{
    const QByteArray select = "SELECT rowid, " + codeColumn + ", lachitiet FROM " + table;
    // The stored codes, untrimmed and folded, sorted: the codes beginning
    // with p follow each other from lower_bound(p) on.
    std::vector<CodeRow> rows;
    std::vector<QString> stored;
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(h, select.constData(), -1, &s, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const QString code = columnText(s, 1).toCaseFolded();
        rows.push_back({sqlite3_column_int64(s, 0), code.trimmed(), columnText(s, 2)});
        stored.push_back(code);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE)
        return false;
    std::sort(stored.begin(), stored.end());
    // Capnhatlachitiet passes the same vector twice, so the results of the first pass must go.
    changes->clear();
    for (const CodeRow &r : rows) {
        // A code normally meets itself once, so a second hit means that another row begins with
        // it, and counting can stop there. With 111, 1111 and 112 stored, 111 meets itself and
        // 1111 and gets "K", while the other two get "CT". A code stored in two rows reaches two
        // as well.
        auto it = std::lower_bound(stored.begin(), stored.end(), r.folded);
        int begins = 0;
        for (; it != stored.end() && begins < 2 && it->startsWith(r.folded); ++it)
            ++begins;
        const char *flag = begins >= 2 ? "K" : "CT";
        if (r.flag != QLatin1String(flag))
            changes->push_back({r.rowid, flag});
    }
    return true;
}
} // namespace

bool Capnhatlachitiet(Database &db, const QString &table, const QString &codeColumn, QString *error,
                      int *changedRows)
{
    sqlite3 *h = db.handle();
    auto fail = [&](const QString &what) {
        if (error)
            *error = what + QStringLiteral(": ") + db.lastError();
        return false;
    };
    if (changedRows)
        *changedRows = 0;
    if (!h) {
        if (error)
            *error = QStringLiteral("file dữ liệu chưa mở");
        return false;
    }
    const QByteArray t = dbfile::quoteIdent(table).toUtf8();
    const QByteArray code = dbfile::quoteIdent(codeColumn).toUtf8();
    const QString unreadable = QStringLiteral("Không đọc được bảng ") + table;
    const QString unwritable = QStringLiteral("Không ghi được bảng ") + table;
    LeafChanges changes;
    if (!leafChanges(h, t, code, &changes)) {
        db.noteEngineFailure(sqlite3_extended_errcode(h));
        return fail(unreadable);
    }
    // Flags that agree with the codes are left alone, without a lock.
    if (changes.empty())
        return true;

    // Worked out again under the write lock: another machine may have
    // changed the codes since.
    if (!db.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fail(unwritable);
    auto undo = [&](const QString &what) {
        db.undo(QStringLiteral("ROLLBACK"));
        return fail(what);
    };
    if (!leafChanges(h, t, code, &changes)) {
        // Read before undo(), because the ROLLBACK on the same handle would replace the engine's
        // error code.
        db.noteEngineFailure(sqlite3_extended_errcode(h));
        return undo(unreadable);
    }
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(h, ("UPDATE " + t + " SET lachitiet = ? WHERE rowid = ?").constData(), -1, &s, nullptr)
        != SQLITE_OK) {
        db.noteEngineFailure(sqlite3_extended_errcode(h));
        return undo(unwritable);
    }
    // Starts as success: the second pass may find nothing left to change, and then the loop does
    // not set it.
    int rc = SQLITE_DONE;
    for (const auto &[rowid, flag] : changes) {
        // SQLITE_STATIC makes no copy; flag points to a string literal, which outlives the
        // statement.
        sqlite3_bind_text(s, 1, flag, -1, SQLITE_STATIC);
        sqlite3_bind_int64(s, 2, rowid);
        rc = sqlite3_step(s);
        // A stepped statement must be reset before it takes new bindings; rc keeps the result of
        // the step itself.
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            break;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        db.noteEngineFailure(sqlite3_extended_errcode(h));
        return undo(unwritable);
    }
    // A commit that fails may have ended the transaction itself; its own
    // error is the one told.
    if (!db.exec(QStringLiteral("COMMIT")))
        return undo(unwritable);
    // Set only after the commit, so a failed call leaves the 0 stored at the start.
    if (changedRows)
        *changedRows = int(changes.size());
    return true;
}
