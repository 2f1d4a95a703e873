/*
 * Records the progress of a restore in a settings file inside the data folder and turns that
 * record into text for the user. The first line holds the backup folder; each further line holds
 * one file as state, active path, kept path and any later copies, an order that writing and
 * reading must share. tellInterruptedRestore reads the record back and either shows it or removes
 * it.
 */
#include "app/datafiles/RestoreMarker.h"

#include "app/SettingsFiles.h"
#include "platform/os/FileFlush.h"
#include "session/Thongbao.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <cstring>

bool RestoreMarker::hasRestored() const
{
    for (const RestoreMarkerFile &f : files)
        if (f.restored())
            return true;
    return false;
}

QString restoreMarkerPath(const QString &dataFolder)
{
    return QDir::cleanPath(dataFolder) + QStringLiteral("/khoiphuc");
}

bool writeRestoreMarker(const QString &dataFolder, const RestoreMarker &marker, QString *why)
{
    QList<QStringList> lines{{marker.folder}};
    for (const RestoreMarkerFile &f : marker.files)
        lines << (QStringList{f.state, f.active, f.kept} + f.later);
    // Flushed with its folder entry: a kept copy is never left unnamed.
    if (!writeSettingsFile(restoreMarkerPath(dataFolder), lines, why))
        return false;
    // Cleared first so that a flush failing without setting errno is reported as an input/output
    // error and not as some older one.
    errno = 0;
    if (flushToDisk(QDir::cleanPath(dataFolder)))
        return true;
    if (why)
        *why = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
    return false;
}

bool readRestoreMarker(const QString &dataFolder, RestoreMarker &marker)
{
    if (!QFile::exists(restoreMarkerPath(dataFolder)))
        return false;
    const QList<QStringList> lines = readSettingsFile(restoreMarkerPath(dataFolder));
    marker = {};
    // An empty file gives an empty folder name here and no file entries, since value() bears a
    // missing index.
    marker.folder = lines.value(0).value(0);
    for (const QStringList &values : lines.mid(1)) {
        // A line without state, active path and kept path cannot name a file's state, so it is
        // skipped and the rest still read.
        if (values.size() < 3)
            continue;
        // The line begins with the state but the struct with the active path, hence the crossed
        // indexes: "dang", "a", "b", "c" gives active a, state dang, kept b and later c.
        RestoreMarkerFile f{values.at(1), values.at(0), values.at(2), values.mid(3)};
        f.later.removeAll(QString());
        marker.files << f;
    }
    return true;
}

void removeRestoreMarker(const QString &dataFolder)
{
    QFile::remove(restoreMarkerPath(dataFolder));
}

QStringList restoreMarkerLines(const RestoreMarker &marker, bool restoredOnly)
{
    QStringList lines;
    for (const RestoreMarkerFile &f : marker.files) {
        // Files still in state "chua" are left out when only the replaced ones are asked for.
        if (restoredOnly && !f.restored())
            continue;
        QString line = QStringLiteral("- ") + f.active;
        if (f.state == QLatin1String("xong"))
            line += QStringLiteral(" : đã khôi phục, file cũ được giữ lại là ") + f.kept;
        else if (f.state == QLatin1String("dang"))
            line += QStringLiteral(" : đang khôi phục thì bị dừng, file có thể vẫn là file cũ; file cũ được giữ lại là ")
                    + f.kept;
        else
            line += QStringLiteral(" : chưa khôi phục");
        if (!f.later.isEmpty())
            line += QStringLiteral("; file đang dùng trước khi khôi phục lại được giữ lại là ")
                    + f.later.join(QStringLiteral(", "))
                    + QStringLiteral(" (có cả dữ liệu đã nhập sau lần khôi phục chưa xong)");
        lines << line;
    }
    return lines;
}

QString interruptedRestoreText(const RestoreMarker &marker)
{
    // An empty text is the signal tellInterruptedRestore relies on to drop the marker.
    if (!marker.hasRestored())
        return {};
    return QStringLiteral("Lần trước việc khôi phục dữ liệu từ thư mục backup ") + marker.folder
           + QStringLiteral(" chưa thực hiện xong :") + QLatin1Char('\n')
           + restoreMarkerLines(marker).join(QLatin1Char('\n')) + QLatin1Char('\n')
           + QStringLiteral("Các file dữ liệu đang dùng có thể không cùng một lần sao lưu, ")
           + QStringLiteral("cần kiểm tra lại dữ liệu hoặc thực hiện lại việc khôi phục.");
}

void tellInterruptedRestore(const QString &dataFolder)
{
    RestoreMarker marker;
    if (!readRestoreMarker(dataFolder, marker))
        return;
    const QString text = interruptedRestoreText(marker);
    // No file was touched, so the data is still all from before and the marker has no use left.
    if (text.isEmpty()) {
        removeRestoreMarker(dataFolder);
        return;
    }
    static QSet<QString> told;
    // The text is part of the key: the same state is told once in a run, while a marker that has
    // changed since is told again. The folder keeps two data sets apart.
    const QString key = QDir::cleanPath(dataFolder) + QLatin1Char('\n') + text;
    if (told.contains(key))
        return;
    told.insert(key);
    Hienthongbao(QStringLiteral("(căn trái)") + text, QStringLiteral("ok"));
}
