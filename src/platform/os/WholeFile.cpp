#include "platform/os/WholeFile.h"

#include "platform/os/FileFlush.h"

#include <QFileInfo>

WholeFile::WholeFile(const QString &path) : m_path(path), m_file(path)
{
    // Never written in place, not even where no temporary can be made.
    m_file.setDirectWriteFallback(false);
}

bool WholeFile::open()
{
    if (m_file.open(QIODevice::WriteOnly))
        return true;
    m_error = m_file.errorString();
    return false;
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
    // A write refused earlier (a full disk) leaves the file's error set and
    // keeps the device from writing further; the buffer's last bytes and the
    // disk's delayed writes are checked here.
    if (m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
    if (!m_file.flush())
        return fail(m_file.errorString());
    if (!flushDescriptor(m_file.handle(), m_path))
        return fail(QStringLiteral("the data did not reach the disk"));
    if (!m_file.commit()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}
