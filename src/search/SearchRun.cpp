/*
 * Runs a prepared result list on the finance connection and marks vouchers through their `idcu`
 * column. Reading goes through prepare, bind and step, filling SearchRows while counting vouchers
 * and adding up amounts; marking goes through Database::exec inside a transaction. Chaytracuu and
 * markListedVouchers first attach the reference file if the query needs it, and keep it attached
 * until they return. Failures come back as false, with the text in the optional error string.
 */
#include "search/SearchRun.h"

#include "platform/db/Database.h"
#include "platform/db/EngineError.h"

#include <QSet>

#include <sqlite3.h>

namespace {
const QString kReference = QStringLiteral("httk");

// The reference file attached to the finance connection for one statement.
class ReferenceAttached {
public:
    // When the file is not needed, m_ok stays true and m_attached false, so the caller goes on and
    // the destructor detaches nothing.
    ReferenceAttached(Database &db, const QString &file, bool needed) : m_db(db)
    {
        if (!needed)
            return;
        m_ok = m_db.attach(file, kReference);
        m_attached = m_ok;
    }
    ~ReferenceAttached()
    {
        if (m_attached)
            m_db.detach(kReference);
    }
    bool ok() const { return m_ok; }

private:
    Database &m_db;
    bool m_ok = true;
    bool m_attached = false;
};

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}
} // namespace

int SearchRows::column(const QString &name) const
{
    // The first match wins if two columns share a name.
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant SearchRows::value(int row, const QString &name) const
{
    // An absent column or a row outside the list gives an invalid QVariant, so callers may pass
    // row -1 for "no current row".
    const int c = column(name);
    return c < 0 || row < 0 || row >= rows.size() ? QVariant() : rows.at(row).at(c);
}

bool Chaytracuu(Database &tccd, const QString &referenceFile, const Qrtracuu &q, SearchRows *out, QString *error)
{
    *out = SearchRows();
    ReferenceAttached ref(tccd, referenceFile, q.readsReference);
    if (!ref.ok())
        return fail(error, tccd.lastError());
    // Read straight from the engine: a result list may hold many rows.
    sqlite3 *db = tccd.handle();
    // Stays null when prepare fails, so that early return has nothing to finalize.
    sqlite3_stmt *st = nullptr;
    if (!db || sqlite3_prepare_v2(db, q.sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return fail(error, db ? engineErrorText(db) : tccd.lastError());
    for (int i = 0; i < q.values.size(); ++i) {
        const QVariant &v = q.values.at(i);
        // SQLite numbers its parameters from 1.
        const int at = i + 1;
        // Null is tested first, since a null of a numeric type would otherwise be bound as 0. Text
        // needs SQLITE_TRANSIENT because its UTF-8 buffer is a temporary that is gone after the
        // call.
        if (v.isNull())
            sqlite3_bind_null(st, at);
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, at, v.toDouble());
        else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Bool)
            sqlite3_bind_int64(st, at, v.toLongLong());
        else
            sqlite3_bind_text(st, at, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i)
        out->columns << QString::fromUtf8(sqlite3_column_name(st, i));
    // Looked up once before the loop; -1 turns the matching count or sum off.
    const int id = out->column(QStringLiteral("idct"));
    const int vnd = out->column(QStringLiteral("Sotienvnd"));
    const int foreign = out->column(QStringLiteral("Sotienngoaite"));
    // A voucher with several lines counts once: idct 7, 7, 9 gives 2 vouchers.
    QSet<qint64> vouchers;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            // The type is asked per value, since SQLite may store different types in one column.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: row << QVariant::fromValue<qint64>(sqlite3_column_int64(st, i)); break;
            case SQLITE_FLOAT: row << sqlite3_column_double(st, i); break;
            case SQLITE_NULL: row << QVariant(); break;
            default:
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                         sqlite3_column_bytes(st, i));
            }
        }
        if (id >= 0)
            vouchers.insert(row.at(id).toLongLong());
        if (vnd >= 0)
            out->tsovnd += row.at(vnd).toLongLong();
        if (foreign >= 0)
            out->tsongoaite += row.at(foreign).toLongLong();
        out->rows << row;
    }
    // Must come before ref detaches the file: SQLite refuses to detach a database that a running
    // statement still uses.
    sqlite3_finalize(st);
    // An error halfway drops the rows and sums read so far, so a partial list is not taken for a
    // full one.
    if (rc != SQLITE_DONE) {
        const QString text = engineErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc)));
        *out = SearchRows();
        return fail(error, text);
    }
    out->vouchers = int(vouchers.size());
    return true;
}

bool markVouchersWithoutSummary(Database &tccd, QString *error)
{
    Transaction t(tccd);
    if (!t.isActive()
        || !tccd.exec(QStringLiteral("UPDATE chungtu SET idcu = CASE WHEN EXISTS (SELECT 1 FROM tonghopchitietct "
                                     "WHERE tonghopchitietct.idct = chungtu.id) THEN 0 ELSE 1 END"))
        || !t.commit())
        return fail(error, tccd.lastError());
    return true;
}

bool markListedVouchers(Database &tccd, const QString &referenceFile, const Qrtracuu &q, QString *error)
{
    // Declared before the transaction, so it is destroyed after it and the detach comes last.
    ReferenceAttached ref(tccd, referenceFile, q.readsReference);
    if (!ref.ok())
        return fail(error, tccd.lastError());
    Transaction t(tccd);
    // Writes 0 or 1 to every voucher, which also clears earlier marks. The list becomes a subquery
    // whose placeholders are the statement's only ones, so q.values binds in its own order.
    if (!t.isActive()
        || !tccd.exec(QStringLiteral("UPDATE chungtu SET idcu = CASE WHEN id IN (SELECT idct FROM (%1)) THEN 1 "
                                     "ELSE 0 END")
                          .arg(q.sql),
                      q.values)
        || !t.commit())
        return fail(error, tccd.lastError());
    return true;
}

QString searchFailedMessage(const QString &engineText)
{
    return QStringLiteral("Gặp lỗi khi đang tìm kiếm chứng từ, không có kết quả tìm kiếm!") + QStringLiteral("\r\n")
           + engineText;
}
