#pragma once

#include "platform/db/Database.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

// One import step on one target file: the target opened read-write, the
// other machine's file attached read-only as "src" (never written), and
// every statement of the step inside one transaction. The first statement
// that fails ends the step: the transaction is rolled back and the failure
// names the step and the table. Scratch tables are TEMP tables of the
// connection, so nothing of them stays in the file.
class ImportRun {
public:
    explicit ImportRun(const QString &step);
    ~ImportRun();

    // Opens the target and attaches the source after checking it
    // (read-only, quick_check). False with failure() set.
    bool open(const QString &source, const QString &target);
    // Attaches another file read-only under `schema` (before begin()).
    bool attachReadOnly(const QString &path, const QString &schema);
    void close();
    Database &db() { return m_db; }
    QString targetPath() const { return m_target; }

    bool begin();
    bool commit();
    void rollback();

    // Runs one statement of the step on the table named; false after the
    // step failed (then every later call is refused as well).
    bool exec(const QString &table, const QString &sql, const QVariantList &params = {});
    // Rows the last statement changed.
    qint64 changes();
    // Whether any row changed since begin().
    bool changedRows();
    // First column of the first row of a query (invalid when none); a failed
    // query fails the step.
    QVariant scalar(const QString &table, const QString &sql, const QVariantList &params = {}, bool *ok = nullptr);

    bool sourceHas(const QString &table);
    bool targetHas(const QString &table);
    // Column names of a table of "src" or "main", in their order.
    QStringList columns(const QString &schema, const QString &table);
    // Columns of the target table that the source table has too (names
    // compared without regard to case), in the target's order, leaving out
    // the target's own INTEGER PRIMARY KEY and the names excluded.
    QStringList sharedColumns(const QString &sourceTable, const QString &targetTable,
                              const QStringList &excluded = {});
    // The shared columns and, for each, the value a copied row takes: the
    // source column under `alias` (a text coalesced to ''), or the override
    // given for its lower-case name.
    struct ColumnCopy {
        QStringList targets, values;
    };
    ColumnCopy columnCopy(const QString &sourceTable, const QString &targetTable, const QString &alias,
                          const QMap<QString, QString> &overrides = {}, const QStringList &excluded = {});

    // Rows of a table left out (child without an appended parent).
    void leftOut(const QString &table, qint64 rows);
    const QMap<QString, qint64> &leftOutRows() const { return m_leftOut; }
    // What the step skipped or changed on the way, told with its outcome.
    void note(const QString &text) { m_notes << text; }
    const QStringList &notes() const { return m_notes; }

    bool failed() const { return !m_failure.isEmpty(); }
    QString failure() const { return m_failure; }
    // The step's commit failed on the disk: its rows may be stored.
    bool mayBeStored() const { return m_mayBeStored; }
    // Marks the step failed with a message of its own.
    bool fail(const QString &table, const QString &reason);

private:
    QString m_step;
    QString m_target;
    QString m_failure;
    Database m_db;
    QMap<QString, qint64> m_leftOut;
    QStringList m_notes;
    bool m_inTransaction = false;
    bool m_mayBeStored = false;
    qint64 m_changesAtBegin = 0;
};

// Tests: called before every statement with the step and the table; a
// true answer makes that statement fail as if the engine had refused it.
using ImportFault = std::function<bool(const QString &step, const QString &table)>;
void setImportFault(ImportFault fault);

// Why a file of another machine cannot be read: it does not open
// read-only or fails quick_check. "" when it can.
QString importSourceProblem(const QString &path);

// Identifier list and quoting helpers for the import's SQL.
QString quotedList(const QStringList &columns, const QString &prefix = QString());
