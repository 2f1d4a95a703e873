/*
 * Has the system write a file's data to the disk with fsync, by path or by open descriptor; both
 * ways end in flushDescriptor, so an installed test fault reaches both.
 */
#include "platform/os/FileFlush.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {
std::function<bool(const QString &)> &flushFault()
{
    static std::function<bool(const QString &)> fails;
    return fails;
}
} // namespace

bool flushToDisk(const QString &path)
{
    // Reading is enough for fsync, and a folder cannot be opened for writing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = flushDescriptor(fd, path);
    ::close(fd);
    return ok;
}

bool flushDescriptor(int fd, const QString &path)
{
    bool ok = ::fsync(fd) == 0;
    if (flushFault() && flushFault()(path))
        ok = false;
    return ok;
}

void setFlushFault(std::function<bool(const QString &path)> fails)
{
    flushFault() = std::move(fails);
}
