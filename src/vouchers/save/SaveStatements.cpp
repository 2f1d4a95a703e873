/*
 * Keeps prepared SQLite statements by their SQL text and runs them with bound values, so a
 * repeated save does not prepare them again. Both run and statement get them through prepared,
 * which stores each new one. A second store holds generated SQL texts, which checkSchemas empties
 * when either schema version has moved.
 */
#include "vouchers/save/SaveStatements.h"

#include "platform/db/Database.h"
#include "platform/db/QtValues.h"

#include <sqlite3.h>

void KeptStatements::clear()
{
    for (sqlite3_stmt *s : std::as_const(m_statements))
        sqlite3_finalize(s);
    m_statements.clear();
    m_texts.clear();
    // Back at -1, the versions differ from those read next, so checkSchemas starts afresh.
    m_mainSchema = m_workSchema = -1;
}

sqlite3_stmt *KeptStatements::prepared(Database &db, const QString &sql, int *rc)
{
    *rc = SQLITE_OK;
    // The lookup goes by text alone, not by connection: clear() must come before the object is
    // used with another one.
    if (sqlite3_stmt *s = m_statements.value(sql))
        return s;
    sqlite3 *h = db.handle();
    if (!h) {
        *rc = SQLITE_MISUSE;
        return nullptr;
    }
    sqlite3_stmt *s = nullptr;
    *rc = sqlite3_prepare16_v3(h, sql.utf16(), int(sql.size() * sizeof(QChar)), SQLITE_PREPARE_PERSISTENT, &s,
                               nullptr);
    if (*rc != SQLITE_OK || !s) {
        sqlite3_finalize(s);
        if (*rc == SQLITE_OK)
            *rc = SQLITE_MISUSE;   // no statement in the text
        return nullptr;
    }
    m_statements.insert(sql, s);
    return s;
}

sqlite3_stmt *KeptStatements::statement(Database &db, const QString &sql)
{
    int rc = SQLITE_OK;
    sqlite3_stmt *s = prepared(db, sql, &rc);
    if (!s)
        db.noteEngineFailure(rc);
    // The statement still belongs to this object, so the caller must not finalize it.
    return s;
}

bool KeptStatements::run(Database &db, const QString &sql, const QVariantList &values,
                         const std::function<void(sqlite3_stmt *)> &row)
{
    int rc = SQLITE_OK;
    sqlite3_stmt *s = prepared(db, sql, &rc);
    if (!s)
        return db.noteEngineFailure(rc);
    const int bound = qMin(int(values.size()), sqlite3_bind_parameter_count(s));
    for (int i = 0; i < bound && rc == SQLITE_OK; ++i)
        rc = bindQtValue(s, i + 1, values.at(i));
    if (rc == SQLITE_OK) {
        // row must not run the same text through this object: it would get this very statement in
        // mid-step.
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            if (row)
                row(s);
    }
    const bool ok = rc == SQLITE_DONE || db.noteEngineFailure(rc);
    // The reset ends the read and readies the statement for its next use; cleared bindings keep
    // old values out of that run.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return ok;
}

bool KeptStatements::checkSchemas(Database &db)
{
    qint64 mainSchema = -1, workSchema = -1;
    auto read = [&](qint64 *to) { return [to](sqlite3_stmt *s) { *to = sqlite3_column_int64(s, 0); }; };
    if (!run(db, QStringLiteral("PRAGMA main.schema_version"), {}, read(&mainSchema))
        || !run(db, QStringLiteral("PRAGMA ht.schema_version"), {}, read(&workSchema)))
        return false;
    // Only texts are dropped: SQLite prepares a kept statement again by itself after a schema
    // change, but a text would still list the old columns.
    if (mainSchema != m_mainSchema || workSchema != m_workSchema)
        m_texts.clear();
    m_mainSchema = mainSchema;
    m_workSchema = workSchema;
    return true;
}

QString KeptStatements::text(const QString &key, const std::function<QString()> &make)
{
    QString t = m_texts.value(key);
    if (t.isEmpty()) {
        t = make();
        if (!t.isEmpty())
            m_texts.insert(key, t);
    }
    return t;
}
