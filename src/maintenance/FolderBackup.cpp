/*
 * Backs up the three active files into a folder the user chose and remembers that folder for the
 * active finance file. mnubackup settles the folder with the user, Luuvaothumucbackup copies and
 * returns an outcome per file, and those outcomes decide whether registerBackupFolder is called
 * and which message is shown. The registration lives both in AppState and in sysmem, and the two
 * are changed together.
 */
#include "maintenance/FolderBackup.h"

#include "app/BackupCopies.h"
#include "app/DataFileRepair.h"
#include "app/SettingsFiles.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString folderOf(const QString &path)
{
    // Only a forward slash separates folders here. A path without one gives an empty string, which
    // the callers read as "no folder registered".
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? QString() : path.left(slash);
}

QString cleanFolder(const QString &folder)
{
    // Makes different spellings comparable: "D:/data/" and "D:/x/../data" both become "D:/data".
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool hasFailure(const FolderBackupResult &r)
{
    // Kept is not a failure: the folder already holds a later or fuller file, so it may still be
    // registered.
    for (const auto &f : r.files)
        if (f.second == CopyOutcome::Failed || f.second == CopyOutcome::Unreadable)
            return true;
    return false;
}

QString outcomeReport(const FolderBackupResult &r, const QString &folder)
{
    QString text = QStringLiteral("Chưa lưu được đầy đủ các file dữ liệu đang dùng vào thư mục : ") + QLatin1Char('\n')
                   + folder;
    // Files that were copied or already current are not listed.
    for (const auto &f : r.files) {
        const QString name = QFileInfo(f.first).fileName();
        if (f.second == CopyOutcome::Kept)
            text += QLatin1Char('\n') + name
                    + QStringLiteral(" : file backup mới hơn hoặc có nhiều dữ liệu hơn file đang dùng, không ghi đè.");
        else if (f.second == CopyOutcome::Unreadable)
            text += QLatin1Char('\n') + name
                    + QStringLiteral(" : file đang dùng không đọc được, không sao lưu được (xem file log.txt).");
        else if (f.second == CopyOutcome::Failed)
            text += QLatin1Char('\n') + name + QStringLiteral(" : không sao lưu được (xem file log.txt).");
    }
    return text;
}

// Whether a newly chosen folder was registered, and which folder the next
// backups and the restore use when it was not.
QString registrationNote(bool registered, const QString &previous)
{
    if (registered)
        return QStringLiteral("Thư mục này đã được đăng ký làm thư mục backup của dữ liệu đang dùng.");
    QString text = QStringLiteral("Thư mục này chưa được đăng ký làm thư mục backup của dữ liệu đang dùng");
    if (previous.isEmpty())
        return text + QStringLiteral(" (dữ liệu đang dùng chưa có thư mục backup).");
    return text + QStringLiteral(", thư mục backup vẫn là : ") + previous;
}
} // namespace

bool FolderBackupResult::allCurrent() const
{
    // Stricter than hasFailure, since Kept also gives false and so leads to the detailed report.
    // An empty list gives true, so a refused result has to be recognised by its refused flag
    // first.
    for (const auto &f : files)
        if (f.second != CopyOutcome::Copied && f.second != CopyOutcome::Current)
            return false;
    return true;
}

FolderBackupResult Luuvaothumucbackup(const QString &folder, bool exitMode)
{
    AppState &s = app();
    FolderBackupResult result;
    QString refusal;
    // Tested before anything is copied, because here source and target would be the same files.
    if (cleanFolder(folder).compare(cleanFolder(s.Thumucdulieu), Qt::CaseInsensitive) == 0)
        refusal = QStringLiteral("Các file đang dùng chính là các file trong thư mục backup!");
    else if (!QFileInfo(folder).isDir())
        refusal = QStringLiteral("Không tìm thấy thư mục backup ") + folder
                  + QStringLiteral(" để sao lưu các file dữ liệu !") + QStringLiteral("\n\n")
                  + QStringLiteral("Cần kiểm tra lại thư mục backup này hoặc tạo thư mục backup mới!");
    if (!refusal.isEmpty()) {
        Hienthongbao(refusal, QStringLiteral("ok"));
        result.refused = true;
        return result;
    }
    // The change stamp difference from which a copy is replaced. With 0 an equal stamp is enough,
    // so the backup command rewrites a copy that is level with its source; at exit a copy only 2
    // behind stays.
    const int threshold = exitMode ? 3 : 0;
    const struct {
        QString source, target, kind;
    } files[] = {
        {s.FileTCCD, folder + QStringLiteral("/TCCD") + s.Niendo + QStringLiteral(".MDB"), QStringLiteral("TC")},
        {s.FileHTTK, folder + QStringLiteral("/HT") + s.Niendo + QStringLiteral(".MDB"), QStringLiteral("HTTK")},
        {s.FileVTTS, folder + QStringLiteral("/VTTS.MDB"), QStringLiteral("VTTS")},
    };
    for (const auto &f : files) {
        // A new flag for every file: Saoluufile sets it after a copy and returns at once when it
        // finds it set, so a shared flag would leave out the files after the first one copied.
        bool done = false;
        result.files.append({f.target, Saoluufile(f.source, f.target, threshold, done, f.kind)});
    }
    return result;
}

QString registeredBackupFolder()
{
    // The map holds the path of the finance backup, not the folder: "E:/luu/TCCD2024.MDB" gives
    // "E:/luu".
    return folderOf(Laythumucbackup(app().FileTCCD));
}

bool registerBackupFolder(const QString &folder)
{
    AppState &s = app();
    const QString name = QFileInfo(s.FileTCCD).fileName();
    // The new map is built beside the current one, which stays in force until sysmem has been
    // written.
    const QString map = backupMapSet(s.Dsthumucbackup, s.FileTCCD, folder + QLatin1Char('/') + name);
    SuaReadonly(sysmemPath());
    QString why;
    if (!writeSysmem(s.FileTCCD, map, s.Niendo, &why)) {
        Hienthongbao(QStringLiteral("Gặp lỗi khi đang ghi file ") + sysmemPath() + QStringLiteral(" (") + why
                         + QStringLiteral("), thư mục backup chưa được đăng ký."),
                     QStringLiteral("ok"));
        return false;
    }
    // Assigned only after the successful write, so memory and sysmem name the same folder.
    s.Dsthumucbackup = map;
    return true;
}

void mnubackup(const std::function<QString(const QString &fileName)> &chooseFolder)
{
    AppState &s = app();
    const QString name = QFileInfo(s.FileTCCD).fileName();
    // Kept for the report, which names the folder still in force when a new one is not registered.
    const QString previous = registeredBackupFolder();
    QString folder = previous;
    // Without a registered folder both questions are skipped and the user goes straight to
    // choosing one.
    bool newFolder = folder.isEmpty();
    if (!newFolder
        && Hienthongbao(QStringLiteral("Có muốn tiếp tục lưu các file dữ liệu đang dùng vào thư mục backup đã có là '")
                            + folder + QStringLiteral("' không ?"),
                        QStringLiteral("yesno"))
               != QLatin1String("yes")) {
        if (Hienthongbao(QStringLiteral("Có muốn lưu tạo thư mục backup mới cho dữ liệu đang dùng không?"),
                         QStringLiteral("yesno"))
            != QLatin1String("yes"))
            return;
        newFolder = true;
    }
    if (newFolder) {
        // A missing callback has the same effect as a cancelled choice: nothing is copied.
        folder = chooseFolder ? chooseFolder(name) : QString();
        if (folder.isEmpty())
            return;
    }
    const FolderBackupResult result = Luuvaothumucbackup(folder, false);
    if (result.refused)
        return;
    // A folder some copy failed to reach is not registered: the next backups
    // and the restore keep to the folder registered before.
    const bool registered = newFolder && !hasFailure(result);
    // registerBackupFolder has shown its own message when it fails, so no success message may
    // follow, although the files are already in the folder.
    if (registered && !registerBackupFolder(folder))
        return;
    if (result.allCurrent()) {
        Hienthongbao(QStringLiteral("Đã lưu các file dữ liệu đang dùng vào thư mục : ") + QLatin1Char('\n') + folder,
                     QStringLiteral("ok"));
        return;
    }
    QString report = outcomeReport(result, folder);
    // For the folder already registered nothing changed, so the note about registration is left
    // out.
    if (newFolder)
        report += QLatin1Char('\n') + registrationNote(registered, previous);
    Hienthongbao(report, QStringLiteral("ok"));
}
