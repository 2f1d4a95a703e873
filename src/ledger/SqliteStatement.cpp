/*
 * Prepares, binds and steps one SQLite statement, and reads its texts; a failed prepare leaves m_s
 * null, which isValid reports.
 */
#include "ledger/SqliteStatement.h"

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql) : m_db(db)
{
    const QByteArray u = sql.toUtf8();
    if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &m_s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_s);
        m_s = nullptr;
    }
}

void SqliteStatement::bind(int i, const QString &v)
{
    if (v.isNull()) {
        sqlite3_bind_null(m_s, i);
        return;
    }
    const QByteArray u = v.toUtf8();
    sqlite3_bind_text(m_s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_s);
    m_row = rc == SQLITE_ROW;
    // A finished statement is reset at once so that it can be bound and run again; its bindings
    // survive the reset.
    if (rc == SQLITE_DONE)
        sqlite3_reset(m_s);
    return m_row || rc == SQLITE_DONE;
}

QString SqliteStatement::text(int c) const
{
    if (isNull(c))
        return QString();
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_s, c));
    const QString s = QString::fromUtf8(p, sqlite3_column_bytes(m_s, c));
    // An empty text stays distinct from NULL, which alone gives a null QString.
    return s.isNull() ? QStringLiteral("") : s;
}
