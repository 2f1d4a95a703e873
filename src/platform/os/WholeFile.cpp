#include "platform/os/WholeFile.h"

#include "platform/os/FileFlush.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Writes straight to a descriptor, each block whole; a refused write keeps
// the system's reason (a full disk, a disk error).
class DescriptorWriter : public QIODevice {
public:
    explicit DescriptorWriter(int fd) : m_fd(fd) {}
    bool isSequential() const override { return true; }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        if (m_failed)
            return -1;
        qint64 done = 0;
        while (done < len) {
            const ssize_t n = m_fd < 0 ? (errno = EBADF, -1) : ::write(m_fd, data + done, size_t(len - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_failed = true;
                setErrorString(systemReason(n < 0 ? errno : ENOSPC));
                return -1;
            }
            done += n;
        }
        return done;
    }

private:
    int m_fd;
    bool m_failed = false;
};

DescriptorWriter *writerOf(const std::unique_ptr<QIODevice> &device)
{
    return static_cast<DescriptorWriter *>(device.get());
}
} // namespace

WholeFile::WholeFile(const QString &path) : m_path(path)
{
    // A link is written through: the file it names is replaced.
    const QFileInfo info(path);
    if (info.isSymLink() && !info.symLinkTarget().isEmpty())
        m_path = info.symLinkTarget();
}

WholeFile::~WholeFile() = default;

bool WholeFile::open()
{
    m_error.clear();
    m_temporary = std::make_unique<OwnTemporary>(m_path);
    if (!m_temporary->create())
        return fail(m_temporary->errorString());
    // The target's permissions carry over to the new file.
    struct stat old {};
    if (::stat(QFile::encodeName(m_path).constData(), &old) == 0)
        ::fchmod(m_temporary->handle(), old.st_mode & 07777);
    m_device = std::make_unique<DescriptorWriter>(m_temporary->handle());
    m_device->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

QIODevice *WholeFile::device()
{
    if (!m_device) {
        // Writes before a successful open() fail.
        m_device = std::make_unique<DescriptorWriter>(-1);
        m_device->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    return m_device.get();
}

QString WholeFile::errorString() const
{
    if (m_error.isEmpty() && m_device && writerOf(m_device)->failed())
        return m_device->errorString();
    return m_error;
}

bool WholeFile::fail(const QString &why)
{
    m_error = why;
    if (m_temporary)
        m_temporary->remove();
    return false;
}

bool WholeFile::commit()
{
    if (!m_temporary || m_temporary->handle() < 0)
        return fail(m_error.isEmpty() ? systemReason(EBADF) : m_error);
    // A write refused earlier (a full disk) keeps the device from writing
    // further; the disk's delayed writes are checked by the flush.
    if (writerOf(m_device)->failed())
        return fail(m_device->errorString());
    errno = 0;
    if (!flushDescriptor(m_temporary->handle(), m_path))
        return fail(systemReason(errno ? errno : EIO));
    if (!m_temporary->renameOverTarget())
        return fail(m_temporary->errorString());
    // The new name reaches the disk with the folder's entries.
    flushToDisk(QFileInfo(m_path).absolutePath());
    return true;
}
