/*
 * Finds the existing backup copies of the active data set and sorts them by date for restoring.
 * Timbansaoluu collects candidate paths, from the registered copy and from the data set's folder
 * under Luudulieu, and Xepbansaoluu files each one that exists. The paths depend on the program
 * folder, data folder and year in app(), so these must be set first.
 */
#include "app/BackupCopies.h"

#include "app/DataFileCheck.h"
#include "app/SettingsFiles.h"
#include "common/SortKey.h"
#include "session/AppState.h"

#include <QDate>
#include <QFileInfo>

RestoreTable &Bangbansaoluu()
{
    static RestoreTable table;
    return table;
}

QString Laythumucbackup(const QString &path)
{
    // The result also goes through the shared message slot, so a text waiting there is lost;
    // backupStartFolder saves and restores it for this reason.
    AppState &s = app();
    s.Noidungthongbao.clear();
    const QString target = backupMapTarget(s.Dsthumucbackup, path);
    if (target.isEmpty())
        return {};
    const int slash = int(target.lastIndexOf(QLatin1Char('/')));
    const QString folder = slash < 0 ? QString() : target.left(slash);
    if (!Timfile(folder).isEmpty())
        s.Noidungthongbao = target;
    return s.Noidungthongbao;
}

QString backupLocationKey(const QString &folder)
{
    QString key = Taomasapxep(folder, -1);
    key.remove(QLatin1Char(':'));
    key.replace(QLatin1Char('\\'), QLatin1Char('-'));
    key.replace(QLatin1Char('/'), QLatin1Char('-'));
    // Runs after the separators became "-", so a doubled separator vanishes: "//server/ke toan"
    // becomes "--server-ke toan" and in the end "server-ketoan".
    key.remove(QStringLiteral("--"));
    key.remove(QLatin1Char(' '));
    return key;
}

void Timbansaoluu()
{
    AppState &s = app();
    for (auto &row : Bangbansaoluu())
        row.fill(QString());
    const QString registered = Laythumucbackup(s.FileTCCD);
    if (!registered.isEmpty()) {
        Xepbansaoluu(registered, 0);
        QString vtts = registered;
        // The other two names are derived from the finance copy: for 2024, TCCD2024.MDB becomes
        // VTTS.MDB, and that becomes HT2024.MDB in the same folder.
        vtts.replace(QStringLiteral("TCCD") + s.Niendo + QStringLiteral(".MDB"), QStringLiteral("VTTS.MDB"),
                     Qt::CaseInsensitive);
        Xepbansaoluu(vtts, 2);
        QString ht = vtts;
        ht.replace(QStringLiteral("VTTS.MDB"), QStringLiteral("HT") + s.Niendo + QStringLiteral(".MDB"),
                   Qt::CaseInsensitive);
        Xepbansaoluu(ht, 4);
    }
    const QString g = s.Thumucchuongtrinh + QStringLiteral("/Luudulieu/") + backupLocationKey(s.Thumucdulieu);
    const QString tc = g + QStringLiteral("/TCCD") + s.Niendo + QStringLiteral(".MDB");
    const QString vt = g + QStringLiteral("/VTTS.MDB");
    const QString ht = g + QStringLiteral("/HT") + s.Niendo + QStringLiteral(".MDB");
    for (int n = 1; n <= 5; ++n) {
        const QString suffix = QStringLiteral("0%1").arg(n);
        Xepbansaoluu(tc + suffix, 0);
        Xepbansaoluu(vt + suffix, 2);
        Xepbansaoluu(ht + suffix, 4);
    }
    for (const QString &suffix : {QStringLiteral("CU"), QString()}) {
        Xepbansaoluu(tc + suffix, 0);
        Xepbansaoluu(vt + suffix, 2);
        Xepbansaoluu(ht + suffix, 4);
    }
}

void Xepbansaoluu(const QString &path, int kind)
{
    // Only 0, 2 and 4 are path rows; the row after each holds the dates, so an odd kind would mix
    // the two.
    if (kind < 0 || kind > 4 || kind % 2 != 0 || Timfile(path).isEmpty())
        return;
    auto &paths = Bangbansaoluu()[kind];
    auto &dates = Bangbansaoluu()[kind + 1];
    const QDate modified = QFileInfo(path).lastModified().date();
    const QString d = modified.toString(QStringLiteral("dd/MM/yyyy"));
    // Dates are compared as yyyyMMdd because dd/MM/yyyy does not sort as text: 02/01/2024 must
    // rank above 31/12/2023.
    const QString k = modified.toString(QStringLiteral("yyyyMMdd"));
    auto keyOf = [](const QString &date) {
        const QDate dt = QDate::fromString(date, QStringLiteral("dd/MM/yyyy"));
        return dt.isValid() ? dt.toString(QStringLiteral("yyyyMMdd")) : QString();
    };
    if (paths[1].isEmpty()) {
        paths[1] = path;
        dates[1] = d;
        return;
    }
    for (int j = 1; j <= 7; ++j) {
        if (paths[j].compare(path, Qt::CaseInsensitive) == 0)
            return;
        // A copy of the same day goes behind those already filed. An empty column has an empty
        // key, which is below any date, so the copy lands there. When seven are filed and none is
        // older, the new one is dropped.
        if (keyOf(dates[j]) >= k)
            continue;
        // Shifts from the right so that no entry is overwritten before it has moved; the content
        // of column 7 falls out. Paths and dates must move together.
        for (int m = 7; m > j; --m) {
            paths[m] = paths[m - 1];
            dates[m] = dates[m - 1];
        }
        paths[j] = path;
        dates[j] = d;
        return;
    }
}

QString backupStartFolder()
{
    const AppState &s = app();
    const QString noticed = s.Noidungthongbao;
    const QString registered = Laythumucbackup(s.FileTCCD);
    app().Noidungthongbao = noticed;
    const QString luudulieu = s.Thumucchuongtrinh + QStringLiteral("/Luudulieu");
    for (const QString &folder : {registered.isEmpty() ? QString() : QFileInfo(registered).absolutePath(),
                                  luudulieu + QLatin1Char('/') + backupLocationKey(s.Thumucdulieu), luudulieu})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return s.Thumucchuongtrinh;
}
