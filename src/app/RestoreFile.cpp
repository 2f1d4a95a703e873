/*
 * Replaces one file of the active data set with a backup copy chosen by the user. Khoiphucfile
 * resolves the mode to a target and the chosen list line to a path, claims the folder, closes the
 * databases, has Thaydulieu exchange the file, and reopens before telling the outcome. Once
 * closeDataSet has run, each way out passes through reopenOrEnd. The target's row ties it to the
 * restore table that restoreListLines reads.
 */
#include "app/RestoreFile.h"

#include "app/BackupCopies.h"
#include "app/DataFileCheck.h"
#include "app/DataFileRepair.h"
#include "app/DataSetFiles.h"
#include "session/AppState.h"
#include "session/DataSetPresence.h"
#include "session/Thongbao.h"

#include <QDir>
#include <QFileInfo>

namespace {
// When the databases cannot be opened again, the user is told and the program is asked to end, as
// the rest of it relies on open databases. Khoiphucfile looks at endRequested afterwards.
void reopenOrEnd()
{
    if (reopenDataSet())
        return;
    Hienthongbao(QStringLiteral("Gặp lỗi khi đang khôi phục dữ liệu! Cần chạy lại chương trình này!"),
                 QStringLiteral("ok"));
    requestProgramEnd(0);
}
} // namespace

// Only the ending of the mode counts, in either letter case, and a mode with neither ending gets
// the fixed-assets file. The kept copies of the reference and finance files carry Niendo in their
// names, so each year has its own; the VTTS copy has one name for all years.
RestoreTarget restoreTargetFor(const QString &mode)
{
    AppState &s = app();
    const QString kept = s.Thumucchuongtrinh + QStringLiteral("/Luudulieu/");
    if (mode.endsWith(QLatin1String("HT"), Qt::CaseInsensitive))
        return {s.FileHTTK, QStringLiteral("HTTK"), kept + QStringLiteral("HT") + s.Niendo + QStringLiteral(".MDBCU"), 4};
    if (mode.endsWith(QLatin1String("TCCD"), Qt::CaseInsensitive))
        return {s.FileTCCD, QStringLiteral("TC"), kept + QStringLiteral("TCCD") + s.Niendo + QStringLiteral(".MDBCU"), 0};
    return {s.FileVTTS, QStringLiteral("VTTS"), kept + QStringLiteral("VTTS.MDBCU"), 2};
}

QStringList restoreListLines(int row)
{
    const auto &table = Bangbansaoluu();
    QStringList lines;
    // A row of paths is paired with the row below it, which holds the text for the brackets, so
    // both must exist.
    if (row < 0 || row + 1 >= int(table.size()))
        return lines;
    for (int col = 1; col <= 7; ++col) {
        const QString &path = table[row][col];
        // Paths fill the columns from the left, and the first empty one ends the list.
        if (path.isEmpty())
            break;
        lines << path + QStringLiteral(" (") + table[row + 1][col] + QLatin1Char(')');
    }
    return lines;
}

QString restoreSourcePath(const QString &line)
{
    // The last " (" is used because a folder name may contain one too: "D:/a (b)/x.MDB (c)" gives
    // "D:/a (b)/x.MDB".
    const int at = int(line.lastIndexOf(QStringLiteral(" (")));
    return at < 0 ? line : line.left(at);
}

RestoreResult Khoiphucfile(const QString &mode, const QString &chosenText)
{
    AppState &s = app();
    if (chosenText.isEmpty()) {
        Hienthongbao(QStringLiteral("Phải chọn một tên file định sử dụng trong danh sách phía dưới hoặc bấm nút chọn file khác!"),
                     QStringLiteral("ok"));
        return RestoreResult::NothingChosen;
    }
    const RestoreTarget target = restoreTargetFor(mode);
    // Only the finance file is tied to a year by this check; the other two rows skip it.
    if (target.row == 0 && !chosenText.contains(s.Niendo)) {
        Hienthongbao(QStringLiteral("Cần chọn file dữ liệu có niên độ kế toán là ") + s.Niendo, QStringLiteral("ok"));
        return RestoreResult::WrongYear;
    }
    const QString source = restoreSourcePath(chosenText);

    // Another program with the data set open would go on in a file no longer in place.
    const QString folder = QFileInfo(target.current).absolutePath();
    // Declared before the databases are closed and alive until the function returns, so the claim
    // also spans the reopening. takeDataSetMark passes at once for a folder this program holds
    // alone.
    DataSetClaim claim;
    if (!claim.claim(folder)) {
        Hienthongbao(dataSetInUseText(folder), QStringLiteral("ok"));
        return RestoreResult::InUse;
    }
    s.Timthay = false;
    closeDataSet();
    // Nothing has been replaced at this point, so reopening is all that has to be undone.
    if (!waitWhileBusy(target.current, QStringLiteral("Sub Khoiphucfile, file dang dung"))) {
        reopenOrEnd();
        return RestoreResult::Busy;
    }
    // Thaydulieu is given a kept-copy path inside this folder, which may not exist before the
    // first restore.
    QDir().mkpath(s.Thumucchuongtrinh + QStringLiteral("/Luudulieu"));
    const ReplaceResult replaced = Thaydulieu(target.current, source, target.kind, target.keptCopy);
    // The program never runs on with its databases closed.
    reopenOrEnd();
    // The failed reopening has already shown its own message, so no outcome message follows it.
    if (s.endRequested)
        return replaced == ReplaceResult::Replaced ? RestoreResult::Restored : RestoreResult::BadCopy;
    switch (replaced) {
    case ReplaceResult::Replaced:
        Hienthongbao(QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu!"), QStringLiteral("ok"));
        return RestoreResult::Restored;
    case ReplaceResult::Busy:
        Hienthongbao(busyFileText(target.current) + QStringLiteral(" Chưa khôi phục dữ liệu, file đang dùng được giữ nguyên."),
                     QStringLiteral("ok"));
        return RestoreResult::Busy;
    case ReplaceResult::WriteFailed:
        Hienthongbao(writeFailedText(target.current), QStringLiteral("ok"));
        return RestoreResult::WriteFailed;
    // Returns the same result as a failed write, but the file in use has already changed here, so
    // the message names the kept copy instead of saying that nothing changed.
    case ReplaceResult::Unflushed:
        Hienthongbao(unflushedText(target.current, target.keptCopy), QStringLiteral("ok"));
        return RestoreResult::WriteFailed;
    // Leaves the switch for the message below it.
    case ReplaceResult::BadCopy:
        break;
    }
    Hienthongbao(QStringLiteral("File dữ liệu được chọn có lỗi, cần chọn file khác."), QStringLiteral("ok"));
    return RestoreResult::BadCopy;
}

QString writeFailedText(const QString &current)
{
    return QStringLiteral("Gặp lỗi khi đang ghi file (đĩa đầy hoặc lỗi ghi đĩa), việc khôi phục dữ liệu chưa thực hiện được. ")
           + QStringLiteral("File dữ liệu đang dùng ") + current + QStringLiteral(" được giữ nguyên (xem file log.txt).");
}

QString unflushedText(const QString &current, const QString &kept)
{
    return QStringLiteral("Gặp lỗi khi đang ghi file (đĩa đầy hoặc lỗi ghi đĩa): file dữ liệu đang dùng ") + current
           + QStringLiteral(" đã được thay bằng file được chọn nhưng chưa ghi chắc chắn xuống đĩa. ")
           + QStringLiteral("File cũ được giữ lại là ") + kept + QStringLiteral(" (xem file log.txt).");
}
