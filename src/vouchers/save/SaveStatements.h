#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class Database;
struct sqlite3_stmt;

// The statements of the save's own connection, prepared once and kept from
// one save to the next. Texts built from column lists are kept too, while
// the schemas of the finance file (main) and the work file (ht) stay as
// they were read (checkSchemas). Forgotten before the connection closes.
class KeptStatements {
public:
    // Finalizes every statement and forgets every text.
    void clear();
    // Runs a statement with bound values (bound as Qt SQL binds them: a
    // null text as NULL; values past its parameters are left out); each
    // row it returns goes to `row`. On a failure the engine's reason
    // becomes the connection's last error.
    bool run(Database &db, const QString &sql, const QVariantList &values = {},
             const std::function<void(sqlite3_stmt *)> &row = {});
    // The statement of a text, prepared once; nullptr when it cannot be
    // prepared, the engine's reason then the connection's last error.
    sqlite3_stmt *statement(Database &db, const QString &sql);
    // Forgets the kept texts when a schema changed since the last call;
    // meant to run under the write lock.
    bool checkSchemas(Database &db);
    // A kept text, built by `make` until it gives one that is not empty.
    QString text(const QString &key, const std::function<QString()> &make);

private:
    sqlite3_stmt *prepared(Database &db, const QString &sql, int *rc);
    QHash<QString, sqlite3_stmt *> m_statements;
    QHash<QString, QString> m_texts;
    qint64 m_mainSchema = -1, m_workSchema = -1;
};
