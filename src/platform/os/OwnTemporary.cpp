/*
 * Makes a uniquely named, locked file beside a target, to be renamed over it or removed. The lock
 * tells a live writer from a dead one: create() tries the lock of each older temporary of the
 * target and removes those it gets, then makes and locks its own. The descriptor and the path are
 * set together once the new file is locked and checked, and cleared together by a rename or a
 * removal.
 */
#include "platform/os/OwnTemporary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QLatin1String kSuffix(".dumaret-tmp");

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes a temporary whose writer is gone: a live one holds its lock until
// its rename or its removal.
void removeIfAbandoned(const QString &path)
{
    const QByteArray name = native(path);
    // A symbolic link is refused rather than followed, and a pipe under such a name cannot make
    // the open wait.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat held {};
    struct stat named {};
    // The lock comes first, then the checks under it: the name may by now belong to a newer file,
    // which must not be unlinked through the lock of the old one.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode)
        && ::lstat(name.constData(), &named) == 0 && sameFile(held, named))
        ::unlink(name.constData());
    ::close(fd);
}
} // namespace

OwnTemporary::OwnTemporary(const QString &target) : m_target(target) {}

OwnTemporary::~OwnTemporary()
{
    remove();
}

bool OwnTemporary::isTemporaryOf(const QString &name, const QString &targetName)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{16}$"));
    const QString head = QLatin1Char('.') + targetName + QLatin1Char('.');
    // For a target "a.txt" the head ".a.txt." has 7 characters and the suffix 12, so only names of
    // 35 characters pass.
    if (!name.startsWith(head) || !name.endsWith(kSuffix) || name.size() != head.size() + 16 + kSuffix.size())
        return false;
    return hex.match(name.mid(head.size(), 16)).hasMatch();
}

bool OwnTemporary::create()
{
    // A second create() gives up the first temporary, otherwise its descriptor and file would be
    // left behind.
    remove();
    m_error.clear();
    const QFileInfo target(m_target);
    const QString folder = target.absolutePath();
    const QString targetName = target.fileName();
    const QString head = QLatin1Char('.') + targetName + QLatin1Char('.');
    const QStringList names =
        QDir(folder).entryList({head + QLatin1Char('*') + kSuffix}, QDir::Files | QDir::Hidden | QDir::System);
    // The pattern is only a first choice: for a target "a" it also finds the temporaries of "a.b",
    // which the exact test turns away.
    for (const QString &name : names)
        if (isTemporaryOf(name, targetName))
            removeIfAbandoned(folder + QLatin1Char('/') + name);

    for (int attempt = 0; attempt < 16; ++attempt) {
        const quint64 r = QRandomGenerator::system()->generate64();
        // Padded to the 16 digits isTemporaryOf() asks for: 255 becomes fourteen zeros and "ff".
        const QString path =
            folder + QLatin1Char('/') + head + QString::number(r, 16).rightJustified(16, QLatin1Char('0')) + kSuffix;
        const QByteArray name = native(path);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            m_error = systemReason(errno);
            return false;
        }
        // A folder whose file system keeps no locks: written unlocked, and
        // no clean-up there can lock it either.
        int locked;
        do
            locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (locked != 0 && errno != ENOLCK && errno != EOPNOTSUPP && errno != ENOSYS) {
            m_error = systemReason(errno);
            ::unlink(name.constData());
            ::close(fd);
            return false;
        }
        // Another program's clean-up may have locked and removed it between
        // the create and the lock: then another name.
        struct stat held {};
        struct stat named {};
        // Closed without an unlink, as the name may be gone or stand for another file.
        if (::fstat(fd, &held) != 0 || held.st_nlink == 0 || ::lstat(name.constData(), &named) != 0
            || !sameFile(held, named)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_path = path;
        return true;
    }
    m_error = systemReason(EEXIST);
    return false;
}

bool OwnTemporary::renameOverTarget()
{
    if (m_fd < 0) {
        m_error = systemReason(EBADF);
        return false;
    }
    // Renamed while still locked, so no clean-up can take the file before it has its final name.
    // After a failure the temporary is still held, for remove() or the destructor.
    if (::rename(native(m_path).constData(), native(m_target).constData()) != 0) {
        m_error = systemReason(errno);
        return false;
    }
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
    return true;
}

void OwnTemporary::remove()
{
    if (m_fd >= 0) {
        ::unlink(native(m_path).constData());
        ::close(m_fd);
    }
    m_fd = -1;
    m_path.clear();
}
