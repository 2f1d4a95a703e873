#include "app/datafiles/BackupSwap.h"

#include "app/ActivityLog.h"
#include "app/DataFileCheck.h"
#include "app/DataFileRepair.h"
#include "app/DataSetFiles.h"
#include "app/datafiles/DataFileCopy.h"
#include "platform/db/Database.h"
#include "platform/os/OwnTemporary.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <unistd.h>

namespace {
const QString kContext = QStringLiteral("Sub Mnukhoiphucdulieu, khoi phuc file dang dung");

// Pages written per step while the active file is overwritten.
constexpr int kPagesPerStep = 64;

enum class Held { Free, Busy, Unusable };

// A rollback journal that still holds a transaction begins with the magic.
bool liveJournal(const QString &path)
{
    QFile journal(path + QStringLiteral("-journal"));
    if (!journal.open(QIODevice::ReadOnly))
        return false;
    static const char magic[8] = {'\xd9', '\xd5', '\x05', '\xf9', '\x20', '\xa1', '\x63', '\xd7'};
    const QByteArray head = journal.read(8);
    return head.size() == 8 && std::memcmp(head.constData(), magic, 8) == 0;
}

// Whether another program holds the file. Locking it rolls back a journal
// a crash left; a journal that remains belongs to a live transaction.
Held heldState(const QString &path)
{
    switch (dbfile::lockFree(path)) {
    case dbfile::Result::Busy:
        return Held::Busy;
    case dbfile::Result::Failed:
        return Held::Unusable;
    case dbfile::Result::Ok:
        break;
    }
    return liveJournal(path) ? Held::Busy : Held::Free;
}

bool failWith(QString *why, const QString &message)
{
    *why = message;
    return false;
}

// Keeps the active file, read through fd, as kept (through a temporary of
// its own beside it).
bool keepActive(int fd, const QString &kept, const QString &kind, QString *why)
{
    OwnTemporary tmp(kept);
    if (!tmp.create())
        return failWith(why, tmp.errorString());
    if (!writeFileFrom(fd, tmp.path(), why) || !verifyDataFile(tmp.path(), kind, nullptr, why))
        return false;
    faultPoint("before-rename");
    if (!tmp.renameOverTarget())
        return failWith(why, tmp.errorString());
    // A kept copy not known to be on the disk is no reason to overwrite the file.
    return syncPath(QFileInfo(kept).absolutePath())
           || failWith(why, QStringLiteral("Cannot flush %1").arg(QFileInfo(kept).absolutePath()));
}

enum class Written { Done, Busy, Failed };

// Under one lock of the active file: keep it, then write the backup's pages
// into it. The engine's journal rolls a cut-short write back.
Written writeThrough(int fd, const QString &active, const QString &backup, const QString &kind,
                     const QString &keepAs, const KeptHook &kept, QString *why)
{
    auto fail = [why](const QString &message) {
        *why = message;
        return Written::Failed;
    };
    Database src, dst;
    if (!src.open(backup, Database::Mode::ReadOnly))
        return fail(src.lastError());
    if (!dst.open(active, Database::Mode::ReadWrite))
        return dst.lastErrorWasBusy() ? Written::Busy : fail(dst.lastError());
    sqlite3_backup *b = sqlite3_backup_init(dst.handle(), "main", src.handle(), "main");
    if (!b)
        return fail(QString::fromUtf8(sqlite3_errmsg(dst.handle())));
    // No pages yet: this step only takes the lock, held until the end.
    int rc = sqlite3_backup_step(b, 0);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        sqlite3_backup_finish(b);
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            return Written::Busy;
        return fail(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    if (!keepActive(fd, keepAs, kind, why)) {
        sqlite3_backup_finish(b);
        return Written::Failed;
    }
    faultPoint("kept-copy");
    if (kept && !kept(keepAs)) {
        sqlite3_backup_finish(b);
        return fail(QStringLiteral("Không ghi được tên bản giữ lại vào dấu khôi phục: ") + keepAs);
    }
    bool first = true;
    while (rc == SQLITE_OK) {
        rc = sqlite3_backup_step(b, kPagesPerStep);
        if (rc == SQLITE_OK && first) {
            first = false;
            faultPoint("mid-copy");
        }
    }
    sqlite3_backup_finish(b);
    return rc == SQLITE_DONE ? Written::Done : fail(QString::fromUtf8(sqlite3_errstr(rc)));
}

// A file that does not open as a database cannot be in use: kept as it
// lies (never over the copy an earlier restore kept), then replaced by a
// checked copy of the backup.
SwapResult swapDamaged(const QString &active, const QString &backup, const QString &kind, const QString &keepAs,
                       const KeptHook &kept)
{
    QString keptAs = keepAs;
    if (QFileInfo::exists(keptAs))
        keptAs = datedCopyName(active);
    if (!Copyxoafile(active, keptAs, QStringLiteral("copy"), kContext))
        return SwapResult::Failed;
    faultPoint("kept-copy");
    if (kept && !kept(keptAs))
        return SwapResult::Failed;
    return putDataFileInPlace(backup, active, kind, kContext) ? SwapResult::Swapped : SwapResult::Failed;
}
} // namespace

SwapResult swapInBackup(const QString &active, const QString &backup, const QString &kind, const QString &keepAs,
                        const KeptHook &kept)
{
    auto failed = [&](const QString &why) {
        Ghilog(QStringLiteral("Co loi khi dang khoi phuc file ") + active + QStringLiteral(" tu file ") + backup
               + QStringLiteral(" -  ") + kContext + QStringLiteral(" : ") + why);
        return SwapResult::Failed;
    };
    if (!QFileInfo::exists(active)) {
        if (!putDataFileInPlace(backup, active, kind, kContext))
            return SwapResult::Failed;
        faultPoint("swapped");
        return SwapResult::Swapped;
    }
    for (;;) {
        const Held held = heldState(active);
        if (held == Held::Busy) {
            if (!askRetryBusyFile(active, kContext))
                return SwapResult::Busy;
            continue;
        }
        if (held == Held::Unusable || !verifyDataFile(active, kind)) {
            const SwapResult r = swapDamaged(active, backup, kind, keepAs, kept);
            if (r == SwapResult::Swapped)
                faultPoint("swapped");
            return r;
        }
        // Opened before the engine locks the file and closed after it let go:
        // closing a descriptor drops every lock this process holds on the file.
        const int fd = ::open(QFile::encodeName(active).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return failed(QString::fromLocal8Bit(std::strerror(errno)));
        QString why;
        const Written w = writeThrough(fd, active, backup, kind, keepAs, kept, &why);
        ::close(fd);
        if (w == Written::Failed)
            return failed(why);
        if (w == Written::Done) {
            faultPoint("swapped");
            return SwapResult::Swapped;
        }
        if (!askRetryBusyFile(active, kContext))
            return SwapResult::Busy;
    }
}
