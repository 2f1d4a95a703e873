/*
 * Keeps a small settings file describing a running restore, and turns what is left of it into a
 * message at a later start. The first line holds the backup folder and, once the user was told,
 * the word "dabao"; each further line holds one file. writeRestoreMarker and readRestoreMarker
 * must agree on this layout, and tellInterruptedRestore uses both.
 */
#include "app/RestoreMarker.h"

#include "app/SettingsFiles.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QFile>

QString restoreMarkerPath()
{
    return app().Thumucdata + QStringLiteral("/khoiphuc");
}

bool writeRestoreMarker(const RestoreMarker &marker)
{
    QList<QStringList> lines{{marker.folder}};
    if (marker.told)
        lines[0] << QStringLiteral("dabao");
    for (const RestoreMarkerFile &f : marker.files)
        lines << QStringList{f.state, f.active, f.kept};
    return writeSettingsFile(restoreMarkerPath(), lines);
}

bool readRestoreMarker(RestoreMarker &marker)
{
    if (!QFile::exists(restoreMarkerPath()))
        return false;
    const QList<QStringList> lines = readSettingsFile(restoreMarkerPath());
    marker = {};
    // QList::value gives an empty text for a missing entry, so an empty marker file reads as an
    // empty marker and still returns true.
    marker.folder = lines.value(0).value(0);
    marker.told = lines.value(0).value(1) == QLatin1String("dabao");
    for (const QStringList &values : lines.mid(1))
        if (values.size() >= 3)
            marker.files << RestoreMarkerFile{values.at(1), values.at(2), values.at(0)};
    return true;
}

void removeRestoreMarker()
{
    QFile::remove(restoreMarkerPath());
}

QString interruptedRestoreText(const RestoreMarker &marker)
{
    // Files are grouped by state, not kept in marker order. A state other than "xong" or "dang"
    // counts as not restored.
    QStringList done, cut, untouched;
    for (const RestoreMarkerFile &f : marker.files) {
        if (f.state == QLatin1String("xong"))
            done << QStringLiteral("- ") + f.active + QStringLiteral(" : đã khôi phục, file cũ được giữ lại là ") + f.kept;
        else if (f.state == QLatin1String("dang"))
            cut << QStringLiteral("- ") + f.active
                       + QStringLiteral(" : đang khôi phục thì bị dừng, file có thể vẫn là file cũ ")
                       + QStringLiteral("(nếu có file ") + f.kept + QStringLiteral(" thì đó là file cũ)");
        else
            untouched << QStringLiteral("- ") + f.active + QStringLiteral(" : chưa khôi phục");
    }
    if (done.isEmpty() && cut.isEmpty())
        return {};
    return QStringLiteral("Lần trước việc khôi phục dữ liệu từ thư mục backup ") + marker.folder
           + QStringLiteral(" chưa thực hiện xong :") + QLatin1Char('\n') + (done + cut + untouched).join(QLatin1Char('\n'))
           + QLatin1Char('\n')
           + QStringLiteral("Các file dữ liệu đang dùng có thể không cùng một lần sao lưu, ")
           + QStringLiteral("cần kiểm tra lại dữ liệu hoặc thực hiện lại việc khôi phục.");
}

void tellInterruptedRestore()
{
    RestoreMarker marker;
    if (!readRestoreMarker(marker) || marker.told)
        return;
    const QString text = interruptedRestoreText(marker);
    // No file had been touched, so there is nothing to tell and the marker can go.
    if (text.isEmpty()) {
        removeRestoreMarker();
        return;
    }
    Hienthongbao(QStringLiteral("(căn trái)") + text, QStringLiteral("ok"));
    // Written after the message was shown: a program stopped while it is open tells the user again
    // next time.
    marker.told = true;
    writeRestoreMarker(marker);
}
