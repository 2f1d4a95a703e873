/*
 * Derives the paths of a data set and copies its files so that a broken copy does not end up under
 * the target's name. The path helpers work from the fixed length of the finance file's name and
 * compare paths by what they resolve to on the disk. copyOver fills a temporary through
 * writeFileFrom and then renames it, while the two write probes give the system's reason
 * beforehand. reopenDataSet and saveSysmem take their paths and values from the shared AppState,
 * which must be set before either is called.
 */
#include "app/DataSetFiles.h"

#include "app/DataFileCheck.h"
#include "app/DataFileRepair.h"
#include "app/OpenDataSet.h"
#include "app/SessionHooks.h"
#include "app/SettingsFiles.h"
#include "platform/os/FileFlush.h"
#include "platform/os/OwnTemporary.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool fileExists(const QString &path)
{
    return !path.isEmpty() && !Timfile(path).isEmpty();
}

bool sameFileName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Walks up from the full path until an ancestor exists, then puts the missing part back behind its
// resolved form. If /data links to /srv/d and holds no folder x, /data/x/TCCD2024.MDB becomes
// /srv/d/x/TCCD2024.MDB.
QString canonicalPathOf(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString head = absolute, tail;
    while (!head.isEmpty()) {
        const QString real = QFileInfo(head).canonicalFilePath();
        if (!real.isEmpty())
            return tail.isEmpty() ? real : QDir::cleanPath(real + QLatin1Char('/') + tail);
        const int slash = int(head.lastIndexOf(QLatin1Char('/')));
        // Nothing below the root exists, so there is no link to resolve and the cleaned path is
        // the answer.
        if (slash <= 0)
            break;
        tail = tail.isEmpty() ? head.mid(slash + 1) : head.mid(slash + 1) + QLatin1Char('/') + tail;
        head = head.left(slash);
    }
    return absolute;
}

bool samePath(const QString &a, const QString &b)
{
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    const QString ca = canonicalPathOf(a), cb = canonicalPathOf(b);
    if (ca == cb)
        return true;
    // Different spellings can still reach one file, so device and inode decide. Both must exist
    // for that, otherwise the answer is false.
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(ca).constData(), &sa) == 0 && ::stat(QFile::encodeName(cb).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString dataFolderOf(const QString &financeFile)
{
    // 13 is the length of "/TCCD2024.MDB". A shorter path gives an empty folder, because left()
    // with a negative length would return the whole path.
    return financeFile.left(qMax(0, int(financeFile.size()) - 13));
}

QString referenceFileOf(const QString &financeFile)
{
    QString name = financeFile.right(12);
    name.replace(QStringLiteral("TCCD"), QStringLiteral("HT"), Qt::CaseInsensitive);
    return dataFolderOf(financeFile) + QLatin1Char('/') + name;
}

bool writeFileFrom(int fd, const QString &target, QString *why)
{
    auto fail = [why](int error) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(error));
        return false;
    };
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return fail(errno);
    QByteArray buffer(1 << 20, '\0');
    off_t at = 0;
    for (;;) {
        // pread takes its own offset, so the copy starts at byte 0 whatever the position of fd is,
        // and leaves that position as it was.
        const ssize_t n = ::pread(fd, buffer.data(), size_t(buffer.size()), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                break;
            // errno is kept first, because close may overwrite it.
            const int error = errno;
            ::close(out);
            return fail(error);
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.constData() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                // A write that takes no bytes sets no errno, so it is reported as a full disk.
                const int error = w < 0 ? errno : ENOSPC;
                ::close(out);
                return fail(error);
            }
            done += w;
        }
        at += n;
    }
    // A write the disk refused later is reported to the descriptor that made it.
    errno = 0;
    if (!flushDescriptor(out, target)) {
        const int error = errno ? errno : EIO;
        ::close(out);
        return fail(error);
    }
    return ::close(out) == 0 || fail(errno);
}

bool copyOver(const QString &source, const QString &target, bool inPlace, bool *replaced)
{
    if (replaced)
        *replaced = false;
    OwnTemporary temp(target);
    if (!temp.create())
        return false;
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    // A copy the disk did not take whole never takes the target's place.
    const bool written = writeFileFrom(in, temp.path());
    ::close(in);
    if (!written)
        return false;
    // SQLite would apply a leftover journal or WAL to the new content. They go only once the copy
    // is whole, and if one cannot be removed the target is not replaced.
    if (inPlace)
        for (const char *suffix : {"-journal", "-wal", "-shm"})
            if (QFile::exists(target + QLatin1String(suffix)) && !QFile::remove(target + QLatin1String(suffix)))
                return false;
    if (!temp.renameOverTarget())
        return false;
    if (replaced)
        *replaced = true;
    return flushToDisk(QFileInfo(target).absolutePath());
}

QString writeProblemOf(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + folder;
    if (info.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + path;
    return {};
}

QString folderWriteProblem(const QString &folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.ghithu-XXXXXX"));
    if (!probe.open())
        return probe.errorString() + QStringLiteral(": ") + folder;
    // Creating a file may succeed on a full disk, so 64 KiB are really written, and flush hands
    // Qt's buffer to the system, which can then refuse it. The probe is deleted when it goes out
    // of scope.
    const QByteArray block(64 * 1024, '\0');
    if (probe.write(block) != block.size() || !probe.flush())
        return probe.errorString() + QStringLiteral(": ") + folder;
    return {};
}

bool reopenDataSet()
{
    if (!Mofiledulieu())
        return false;
    Napthongtinchung();
    openReferenceSets();
    return true;
}

bool saveSysmem()
{
    AppState &s = app();
    SuaReadonly(sysmemPath());
    QString why;
    if (writeSysmem(s.FileTCCD, s.Dsthumucbackup, s.Niendo, &why))
        return true;
    Hienthongbao(QStringLiteral("Không ghi được file ") + sysmemPath() + QStringLiteral(" (") + why
                     + QStringLiteral(").\n")
                     + QStringLiteral("Lần chạy sau chương trình sẽ mở lại file dữ liệu và niên độ cũ."),
                 QStringLiteral("ok"));
    return false;
}
