/*
 * Holds the rows of a query in memory and moves a position through them. load fills the snapshot;
 * for a table it also keeps each row's rowid, in step with the rows, and update and remove use it
 * to reach the stored row. An edit runs from addNew or edit through setValue, which fills a buffer
 * and marks the fields, to update, which writes the marked ones. Changes made elsewhere show only
 * after requery, and the Database must outlive a recordset that uses it.
 */
#include "platform/db/Recordset.h"

#include <sqlite3.h>

#include <QSqlRecord>

// A failed query still returns a recordset; the caller learns of it from isOpen() and lastError().
Recordset Recordset::fromQuery(Database &db, const QString &sql, const QVariantList &params)
{
    Recordset rs;
    rs.m_db = &db;
    rs.m_sql = sql;
    rs.m_params = params;
    rs.load();
    return rs;
}

// There is no Database behind these rows, so requery returns false.
Recordset Recordset::fromRows(const QStringList &fields, const QVector<QVariantList> &rows)
{
    Recordset rs;
    rs.m_fields = fields;
    rs.m_rows = rows;
    rs.m_open = true;
    return rs;
}

Recordset Recordset::fromTable(Database &db, const QString &table, const QString &where,
                               const QVariantList &params, const QString &orderBy)
{
    Recordset rs;
    rs.m_db = &db;
    rs.m_table = table;
    // The rowid comes first, where load expects it, and is kept out of the field names. The where
    // and orderBy texts enter the SQL as they stand, so values belong in params.
    rs.m_sql = QStringLiteral("SELECT rowid AS \"__rowid\", * FROM %1").arg(dbfile::quoteIdent(table));
    if (!where.isEmpty())
        rs.m_sql += QStringLiteral(" WHERE ") + where;
    if (!orderBy.isEmpty())
        rs.m_sql += QStringLiteral(" ORDER BY ") + orderBy;
    rs.m_params = params;
    rs.load();
    return rs;
}

// Empties the old snapshot before the query runs, so a failed requery leaves no rows. The
// remembered field positions go too, as the new result may order its columns differently. An open
// edit is dropped.
bool Recordset::load()
{
    m_open = false;
    m_fields.clear();
    m_fieldAt.clear();
    m_rows.clear();
    m_rowids.clear();
    m_pos = 0;
    m_mode = EditMode::None;
    QSqlQuery q = m_db->query(m_sql, m_params);
    if (!q.isActive()) {
        m_error = m_db->lastError();
        return false;
    }
    const QSqlRecord rec = q.record();
    // Only a recordset opened on a table has the leading rowid column to skip.
    const int offset = m_table.isEmpty() ? 0 : 1;
    for (int i = offset; i < rec.count(); ++i)
        m_fields << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(m_fields.size());
        for (int i = offset; i < rec.count(); ++i)
            row << q.value(i);
        if (offset)
            m_rowids << q.value(0).toLongLong();
        m_rows << row;
    }
    m_open = true;
    return true;
}

bool Recordset::requery()
{
    return m_db && load();
}

int Recordset::fieldIndex(const QString &name) const
{
    // Callers ask by the same few names row after row.
    if (const auto known = m_fieldAt.constFind(name); known != m_fieldAt.constEnd())
        return *known;
    int at = -1;
    for (int i = 0; i < m_fields.size() && at < 0; ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            at = i;
    // Misses are remembered as -1 too. The key is the name as asked, so "Code" and "CODE" take two
    // entries with the same answer.
    m_fieldAt.insert(name, at);
    return at;
}

QVariant Recordset::value(int column) const
{
    // During an edit the buffer is read, so unsaved values show, and a new row can be read even
    // when the snapshot is empty.
    if (m_mode != EditMode::None)
        return column >= 0 && column < m_buffer.size() ? m_buffer.at(column) : QVariant();
    if (eof() || bof() || column < 0 || column >= m_fields.size())
        return {};
    return m_rows.at(m_pos).at(column);
}

QVariant Recordset::value(const QString &field) const
{
    return value(fieldIndex(field));
}

bool Recordset::setValue(const QString &field, const QVariant &v)
{
    const int i = fieldIndex(field);
    if (m_mode == EditMode::None || i < 0)
        return false;
    m_buffer[i] = v;
    // Marks the field even when the value is unchanged, so update writes it anyway.
    m_dirty[i] = true;
    return true;
}

// The position stays where it was, so cancelUpdate brings the former row back into view.
void Recordset::addNew()
{
    m_mode = EditMode::Add;
    m_buffer = QVariantList(m_fields.size());
    m_dirty = QVector<bool>(m_fields.size(), false);
}

bool Recordset::edit()
{
    if (m_table.isEmpty() || eof() || bof())
        return false;
    m_buffer = m_rows.at(m_pos);
    m_dirty = QVector<bool>(m_fields.size(), false);
    m_mode = EditMode::Edit;
    return true;
}

void Recordset::cancelUpdate()
{
    m_mode = EditMode::None;
}

// Once past the first check, editing ends whatever the outcome. After a failure the caller has to
// call edit or addNew and set the fields again before another try.
bool Recordset::update(const QString &onlyWhere)
{
    if (m_table.isEmpty() || m_mode == EditMode::None) {
        m_error = QStringLiteral("Recordset is not being edited");
        return false;
    }
    QStringList cols;
    QVariantList vals;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_dirty.at(i)) {
            cols << dbfile::quoteIdent(m_fields.at(i));
            vals << m_buffer.at(i);
        }
    }
    bool ok = true;
    if (m_mode == EditMode::Add) {
        QString sql;
        // SQL allows no empty column list, so a new row without any field set needs this form.
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(dbfile::quoteIdent(m_table));
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(dbfile::quoteIdent(m_table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        ok = m_db->exec(sql, vals);
        if (ok) {
            // Has to be read before another insert on this connection replaces it.
            const qint64 rowid = m_db->scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
            QSqlQuery q = m_db->query(QStringLiteral("SELECT * FROM %1 WHERE rowid=?").arg(dbfile::quoteIdent(m_table)),
                                      {rowid});
            // The row is read back to pick up defaults and converted values; if that fails, the
            // buffer stands in for it.
            QVariantList row = m_buffer;
            if (q.next())
                for (int i = 0; i < m_fields.size(); ++i)
                    row[i] = q.value(i);
            // The new row goes to the end whatever the filter or order, and becomes the current
            // one.
            m_rows << row;
            m_rowids << rowid;
            m_pos = int(m_rows.size()) - 1;
        }
    } else {
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString &c : cols)
                sets << c + QStringLiteral("=?");
            // The rowid goes last to match the placeholders: with two fields the statement reads
            // SET "A"=?,"B"=? WHERE rowid=?. Since onlyWhere follows without values of its own, it
            // must not contain placeholders.
            vals << m_rowids.at(m_pos);
            ok = m_db->exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?%3")
                                .arg(dbfile::quoteIdent(m_table), sets.join(QLatin1Char(',')),
                                     onlyWhere.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(onlyWhere)),
                            vals);
            // sqlite3_changes tells of the latest write on the connection, so no other may come
            // between. A count of 0 means the row is gone or no longer meets onlyWhere; the
            // snapshot then keeps its old values.
            if (ok && !onlyWhere.isEmpty() && sqlite3_changes(m_db->handle()) != 1) {
                m_mode = EditMode::None;
                m_error = QStringLiteral("row changed meanwhile");
                return false;
            }
        }
        // The snapshot takes the new values only after the file has them.
        if (ok)
            m_rows[m_pos] = m_buffer;
    }
    if (!ok)
        m_error = m_db->lastError();
    m_mode = EditMode::None;
    return ok;
}

// The position is not moved, so it now stands on the following row, or at eof after the last one.
// A loop that deletes must not call moveNext after a successful remove.
bool Recordset::remove()
{
    if (m_table.isEmpty() || eof() || bof())
        return false;
    if (!m_db->exec(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(dbfile::quoteIdent(m_table)),
                    {m_rowids.at(m_pos)})) {
        m_error = m_db->lastError();
        return false;
    }
    m_rows.removeAt(m_pos);
    m_rowids.removeAt(m_pos);
    return true;
}

// The predicate reads the row through this recordset, so the position moves to each candidate and
// returns to its old place when none fits. It expects no open edit, as value() would then answer
// from the buffer.
bool Recordset::findFrom(int start, const Predicate &p)
{
    const int saved = m_pos;
    for (int i = qMax(0, start); i < m_rows.size(); ++i) {
        m_pos = i;
        if (p(*this)) {
            m_noMatch = false;
            return true;
        }
    }
    m_pos = saved;
    m_noMatch = true;
    return false;
}

bool Recordset::findFirst(const Predicate &p)
{
    return findFrom(0, p);
}

bool Recordset::findNext(const Predicate &p)
{
    return findFrom(m_pos + 1, p);
}

// Both sides are compared as text, so NULL equals an empty text. The wanted text is copied into
// the predicate, which can outlive the arguments.
Recordset::Predicate Recordset::equals(const QString &field, const QVariant &v)
{
    const QString wanted = v.toString();
    return [field, wanted](const Recordset &rs) {
        return rs.value(field).toString().compare(wanted, Qt::CaseInsensitive) == 0;
    };
}

bool Recordset::findFirst(const QString &field, const QVariant &v)
{
    return findFirst(equals(field, v));
}

bool Recordset::findNext(const QString &field, const QVariant &v)
{
    return findNext(equals(field, v));
}
