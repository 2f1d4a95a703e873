/*
 * Keeps the program's text log, names the kind of drive a path lies on and sets the application
 * font. Ghilog appends entries and rotateLogIfLarge puts a large log aside; both find the file
 * through logPath, so the program folder must already be set in app(). Loaiodia collects the
 * file-system type and the removable flag, and driveKindFor decides from these two alone.
 */
#include "app/ActivityLog.h"

#include "app/DataFileRepair.h"
#include "common/SortKey.h"
#include "session/AppState.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QStorageInfo>

QString logPath()
{
    return app().Thumucchuongtrinh + QStringLiteral("/data/log.txt");
}

void Ghilog(const QString &text)
{
    QFile f(logPath());
    if (!f.open(QIODevice::Append))
        return;
    // The file is already open here, so an empty text still creates the log but adds no entry.
    if (text.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString entry = QStringLiteral("  \r\n  \r\n- ") + now.toString(QStringLiteral("dd/MM/yyyy"))
                          + QStringLiteral(" (") + now.toString(QStringLiteral("HH:mm")) + QStringLiteral(") : ")
                          + Taomasapxep(text, -1);
    f.write(entry.toUtf8());
}

void rotateLogIfLarge()
{
    const QString path = logPath();
    // A missing log has size 0 and stops here; 19,999 bytes stay, 20,000 are rotated.
    if (QFileInfo(path).size() < 20000)
        return;
    const QString copy = QFileInfo(path).path() + QStringLiteral("/log")
                         + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".txt");
    // At most once a day: a log already rotated today is never overwritten.
    if (QFileInfo::exists(copy))
        return;
    if (Copyxoafile(path, copy, QStringLiteral("copy"), QStringLiteral("Sub Ketthuc, copy file log")))
        QFile::remove(path);
}

// The order of the tests matters: network and disc types win over the removable flag. So udf on a
// removable device gives "CDROM", vfat on one gives "Floppy USB", and ext4 without the flag gives
// "Local Hard Disk".
QString driveKindFor(const QString &fileSystemType, bool removable)
{
    const QString t = fileSystemType.toLower();
    static const QStringList network{QStringLiteral("cifs"), QStringLiteral("smb"), QStringLiteral("smb2"),
                                     QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("nfs"),
                                     QStringLiteral("nfs4"), QStringLiteral("sshfs"), QStringLiteral("fuse.sshfs"),
                                     QStringLiteral("afs"), QStringLiteral("ncpfs"), QStringLiteral("davfs")};
    if (t.isEmpty() || t == QLatin1String("tmpfs") || t == QLatin1String("ramfs"))
        return {};
    if (network.contains(t))
        return QStringLiteral("Network Driver");
    if (t == QLatin1String("iso9660") || t == QLatin1String("udf"))
        return QStringLiteral("CDROM");
    if (removable)
        return QStringLiteral("Floppy USB");
    return QStringLiteral("Local Hard Disk");
}

namespace {
// Whether the block device behind a mount is removable (USB sticks, cards).
bool isRemovableDevice(const QByteArray &device)
{
    QString name = QFileInfo(QString::fromLocal8Bit(device)).fileName();
    if (name.isEmpty())
        return false;
    const QString base = QStringLiteral("/sys/class/block/") + name;
    // A whole disk such as sdb has its own removable file. A partition such as sdb1 has none, but
    // its class entry is a link into the disk's folder, so ".." reaches the disk's flag.
    for (const QString &p : {base + QStringLiteral("/removable"), base + QStringLiteral("/../removable")}) {
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed() == "1";
    }
    return false;
}
} // namespace

QString Loaiodia(const QString &path)
{
    if (path.isEmpty())
        return {};
    QString existing = path;
    // Climbs to the nearest existing parent, so that a file not yet created can be asked about. A
    // path that is its own parent ends the climb with "".
    while (!existing.isEmpty() && !QFileInfo::exists(existing))
        existing = QFileInfo(existing).path() == existing ? QString() : QFileInfo(existing).path();
    if (existing.isEmpty())
        return {};
    const QStorageInfo info(existing);
    if (!info.isValid())
        return {};
    return driveKindFor(QString::fromLatin1(info.fileSystemType()), isRemovableDevice(info.device()));
}

void Datfonthethong(const QString &face)
{
    if (!qGuiApp || face.isEmpty())
        return;
    QFont font = QGuiApplication::font();
    if (font.family().startsWith(face, Qt::CaseInsensitive))
        return;
    font.setFamily(face);
    QGuiApplication::setFont(font);
}
