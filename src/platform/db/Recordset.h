#pragma once

#include "platform/db/Database.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// A snapshot of rows with the moves and edits of a DAO recordset.
// Opened on a table, it can also add, edit and delete rows; every write
// goes to the file at once with bound values.
class Recordset {
public:
    using Predicate = std::function<bool(const Recordset &)>;

    // Rows of any query (read only).
    static Recordset fromQuery(Database &db, const QString &sql, const QVariantList &params = {});
    // Rows already read, with their column names (read only; no requery).
    static Recordset fromRows(const QStringList &fields, const QVector<QVariantList> &rows);
    // Rows of one table, optionally filtered and ordered (writable).
    static Recordset fromTable(Database &db, const QString &table, const QString &where = {},
                               const QVariantList &params = {}, const QString &orderBy = {});

    bool isOpen() const { return m_open; }
    QString lastError() const { return m_error; }
    QStringList fieldNames() const { return m_fields; }
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    // A field's column for value(int) (case ignored); -1 when there is none.
    int fieldIndex(const QString &name) const;

    int recordCount() const { return int(m_rows.size()); }
    bool eof() const { return m_pos >= m_rows.size() || m_rows.isEmpty(); }
    bool bof() const { return m_pos < 0 || m_rows.isEmpty(); }
    void moveFirst() { m_pos = 0; }
    void moveLast() { m_pos = int(m_rows.size()) - 1; }
    void moveNext() { if (m_pos < m_rows.size()) ++m_pos; }
    void movePrevious() { if (m_pos >= 0) --m_pos; }
    int bookmark() const { return m_pos; }
    void setBookmark(int pos) { m_pos = pos; }

    QVariant value(const QString &field) const;
    QVariant value(int column) const;
    // Sets a field of the row being added or edited.
    bool setValue(const QString &field, const QVariant &v);

    void addNew();
    bool edit();
    // Writes the added or edited row; an edited row only while the stored
    // row still meets onlyWhere (SQL on its columns): false when it did not.
    bool update(const QString &onlyWhere = {});
    void cancelUpdate();
    bool remove();         // deletes the current row

    // Finds from the first row (or after the current one); noMatch() tells.
    bool findFirst(const Predicate &p);
    bool findNext(const Predicate &p);
    // Case-insensitive equality of one field's text.
    bool findFirst(const QString &field, const QVariant &v);
    bool findNext(const QString &field, const QVariant &v);
    bool noMatch() const { return m_noMatch; }

    bool requery();

private:
    enum class EditMode { None, Add, Edit };
    bool load();
    bool findFrom(int start, const Predicate &p);
    static Predicate equals(const QString &field, const QVariant &v);

    Database *m_db = nullptr;
    QString m_sql;
    QVariantList m_params;
    QString m_table;   // empty: read only
    bool m_open = false;
    QString m_error;
    QStringList m_fields;          // without the hidden rowid column
    mutable QHash<QString, int> m_fieldAt;   // fieldIndex's answers, by the name as asked
    QVector<qint64> m_rowids;
    QVector<QVariantList> m_rows;
    int m_pos = 0;
    bool m_noMatch = false;
    EditMode m_mode = EditMode::None;
    QVariantList m_buffer;
    QVector<bool> m_dirty;
};
