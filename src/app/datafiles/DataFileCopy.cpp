/*
 * Copies the data set's files through the database engine and checks each copy before it takes the
 * target's name. Both public copy functions run the same routine: one read transaction on the
 * source yields the stamp, the row count and the pages, a temporary beside the target receives
 * them, and only a checked and flushed temporary is renamed. The kind of a file decides which
 * table gives the stamp and which is counted. A separate path judges files with a leftover journal
 * on a copy of both. One process-wide hook is called at named steps along the way.
 */
#include "app/datafiles/DataFileCopy.h"

#include "app/ActivityLog.h"
#include "app/DataFileCheck.h"
#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/os/FileFlush.h"
#include "platform/os/OwnTemporary.h"
#include "platform/text/Wildcard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {
FaultHook &faultHook()
{
    // Built at the first call, so the hook can be set or asked for from any other static's
    // initialisation. setFaultHook and faultPoint share this one object.
    static FaultHook hook;
    return hook;
}

// Pages copied per backup step; the source's read transaction spans all steps.
constexpr int kPagesPerStep = 256;

// error may be null when the caller wants no text. The constant false lets callers report and
// return in one statement.
bool failWith(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Stamp and count on an open connection (inside its current transaction).
bool factsOf(Database &db, const QString &kind, DataFileFacts &facts, QString *error)
{
    const QString stampTable = stampTableOf(kind);
    facts.stamp.clear();
    // A file made before the stamp column has no stamp (the data-file check adds it).
    if (db.hasField(stampTable, QStringLiteral("ngaycapnhatchuan"))) {
        QSqlQuery q = db.query(
            QStringLiteral("SELECT ngaycapnhatchuan FROM %1 LIMIT 1").arg(dbfile::quoteIdent(stampTable)));
        // A query that did not run is a failure, while a table without rows is only an empty
        // stamp. The two must stay apart, or an unreadable file would pass as one without a stamp.
        if (!q.isActive())
            return failWith(error, db.lastError());
        facts.stamp = q.next() ? q.value(0).toString() : QString();
    }
    const QVariant count =
        db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(dbfile::quoteIdent(countTableOf(kind))));
    // count(*) gives a row even for an empty table, so an invalid value means the query itself
    // failed and never stands for zero rows.
    if (!count.isValid())
        return failWith(error, db.lastError());
    facts.rows = count.toLongLong();
    return true;
}

// Reads of whole files go faster through memory mapping.
void mapForReading(Database &db)
{
    db.exec(QStringLiteral("PRAGMA mmap_size = 1073741824"));
}

bool hasRoomFor(const QString &folder, qint64 bytes)
{
    const QStorageInfo info(folder);
    // Asks for the size and a tenth more: 1000 bytes need 1100 free. When the free space cannot be
    // told the copy goes ahead, and a full disk then shows as a failed write.
    return !info.isValid() || info.bytesAvailable() < 0 || info.bytesAvailable() >= bytes + bytes / 10;
}

// Online backup of the open source connection into a new file.
bool backupInto(Database &source, const QString &tmp, QString *error)
{
    sqlite3 *dst = nullptr;
    const QByteArray name = QFile::encodeName(tmp);
    if (sqlite3_open_v2(name.constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // The engine hands out a connection even when opening fails. Its error text has to be read
        // before the close, which is still needed to release it.
        const QString message = engineErrorText(dst);
        sqlite3_close(dst);
        return failWith(error, message);
    }
    // The file is ours alone until it is checked and renamed: no journal.
    sqlite3_exec(dst, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    faultPoint("tmp-created");
    sqlite3_backup *b = sqlite3_backup_init(dst, "main", source.handle(), "main");
    // A backup that could not start leaves its error on the destination connection, and the loop
    // below is then skipped.
    int rc = b ? SQLITE_OK : sqlite3_errcode(dst);
    bool first = true;
    while (b && rc == SQLITE_OK) {
        // SQLITE_OK means pages remain and SQLITE_DONE that the last one was written. Other codes,
        // a busy source among them, end the loop without another try.
        rc = sqlite3_backup_step(b, kPagesPerStep);
        if (rc == SQLITE_OK && first) {
            first = false;
            faultPoint("mid-copy");
        }
    }
    if (b)
        sqlite3_backup_finish(b);
    QString message;
    if (rc != SQLITE_DONE)
        message = engineErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    // A failed close also fails the copy, but it does not replace the message of an earlier error.
    if (sqlite3_close(dst) != SQLITE_OK && message.isEmpty())
        message = QStringLiteral("close failed");
    return message.isEmpty() || failWith(error, message);
}
} // namespace

QString dataKindOf(const QString &path)
{
    // Only the file name counts, in any letter case: TCCD2024.MDB gives TC and ht2024.mdb gives
    // HTTK, whatever folder they lie in.
    const QString name = QFileInfo(path).fileName().toLower();
    if (matchesPattern(name, QStringLiteral("tccd????.mdb*")))
        return QStringLiteral("TC");
    if (matchesPattern(name, QStringLiteral("ht????.mdb*")))
        return QStringLiteral("HTTK");
    return QStringLiteral("VTTS");
}

QString stampTableOf(const QString &kind)
{
    return kind.compare(QLatin1String("HTTK"), Qt::CaseInsensitive) == 0 ? QStringLiteral("thongtinchung")
                                                                          : QStringLiteral("khoa");
}

QString countTableOf(const QString &kind)
{
    // A kind that is neither TC nor HTTK counts tscd, in line with dataKindOf, which falls back to
    // VTTS.
    if (kind.compare(QLatin1String("TC"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("chungtu");
    if (kind.compare(QLatin1String("HTTK"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("doituong");
    return QStringLiteral("tscd");
}

qint64 stampNumber(const QString &stamp)
{
    qint64 n = 0;
    for (const QChar c : stamp.trimmed()) {
        // Stopping above 2^58 keeps the next step inside 64 bits: ten times 2^58 plus 9 is about
        // 2.9e18, below the limit of 9.2e18. Digits after that point are ignored. "12a3" gives 12,
        // and "a3" gives 0.
        if (!c.isDigit() || n > (qint64(1) << 58))
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

bool readDataFileFacts(const QString &path, const QString &kind, DataFileFacts &facts, QString *error)
{
    Database db;
    if (!db.open(path, Database::Mode::ReadOnly))
        return failWith(error, db.lastError());
    mapForReading(db);
    return factsOf(db, kind, facts, error);
}

bool verifyDataFile(const QString &path, const QString &kind, DataFileFacts *facts, QString *error)
{
    if (!dataFileReadable(path, kind, error))
        return false;
    Database db;
    if (!db.open(path, Database::Mode::ReadOnly))
        return failWith(error, db.lastError());
    // A sound database of another kind is turned away here, before its missing tables could show
    // up as query errors.
    if (!db.hasTable(stampTableOf(kind)) || !db.hasTable(countTableOf(kind)))
        return failWith(error, QStringLiteral("Not a data file of kind %1").arg(kind));
    DataFileFacts read;
    if (!factsOf(db, kind, read, error))
        return false;
    // Filled only after every check passed, so a failed call leaves the caller's facts as they
    // were.
    if (facts)
        *facts = read;
    return true;
}

bool dataFileReadsWhole(const QString &path, const QString &kind)
{
    return readsWholeAsTheEngine(path, [&kind](const QString &readable) { return dataFileReadable(readable, kind); });
}

bool readsWholeAsTheEngine(const QString &path, const std::function<bool(const QString &readable)> &judge)
{
    return readAsTheEngine(path, judge) == EngineReading::Whole;
}

EngineReading readAsTheEngine(const QString &path, const std::function<bool(const QString &readable)> &judge)
{
    // The file is judged where it lies first. The cost of a copy is paid only when that fails and
    // a journal could explain it.
    if (judge(path))
        return EngineReading::Whole;
    if (!QFileInfo::exists(path + QStringLiteral("-journal")))
        return EngineReading::Damaged;
    QTemporaryDir dir;
    if (!dir.isValid())
        return EngineReading::Unknown;
    // The engine finds a journal by its database's name, so the two copies must keep matching
    // names for the rollback to happen.
    const QString copy = dir.filePath(QFileInfo(path).fileName());
    if (!QFile::copy(path, copy) || !QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal")))
        return EngineReading::Unknown;
    {
        // The first read rolls the journal back into the copy.
        Database db;
        // Opened for writing because the rollback writes pages into the copy. The block closes
        // this connection before judge opens the copy.
        if (!db.open(copy, Database::Mode::ReadWrite)
            || !db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).isValid()) {
            // The low byte is the primary code, so extended codes count too: a write error of 778
            // becomes 10, SQLITE_IOERR. Lack of room or failing writes say nothing about the
            // source, hence Unknown.
            const int code = db.lastErrorCode() & 0xff;
            return code == SQLITE_FULL || code == SQLITE_IOERR ? EngineReading::Unknown : EngineReading::Damaged;
        }
    }
    return judge(copy) ? EngineReading::Whole : EngineReading::Damaged;
}

namespace {
bool removeJournalsOf(const QString &path, QString *error)
{
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        QFile f(path + QLatin1String(suffix));
        // A side file that is not there is no error; the first one that cannot be removed stops
        // the loop.
        if (f.exists() && !f.remove())
            return failWith(error, f.errorString() + QStringLiteral(": ") + f.fileName());
    }
    return true;
}

bool copyInto(const QString &source, const QString &target, const QString &kind, const QString &context,
              bool inPlace, QString *error)
{
    // Copied into a temporary of its own beside the target.
    OwnTemporary temporary(target);
    QString why;
    // The common way out of a failure: it drops the temporary, logs both paths with the context
    // and hands the message to the caller.
    auto fail = [&](const QString &message) {
        temporary.remove();
        why = message;
        Ghilog(QStringLiteral("Co loi khi dang copy file tu ") + source + QStringLiteral(" den ") + target
               + QStringLiteral(" -  ") + context + QStringLiteral(" : ") + message);
        return failWith(error, message);
    };
    if (!QFileInfo(source).isFile())
        return fail(QStringLiteral("Source not found"));
    if (!temporary.create())
        return fail(temporary.errorString());
    const QString tmp = temporary.path();
    const QString folder = QFileInfo(target).absolutePath();
    if (!hasRoomFor(folder, QFileInfo(source).size()))
        return fail(QStringLiteral("Not enough free space in %1").arg(folder));

    DataFileFacts before;
    {
        Database src;
        if (!src.open(source, Database::Mode::ReadOnly))
            return fail(src.lastError());
        mapForReading(src);
        // One read transaction: the facts and every page come from one snapshot.
        if (!src.exec(QStringLiteral("BEGIN")) || !factsOf(src, kind, before, &why))
            return fail(why.isEmpty() ? src.lastError() : why);
        const bool copied = backupInto(src, tmp, &why);
        // Ends the read transaction whether or not the pages were copied, before a failure is
        // reported.
        src.exec(QStringLiteral("COMMIT"));
        if (!copied)
            return fail(why);
    }
    DataFileFacts after;
    if (!verifyDataFile(tmp, kind, &after, &why))
        return fail(QStringLiteral("Copy failed its check: ") + why);
    // Both sides are compared as of the snapshot, so a change made to the source after it does not
    // fail the copy.
    if (after.stamp != before.stamp || after.rows != before.rows)
        return fail(QStringLiteral("Copy differs from its source"));
    // The backup wrote with synchronous off, so this flush is what brings the pages to the disk.
    // It must come before the rename, or a crash could leave the target's name on incomplete
    // content.
    if (!syncPath(tmp))
        return fail(QStringLiteral("Cannot flush %1").arg(tmp));
    faultPoint("before-rename");
    // Left until the copy has passed its checks and been flushed, so a copy that fails earlier
    // leaves the old file with its journal.
    if (inPlace && !removeJournalsOf(target, &why))
        return fail(why);
    if (!temporary.renameOverTarget())
        return fail(temporary.errorString());
    // The target holds the copy, but a rename not known to be on the disk
    // may be undone by a crash: not a copy made.
    if (!syncPath(folder))
        return fail(QStringLiteral("Cannot flush %1").arg(folder));
    return true;
}
} // namespace

bool copyDataFile(const QString &source, const QString &target, const QString &kind, const QString &context,
                  QString *error)
{
    return copyInto(source, target, kind, context, false, error);
}

bool putDataFileInPlace(const QString &source, const QString &target, const QString &kind, const QString &context,
                        QString *error)
{
    return copyInto(source, target, kind, context, true, error);
}

bool syncPath(const QString &path)
{
    return flushToDisk(path);
}

void setFaultHook(FaultHook hook)
{
    faultHook() = std::move(hook);
}

void faultPoint(const char *point)
{
    // Without a hook each named point does nothing.
    if (faultHook())
        faultHook()(point);
}
