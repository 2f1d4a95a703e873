/*
 * Replaces the active data files with those of the registered backup folder, file by file and with
 * the user's consent. Khoiphucdulieu claims the data folder, writes a restore marker, closes the
 * data set, swaps the files and reopens the set. The marker on disk follows each file's state, so
 * an interrupted run can be recognised later and the copies it kept are not overwritten. If a
 * restored file fails its check or the set does not reopen, the copies kept by this run are put
 * back.
 */
#include "maintenance/RestoreFromBackup.h"

#include "app/ActivityLog.h"
#include "app/BackupCopies.h"
#include "app/DataFileCheck.h"
#include "app/DataFileRepair.h"
#include "app/DataFileUpgrade.h"
#include "app/DataSetFiles.h"
#include "app/datafiles/RestoreMarker.h"
#include "app/datafiles/DataFileCopy.h"
#include "session/AppState.h"
#include "session/DataSetPresence.h"
#include "session/Thongbao.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {
// One file that can be restored. Its index in the steps array is also its index in marker.files,
// before and keptNow, so these must stay in the same order.
struct FileStep {
    QString active, backup, kind, checkContext, question;
};

const QString kRestoredCheck = QStringLiteral("Sub Mnukhoiphucdulieu, kiem tra file da khoi phuc");

QString unitNameOf(const QString &referenceFile)
{
    Database db;
    // An unreadable file gives an empty name, the same as a blank one.
    if (!db.open(referenceFile, Database::Mode::ReadOnly))
        return {};
    return db.scalar(QStringLiteral("SELECT Tendonvi FROM thongtinchung LIMIT 1")).toString().trimmed();
}

} // namespace

BackupSet backupSetOf(const QString &registeredFile)
{
    BackupSet set;
    const int slash = int(registeredFile.lastIndexOf(QLatin1Char('/')));
    set.folder = slash < 0 ? QString() : registeredFile.left(slash);
    set.finance = registeredFile;
    set.assets = set.folder + QStringLiteral("/VTTS.MDB");
    // Relies on the twelve characters of a name such as "TCCD2024.MDB". "E:/luu/TCCD2024.MDB"
    // gives the folder "E:/luu" and the reference file "E:/luu/HT2024.MDB".
    QString name = registeredFile.right(12);
    name.replace(QStringLiteral("TCCD"), QStringLiteral("HT"), Qt::CaseInsensitive);
    set.reference = set.folder + QLatin1Char('/') + name;
    return set;
}

// Returns the reason a backup cannot be used, or an empty string when it can; the reason goes to
// the log, not to the user.
QString backupRefusal(const QString &path, const QString &kind)
{
    QString why;
    if (!verifyDataFile(path, kind, nullptr, &why))
        return why;
    // Only the finance file is tested for its fiscal year.
    if (kind != QLatin1String("TC"))
        return {};
    Database db;
    if (!db.open(path, Database::Mode::ReadOnly))
        return db.lastError();
    // Counts vouchers whose date starts with another year: with Niendo 2024, a value starting with
    // 2023 counts. Vouchers without a date are ignored, and a single hit refuses the file.
    const qint64 other = db.scalar(QStringLiteral("SELECT count(*) FROM chungtu WHERE coalesce(ngayctchuan, '') <> '' "
                                                  "AND substr(ngayctchuan, 1, 4) <> ?"),
                                   {app().Niendo})
                             .toLongLong();
    if (other > 0)
        return QStringLiteral("Vouchers of another fiscal year");
    return {};
}

void Khoiphucdulieu()
{
    AppState &s = app();
    const QString registered = Laythumucbackup(s.FileTCCD);
    if (registered.isEmpty()) {
        Hienthongbao(QStringLiteral("Chưa có file backup cho dữ liệu đang dùng!"), QStringLiteral("ok"));
        return;
    }
    const BackupSet set = backupSetOf(registered);
    const QString local = s.Thumucchuongtrinh + QStringLiteral("/data/TCCD") + s.Niendo + QStringLiteral(".MDB");
    // Only a warning; whether the restore can go on is decided by the claim below.
    if (s.FileTCCD.compare(local, Qt::CaseInsensitive) != 0)
        Hienthongbao(QStringLiteral("Chú ý : Các file dữ liệu đang dùng không nằm trong thư mục ") + s.Thumucchuongtrinh
                         + QStringLiteral("/data của chương trình, việc khôi phục sẽ không thực hiện được ")
                         + QStringLiteral("nếu còn có một máy tính khác cũng đang dùng các file dữ liệu này!"),
                     QStringLiteral("ok"));
    // The files are replaced only while no other program has them open.
    const QString dataFolder = QFileInfo(s.FileTCCD).absolutePath();
    // Declared at function level so that it lives through the swaps, the reopening and a possible
    // return to the old files.
    DataSetClaim claim;
    if (!claim.claim(dataFolder)) {
        Hienthongbao(dataSetInUseText(dataFolder), QStringLiteral("ok"));
        return;
    }
    // Read now, while the reference file in use is still the original; it is compared with the
    // backup's unit further down.
    const QString activeUnit = unitNameOf(s.FileHTTK);

    const FileStep steps[] = {
        {s.FileTCCD, set.finance, QStringLiteral("TC"), QStringLiteral("Sub Mnukhoiphucdulieu, kiem tra file TC backup"),
         QStringLiteral("Đã tìm thấy các file dữ liệu backup trong thư mục ") + set.folder
             + QStringLiteral(". Có muốn khôi phục dữ liệu về kế toán, vật tư và báo cáo NSCĐ không ?")},
        {s.FileVTTS, set.assets, QStringLiteral("VTTS"), QStringLiteral("Sub Mnukhoiphucdulieu, kiem tra file VTTS backup"),
         QStringLiteral("Có muốn khôi phục dữ liệu về tài sản không ?")},
        {s.FileHTTK, set.reference, QStringLiteral("HTTK"),
         QStringLiteral("Sub Mnukhoiphucdulieu, kiem tra file HT tham khao backup"),
         QStringLiteral("Có muốn khôi phục dữ liệu thông tin hệ thống và các bảng tham khảo không ?")},
    };
    // A restore that did not end left its marker beside the data set: the
    // copies it kept hold the data from before it and are carried forward. A
    // file it replaced is kept under its dated name, never over them.
    RestoreMarker earlier;
    const bool rerun = readRestoreMarker(dataFolder, earlier);
    RestoreMarker marker{set.folder, {}};
    for (const FileStep &step : steps) {
        RestoreMarkerFile file{step.active, QStringLiteral("chua"), {}, {}};
        // Entries count only if a marker was really read and the file had been restored. The rest
        // start as "chua", since their active file is still the original.
        for (const RestoreMarkerFile &e : earlier.files)
            if (rerun && e.restored() && samePath(e.active, step.active)) {
                file = e;
                file.active = step.active;
            }
        marker.files << file;
    }
    // A separate copy of the list, because marker.files changes during the run while unmark and
    // the naming of kept copies need the starting state.
    const QList<RestoreMarkerFile> before = marker.files;   // each file's state before this run
    const bool carried = marker.hasRestored();
    QString why;
    // Written while the data set is still open and untouched, so a failure here can simply return.
    if (!writeRestoreMarker(dataFolder, marker, &why)) {
        Hienthongbao(QStringLiteral("Không ghi được file ") + restoreMarkerPath(dataFolder) + QStringLiteral(" (") + why
                         + QStringLiteral("), việc khôi phục dữ liệu không thực hiện."),
                     QStringLiteral("ok"));
        return;
    }
    // From here on the function may not return early: it has to reach reopenDataSet or end the
    // program.
    closeDataSet();
    // Changes the state in memory and rewrites the whole marker; the result says whether it
    // reached the disk.
    auto markFile = [&](int i, const char *state) {
        marker.files[i].state = QLatin1String(state);
        return writeRestoreMarker(dataFolder, marker);
    };
    // Back to the state before this run: the file in use was not replaced.
    auto unmark = [&](int i) {
        // The earlier state may itself be a restored one, carried over from an unfinished run, so
        // it is copied back rather than set to "chua".
        marker.files[i] = before[i];
        writeRestoreMarker(dataFolder, marker);
    };

    // This run's copy of each file in use, put back when its restore fails.
    QString keptNow[3];
    // Puts that copy back in place, with no journal of the attempt beside it.
    auto putBack = [&](int i) {
        if (keptNow[i].isEmpty()
            || !putDataFileInPlace(keptNow[i], steps[i].active, steps[i].kind,
                                   QStringLiteral("Sub Mnukhoiphucdulieu, tra lai file dang dung tu file luu")))
            return false;
        // Done only once the old file is back. If that fails, the marker goes on naming the kept
        // copy.
        unmark(i);
        return true;
    };

    // Indexes of files that now hold backup data; these are the ones to put back if the set does
    // not reopen.
    QList<int> swapped;
    // One entry is enough to turn the closing message into "not finished" and, if a file is
    // restored, to keep the marker.
    QStringList notes;
    for (int i = 0; i < 3; ++i) {
        const FileStep &step = steps[i];
        // A file absent from the backup folder is passed over without a note, so it does not make
        // the restore incomplete.
        if (!QFileInfo::exists(step.backup))
            continue;
        const QString refusal = backupRefusal(step.backup, step.kind);
        if (!refusal.isEmpty()) {
            Ghilog(QStringLiteral("File backup ") + step.backup + QStringLiteral(" khong dung duoc : ") + refusal
                   + QStringLiteral(" -  ") + step.checkContext);
            const QString text = QStringLiteral("File ") + step.backup
                                 + QStringLiteral(" bị lỗi hoặc không đúng niên độ, không khôi phục được.");
            // Told before the next question: the user decides on the others knowing it.
            Hienthongbao(text, QStringLiteral("ok"));
            notes << text;
            continue;
        }
        // A refusal by the user leaves no note either: the restore counts as complete without this
        // file.
        if (Hienthongbao(step.question, QStringLiteral("yesno")) != QLatin1String("yes"))
            continue;
        // Asked first; a file of another unit is then warned about.
        if (step.kind == QLatin1String("HTTK")) {
            const QString unit = unitNameOf(step.backup);
            if (unit.compare(activeUnit, Qt::CaseInsensitive) != 0
                && Hienthongbao(QStringLiteral("File ") + step.backup + QStringLiteral(" là dữ liệu của đơn vị '") + unit
                                    + QStringLiteral("', khác với đơn vị đang dùng '") + activeUnit
                                    + QStringLiteral("'. Vẫn khôi phục file này ?"),
                                QStringLiteral("yesno"))
                       != QLatin1String("yes"))
                continue;
        }
        // A file a restore before replaced: its kept copy holds the data from before.
        const bool again = before[i].restored();
        // The first restore keeps the file as "TCCD2024.MDBcu". A repeated one takes a dated name,
        // because the "cu" copy holds the data from before the first restore.
        const QString keepAs = again ? datedCopyName(step.active) : step.active + QStringLiteral("cu");
        // A backup made before assets files carried an identity is this data set: it keeps the current one.
        const QString identity = step.kind == QLatin1String("VTTS") && dataSetIdentityOf(step.backup).isEmpty()
                                     ? dataSetIdentityOf(step.active)
                                     : QString();
        // The callback notes the kept copy's name in memory and in the marker under the state
        // "dang"; its return value tells swapInBackup whether the marker could be written.
        const SwapResult r = swapInBackup(step.active, step.backup, step.kind, keepAs, [&](const QString &keptAs) {
            keptNow[i] = keptAs;
            if (again)
                marker.files[i].later << keptAs;
            else
                marker.files[i].kept = keptAs;
            return markFile(i, "dang");
        });
        if (r == SwapResult::Swapped) {
            markFile(i, "xong");
            // An older backup gains what later versions added, as at the start.
            if (KiemtraMDB(step.active, step.kind, kRestoredCheck) && takeDataSetIdentity(step.active, identity)) {
                swapped << i;
            } else if (putBack(i)) {
                notes << QStringLiteral("Không khôi phục được file ") + step.active
                             + QStringLiteral(", file đang dùng được giữ nguyên (xem file log.txt).");
            } else {
                // Neither checked nor put back, the file still holds backup data. It is listed as
                // swapped so that putting it back is tried again if the set does not open.
                swapped << i;
                notes << QStringLiteral("File ") + step.active
                             + QStringLiteral(" đã được thay bằng file backup nhưng không kiểm tra, nâng cấp được ")
                             + QStringLiteral("(xem file log.txt).");
            }
            continue;
        }
        unmark(i);
        if (r == SwapResult::Busy)
            notes << QStringLiteral("File ") + step.active
                         + QStringLiteral(" đang được một chương trình khác sử dụng, chưa khôi phục, ")
                         + QStringLiteral("file đang dùng được giữ nguyên.");
        else
            notes << QStringLiteral("Không khôi phục được file ") + step.active
                         + QStringLiteral(", file đang dùng được giữ nguyên (xem file log.txt).");
    }

    faultPoint("before-reopen");
    if (!reopenDataSet()) {
        // Closes whatever the failed attempt had opened, so that the files can be replaced again.
        closeDataSet();
        QStringList notBack;
        // Files outside this list are already as they were before the run.
        for (int i : swapped)
            if (!putBack(i))
                notBack << QStringLiteral("File ") + steps[i].active
                               + QStringLiteral(" chưa trả lại được, file cũ được giữ lại là ") + marker.files[i].kept
                               + QLatin1Char('.');
        // With nothing swapped, the files are the same as at the failed attempt, so a second one
        // is not made. Otherwise it is made even if some file could not be put back.
        if (swapped.isEmpty() || !reopenDataSet()) {
            Hienthongbao(QStringLiteral("Gặp lỗi khi đang khôi phục dữ liệu từ thư mục backup ") + set.folder
                             + QLatin1Char('\n') + QStringLiteral("Cần chạy lại chương trình thực hiện lại việc khôi phục dữ liệu."),
                         QStringLiteral("ok"));
            // The marker stays: the next start tells which files were replaced.
            requestProgramEnd(0);
            return;
        }
        // After the files are put back, entries carried over from an earlier run may remain; the
        // marker goes only when no file is recorded as restored.
        if (!marker.hasRestored())
            removeRestoreMarker(dataFolder);
        if (notBack.isEmpty())
            notBack << QStringLiteral("Các file dữ liệu đã được trả lại như trước khi khôi phục.");
        Hienthongbao(QStringLiteral("Gặp lỗi khi đang mở các file dữ liệu đã khôi phục từ thư mục backup ") + set.folder
                         + QLatin1Char('\n') + (notBack + restoreMarkerLines(marker, true)).join(QLatin1Char('\n')),
                     QStringLiteral("ok"));
        return;
    }
    // Only a restore of every file the user asked for ends the one before it;
    // a part-done one keeps the marker with each file's state.
    if (notes.isEmpty() || !marker.hasRestored())
        removeRestoreMarker(dataFolder);
    // The marker object outlives its removed file, so the message can still name the copies kept
    // by an earlier run.
    if (notes.isEmpty())
        Hienthongbao(QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu từ thư mục backup ") + set.folder
                         + (carried ? QLatin1Char('\n') + restoreMarkerLines(marker, true).join(QLatin1Char('\n'))
                                    : QString()),
                     QStringLiteral("ok"));
    else
        Hienthongbao(QStringLiteral("Việc khôi phục dữ liệu từ thư mục backup ") + set.folder
                         + QStringLiteral(" chưa thực hiện xong:") + QLatin1Char('\n')
                         + (notes + restoreMarkerLines(marker, true)).join(QLatin1Char('\n')),
                     QStringLiteral("ok"));
}
