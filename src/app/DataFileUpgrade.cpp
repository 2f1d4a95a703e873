/*
 * Adds to older data files what later code relies on: a numbered key in vattuHH and an identity in
 * khoa.madulieu. The needs... functions only query, and the matching add or give function writes
 * in one transaction, its statements chained so that the first failure prevents the commit. The
 * two functions taking a path open the file themselves, to carry an identity from one file to
 * another.
 */
#include "app/DataFileUpgrade.h"

#include "platform/db/Database.h"

#include <QCryptographicHash>
#include <QUuid>

bool needsMaterialsId(Database &db)
{
    return db.hasTable(QStringLiteral("vattuHH")) && !db.hasField(QStringLiteral("vattuHH"), QStringLiteral("ID"));
}

bool addMaterialsId(Database &db)
{
    // The new table reuses the stored definition: everything after the first bracket, closing
    // bracket included, follows the ID column. "(matk TEXT, ...)" becomes "(ID INTEGER PRIMARY KEY
    // AUTOINCREMENT, matk TEXT, ...)".
    const QString sql = db.tableSql(QStringLiteral("vattuHH"));
    const int open = int(sql.indexOf(QLatin1Char('(')));
    if (open < 0)
        return false;
    QStringList columns;
    for (const FieldDef &f : db.fields(QStringLiteral("vattuHH")))
        columns << dbfile::quoteIdent(f.name);
    const QString list = columns.join(QStringLiteral(", "));
    const QString create = QStringLiteral("CREATE TABLE vattuHH (ID INTEGER PRIMARY KEY AUTOINCREMENT, ") + sql.mid(open + 1);
    Transaction t(db);
    // The old table is renamed first to free its name. Copying rowid into ID keeps the order of
    // the movements, and new ones are numbered after the highest ID.
    return t.isActive() && db.exec(QStringLiteral("ALTER TABLE vattuHH RENAME TO vattuHH_cu"))
           && db.exec(create)
           && db.exec(QStringLiteral("INSERT INTO vattuHH (ID, %1) SELECT rowid, %1 FROM vattuHH_cu ORDER BY rowid").arg(list))
           && db.exec(QStringLiteral("DROP TABLE vattuHH_cu")) && t.commit();
}

bool needsDataSetIdentity(Database &db)
{
    // An identity is 40 characters long, the hex form of a 20-byte SHA-1. NULL, '' or any other
    // length counts as none.
    return db.hasTable(QStringLiteral("khoa")) && db.hasField(QStringLiteral("khoa"), QStringLiteral("madulieu"))
           && db.scalar(QStringLiteral("SELECT count(*) FROM khoa WHERE length(coalesce(madulieu, '')) = 40")).toInt() == 0;
}

bool giveDataSetIdentity(Database &db)
{
    const QString identity = QString::fromLatin1(
        QCryptographicHash::hash(QUuid::createUuid().toRfc4122(), QCryptographicHash::Sha1).toHex());
    // Each statement checks under its own write lock: another machine may have given one meanwhile.
    const QString none = QStringLiteral("NOT EXISTS (SELECT 1 FROM khoa WHERE length(coalesce(madulieu, '')) = 40)");
    Transaction t(db);
    // At most one statement has an effect: the UPDATE fills existing rows when none has an
    // identity, the INSERT serves an empty table.
    return t.isActive()
           && db.exec(QStringLiteral("UPDATE khoa SET madulieu = ? WHERE %1").arg(none), {identity})
           && db.exec(QStringLiteral("INSERT INTO khoa (khoa, madulieu) SELECT ' ', ? WHERE NOT EXISTS (SELECT 1 FROM khoa)"),
                      {identity})
           && t.commit();
}

QString dataSetIdentityOf(const QString &path)
{
    Database db;
    if (!db.open(path, Database::Mode::ReadOnly) || !db.hasTable(QStringLiteral("khoa"))
        || !db.hasField(QStringLiteral("khoa"), QStringLiteral("madulieu")))
        return {};
    return db.scalar(QStringLiteral("SELECT madulieu FROM khoa WHERE length(coalesce(madulieu, '')) = 40 LIMIT 1")).toString();
}

bool takeDataSetIdentity(const QString &path, const QString &identity)
{
    // Anything but a full identity means there is none to take: the file is not even opened.
    if (identity.size() != 40)
        return true;
    Database db;
    if (!db.open(path, Database::Mode::ReadWrite) || !db.hasTable(QStringLiteral("khoa"))
        || !db.hasField(QStringLiteral("khoa"), QStringLiteral("madulieu")))
        return false;
    Transaction t(db);
    // Unlike giveDataSetIdentity, this overwrites an identity already there, such as one the file
    // got while it was checked.
    return t.isActive() && db.exec(QStringLiteral("UPDATE khoa SET madulieu = ?"), {identity})
           && db.exec(QStringLiteral("INSERT INTO khoa (khoa, madulieu) SELECT ' ', ? WHERE NOT EXISTS (SELECT 1 FROM khoa)"),
                      {identity})
           && t.commit();
}
