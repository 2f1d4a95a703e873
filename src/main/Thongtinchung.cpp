/*
 * Loads and saves the unit's general information, kept in one row of thongtinchung, and supplies
 * the pick lists for it. Reads go through firstRow and updates through updateFirstRow, both aimed
 * at the lowest rowid, so they meet in the same row. The active database holds the shared
 * settings, while the local one holds the preparer's name and the print orientation. Two columns
 * pack two values each and have matching pack and unpack functions. applySavedGeneralInfo then
 * carries saved settings into AppState and triggers the registered list reload.
 */
#include "main/Thongtinchung.h"

#include "app/OpenDataSet.h"
#include "common/Dsthamkhao.h"
#include "common/SortKey.h"
#include "session/AppState.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace {
// Built on first use, so a reloader can be registered at any point of start-up. It is empty until
// then, and callers test it before the call.
std::function<void(const QString &)> &reloader()
{
    static std::function<void(const QString &)> r;
    return r;
}

// On an empty table this is NULL, which equals no rowid: the UPDATE changes nothing and is still
// no SQL error.
const QString kFirstRow = QStringLiteral("(SELECT min(rowid) FROM thongtinchung)");

// Keys are lower-cased, so a lookup must use lower case whatever the spelling in the table. An
// empty map means either no row or a failed query.
QVariantMap firstRow(Database &db)
{
    QVariantMap row;
    QSqlQuery q = db.query(QStringLiteral("SELECT * FROM thongtinchung ORDER BY rowid LIMIT 1"));
    if (q.isActive() && q.next()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i).toLower(), rec.value(i));
    }
    return row;
}

QString text(const QVariantMap &row, const char *column)
{
    return row.value(QString::fromLatin1(column).toLower()).toString();
}

// A missing column gives an invalid value, which counts as null and so as false.
bool yes(const QVariantMap &row, const char *column)
{
    const QVariant v = row.value(QString::fromLatin1(column).toLower());
    return !v.isNull() && v.toBool();
}

// Names are quoted into the SQL and values bound, both in list order, so each ? meets its own
// column. values must not be empty, or the SET clause would be.
bool updateFirstRow(Database &db, const QList<QPair<QString, QVariant>> &values)
{
    QStringList sets;
    QVariantList params;
    for (const auto &[column, value] : values) {
        sets << dbfile::quoteIdent(column) + QStringLiteral(" = ?");
        params << value;
    }
    return db.exec(QStringLiteral("UPDATE thongtinchung SET ") + sets.join(QStringLiteral(", "))
                       + QStringLiteral(" WHERE rowid = ") + kFirstRow,
                   params);
}
} // namespace

// Both loadGeneralInfo and saveGeneralInfoTexts walk this list, so a column added here is read and
// written without further code; it must exist in thongtinchung.
const QList<GeneralInfoField> &generalInfoFields()
{
    static const QList<GeneralInfoField> f = {
        {"Tentinhnganh", "Txttentinhnganh", 100},
        {"Tenquanhuyen", "Txtquanhuyen", 100},
        {"TencaptrenTT", "TxttencaptrenTT", 100},
        {"Tendonvi", "Txttendonvi", 100},
        {"Loaidonvi", "Txtloaidonvi", 100},
        {"Khoidonvi", "TxtsocanboCDCT", 100},
        {"TenThutruong", "TxtTenthutruong", 50},
        {"Phutrachketoan", "Txtphutrachketoan", 50},
        {"Nguoilapbaocao", "Txtnguoilapbaocao", 50},
        {"Thuquy", "Txtthuquy", 50},
        {"Nguoikythay", "Txtnguoikythay", 50},
        {"Diadanh", "Txtdiadanh", 100},
        {"Chucdanhphutrachketoan", "Text4", 50},
        {"DekyBC1", "Text3", 50},
        {"DekyBC2", "Text5", 50},
        {"DekyBC3", "Text6", 0},
        {"TennguoikyBC", "Text2", 50},
    };
    return f;
}

// Splits at the last ";": "a;b;12" gives address "a;b" and code "12". Without a ";" the whole text
// is the address and the code stays empty, as both do for null.
void unpackAddress(const QVariant &stored, QString *address, QString *code)
{
    address->clear();
    code->clear();
    if (stored.isNull())
        return;
    const QString s = stored.toString();
    const qsizetype p = s.lastIndexOf(QLatin1Char(';'));
    if (p < 0) {
        *address = s;
        return;
    }
    *address = s.left(p);
    *code = s.mid(p + 1).trimmed();
}

QString packAddress(const QString &address, const QString &code)
{
    // A ";" in either part would move the split point when the value is read back.
    QString a = address;
    QString c = code;
    a.remove(QLatin1Char(';'));
    c.remove(QLatin1Char(';'));
    // The cut falls at the end, on the code first: an address of 252 characters plus ";" already
    // fills the 253.
    return Chuanhoachuoi((a.trimmed() + QLatin1Char(';') + c.trimmed()).left(253));
}

// Splits at the first "-": "2 - 3" gives "2" and "3". Text without a "-" leaves both empty.
void unpackRates(const QVariant &stored, QString *kp, QString *dp)
{
    kp->clear();
    dp->clear();
    if (stored.isNull())
        return;
    const QString s = stored.toString();
    const qsizetype p = s.indexOf(QLatin1Char('-'));
    if (p < 0)
        return;
    *kp = s.left(p).trimmed();
    *dp = s.mid(p + 1).trimmed();
}

// kp must hold no "-", since unpackRates takes the first one as the separator.
QString packRates(const QString &kp, const QString &dp)
{
    return kp + QStringLiteral(" - ") + dp;
}

QString budgetIndexListQuery(bool donvichung, bool donviSNCT, bool donviDNHCSN)
{
    return sqlMLNSCD(donvichung, donviSNCT, donviDNHCSN);
}

// An invalid count means the query failed and is reported as false, not taken for an empty table,
// so no second row is inserted on an error.
bool ensureGeneralInfoRow(Database &active)
{
    const QVariant n = active.scalar(QStringLiteral("SELECT count(*) FROM thongtinchung"));
    if (!n.isValid())
        return false;
    if (n.toInt() > 0)
        return true;
    return active.exec(QStringLiteral(
        "INSERT INTO thongtinchung (tendonvi, diachidienthoai, tenthutruong, tencaptrentt, "
        "phutrachketoan, nguoilapbaocao, nguoilapphieu, thuquy, nguoikythay) "
        "VALUES (' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ')"));
}

GeneralInfo loadGeneralInfo(Database &active, Database &local)
{
    GeneralInfo info;
    const QVariantMap row = firstRow(active);
    QString fallbackPreparer;
    info.hasRow = !row.isEmpty();
    if (info.hasRow) {
        for (const GeneralInfoField &f : generalInfoFields())
            info.texts.insert(QLatin1String(f.column), text(row, f.column));
        info.withAccounts = yes(row, "Codungtaikhoan");
        info.combinedIndex = yes(row, "Ladonvichung");
        info.printSummary = yes(row, "Inphieutonghop");
        info.directPaymentOrder = yes(row, "InphieuUNC");
        info.severalSources = yes(row, "DungnhieunguonKP");
        // Only the exact text "1" turns this off, so a null or empty pin reads as true. autoDate
        // below works alike: it is true unless the column holds "ConhapngayCT=0".
        info.twoLinesOnly = text(row, "pin") != QLatin1String("1");
        info.autoDate = text(row, "Capdutoan") != QLatin1String("ConhapngayCT=0");
        fallbackPreparer = text(row, "nguoilapphieu");
        // These two lookups bypass text(), so their keys must already be in lower case.
        unpackRates(row.value(QStringLiteral("chucdanhthutruong")), &info.rateKP, &info.rateDP);
        unpackAddress(row.value(QStringLiteral("diachidienthoai")), &info.address, &info.budgetCode);
    }
    const QVariantMap localRow = firstRow(local);
    info.preparer = text(localRow, "nguoilapphieu");
    // The local name wins; the active database's nguoilapphieu is used when the local one is empty
    // or has no row.
    if (info.preparer.isEmpty())
        info.preparer = fallbackPreparer;
    return info;
}

// Writes the whole set of texts, not just changed ones. A field absent from info.texts is stored
// as an empty value, so info should come from loadGeneralInfo first.
bool saveGeneralInfoTexts(Database &active, const GeneralInfo &info)
{
    QList<QPair<QString, QVariant>> values;
    for (const GeneralInfoField &f : generalInfoFields())
        values.append({QLatin1String(f.column), info.texts.value(QLatin1String(f.column))});
    values.append({QStringLiteral("Diachidienthoai"), packAddress(info.address, info.budgetCode)});
    // Stored inverted: true becomes "0", matching the test against "1" on loading.
    values.append({QStringLiteral("pin"), info.twoLinesOnly ? QStringLiteral("0") : QStringLiteral("1")});
    values.append({QStringLiteral("Capdutoan"),
                   info.autoDate ? QStringLiteral("ConhapngayCT=1") : QStringLiteral("ConhapngayCT=0")});
    values.append({QStringLiteral("Chucdanhthutruong"), packRates(info.rateKP, info.rateDP)});
    return updateFirstRow(active, values);
}

// False means the active row is missing or could not be counted. A failed write still returns true
// and is told only through *writeError, which the caller must clear beforehand and check
// afterwards.
bool saveGeneralInfoOptions(Database &active, Database &local, const GeneralInfo &info, QString *writeError)
{
    const QVariant n = active.scalar(QStringLiteral("SELECT count(*) FROM thongtinchung"));
    if (!n.isValid() || n.toInt() == 0)
        return false;
    // Keeps the first failure, prefixed with the path because two databases are written here.
    auto note = [writeError](bool ok, Database &db) {
        if (!ok && writeError && writeError->isEmpty())
            *writeError = db.path() + QStringLiteral(": ") + db.lastError();
    };
    // combinedIndex goes into two columns; loadGeneralInfo reads back Ladonvichung alone, while
    // applySavedGeneralInfo reads both.
    note(updateFirstRow(active, {{QStringLiteral("Codungtaikhoan"), info.withAccounts},
                                 {QStringLiteral("Ladonvichung"), info.combinedIndex},
                                 {QStringLiteral("LadonviSNCT"), info.combinedIndex},
                                 {QStringLiteral("Inphieutonghop"), info.printSummary},
                                 {QStringLiteral("InphieuUNC"), info.directPaymentOrder},
                                 {QStringLiteral("DungnhieunguonKP"), info.severalSources}}),
         active);
    // An empty local table gets a row and an existing row is updated. If the count itself fails,
    // neither is tried and nothing is noted.
    const QVariant m = local.scalar(QStringLiteral("SELECT count(*) FROM thongtinchung"));
    if (m.isValid() && m.toInt() == 0)
        note(local.exec(QStringLiteral("INSERT INTO thongtinchung (nguoilapphieu) VALUES (?)"), {info.preparer}),
             local);
    else if (m.isValid())
        note(updateFirstRow(local, {{QStringLiteral("nguoilapphieu"), info.preparer}}), local);
    return true;
}

void applySavedGeneralInfo(Database &active)
{
    AppState &s = app();
    const QVariantMap row = firstRow(active);
    if (!row.isEmpty()) {
        s.DonviSNCT = yes(row, "LadonviSNCT");
        s.Donvichung = yes(row, "Ladonvichung");
        s.DonviDNHCSN = isEnterpriseOrAdminUnit(text(row, "Loaidonvi"));
    }
    // Runs after the flags are refreshed, since the list query is built from them. With no saved
    // row it uses the flags already in AppState.
    if (reloader())
        reloader()(budgetIndexListQuery(s.Donvichung, s.DonviSNCT, s.DonviDNHCSN));
    // Set after the reload, so the saved source stands over whatever the reload leaves there.
    if (!row.isEmpty())
        s.Nguonmacdinh = text(row, "NguonKPmacdinh");
}

// Replaces the earlier reloader. What r captures must outlive its registration; an empty function
// turns the reload off.
void setBudgetIndexListReloader(std::function<void(const QString &sql)> r)
{
    reloader() = std::move(r);
}

// Needs an existing local row, as updateFirstRow inserts none.
bool savePrintOrientation(Database &local, bool landscape)
{
    return updateFirstRow(local, {{QStringLiteral("inchungtuA5ngang"), landscape}});
}

namespace {
// Takes the first two result columns as the item's pair, so each query must select two. A failed
// query gives an empty list, the same as no rows.
QList<PickItem> pickItems(Database &db, const QString &sql, const QVariantList &params = {})
{
    QList<PickItem> items;
    QSqlQuery q = db.query(sql, params);
    while (q.isActive() && q.next())
        items.append({q.value(0).toString(), q.value(1).toString()});
    return items;
}
} // namespace

// Grouped by name and code together, so a name stored under two codes appears twice.
QList<PickItem> provinceList(Database &active)
{
    return pickItems(active, QStringLiteral(
        "SELECT tendonvicap2, tendonvicap2 FROM donvidutoancap2 "
        "GROUP BY tendonvicap2, madonvicap2 ORDER BY madonvicap2"));
}

// The trim serves the emptiness test alone; the query compares the province as given.
QList<PickItem> districtList(Database &active, const QString &province)
{
    if (province.trimmed().isEmpty())
        return {};
    return pickItems(active, QStringLiteral(
        "SELECT tendonvicap3, tendonvicap3 FROM donvidutoancap2 WHERE tendonvicap2 = ? "
        "ORDER BY madonvicap3"), {province});
}

// coalesce is needed because joining NULL with || makes the whole label NULL; without chutat the
// label starts with " - ".
QList<PickItem> unitTypeList(Database &active)
{
    return pickItems(active, QStringLiteral(
        "SELECT coalesce(chutat, '') || ' - ' || loaidonvi, loaidonvi FROM loaidonvi ORDER BY matt"));
}

QList<PickItem> unitBlockList(Database &active)
{
    return pickItems(active, QStringLiteral(
        "SELECT coalesce(chutat, '') || ' - ' || khoidonvi, khoidonvi FROM khoidonvi ORDER BY matt"));
}

QList<PickItem> fundingSourceList(Database &active)
{
    return pickItems(active, QStringLiteral("SELECT nguonkp, nguonkp FROM nguonkp ORDER BY matt"));
}

// Returns the packed text as stored, to be split with unpackAddress; with no row it is an invalid
// QVariant, which unpackAddress treats as null.
QVariant storedAddress(Database &active)
{
    return firstRow(active).value(QStringLiteral("diachidienthoai"));
}
