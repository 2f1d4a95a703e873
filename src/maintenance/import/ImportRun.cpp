/*
 * Runs the SQL of one import step on a single connection whose main database is the target, with
 * the source attached read-only as src. The first failure is kept in m_failure, and from then on
 * begin, exec and scalar refuse, so callers can chain calls and read the reason once at the end. A
 * run goes through open, attachReadOnly if wanted, begin, the statements and commit; rollback or
 * close ends it otherwise. The helpers at the end read the table definitions of both files to
 * build column lists, so tables whose columns differ can still be copied.
 */
#include "maintenance/import/ImportRun.h"

#include "platform/db/CommitFailure.h"
#include "platform/db/EngineError.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

namespace {
ImportFault &faultHook()
{
    // An empty std::function tests as false, which is how exec and scalar know that no fault is
    // set.
    static ImportFault hook;
    return hook;
}

QString readOnlyUri(const QString &path)
{
    // SQLite reads this as a URI, so the path is percent-encoded: a bare '?' or '#' in a file name
    // would cut it short. With mode=ro the engine refuses writes through the attachment.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
           + QStringLiteral("?mode=ro");
}
} // namespace

void setImportFault(ImportFault fault)
{
    faultHook() = std::move(fault);
}

QString quotedList(const QStringList &columns, const QString &prefix)
{
    // The prefix goes in front of the quoted name as it stands, so it must bring its own dot: "s."
    // for columns of alias s.
    QStringList out;
    for (const QString &c : columns)
        out << prefix + dbfile::quoteIdent(c);
    return out.join(QStringLiteral(", "));
}

QString importSourceProblem(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("Không tìm thấy file ") + path;
    Database db;
    if (!db.open(path, Database::Mode::ReadOnly))
        return db.lastError();
    // A sound file gives the single value "ok"; other text describes the damage. An empty answer
    // means the check itself gave none, so the connection's error is told instead.
    const QString check = db.scalar(QStringLiteral("PRAGMA quick_check")).toString();
    if (check != QLatin1String("ok"))
        return check.isEmpty() ? db.lastError() : check;
    return {};
}

ImportRun::ImportRun(const QString &step) : m_step(step) {}

ImportRun::~ImportRun()
{
    close();
}

bool ImportRun::open(const QString &source, const QString &target)
{
    // Kept for begin and commit, whose messages name the target file because no table is at fault
    // there.
    m_target = target;
    // Checked before the target is opened, so an unreadable source ends the step without touching
    // the target.
    const QString problem = importSourceProblem(source);
    if (!problem.isEmpty())
        return fail(QFileInfo(source).fileName(), problem);
    if (!m_db.open(target, Database::Mode::ReadWrite))
        return fail(QFileInfo(target).fileName(), m_db.lastError());
    if (!m_db.exec(QStringLiteral("ATTACH DATABASE ? AS src"), {readOnlyUri(source)}))
        return fail(QFileInfo(source).fileName(), m_db.lastError());
    return true;
}

bool ImportRun::attachReadOnly(const QString &path, const QString &schema)
{
    // A schema name is an identifier and cannot be bound as a parameter, so it is quoted into the
    // text while the path is bound.
    if (!m_db.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(dbfile::quoteIdent(schema)), {readOnlyUri(path)}))
        return fail(QFileInfo(path).fileName(), m_db.lastError());
    return true;
}

void ImportRun::close()
{
    if (!m_db.isOpen())
        return;
    // A run closed or destroyed without a commit gives up its rows here, which lets callers return
    // early in the middle of a step.
    if (m_inTransaction)
        rollback();
    m_db.close();
}

bool ImportRun::begin()
{
    if (failed())
        return false;
    // Takes the write lock at once: another machine writing waits for us, never the reverse halfway.
    if (!m_db.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fail(QFileInfo(m_target).fileName(), m_db.lastError());
    m_inTransaction = true;
    // The engine counts changes from the opening of the connection, so changedRows needs this
    // starting point to compare with.
    m_changesAtBegin = sqlite3_total_changes64(m_db.handle());
    return true;
}

bool ImportRun::commit()
{
    if (!m_inTransaction)
        return false;
    // A step that failed is never committed, even when the caller did not test failed() first.
    if (failed()) {
        rollback();
        return false;
    }
    // Cleared before the COMMIT runs, so a later close() does not send a second ROLLBACK.
    m_inTransaction = false;
    if (m_db.exec(QStringLiteral("COMMIT")))
        return true;
    // The error and the verdict on the commit are read before the ROLLBACK, which could replace
    // the connection's last error.
    const QString error = m_db.lastError();
    m_mayBeStored = lastCommitMayHaveStored(m_db);
    m_db.undo(QStringLiteral("ROLLBACK"));
    // Written straight into m_failure: the fail() below keeps a message that is already there and
    // only returns false.
    if (m_mayBeStored && m_failure.isEmpty())
        m_failure = mayBeStoredText(QStringLiteral("dữ liệu nhập vào ") + QFileInfo(m_target).fileName(), error);
    return fail(QFileInfo(m_target).fileName(), error);
}

void ImportRun::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_db.undo(QStringLiteral("ROLLBACK"));
}

bool ImportRun::fail(const QString &table, const QString &reason)
{
    // The first failure wins, since those after it are often only its consequences.
    if (!m_failure.isEmpty())
        return false;
    // A routine that did not say why: the engine's own words for its last error.
    QString why = reason.trimmed();
    sqlite3 *h = m_db.handle();
    if (why.isEmpty() && h && sqlite3_errcode(h) != SQLITE_OK)
        why = engineErrorText(h);
    if (why.isEmpty())
        why = QStringLiteral("Lỗi khi truy cập dữ liệu");
    m_failure = QStringLiteral("Gặp lỗi khi đang nhập %1, bảng %2:\n%3").arg(m_step, table, why);
    return false;
}

bool ImportRun::exec(const QString &table, const QString &sql, const QVariantList &params)
{
    if (failed())
        return false;
    // Tested after failed(), so a faked failure ends the step by the same path as a real one.
    if (faultHook() && faultHook()(m_step, table))
        return fail(table, QStringLiteral("lỗi thử nghiệm"));
    if (!m_db.exec(sql, params))
        return fail(table, m_db.lastError());
    return true;
}

qint64 ImportRun::changes()
{
    // Counts the latest INSERT, UPDATE or DELETE, without rows changed by triggers, so it must be
    // read before the next write.
    return m_db.handle() ? sqlite3_changes64(m_db.handle()) : 0;
}

QVariant ImportRun::scalar(const QString &table, const QString &sql, const QVariantList &params, bool *ok)
{
    // Set to false first, so each early return reports failure. True with an invalid value means
    // the query ran but found no row.
    if (ok)
        *ok = false;
    if (failed())
        return {};
    if (faultHook() && faultHook()(m_step, table)) {
        fail(table, QStringLiteral("lỗi thử nghiệm"));
        return {};
    }
    QSqlQuery q = m_db.query(sql, params);
    if (!q.isActive()) {
        fail(table, m_db.lastError());
        return {};
    }
    if (ok)
        *ok = true;
    return q.next() ? q.value(0) : QVariant();
}

bool ImportRun::changedRows()
{
    return m_db.handle() && sqlite3_total_changes64(m_db.handle()) != m_changesAtBegin;
}

bool ImportRun::sourceHas(const QString &table)
{
    return m_db.scalar(QStringLiteral("SELECT count(*) FROM src.sqlite_master WHERE type = 'table' "
                                      "AND name = ? COLLATE NOCASE"),
                       {table})
               .toInt()
           > 0;
}

bool ImportRun::targetHas(const QString &table)
{
    return m_db.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' "
                                      "AND name = ? COLLATE NOCASE"),
                       {table})
               .toInt()
           > 0;
}

QStringList ImportRun::columns(const QString &schema, const QString &table)
{
    QStringList names;
    // The table-valued form takes the table and schema as bound values; an unknown table gives no
    // rows and so an empty list.
    QSqlQuery q = m_db.query(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"), {table, schema});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QStringList ImportRun::sharedColumns(const QString &sourceTable, const QString &targetTable,
                                     const QStringList &excluded)
{
    QStringList source;
    for (const QString &c : columns(QStringLiteral("src"), sourceTable))
        source << c.toLower();
    QStringList shared;
    QSqlQuery q = m_db.query(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?, 'main')"), {targetTable});
    while (q.next()) {
        const QString name = q.value(0).toString();
        // An INTEGER key is numbered by the target itself, so the source's value must not be
        // copied. With pk 1, type "integer" is skipped, while "VARCHAR(10)" is kept if the source
        // has the column.
        const bool ownKey = q.value(2).toInt() > 0
                            && q.value(1).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        if (ownKey || !source.contains(name.toLower()) || excluded.contains(name, Qt::CaseInsensitive))
            continue;
        shared << name;
    }
    return shared;
}

ImportRun::ColumnCopy ImportRun::columnCopy(const QString &sourceTable, const QString &targetTable,
                                            const QString &alias, const QMap<QString, QString> &overrides,
                                            const QStringList &excluded)
{
    QStringList texts;
    QSqlQuery q = m_db.query(QStringLiteral("SELECT lower(name), upper(type) FROM pragma_table_info(?, 'main')"),
                             {targetTable});
    while (q.next())
        if (q.value(1).toString().contains(QLatin1String("CHAR")) || q.value(1).toString().contains(QLatin1String("TEXT")))
            texts << q.value(0).toString();
    ColumnCopy copy;
    for (const QString &c : sharedColumns(sourceTable, targetTable, excluded)) {
        const QString lc = c.toLower();
        QString value = alias + QLatin1Char('.') + dbfile::quoteIdent(c);
        // An override is SQL used as it stands, so it must deal with NULL itself, and it is found
        // only under a lower-case key. Without one, alias s and a text column Ten give
        // coalesce(s."Ten", ''), and a number column is taken plain.
        if (overrides.contains(lc))
            value = overrides.value(lc);
        else if (texts.contains(lc))
            value = QStringLiteral("coalesce(%1, '')").arg(value);
        copy.targets << c;
        copy.values << value;
    }
    return copy;
}

void ImportRun::leftOut(const QString &table, qint64 rows)
{
    // Nothing is entered for zero rows, so a table appears in the map only when it lost some;
    // repeated calls add up.
    if (rows > 0)
        m_leftOut[table] += rows;
}
