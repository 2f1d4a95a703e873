#pragma once

#include "platform/db/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

// One connection on the finance file with the work database attached as
// "ht" and the reference file as "tk": every write of a budget report (save,
// delete, closing vouchers, temporary reports) runs on it, in one IMMEDIATE
// transaction over all three files.
class NSCDConnection {
public:
    NSCDConnection() = default;
    ~NSCDConnection();
    NSCDConnection(const NSCDConnection &) = delete;
    NSCDConnection &operator=(const NSCDConnection &) = delete;

    // Opens the data set of the session; registers docso1000 and dinhdangso.
    bool open();
    Database &db() { return m_db; }
    QString lastError() const { return m_error.isEmpty() ? m_db.lastError() : m_error; }
    // Stops a write with a message of its own (nothing wrong with the file):
    // false; refusal() then holds the message until the next begin().
    bool refuse(const QString &message);
    QString refusal() const { return m_refusal; }

    bool begin();
    bool commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }
    // A savepoint inside the transaction (one report of a batch).
    bool savepoint(const QString &name);
    bool release(const QString &name);
    void rollbackTo(const QString &name);

    // Runs one write statement; a test hook may make it fail.
    bool exec(const QString &sql, const QVariantList &params = {});
    QVariant scalar(const QString &sql, const QVariantList &params = {}) { return m_db.scalar(sql, params); }
    qint64 lastInsertId();
    // The columns of schema.table, read once per connection ("" list: no such table).
    const QStringList &columns(const QString &schema, const QString &table);
    // Counts one change of the finance file and dates it today (khoa).
    bool stamp();

private:
    bool failed(const QSqlQuery &q);
    Database m_db;
    QString m_error;
    QString m_refusal;
    bool m_inTransaction = false;
    QHash<QString, QStringList> m_columns;
    QHash<QString, QSqlQuery> m_prepared;   // write statements, prepared once
};

// Tests: asked before each write statement; false makes it fail.
void setNSCDWriteHook(std::function<bool(const QString &sql)> hook);
