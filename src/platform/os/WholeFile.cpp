#include "platform/os/WholeFile.h"

#include "platform/os/FileFlush.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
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
            const ssize_t n = ::write(m_fd, data + done, size_t(len - done));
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
} // namespace

WholeFile::WholeFile(const QString &path) : m_path(path), m_file(path)
{
    // Never written in place, not even where no temporary can be made.
    m_file.setDirectWriteFallback(false);
}

WholeFile::~WholeFile() = default;

void WholeFile::removeLeftTemporaries() const
{
    // The temporary of a rename over an existing target: its name, a dot
    // and six letters or digits.
    const QFileInfo target(m_path);
    const QRegularExpression left(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    QDir folder = target.absoluteDir();
    const QStringList names = folder.entryList({target.fileName() + QStringLiteral(".??????")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (left.match(name).hasMatch())
            folder.remove(name);
}

bool WholeFile::open()
{
    removeLeftTemporaries();
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = m_file.errorString();
        return false;
    }
    auto writer = std::make_unique<DescriptorWriter>(m_file.handle());
    writer->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    m_device = std::move(writer);
    return true;
}

QIODevice *WholeFile::device()
{
    return m_device ? m_device.get() : static_cast<QIODevice *>(&m_file);
}

QString WholeFile::errorString() const
{
    if (m_error.isEmpty() && m_device && static_cast<DescriptorWriter *>(m_device.get())->failed())
        return m_device->errorString();
    return m_error;
}

bool WholeFile::fail(const QString &why)
{
    m_error = why;
    if (m_file.isOpen()) {
        // The temporary goes; the target is not touched.
        m_file.cancelWriting();
        m_file.commit();
    }
    return false;
}

bool WholeFile::commit()
{
    if (!m_file.isOpen())
        return fail(m_error.isEmpty() ? QStringLiteral("the file is not open") : m_error);
    // A write refused earlier (a full disk) keeps the device from writing
    // further; the disk's delayed writes are checked by the flush.
    if (static_cast<DescriptorWriter *>(m_device.get())->failed())
        return fail(m_device->errorString());
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
    errno = 0;
    if (!flushDescriptor(m_file.handle(), m_path))
        return fail(systemReason(errno ? errno : EIO));
    if (!m_file.commit()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}
