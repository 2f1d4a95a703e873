/*
 * Wraps one SQLite connection made through Qt's driver, with file checks, a lock test and
 * compaction in dbfile built on top. Single statements pass through query, which exec, scalar and
 * the schema readers share, while execScript goes straight to the engine handle. A failure leaves
 * its text and code in m_error and m_code, and a set keyed by object address records whether it
 * came from a commit. A successful statement does not clear these, so read them only right after a
 * call that failed; open resets them.
 */
#include "platform/db/Database.h"

#include "platform/db/CommitFailure.h"
#include "platform/db/EngineError.h"
#include "platform/db/JetFunctions.h"

#include <QFileInfo>
#include <QUrl>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <atomic>
#include <sqlite3.h>

namespace {
std::atomic<int> connectionCounter{0};
std::atomic<int> busyTimeoutMs{5000};

std::function<void(const QString &)> &compactionHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// Expects the primary code, the low byte of an extended one: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff is
// 5, SQLITE_BUSY. The functions that fill m_code from the engine apply that mask.
bool isBusyCode(int code)
{
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// Reads a single number in parentheses: VARCHAR(50) gives 50, while INTEGER and DECIMAL(10,2) give
// 0.
int sizeOfType(const QString &type)
{
    static const QRegularExpression re(QStringLiteral("\\((\\d+)\\)"));
    const auto m = re.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool isTextType(const QString &type)
{
    const QString t = type.toUpper();
    return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT"))
           || t.contains(QLatin1String("CLOB"));
}
} // namespace

Database::Database() = default;

namespace {
// The connections whose last failure was a COMMIT. Never destroyed: the
// session's connections close after the program's statics are gone.
QSet<const Database *> &failedAtCommit()
{
    static auto *dbs = new QSet<const Database *>;
    return *dbs;
}

void noteAtCommit(const Database *db, bool atCommit)
{
    if (atCommit)
        failedAtCommit().insert(db);
    else
        failedAtCommit().remove(db);
}
} // namespace

// The commit mark is keyed by address, so it has to go with the object, or a later one at the same
// address could inherit it.
Database::~Database()
{
    close();
    noteAtCommit(this, false);
}


// The code compared is already masked, so every extended I/O error counts, such as 1034
// (SQLITE_IOERR_FSYNC), whose low byte is 10.
bool lastCommitMayHaveStored(const Database &db)
{
    return failedAtCommit().contains(&db) && db.lastErrorCode() == SQLITE_IOERR;
}

// Autocommit is off while a transaction is open; a failed write there is not committed yet, and
// the answer rests on the commit mark alone.
bool lastWriteMayHaveStored(const Database &db)
{
    sqlite3 *h = db.handle();
    return lastCommitMayHaveStored(db) || (db.lastErrorCode() == SQLITE_IOERR && h && sqlite3_get_autocommit(h));
}

void noteFailedCommit(const Database &db)
{
    noteAtCommit(&db, true);
}

// Returns false so that callers can return its result directly. It also clears the commit mark, so
// a commit failure must be marked after this call.
bool Database::fail(const QString &message, int code)
{
    m_error = message;
    m_code = code;
    noteAtCommit(this, false);
    return false;
}

void Database::noteError(const QSqlError &error)
{
    m_error = engineErrorText(error);
    m_code = error.nativeErrorCode().toInt() & 0xff;
    noteAtCommit(this, false);
}

// The engine's message belongs to its latest call on the handle, so this must run before anything
// else uses the connection.
bool Database::noteEngineFailure(int rc)
{
    sqlite3 *h = handle();
    return fail(engineErrorText(rc, h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("File dữ liệu chưa được mở")),
                rc & 0xff);
}

bool Database::lastErrorWasBusy() const
{
    return isBusyCode(m_code);
}

// Applies to connections opened afterwards, because open copies the value into its connect
// options. A negative value becomes 0, which means no waiting for a lock.
void Database::setBusyTimeout(int ms)
{
    busyTimeoutMs = qMax(0, ms);
}

int Database::busyTimeout()
{
    return busyTimeoutMs;
}

bool Database::open(const QString &path, Mode mode)
{
    close();
    m_error.clear();
    m_code = 0;
    noteAtCommit(this, false);
    // SQLite would otherwise make an empty database at a mistyped path; only Create may start from
    // a missing file.
    if (mode != Mode::Create && !QFileInfo(path).isFile())
        return fail(QStringLiteral("Không tìm thấy file dữ liệu %1").arg(path));
    // Qt registers connections globally by name, so the counter keeps two open objects from
    // replacing each other's connection.
    m_connection = QStringLiteral("dumaret-%1").arg(++connectionCounter);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    // file: names as URIs, so that an attach can open a file without making it
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(busyTimeout());
    if (mode == Mode::ReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    m_db.setConnectOptions(options);
    if (!m_db.open()) {
        // The error is copied before close, which drops m_db and its last error with it.
        const QSqlError err = m_db.lastError();
        close();
        noteError(err);
        return false;
    }
    m_path = path;
    sqlite3 *h = handle();
    if (!h || !registerJetFunctions(h)) {
        close();
        return fail(QStringLiteral("Không chuẩn bị được các hàm dùng cho file dữ liệu %1").arg(path));
    }
    // A file that is not a database fails on its first read.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA schema_version"))) {
        const QSqlError err = q.lastError();
        // The query is finished first so that no statement is still active when the connection
        // closes.
        q.finish();
        close();
        noteError(err);
        return false;
    }
    return true;
}

void Database::close()
{
    if (m_connection.isEmpty())
        return;
    if (m_db.isOpen())
        m_db.close();
    // Qt expects no QSqlDatabase copy to remain when a connection is removed, so the member is
    // emptied first. The error fields are left alone, so a failure can still be read after
    // closing.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    m_path.clear();
}

void Database::swap(Database &other) noexcept
{
    std::swap(m_db, other.m_db);
    std::swap(m_connection, other.m_connection);
    std::swap(m_path, other.m_path);
    std::swap(m_error, other.m_error);
    std::swap(m_code, other.m_code);
    // The marks do not travel with the members and are exchanged by hand. This object's own mark
    // is saved first because the next line overwrites it.
    const bool mine = failedAtCommit().contains(this);
    noteAtCommit(this, failedAtCommit().contains(&other));
    noteAtCommit(&other, mine);
}

bool Database::isOpen() const
{
    return !m_connection.isEmpty() && m_db.isOpen();
}

// Qt hands the engine pointer over inside a QVariant; its type name is checked before the cast,
// and any other driver gives null.
sqlite3 *Database::handle() const
{
    if (!m_db.isValid() || !m_db.driver())
        return nullptr;
    const QVariant v = m_db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

QSqlQuery Database::query(const QString &statement, const QVariantList &params)
{
    QSqlQuery q(m_db);
    if (!isOpen()) {
        m_error = QStringLiteral("File dữ liệu chưa được mở");
        return q;
    }
    // Rows can be read once, from first to last, which spares Qt from caching them.
    q.setForwardOnly(true);
    if (!q.prepare(statement)) {
        noteError(q.lastError());
        return q;
    }
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        noteError(q.lastError());
        // noteError has just cleared the mark, so it is set again here when the first word is
        // COMMIT or END. A RELEASE is left to noteFailedCommit, since its verb does not show
        // whether it ends a transaction.
        const QString verb = statement.trimmed().section(QLatin1Char(' '), 0, 0);
        noteAtCommit(this, verb.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0
                               || verb.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0);
    }
    return q;
}

bool Database::exec(const QString &statement, const QVariantList &params)
{
    QSqlQuery q = query(statement, params);
    return q.isActive();
}

// Runs several statements separated by semicolons, without parameters. It stops at the first
// failure, and what ran before stays in effect unless the script opened a transaction of its own.
bool Database::execScript(const QString &script)
{
    sqlite3 *h = handle();
    if (!h)
        return fail(QStringLiteral("File dữ liệu chưa được mở"));
    char *err = nullptr;
    const int rc = sqlite3_exec(h, script.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        fail(engineErrorText(rc, QString::fromUtf8(err ? err : sqlite3_errmsg(h))), rc & 0xff);
        sqlite3_free(err);
        return false;
    }
    return true;
}

// An invalid result means either no row or a failed statement. Callers that turn it into a number
// get 0 for both, so hasTable answers false on a failed query too.
QVariant Database::scalar(const QString &statement, const QVariantList &params)
{
    QSqlQuery q = query(statement, params);
    if (q.isActive() && q.next())
        return q.value(0);
    return {};
}

QStringList Database::tables()
{
    QStringList names;
    QSqlQuery q = query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool Database::hasTable(const QString &name)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"),
                  {name}).toInt() > 0;
}

bool Database::hasView(const QString &name)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='view' AND lower(name)=lower(?)"),
                  {name}).toInt() > 0;
}

QString Database::tableSql(const QString &table)
{
    return scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"),
                  {table}).toString();
}

QList<FieldDef> Database::fields(const QString &table)
{
    QList<FieldDef> list;
    QSqlQuery q = query(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"),
                        {table});
    while (q.next()) {
        FieldDef f;
        f.name = q.value(0).toString();
        f.type = q.value(1).toString();
        f.size = sizeOfType(f.type);
        f.notNull = q.value(2).toInt() != 0;
        f.defaultValue = q.value(3).toString();
        // pk is the column's position in the key, counted from 1, so each column of a composite
        // key is flagged.
        f.primaryKey = q.value(4).toInt() != 0;
        list << f;
    }
    return list;
}

// A table whose key is an INTEGER PRIMARY KEY has no separate index for it, so no primary entry
// appears here. An indexed expression has no column name and shows up as an empty field.
QList<IndexDef> Database::indexes(const QString &table)
{
    QList<IndexDef> list;
    QSqlQuery q = query(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY seq DESC"),
                        {table});
    while (q.next()) {
        IndexDef d;
        d.name = q.value(0).toString();
        d.unique = q.value(1).toInt() != 0;
        d.primary = q.value(2).toString() == QLatin1String("pk");
        list << d;
    }
    for (IndexDef &d : list) {
        QSqlQuery c = query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {d.name});
        while (c.next())
            d.fields << c.value(0).toString();
    }
    return list;
}

bool Database::hasField(const QString &table, const QString &field)
{
    for (const FieldDef &f : fields(table))
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Type and default go into the statement as SQL, so a text default must bring its own quotes.
// Field ten of type VARCHAR(20) with default 'x' on table t becomes ALTER TABLE "t" ADD COLUMN
// "ten" VARCHAR(20) COLLATE VN DEFAULT 'x'.
bool Database::addField(const QString &table, const FieldDef &field)
{
    QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                      .arg(dbfile::quoteIdent(table), dbfile::quoteIdent(field.name), field.type);
    if (isTextType(field.type))
        sql += QStringLiteral(" COLLATE VN");
    if (!field.defaultValue.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + field.defaultValue;
    return exec(sql);
}

// Can be repeated: the same file under the same schema name is left attached, while a different
// file there is detached first.
bool Database::attach(const QString &file, const QString &schema)
{
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("Không tìm thấy file dữ liệu %1").arg(file));
    // The file held under that name (names compare case-blind), without a statement.
    sqlite3 *h = handle();
    const char *heldFile = h ? sqlite3_db_filename(h, schema.toUtf8().constData()) : nullptr;
    const QString held = heldFile ? QString::fromUtf8(heldFile) : QString();
    if (!held.isEmpty()) {
        // Canonical paths make a link or a relative spelling count as the same file.
        if (held == file || QFileInfo(held).canonicalFilePath() == QFileInfo(file).canonicalFilePath())
            return true;
        if (!detach(schema))
            return false;
    }
    // Opened as an existing file only: one taken away since the check above
    // is not made again, empty, by the attach.
    const bool readOnly = h && sqlite3_db_readonly(h, "main") == 1;
    // Full encoding keeps characters of the path from being read as URI syntax: "C# 1.mdb" becomes
    // "C%23%201.mdb", so the # does not start a fragment.
    const QString uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded)
                      + (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
    if (exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(dbfile::quoteIdent(schema)), {uri}))
        return true;
    // If the file vanished in between, the plain missing-file message replaces the engine's error.
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("Không tìm thấy file dữ liệu %1").arg(file));
    return false;
}

bool Database::isAttached(const QString &schema)
{
    return scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = ? COLLATE NOCASE"), {schema})
               .toInt()
           > 0;
}

bool Database::detach(const QString &schema)
{
    return exec(QStringLiteral("DETACH DATABASE %1").arg(dbfile::quoteIdent(schema)));
}

bool Database::begin()
{
    if (!isOpen())
        return fail(QStringLiteral("File dữ liệu chưa được mở"));
    if (!m_db.transaction()) {
        noteError(m_db.lastError());
        return false;
    }
    return true;
}

bool Database::commit()
{
    if (!m_db.commit()) {
        // The driver's commit error carries no result code: the engine's is taken.
        const QSqlError e = m_db.lastError();
        // The codes are read before the rollback below, which would replace them in the engine.
        sqlite3 *h = handle();
        if (e.nativeErrorCode().isEmpty() && h && sqlite3_errcode(h) != SQLITE_OK)
            noteEngineFailure(sqlite3_extended_errcode(h));
        else
            noteError(e);
        // Must follow the two calls above, since both clear the mark.
        noteAtCommit(this, true);
        // A commit refused for a lock leaves the transaction open, so it is ended here and the
        // caller need not roll back.
        m_db.rollback();
        return false;
    }
    return true;
}

bool Database::rollback()
{
    return m_db.rollback();
}

// Runs a clean-up statement after a failure and puts the first error, code and commit mark back,
// so that the caller reports the cause and not the outcome of the clean-up.
void Database::undo(const QString &statement)
{
    const QString error = m_error;
    const int code = m_code;
    const bool atCommit = failedAtCommit().contains(this);
    exec(statement);
    m_error = error;
    m_code = code;
    noteAtCommit(this, atCommit);
}

namespace dbfile {

// Doubles inner quotes, so a"b becomes "a""b" and stays one identifier.
QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

Result verify(const QString &path, QString *error)
{
    Database db;
    if (!db.open(path, Database::Mode::ReadOnly)) {
        if (error) *error = db.lastError();
        return db.lastErrorWasBusy() ? Result::Busy : Result::Failed;
    }
    const QString answer = db.scalar(QStringLiteral("PRAGMA quick_check")).toString();
    if (answer != QLatin1String("ok")) {
        // An empty answer means the check itself could not run, so the reason is in db; otherwise
        // the answer is the first problem found. Only the former can be Busy.
        if (error) *error = answer.isEmpty() ? db.lastError() : answer;
        return answer.isEmpty() && db.lastErrorWasBusy() ? Result::Busy : Result::Failed;
    }
    return Result::Ok;
}

// Tests by taking the exclusive lock and giving it back, waiting up to the busy timeout. Ok
// describes that moment only: another connection may lock the file right after.
Result lockFree(const QString &path, QString *error)
{
    Database db;
    if (!db.open(path, Database::Mode::ReadWrite) || !db.execScript(QStringLiteral("BEGIN EXCLUSIVE"))) {
        if (error) *error = db.lastError();
        return db.lastErrorWasBusy() ? Result::Busy : Result::Failed;
    }
    db.execScript(QStringLiteral("ROLLBACK"));
    return Result::Ok;
}

void setCompactionHook(std::function<void(const QString &)> hook)
{
    compactionHook() = std::move(hook);
}

Result compact(const QString &path, QString *error)
{
    Database db;
    bool ok = db.open(path, Database::Mode::ReadWrite);
    // The hook runs after the file has opened but before VACUUM, while db has no transaction open.
    if (ok && compactionHook())
        compactionHook()(path);
    // In place, in one transaction of the engine's: no other connection
    // writes between the reading and the writing, and a failure rolls back.
    ok = ok && db.execScript(QStringLiteral("VACUUM"));
    if (!ok) {
        if (error) *error = db.lastError();
        return db.lastErrorWasBusy() ? Result::Busy : Result::Failed;
    }
    return Result::Ok;
}

} // namespace dbfile
