#include "platform/os/PresenceLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// An open-file-description lock over the whole file, without waiting.
int setLock(int fd, short type)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 0 : errno;
}
} // namespace

PresenceLock::~PresenceLock()
{
    unlock();
}

PresenceLock::Result PresenceLock::lock(const QString &file, Mode mode, QString *error)
{
    auto failed = [error](int code) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(code));
        // Only the lock call answers EAGAIN or EACCES for a lock held elsewhere.
        return code == EAGAIN || code == EACCES ? Result::HeldElsewhere : Result::Failed;
    };
    const short type = mode == Mode::Exclusive ? F_WRLCK : F_RDLCK;
    if (m_fd >= 0 && file == m_file) {
        if (const int code = setLock(m_fd, type))
            return failed(code);
        m_mode = mode;
        return Result::Ok;
    }
    const QByteArray name = QFile::encodeName(file);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    const int openError = errno;
    if (fd < 0 && mode == Mode::Shared)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);   // a folder this user only reads
    if (fd < 0) {
        // Not a lock held elsewhere: the file cannot be opened or made.
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(openError)) + QStringLiteral(": ") + file;
        return Result::CannotOpen;
    }
    if (const int code = setLock(fd, type)) {
        ::close(fd);
        return failed(code);
    }
    unlock();
    m_fd = fd;
    m_file = file;
    m_mode = mode;
    return Result::Ok;
}

bool PresenceLock::isAtPath() const
{
    if (m_fd < 0)
        return false;
    struct stat held, named;
    if (::fstat(m_fd, &held) != 0 || ::stat(QFile::encodeName(m_file).constData(), &named) != 0)
        return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void PresenceLock::unlock()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_file.clear();
}
