/*
 * Carries out the work on the data files when the program ends. MDIForm_Unload reads the sizes
 * noted after the last compaction, backs up while the databases are open, lets the caller close
 * its windows, closes the data set and only then touches the local files themselves. The sizes
 * travel as a LocalSizes value from readStoredSizes to exitFileWork, which replaces the entries of
 * the files it compacted and hands the result to storeSizes.
 */
#include "maintenance/ExitSequence.h"

#include "app/ActivityLog.h"
#include "app/BackupCopies.h"
#include "app/DataFileRepair.h"
#include "common/ChangeStamp.h"
#include "app/datafiles/DataFileCopy.h"
#include "maintenance/FolderBackup.h"
#include "maintenance/GuardedCopy.h"
#include "session/AppState.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
constexpr qint64 kCompactionMargin = 500000;

QString localFile(const QString &name)
{
    return app().Thumucchuongtrinh + QStringLiteral("/data/") + name;
}

bool hasRoomToCompact(const QString &path)
{
    const QStorageInfo info(QFileInfo(path).absolutePath());
    // A volume that cannot be queried, or that reports negative free space, counts as having room:
    // only a known shortage stops the compaction.
    return !info.isValid() || info.bytesAvailable() < 0 || info.bytesAvailable() >= QFileInfo(path).size();
}

// Compacts a local file that grew by the margin; true when it was tried.
bool compactIfGrown(const QString &path, qint64 stored)
{
    // With 2,000,000 stored, the file is due from 2,500,000 bytes on. A stored 0 makes a file due
    // as soon as it reaches 500,000 bytes.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() < stored + kCompactionMargin)
        return false;
    if (!hasRoomToCompact(path)) {
        // False leaves the stored size as it was, so the file is due again at the next exit.
        Ghilog(QStringLiteral("Khong du cho trong tren dia de compact file ") + path);
        return false;
    }
    faultPoint("before-compact");
    compactMDB(path, QString());
    return true;
}

void storeSizes(const QString &referenceFile, const LocalSizes &sizes)
{
    Database db;
    if (!db.open(referenceFile, Database::Mode::ReadWrite) || !db.hasTable(QStringLiteral("size")))
        return;
    // An empty table is left empty; the INSERT below only adds a year beside rows of other years.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM size")).toLongLong() == 0)
        return;
    Transaction t(db);
    // One list serves both statements because the year comes last in each: as the WHERE value of
    // the UPDATE and as the fourth column of the INSERT.
    const QVariantList values{sizes.finance, sizes.assets, sizes.reference, app().Niendo};
    const bool hasRow =
        db.scalar(QStringLiteral("SELECT count(*) FROM size WHERE nam = ?"), {app().Niendo}).toLongLong() > 0;
    const bool ok = hasRow ? db.exec(QStringLiteral("UPDATE size SET sizeTClocal = ?, sizeVTTSlocal = ?, "
                                                    "sizeHTTkhaolocal = ? WHERE nam = ?"),
                                     values)
                           : db.exec(QStringLiteral("INSERT INTO size (sizeTClocal, sizeVTTSlocal, "
                                                    "sizeHTTkhaolocal, nam) VALUES (?, ?, ?, ?)"),
                                     values);
    if (ok)
        t.commit();
}
} // namespace

LocalSizes readStoredSizes()
{
    AppState &s = app();
    LocalSizes sizes;
    Database db;
    if (!db.open(localFile(QStringLiteral("HT")) + s.Niendo + QStringLiteral(".MDB"), Database::Mode::ReadOnly))
        return sizes;
    QSqlQuery q = db.query(QStringLiteral("SELECT sizeTClocal, sizeVTTSlocal, sizeHTTkhaolocal FROM size "
                                          "WHERE nam = ? LIMIT 1"),
                           {s.Niendo});
    if (q.isActive() && q.next()) {
        sizes.finance = q.value(0).toLongLong();
        sizes.assets = q.value(1).toLongLong();
        sizes.reference = q.value(2).toLongLong();
    }
    return sizes;
}

void exitBackups()
{
    AppState &s = app();
    QDir().mkpath(s.Thumucchuongtrinh + QStringLiteral("/Luudulieu"));
    int due = 0;
    Demsolancapnhat(s.DulieuHTTK, QStringLiteral("thongtinchung"), due, -1);
    Demsolancapnhat(s.DulieuTCCD, QStringLiteral("khoa"), due, -1);
    Demsolancapnhat(s.DulieuVTTS, QStringLiteral("khoa"), due, -1);
    // The same key names the folder created here and the targets Tudongsaoluu builds, so the
    // folder exists before the first copy.
    const QString key = backupLocationKey(s.Thumucdulieu);
    QDir().mkpath(s.Thumucchuongtrinh + QStringLiteral("/Luudulieu/") + key);
    for (const QString &kind : {QStringLiteral("TCCD"), QStringLiteral("HT"), QStringLiteral("VTTS")})
        Tudongsaoluu(kind, key);
    const QString folder = registeredBackupFolder();
    if (!folder.isEmpty())
        Luuvaothumucbackup(folder, true);
}

void exitFileWork(const LocalSizes &stored)
{
    AppState &s = app();
    rotateLogIfLarge();
    const QString finance = localFile(QStringLiteral("TCCD")) + s.Niendo + QStringLiteral(".MDB");
    // Only local files are compacted. When the active finance file lies elsewhere, the log
    // rotation above is all that is done.
    if (s.FileTCCD.compare(finance, Qt::CaseInsensitive) != 0)
        return;
    const QString assets = localFile(QStringLiteral("VTTS.MDB"));
    const QString reference = localFile(QStringLiteral("HT")) + s.Niendo + QStringLiteral(".MDB");
    // Starts from the stored values so that a file not compacted keeps its old size: growth adds
    // up over several exits until it reaches the margin.
    LocalSizes sizes = stored;
    bool marked = false;
    if (compactIfGrown(finance, stored.finance)) {
        sizes.finance = QFileInfo(finance).size();
        marked = true;
    }
    if (compactIfGrown(assets, stored.assets)) {
        sizes.assets = QFileInfo(assets).size();
        marked = true;
    }
    if (compactIfGrown(reference, stored.reference)) {
        sizes.reference = QFileInfo(reference).size();
        marked = true;
    }
    // Comes last because the size table is inside the reference file, which must have been
    // compacted and measured before it is opened for writing.
    if (marked)
        storeSizes(reference, sizes);
}

void MDIForm_Unload(const std::function<void()> &closeWindows)
{
    const LocalSizes stored = readStoredSizes();
    exitBackups();
    if (closeWindows)
        closeWindows();
    // Compaction works on the files by path, so the program's own connections have to be closed
    // first.
    closeDataSet();
    exitFileWork(stored);
}
