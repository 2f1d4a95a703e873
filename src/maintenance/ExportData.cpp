/*
 * Copies the three active data files into a folder under XuatDL named after the unit and the
 * fiscal year. Xuatdulieu takes the unit name from the open reference database, exportFolder turns
 * it into a path with the help of exportShortName, and the names of files that could not be copied
 * are collected for the closing message.
 */
#include "maintenance/ExportData.h"

#include "common/SortKey.h"
#include "app/datafiles/DataFileCopy.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString exportShortName(const QString &unitName)
{
    QString text = Taomasapxep(unitName, -1);
    static const QString notAllowed = QStringLiteral("/\\:*?\"<>|");
    // These characters are not allowed in Windows file names.
    for (const QChar c : notAllowed)
        text.remove(c);
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    QString name;
    if (compact.size() <= 20) {
        name = compact;
    } else {
        QString rest = text;
        // For the text "truong trung hoc nguyen van troi", 27 letters without blanks, the loop
        // collects "tr", "tr", "ho", "ng", "va".
        for (int blank = int(rest.indexOf(QLatin1Char(' '))); blank >= 0; blank = int(rest.indexOf(QLatin1Char(' ')))) {
            name += rest.left(2);
            rest = rest.mid(blank + 1);
        }
        // The last word has no blank after it, so the loop leaves it over; the example ends as
        // "trtrhongvatr".
        name += rest.left(2);
    }
    // Eleven words of two letters would give 22 characters, hence the cut.
    return name.left(20);
}

QString exportFolder(const QString &unitName)
{
    AppState &s = app();
    return s.Thumucchuongtrinh + QStringLiteral("/XuatDL/") + exportShortName(unitName) + s.Niendo;
}

void Xuatdulieu()
{
    AppState &s = app();
    QString unit;
    if (s.DulieuHTTK.isOpen()) {
        QSqlQuery q = s.DulieuHTTK.query(QStringLiteral("SELECT Tendonvi FROM thongtinchung LIMIT 1"));
        if (q.isActive() && q.next()) {
            unit = q.value(0).toString();
            // A blank name ends the command before a folder is created.
            if (unit.trimmed().isEmpty()) {
                Hienthongbao(QStringLiteral("Cần phải nhập tên đơn vị vào bảng thông tin chung trước mới có thể xuất dữ liệu được!"),
                             QStringLiteral("ok"));
                return;
            }
        }
    }
    const QString folder = exportFolder(unit);
    QDir().mkpath(folder);
    QStringList failed;
    for (const QString &file : {s.FileHTTK, s.FileTCCD, s.FileVTTS}) {
        const QString target = folder + QLatin1Char('/') + QFileInfo(file).fileName();
        // A failed copy does not stop the loop; the remaining files are still exported.
        if (!copyDataFile(file, target, dataKindOf(file),
                          QStringLiteral("Sub mnuxuatdata, xuat file ") + file))
            failed << QFileInfo(file).fileName();
    }
    const QString shown = s.Thumucchuongtrinh + QStringLiteral("/XuatDL/") + QFileInfo(folder).fileName();
    if (failed.isEmpty())
        Hienthongbao(QStringLiteral("Đã chuyển xong các file dữ liệu vào thư mục ") + QLatin1Char('\n') + shown,
                     QStringLiteral("ok"));
    else
        Hienthongbao(QStringLiteral("Không chuyển được các file dữ liệu sau vào thư mục ") + shown + QStringLiteral(" : ")
                         + failed.join(QStringLiteral(", ")) + QLatin1Char('\n')
                         + QStringLiteral("Xem chi tiết trong file log.txt."),
                     QStringLiteral("ok"));
}
