#pragma once

#include "platform/db/EngineError.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <string>
#include <string_view>

// A prepared statement on a raw connection, for row-by-row passes.
class SqliteStatement {
public:
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement() { sqlite3_finalize(m_s); }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool isValid() const { return m_s != nullptr; }
    void bind(int i, qint64 v) { sqlite3_bind_int64(m_s, i, v); }
    void bind(int i, const QString &v);     // a null QString binds NULL
    void bindNull(int i) { sqlite3_bind_null(m_s, i); }
    void bindUtf8(int i, std::string_view v) { sqlite3_bind_text(m_s, i, v.data(), int(v.size()), SQLITE_TRANSIENT); }
    void bindReal(int i, double v) { sqlite3_bind_double(m_s, i, v); }
    void bindValue(int i, const sqlite3_value *v) { sqlite3_bind_value(m_s, i, v); }
    // Steps once: true on a row (queries) or on completion (writes).
    bool step();
    bool hasRow() const { return m_row; }
    void reset() { sqlite3_reset(m_s); m_row = false; }
    qint64 integer(int c) const { return sqlite3_column_int64(m_s, c); }
    double real(int c) const { return sqlite3_column_double(m_s, c); }
    bool isNull(int c) const { return sqlite3_column_type(m_s, c) == SQLITE_NULL; }
    int type(int c) const { return sqlite3_column_type(m_s, c); }
    // The column as it is, valid until the next step.
    sqlite3_value *value(int c) const { return sqlite3_column_value(m_s, c); }
    QString text(int c) const;              // NULL gives a null QString
    QByteArray bytes(int c) const
    {
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(m_s, c)), sqlite3_column_bytes(m_s, c));
    }
    // The column's UTF-8 bytes, valid until the next step.
    std::string_view view(int c) const
    {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(m_s, c));
        return p ? std::string_view(p, size_t(sqlite3_column_bytes(m_s, c))) : std::string_view();
    }
    QString error() const { return engineErrorText(m_db); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_s = nullptr;
    bool m_row = false;
};
