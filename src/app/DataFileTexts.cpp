/*
 * Turns NULL into '' in the text columns that serve as keys in a finance file, once per file. The
 * file's own user_version records that it was done: needsEmptyTexts reads it, and storeEmptyTexts
 * raises it in the same transaction as the updates. The tables and columns come from one fixed
 * list, of which a given file may hold just a part.
 */
#include "app/DataFileTexts.h"

#include "platform/db/Database.h"

namespace {

// user_version of a finance file whose key text columns hold no NULL.
constexpr int kEmptyTextsDone = 1;

// Every column of an entry is tried on every table of it, so tables that differ a little can share
// one entry.
struct KeyColumns {
    QStringList tables;
    QStringList columns;
};

// The text columns the ledgers group, match or test for emptiness on.
const QList<KeyColumns> &keyColumns()
{
    static const QList<KeyColumns> list = {
        {{QStringLiteral("chungtu"), QStringLiteral("UNC")}, {QStringLiteral("loaict"), QStringLiteral("sohieuct")}},
        {{QStringLiteral("chitietct"), QStringLiteral("chitietUNC"), QStringLiteral("tonghopchitietct")},
         {QStringLiteral("Matkno"), QStringLiteral("Matkco"), QStringLiteral("tennguonkinhphino"),
          QStringLiteral("Tennguonkinhphico"), QStringLiteral("Tenphongbanno"), QStringLiteral("Tenphongbanco"),
          QStringLiteral("Tendoituongno"), QStringLiteral("Tendoituongco"), QStringLiteral("Tennganhangno"),
          QStringLiteral("Tennganhangco"), QStringLiteral("SHtaikhoannganhangno"),
          QStringLiteral("SHtaikhoannganhangco"), QStringLiteral("Loaitien"), QStringLiteral("Strsotienngoaite"),
          QStringLiteral("MucNSCD"), QStringLiteral("TieumucNSCD"), QStringLiteral("ChitieuNSCD"),
          QStringLiteral("MucNSNN"), QStringLiteral("TieumucNSNN"), QStringLiteral("Loai"), QStringLiteral("Khoan"),
          QStringLiteral("LoaibuttoanTS"), QStringLiteral("TenVTTS"), QStringLiteral("MasoVTTS"),
          QStringLiteral("Donvitinh"), QStringLiteral("StrSoluong"), QStringLiteral("StrDongia")}},
        {{QStringLiteral("vattuHH"), QStringLiteral("vattuHHdaunam"), QStringLiteral("tonghopvattuHH")},
         {QStringLiteral("matk"), QStringLiteral("tenkho"), QStringLiteral("tenvtts"), QStringLiteral("masovtts"),
          QStringLiteral("donvitinh"), QStringLiteral("strdongia")}},
        {{QStringLiteral("sodudaunam"), QStringLiteral("sodudaunamluu")},
         {QStringLiteral("matk"), QStringLiteral("tenphongban"), QStringLiteral("tendoituong"),
          QStringLiteral("loaitien"), QStringLiteral("tennguonkinhphi"), QStringLiteral("tennganhang"),
          QStringLiteral("SHtaikhoannganhang"), QStringLiteral("mucNSCD"), QStringLiteral("tieumucNSCD"),
          QStringLiteral("mucNSNN"), QStringLiteral("tieumucNSNN")}},
    };
    return list;
}

// One pass over a table: every listed column it has, NULL made ''.
QString emptyTextsSql(Database &db, const QString &table, const QStringList &columns)
{
    // The two lists grow together. For matk and tenkho the result reads: SET matk = ifnull(matk,
    // ''), tenkho = ifnull(tenkho, '') WHERE matk IS NULL OR tenkho IS NULL. A row caught by one
    // column keeps its text in the other, because ifnull returns a value that is not NULL
    // unchanged.
    QStringList sets, tests;
    for (const QString &c : columns) {
        if (!db.hasField(table, c))
            continue;
        const QString name = dbfile::quoteIdent(c);
        sets << QStringLiteral("%1 = ifnull(%1, '')").arg(name);
        tests << name + QStringLiteral(" IS NULL");
    }
    // With none of the columns present, the statement would have an empty SET and fail; "" tells
    // the caller to skip the table.
    if (sets.isEmpty())
        return {};
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(dbfile::quoteIdent(table), sets.join(QStringLiteral(", ")), tests.join(QStringLiteral(" OR ")));
}

} // namespace

bool needsEmptyTexts(Database &db)
{
    // SQLite starts user_version at 0, so a file that was never marked needs the pass. A value
    // above 1 counts as done too.
    return db.scalar(QStringLiteral("PRAGMA user_version")).toInt() < kEmptyTextsDone;
}

bool storeEmptyTexts(Database &db)
{
    // The early returns below leave without a commit, so the updates made so far do not stay.
    Transaction t(db);
    if (!t.isActive())
        return false;
    for (const KeyColumns &k : keyColumns())
        for (const QString &table : k.tables) {
            if (!db.hasTable(table))
                continue;
            const QString sql = emptyTextsSql(db, table, k.columns);
            if (!sql.isEmpty() && !db.exec(sql))
                return false;
        }
    return db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kEmptyTextsDone)) && t.commit();
}
