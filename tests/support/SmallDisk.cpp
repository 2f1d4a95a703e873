/*
 * Mounts a tmpfs of a given size on a temporary folder, inside a mount namespace private to the
 * process, and detaches it when the object goes. The namespaces are entered once and the outcome,
 * with its reason on failure, serves later objects too. Root needs only the mount namespace;
 * another user also enters a user namespace and raises its capabilities just around mounting and
 * unmounting.
 */
#include "SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
QString failure(const char *what)
{
    // Saved first, because building the strings may change errno.
    const int error = errno;
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

bool writeFile(const char *path, const char *text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    // The kernel wants an id map in a single write, so a short write counts as a failure and is
    // not continued.
    const bool ok = ::write(fd, text, std::strlen(text)) == ssize_t(std::strlen(text));
    ::close(fd);
    return ok;
}

// The calling thread's capabilities in effect: all it holds, or none.
bool capabilitiesInEffect(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the interface spreads the capability bits over two of these structures.
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // Only the effective set changes; the permitted set stays, which is what lets a later call
    // raise them again.
    for (__user_cap_data_struct &d : data)
        d.effective = on ? d.permitted : 0;
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Without root: a user namespace in which this user may mount, its own id
// kept; the capabilities it gives are in effect only while mounting, so that
// the program meets file permissions as its user does. Empty when entered.
QString enterUserNamespace()
{
    // Both ids are read before unshare(), since inside the new namespace they show as the overflow
    // id until the maps are written.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return errno == EINVAL ? QStringLiteral("no user namespace for a mount without root: the program has threads "
                                                "(SmallDisk::enterNamespaces() is called before main)")
                               : failure("no user namespace for a mount without root (unshare)");
    char map[64];
    // For uid 1000 this gives "1000 1000 1": id 1000 inside is id 1000 outside, for a range of
    // one.
    std::snprintf(map, sizeof map, "%u %u 1", unsigned(uid), unsigned(uid));
    if (!writeFile("/proc/self/uid_map", map))
        return failure("no user namespace for a mount without root (uid_map)");
    std::snprintf(map, sizeof map, "%u %u 1", unsigned(gid), unsigned(gid));
    // Without privileges in the parent namespace, gid_map can be written only after setgroups has
    // been denied, so the order matters.
    if (!writeFile("/proc/self/setgroups", "deny") || !writeFile("/proc/self/gid_map", map))
        return failure("no user namespace for a mount without root (gid_map)");
    // Makes the whole mount tree private, so that mounts do not spread between this namespace and
    // the one it was copied from.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failure("no mount namespace");
    if (!capabilitiesInEffect(false))
        return failure("capabilities");
    return QString();
}

// Why no mount can be made; empty when one can.
QString &namespaceWhy()
{
    static QString why;
    return why;
}
} // namespace

// Once per program: mounts made from here on are seen by it alone.
bool SmallDisk::enterNamespaces()
{
    // The static runs this once, so a failed entry is not tried again.
    static const bool entered = [] {
        QString &why = namespaceWhy();
        if (::geteuid() != 0)
            why = enterUserNamespace();
        else if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            why = failure("no mount namespace");
        else
            why.clear();
        return why.isEmpty();
    }();
    return entered;
}

SmallDisk::SmallDisk(qint64 bytes)
{
    if (!enterNamespaces()) {
        m_why = namespaceWhy();
        return;
    }
    if (!m_dir.isValid())
        return;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    capabilitiesInEffect(true);
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        options.constData())
                == 0;
    if (!m_mounted)
        m_why = failure("mount");
    // The user namespace keeps the user's own id, so this test still tells the two cases apart;
    // root keeps its capabilities throughout.
    if (::geteuid() != 0)
        capabilitiesInEffect(false);
}

SmallDisk::~SmallDisk()
{
    if (!m_mounted)
        return;
    // The detach happens before m_dir removes the folder, and it works even while files on the
    // disk are open.
    capabilitiesInEffect(true);
    ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    if (::geteuid() != 0)
        capabilitiesInEffect(false);
}

qint64 SmallDisk::bytesFree() const
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &st) != 0)
        return -1;
    // Counts the blocks open to unprivileged users, in units of the fragment size.
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

bool SmallDisk::leaveFree(qint64 bytes)
{
    // With 3 MiB free and 512 KiB to leave, fill is 2.5 MiB, written below as 1, 1 and 0.5 MiB.
    // Less free space than asked for gives false.
    const qint64 fill = bytesFree() - bytes;
    if (fill < 0)
        return false;
    QFile filler(m_dir.path() + QStringLiteral("/.day"));
    // Appending lets a second call grow the same file instead of starting it over.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray block(int(qMin<qint64>(fill, 1 << 20)), '\0');
    for (qint64 left = fill; left > 0;) {
        const qint64 n = filler.write(block.constData(), qMin<qint64>(left, block.size()));
        if (n <= 0)
            return false;
        left -= n;
    }
    // Data may still sit in QFile's buffer, so a disk that is full too early can show only here.
    return filler.flush();
}
