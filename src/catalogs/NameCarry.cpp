/*
 * Brings the finance file back in line after a catalog entry changed. The carry functions replace
 * an old name by a new one in opening balances and voucher lines and then count a change stamp;
 * the relink functions look names up in the reference file and rewrite the ids or codes stored
 * beside them, without a stamp. Both work through a FinanceChange, which attaches the other file,
 * opens the transaction and remembers the first error. Its steps are chained so that the first
 * failure returns, and its destructor then rolls everything back.
 */
#include "catalogs/NameCarry.h"

#include "platform/db/StoredText.h"
#include "session/AppState.h"

#include <QDate>
#include <QFileInfo>

namespace {
// SQL texts below also spell these schema names out (ht.%1, ts.tscd), so both places must change
// together.
const QString kReference = QStringLiteral("ht");
const QString kAssets = QStringLiteral("ts");

// One change of the finance file with other files attached for its length.
class FinanceChange {
public:
    explicit FinanceChange(QString *error) : m_db(app().DulieuTCCD), m_error(error) {}
    // Early returns of the callers end here. The rollback comes first, because SQLite does not
    // detach a file that an open transaction is using.
    ~FinanceChange()
    {
        if (m_begun)
            m_db.rollback();
        for (const QString &schema : std::as_const(m_attached))
            m_db.detach(schema);
    }

    bool attach(const QString &file, const QString &schema)
    {
        if (!m_db.attach(file, schema))
            return fail();
        // Noted only after success, so the destructor detaches just what this object attached.
        m_attached << schema;
        return true;
    }
    bool begin()
    {
        if (!m_db.isOpen() || !m_db.begin())
            return fail();
        m_begun = true;
        return true;
    }
    bool run(const QString &sql, const QVariantList &params = {})
    {
        return m_db.exec(sql, params) || fail();
    }
    // Counts one change of the file of the schema and dates it today.
    bool stamp(const QString &schema)
    {
        // Both expressions read the row as it was before the update: a solanupdate of 4 becomes 5
        // and the date becomes today, while a NULL becomes 1 and the date stays.
        return run(QStringLiteral("UPDATE %1.khoa SET ngaycapnhatchuan = CASE WHEN solanupdate IS NULL "
                                  "THEN ngaycapnhatchuan ELSE ? END, solanupdate = coalesce(solanupdate + 1, 1)")
                       .arg(schema),
                   {QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))});
    }
    bool commit()
    {
        if (!m_db.commit())
            return fail();
        // Reached only on success: after a failed commit m_begun stays set and the destructor
        // still rolls back.
        m_begun = false;
        return true;
    }

private:
    bool fail()
    {
        // The first error wins over later ones. A text left in *error from earlier would block it
        // too, which is why the callers clear it before they start.
        if (m_error && m_error->isEmpty())
            *m_error = m_db.lastError();
        return false;
    }
    Database &m_db;
    QString *m_error;
    QStringList m_attached;
    bool m_begun = false;
};

const QStringList &lineTables()
{
    static const QStringList t{QStringLiteral("chitietct"), QStringLiteral("chitietUNC")};
    return t;
}

// The name -> id map of a catalog in a temporary table, smallest id first.
bool fillMap(FinanceChange &c, const QString &table, const QString &nameColumn, const QString &codeColumn)
{
    // Names equal under the VN collation collide on the primary key, and OR IGNORE drops the later
    // ones: with ids 4 and 9 for one name, ORDER BY id makes 4 stay. codeColumn is pasted in as
    // SQL, so a literal serves as well as a column when no code is needed.
    return c.run(QStringLiteral("DROP TABLE IF EXISTS temp.tenmap"))
           && c.run(QStringLiteral("CREATE TEMP TABLE tenmap (ten TEXT COLLATE VN PRIMARY KEY, id INTEGER, ma TEXT)"))
           && c.run(QStringLiteral("INSERT OR IGNORE INTO temp.tenmap (ten, id, ma) SELECT %2, id, %3 FROM ht.%1 "
                                   "WHERE %2 IS NOT NULL ORDER BY id")
                        .arg(table, nameColumn, codeColumn));
}

bool relinkLines(const QString &catalog, const QString &nameColumn, const QString &idPrefix,
                 const QString &namePrefix, QString *error)
{
    if (error)
        error->clear();
    FinanceChange c(error);
    if (!c.attach(app().FileHTTK, kReference) || !c.begin()
        || !fillMap(c, catalog, nameColumn, QStringLiteral("''")))
        return false;
    for (const QString &t : lineTables()) {
        // With the party prefixes and side "no" this sets iddoituongno to the id found for the
        // name in tendoituongno. A name missing from the catalog, or a NULL one, gets 0, so an old
        // id does not survive.
        const QString side = QStringLiteral("%1%3 = coalesce((SELECT id FROM temp.tenmap WHERE ten = %2%3), 0)");
        if (!c.run(QStringLiteral("UPDATE %1 SET %2, %3")
                       .arg(t, side.arg(idPrefix, namePrefix, QStringLiteral("no")),
                            side.arg(idPrefix, namePrefix, QStringLiteral("co")))))
            return false;
    }
    return c.run(QStringLiteral("DROP TABLE temp.tenmap")) && c.commit();
}
} // namespace

bool carryBankAccount(const QString &oldName, const QString &oldNumber, const QString &newName,
                      const QString &newNumber, QString *error)
{
    if (error)
        error->clear();
    FinanceChange c(error);
    // Name and number must both match, so another account at the same bank is left alone.
    if (!c.begin()
        || !c.run(QStringLiteral("UPDATE sodudaunam SET tennganhang = ?, SHtaikhoannganhang = ? "
                                 "WHERE tennganhang = ? AND SHtaikhoannganhang = ?"),
                  {storedText(newName), storedText(newNumber), oldName, oldNumber}))
        return false;
    for (const QString &t : lineTables())
        for (const char *side : {"no", "co"})
            if (!c.run(QStringLiteral("UPDATE %1 SET tennganhang%2 = ?, SHtaikhoannganhang%2 = ? "
                                      "WHERE tennganhang%2 = ? AND SHtaikhoannganhang%2 = ?")
                           .arg(t, QLatin1String(side)),
                       {storedText(newName), storedText(newNumber), oldName, oldNumber}))
                return false;
    // The stamp is counted even when no row carried the old account.
    return c.stamp(QStringLiteral("main")) && c.commit();
}

bool carryParty(const QString &oldName, const QString &oldUnit, const QString &newName, const QString &newUnit,
                QString *error)
{
    if (error)
        error->clear();
    FinanceChange c(error);
    // The update of the pair has to run before the one by name alone, which would already have
    // replaced oldName. When party A in unit X becomes B in Y, a row A/X turns into B/Y first, and
    // a row A/Z then into B/Z. The voucher lines below keep the same order.
    if (!c.begin()
        || !c.run(QStringLiteral("UPDATE sodudaunam SET tendoituong = ?, tenphongban = ? "
                                 "WHERE tendoituong = ? AND tenphongban = ?"),
                  {storedText(newName), storedText(newUnit), oldName, oldUnit})
        || !c.run(QStringLiteral("UPDATE sodudaunam SET tendoituong = ? WHERE tendoituong = ?"), {storedText(newName), oldName}))
        return false;
    // Rows that named the party with its old unit follow to the new unit;
    // the others keep their unit and take the new name.
    for (const QString &t : lineTables()) {
        for (const char *side : {"no", "co"})
            if (!c.run(QStringLiteral("UPDATE %1 SET tendoituong%2 = ?, tenphongban%2 = ? "
                                      "WHERE tendoituong%2 = ? AND tenphongban%2 = ?")
                           .arg(t, QLatin1String(side)),
                       {storedText(newName), storedText(newUnit), oldName, oldUnit}))
                return false;
        for (const char *side : {"no", "co"})
            if (!c.run(QStringLiteral("UPDATE %1 SET tendoituong%2 = ? WHERE tendoituong%2 = ?")
                           .arg(t, QLatin1String(side)),
                       {storedText(newName), oldName}))
                return false;
    }
    return c.stamp(QStringLiteral("main")) && c.commit();
}

// The order of the report updates matters: the rows of chitieuNSCD are found through headers in
// baocaonscd that still bear the old name, so the headers are renamed after them.
bool carryUnit(const QString &oldName, const UnitEntry &unit, QString *error)
{
    if (error)
        error->clear();
    FinanceChange c(error);
    // The asset file is attached before anything is written, so a failure to open it changes
    // nothing; one transaction then covers both files, each with its own stamp.
    if (!c.attach(app().FileVTTS, kAssets) || !c.begin()
        || !c.run(QStringLiteral("UPDATE sodudaunam SET tenphongban = ? WHERE tenphongban = ?"),
                  {storedText(unit.name), oldName}))
        return false;
    for (const QString &t : lineTables())
        for (const char *side : {"no", "co"})
            if (!c.run(QStringLiteral("UPDATE %1 SET tenphongban%2 = ? WHERE tenphongban%2 = ?")
                           .arg(t, QLatin1String(side)),
                       {storedText(unit.name), oldName}))
                return false;
    // The unit's reports, their lines as their headers.
    return c.run(QStringLiteral("UPDATE chitieuNSCD SET tendonvi = ? WHERE IDdonvi IN "
                                "(SELECT id FROM baocaonscd WHERE tendonvi = ?)"),
                 {storedText(unit.name), oldName})
           && c.run(QStringLiteral("UPDATE baocaonscd SET loaidonvi = ?, khoidonvi = ?, madonvi = ?, tendonvi = ? "
                                   "WHERE tendonvi = ?"),
                    {storedText(unit.type), storedText(unit.block), storedText(unit.code), storedText(unit.name),
                     oldName})
           && c.stamp(QStringLiteral("main"))
           && c.run(QStringLiteral("UPDATE ts.tscd SET tenphongban = ? WHERE tenphongban = ?"),
                    {storedText(unit.name), oldName})
           && c.stamp(kAssets) && c.commit();
}

bool relinkParties(QString *error)
{
    return relinkLines(QStringLiteral("doituong"), QStringLiteral("tendoituong"), QStringLiteral("iddoituong"),
                       QStringLiteral("tendoituong"), error);
}

bool relinkUnits(QString *error)
{
    return relinkLines(QStringLiteral("phongban"), QStringLiteral("tenphongban"), QStringLiteral("idphongban"),
                       QStringLiteral("tenphongban"), error);
}

bool relinkReportUnits(QString *error)
{
    if (error)
        error->clear();
    FinanceChange c(error);
    // Reports whose unit is not in the catalog keep their madonvi, unlike voucher lines, whose id
    // falls to 0. A unit stored without a code gives its reports an empty one.
    return c.attach(app().FileHTTK, kReference) && c.begin()
           && fillMap(c, QStringLiteral("phongban"), QStringLiteral("tenphongban"), QStringLiteral("maphongban"))
           && c.run(QStringLiteral("UPDATE baocaonscd SET madonvi = (SELECT coalesce(ma, '') FROM temp.tenmap "
                                   "WHERE ten = tendonvi) WHERE tendonvi IN (SELECT ten FROM temp.tenmap)"))
           && c.run(QStringLiteral("DROP TABLE temp.tenmap")) && c.commit();
}
