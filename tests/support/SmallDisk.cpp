#include "SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace {
// Once per program: mounts made from here on are seen by it alone.
QString ownMountNamespace()
{
    static const QString why = [] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("no mount namespace: ") + QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }();
    return why;
}
} // namespace

SmallDisk::SmallDisk(qint64 bytes)
{
    m_why = ownMountNamespace();
    if (!m_why.isEmpty() || !m_dir.isValid())
        return;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData())
        != 0) {
        m_why = QStringLiteral("mount: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

qint64 SmallDisk::bytesFree() const
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &st) != 0)
        return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

bool SmallDisk::leaveFree(qint64 bytes)
{
    const qint64 fill = bytesFree() - bytes;
    if (fill < 0)
        return false;
    QFile filler(m_dir.path() + QStringLiteral("/.day"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray block(int(qMin<qint64>(fill, 1 << 20)), '\0');
    for (qint64 left = fill; left > 0;) {
        const qint64 n = filler.write(block.constData(), qMin<qint64>(left, block.size()));
        if (n <= 0)
            return false;
        left -= n;
    }
    return filler.flush();
}
