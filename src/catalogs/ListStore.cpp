/*
 * Reads, saves and deletes the rows of one catalog table described by a ListTable. A save runs in
 * a fixed order inside one transaction: the row, the renumbering of a positional list, the extra
 * write of the caller, then the stamp and the commit. The first step that fails skips the rest and
 * leaves the undoing to the Transaction object. m_error carries the reason to lastError() and is
 * cleared when the next find, save or delete starts.
 */
#include "catalogs/ListStore.h"

#include "common/ChangeStamp.h"
#include "common/Renumber.h"
#include "common/SortKey.h"
#include "platform/db/CommitFailure.h"
#include "platform/db/Database.h"

#include <QSqlRecord>

namespace {
const QString kStampTable = QStringLiteral("thongtinchung");
}

ListStore::ListStore(Database &db, const ListTable &table, Database &stampDb)
    : m_db(db), m_table(table), m_stampDb(stampDb)
{
}

int ListStore::rowCount()
{
    const QVariant n = m_db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(dbfile::quoteIdent(m_table.table)));
    if (!n.isValid()) {
        m_error = m_db.lastError();
        return -1;
    }
    return n.toInt();
}

bool ListStore::findAbbreviation(const QString &abbreviation, QVariantMap *row)
{
    return findValue(m_table.abbrColumn, abbreviation, row);
}

bool ListStore::findValue(const QString &column, const QString &value, QVariantMap *row)
{
    m_error.clear();
    QSqlQuery q = m_db.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? COLLATE VN ORDER BY id LIMIT 1")
                                 .arg(dbfile::quoteIdent(m_table.table), dbfile::quoteIdent(column)),
                             {value});
    if (!q.isActive()) {
        m_error = m_db.lastError();
        return false;
    }
    // No match and a failed read both return false; only the failure leaves m_error filled, and
    // *row is untouched in both cases.
    if (!q.next())
        return false;
    if (row) {
        row->clear();
        const QSqlRecord rec = q.record();
        // Keys are lower-cased, so callers must look columns up in lower case however the table
        // declares them.
        for (int i = 0; i < rec.count(); ++i)
            row->insert(rec.fieldName(i).toLower(), q.value(i));
    }
    return true;
}

qint64 ListStore::save(qint64 id, const QVariantMap &values, qint64 position)
{
    m_error.clear();
    QVariantMap row = values;
    switch (m_table.order) {
    case ListTable::Order::SortKey:
        row.insert(QStringLiteral("matt"), listOrderKey(values.value(m_table.nameColumn).toString()));
        break;
    case ListTable::Order::Position:
        row.insert(QStringLiteral("matt"), position);
        break;
    case ListTable::Order::None:
        break;
    }
    if (id == 0 && m_table.templateFlag)
        row.insert(QStringLiteral("cothesua"), QStringLiteral("C"));

    const QString t = dbfile::quoteIdent(m_table.table);
    QStringList columns;
    QVariantList params;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        columns << dbfile::quoteIdent(it.key());
        params << it.value();
    }

    Transaction tr(m_db);
    if (!tr.isActive()) {
        m_error = m_db.lastError();
        return 0;
    }
    bool ok;
    if (id == 0) {
        ok = m_db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(t, columns.join(QStringLiteral(", ")),
                                QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                       params);
        // The new rowid is taken as the row's id, so the id column of the table must be its rowid
        // alias.
        if (ok)
            id = m_db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    } else {
        for (QString &c : columns)
            c += QStringLiteral(" = ?");
        params << id;
        ok = m_db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(t, columns.join(QStringLiteral(", "))),
                       params);
        // An update that matches no row still succeeds, so the count is checked, and at once,
        // before later writes replace it.
        if (ok && m_db.scalar(QStringLiteral("SELECT changes()")).toInt() != 1) {
            ok = false;
            m_error = QStringLiteral("Dòng này không còn trong danh sách.");
        }
    }
    if (ok && m_table.order == ListTable::Order::Position)
        ok = Danhlaimatt(m_db, id, double(position), m_table.table);
    if (ok && m_extra)
        ok = m_extra(m_db, id, &m_error);
    if (ok) {
        stamp(true);
        ok = tr.commit();
    }
    if (!ok) {
        // A text set by the row check above or by m_extra is kept in preference to the last
        // database error.
        if (m_error.isEmpty())
            m_error = m_db.lastError();
        return 0;
    }
    // m_extra may have left a text although it returned true.
    m_error.clear();
    stamp(false);
    return id;
}

bool ListStore::remove(qint64 id)
{
    m_error.clear();
    const QString t = dbfile::quoteIdent(m_table.table);
    Transaction tr(m_db);
    // Deleting an id that is already gone counts as success, unlike updating one in save().
    bool ok = tr.isActive() && m_db.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(t), {id});
    if (ok && m_table.renumberAfterDelete && m_table.order == ListTable::Order::Position) {
        // Closes the gap: renumbering around the first row, which keeps its place.
        QSqlQuery q = m_db.query(QStringLiteral("SELECT id, matt FROM %1 ORDER BY matt, id").arg(t));
        // A table left empty by the delete has no first row to renumber around and still succeeds.
        ok = q.isActive();
        if (ok && q.next())
            ok = Danhlaimatt(m_db, q.value(0).toLongLong(), q.value(1).toDouble(), m_table.table);
    }
    if (ok) {
        if (m_table.stampOnDelete)
            stamp(true);
        ok = tr.commit();
    }
    if (!ok) {
        m_error = m_db.lastError();
        return false;
    }
    if (m_table.stampOnDelete)
        stamp(false);
    return true;
}

bool ListStore::lastCommitMayHaveStored() const
{
    return ::lastCommitMayHaveStored(m_db);
}

// The stamp goes with the change when the list lies in the active reference
// file, after the commit otherwise (a second connection may hold that file).
void ListStore::stamp(bool inTransaction)
{
    // Database objects are compared, not file paths. For a list in the stamp database stamp(true)
    // counts and stamp(false) returns; for a list elsewhere it is the other way round, so a stored
    // change calls the counter once.
    const bool sameFile = &m_db == &m_stampDb;
    if (sameFile != inTransaction)
        return;
    int due = 0;
    Demsolancapnhat(m_stampDb, kStampTable, due, 0);
}

QString listOrderKey(const QString &name)
{
    return Taomasapxep(name, 0).left(150);
}

bool readPosition(const QString &text, int rowCount, qint64 *position)
{
    // Blank text with 7 rows gives 8, " 3 " gives 3, and "2.5" returns false and leaves *position
    // alone. The caller must catch the -1 of a failed rowCount() first, as blank text would turn
    // it into 0.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *position = rowCount + 1;
        return true;
    }
    bool ok = false;
    const qint64 p = t.toLongLong(&ok);
    if (ok)
        *position = p;
    return ok;
}
