#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

struct sqlite3;

// One column of a table, as the data files declare it.
struct FieldDef {
    QString name;
    QString type;          // declared type, e.g. "VARCHAR(10)", "INTEGER", "TEXT"
    int size = 0;          // text size from the declared type, 0 when none
    bool notNull = false;
    QString defaultValue;  // SQL text of the default, empty when none
    bool primaryKey = false;
};

struct IndexDef {
    QString name;
    QStringList fields;
    bool unique = false;
    bool primary = false;
};

// A data file: one SQLite database behind a Qt SQL connection of its own,
// with the Jet functions and the Vietnamese case-folding collation "VN".
class Database {
public:
    enum class Mode { ReadWrite, ReadOnly, Create };

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file (ReadWrite, ReadOnly) or makes a new one (Create).
    bool open(const QString &path, Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const;
    // Exchanges the connections of two handles.
    void swap(Database &other) noexcept;
    QString path() const { return m_path; }
    // The name of this open connection, never given to another; empty when closed.
    QString connectionName() const { return m_connection; }
    // The last failure as the user reads it (engineErrorText).
    QString lastError() const { return m_error; }
    // Primary SQLite result code of the last failure (0 when none known).
    int lastErrorCode() const { return m_code; }
    // The last failure came from a lock another connection holds.
    bool lastErrorWasBusy() const;
    // Keeps the failure `rc` of a statement run on handle() directly as the
    // last failure; returns false.
    bool noteEngineFailure(int rc);

    // How long a statement waits for another connection's lock (ms);
    // applies to connections opened afterwards.
    static void setBusyTimeout(int ms);
    static int busyTimeout();

    QSqlDatabase &sql() { return m_db; }
    sqlite3 *handle() const;

    // Runs one statement with bound values.
    bool exec(const QString &statement, const QVariantList &params = {});
    // Runs several statements separated by ";" (schema scripts).
    bool execScript(const QString &script);
    // Runs a query with bound values; check isActive() on the result.
    QSqlQuery query(const QString &statement, const QVariantList &params = {});
    // First column of the first row, or an invalid variant.
    QVariant scalar(const QString &statement, const QVariantList &params = {});

    bool hasTable(const QString &name);   // case-insensitive
    bool hasView(const QString &name);    // saved queries are views
    QStringList tables();
    QString tableSql(const QString &table);
    QList<FieldDef> fields(const QString &table);
    QList<IndexDef> indexes(const QString &table);
    bool hasField(const QString &table, const QString &field);
    bool addField(const QString &table, const FieldDef &field);

    // Another file under a schema name, for queries that read several files.
    // A name already held by the same file stays as it is; held by another
    // file (left from an earlier pass), it is let go first.
    bool attach(const QString &file, const QString &schema);
    bool detach(const QString &schema);
    // Whether a file is attached under that name (names compare case-blind).
    bool isAttached(const QString &schema);

    bool begin();
    bool commit();
    bool rollback();
    // Runs a statement that undoes a failed change (ROLLBACK, ROLLBACK TO
    // a savepoint): the error of the failure stays the last error, whatever
    // this statement answers (a COMMIT that failed may have ended the
    // transaction already).
    void undo(const QString &statement);

private:
    bool fail(const QString &message, int code = 0);
    void noteError(const QSqlError &error);
    QSqlDatabase m_db;
    QString m_connection;
    QString m_path;
    QString m_error;
    int m_code = 0;
};

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database &db) : m_db(db) { m_active = db.begin(); }
    ~Transaction() { if (m_active) m_db.rollback(); }
    bool isActive() const { return m_active; }
    bool commit() { if (!m_active) return false; m_active = false; return m_db.commit(); }
private:
    Database &m_db;
    bool m_active = false;
};

namespace dbfile {
enum class Result { Ok, Busy, Failed };

// Quotes an identifier for SQL text: "name" with inner quotes doubled.
QString quoteIdent(const QString &name);
// Runs quick_check on a file; Busy when another connection's lock kept it
// from reading within the busy timeout.
Result verify(const QString &path, QString *error = nullptr);
// Busy when another connection holds a lock on the file (waits up to the
// busy timeout); Failed when it cannot be locked for another reason
// (missing, not a database, not writable).
Result lockFree(const QString &path, QString *error = nullptr);
// Compacts the file in place (VACUUM) under the engine's lock: Busy when
// another connection's lock outlasts the busy timeout; on any failure the
// file stays as it was.
Result compact(const QString &path, QString *error = nullptr);
// Called with the file's path as a compaction begins, before it locks.
void setCompactionHook(std::function<void(const QString &)> hook);
}
