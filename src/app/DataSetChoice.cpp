/*
 * Switches the running program to another finance file and the reference and assets files that go
 * with it. Chondulieu first refuses an unsuitable choice while nothing has changed, then closes
 * the databases, points the session paths at the new files, opens them and lets the user log in.
 * If opening or login fails, goBack restores the remembered paths and reopens the former data set.
 * The accounting year and the recent list change after the login is accepted. Noidungthongbao in
 * the session state carries the outcome of the login.
 */
#include "app/DataSetChoice.h"

#include "app/BackupCopies.h"
#include "app/DataFileCheck.h"
#include "app/DataSetFiles.h"
#include "app/OpenDataSet.h"
#include "app/SessionHooks.h"
#include "app/SettingsFiles.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"
#include "session/DataSetPresence.h"
#include "session/Thongbao.h"

#include <QFileInfo>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString folderOf(const QString &file)
{
    // Keeps the closing slash, so a file name can be added directly; a path without a slash gives
    // "".
    return file.left(file.lastIndexOf(QLatin1Char('/')) + 1);
}

bool allOpen()
{
    AppState &s = app();
    return s.DulieuTCCD.isOpen() && s.DulieuHTTK.isOpen() && s.DulieuHTTKlocal.isOpen() && s.DulieuVTTS.isOpen()
           && s.DulieuHT.isOpen();
}

struct Previous {
    QString fileTCCD, fileHTTK, fileVTTS, thumucdulieu;
};

// Back to the remembered data set; ends the program when it does not open.
void goBack(const Previous &p)
{
    // The four paths must be back before reopenDataSet runs, as it opens the data set the session
    // names. User and rights are not part of Previous; the caller restores them.
    AppState &s = app();
    s.FileHTTK = p.fileHTTK;
    s.FileTCCD = p.fileTCCD;
    s.FileVTTS = p.fileVTTS;
    s.Thumucdulieu = p.thumucdulieu;
    if (!reopenDataSet()) {
        Hienthongbao(QStringLiteral("Gặp lỗi khi đang thay đổi file dữ liệu. Cần chạy lại chương trình!"),
                     QStringLiteral("ok"));
        requestProgramEnd(0);
    }
}
} // namespace

QString yearOfDataFile(const QString &chosen)
{
    // Skips the slash and the four letters of TCCD: "data/TCCD2011.MDB" has its slash at 4, so
    // mid(9, 4) gives "2011". Without a slash the index is -1 and the start 4, which is right as
    // well.
    return chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 5, 4);
}

QString chosenFileRefusal(const QString &chosen)
{
    AppState &s = app();
    // The name is tested first, so an empty or misnamed choice gets the message about the expected
    // form and not one about a missing file.
    if (chosen.trimmed().isEmpty() || !matchesPattern(chosen, QStringLiteral("*tccd????.mdb")))
        return QStringLiteral("Cần phải chọn một file dữ liệu dạng 'TCCDxxxx.MDB (xxxx là niên độ của file dữ liệu)' !");
    if (sameFileName(chosen, s.FileTCCD))
        return QStringLiteral("File dữ liệu vừa chọn chính là file đang dùng ! (") + s.FileTCCD + QStringLiteral(").");
    if (!fileExists(chosen))
        return QStringLiteral("Không tìm thấy file dữ liệu vừa chọn! ") + kCrLf
               + QStringLiteral("Cần dùng chức năng 'Tìm file mới' để tìm file dữ liệu định dùng!");
    return QString();
}

QString checkChosenDataFile(const QString &chosen)
{
    const QString folder = folderOf(chosen);
    struct Check {
        QString path;
        const char *kind, *context;
    };
    const Check checks[] = {
        {chosen, "TC", "Sub Thay du lieu dang dung, kiem tra file Tai chinh duoc chon"},
        {referenceFileOf(chosen), "HTTK", "Sub Thay du lieu dang dung, kiem tra file HT tham khao duoc chon"},
        {folder + QStringLiteral("VTTS.MDB"), "VTTS", "Sub Thay du lieu dang dung, kiem tra file VTTS duoc chon"}};
    bool damaged = false, busy = false, readOnly = false, unwritten = false;
    for (const Check &c : checks) {
        // The states are gathered over the three files, so the message can name the most pressing
        // one and not just the first met.
        const DataFileState st = checkDataFile(c.path, QLatin1String(c.kind), QLatin1String(c.context));
        readOnly = readOnly || st == DataFileState::ReadOnly;
        damaged = damaged || st == DataFileState::Unusable;
        unwritten = unwritten || st == DataFileState::WriteFailed;
        // Assigns and tests at once. A busy file ends the loop, which spares the user a question
        // about the files after it.
        if ((busy = st == DataFileState::Busy))
            break;
    }
    // A failed check may have compacted a file and closed the databases.
    if (!allOpen())
        reopenDataSet();
    // The order of these tests decides the message when several apply: a read-only finance file
    // beside a damaged assets file is reported as read-only.
    if (busy)
        return QStringLiteral("Các file dữ liệu trong thư mục vừa chọn đang được chương trình khác sử dụng, ")
               + QStringLiteral("chưa chuyển sang dùng được. ");
    if (readOnly)
        return QStringLiteral("Các file dữ liệu trong thư mục vừa chọn chỉ đọc được, không ghi được, ")
               + QStringLiteral("chưa chuyển sang dùng được. ");
    if (damaged)
        return QStringLiteral("Một trong các file dữ liệu trong thư mục vừa chọn bị lỗi, không sử dụng được. ");
    if (unwritten)
        return QStringLiteral("Gặp lỗi khi đang ghi vào các file dữ liệu trong thư mục vừa chọn ")
               + QStringLiteral("(đĩa đầy hoặc lỗi ghi đĩa), chưa chuyển sang dùng được. ");
    return QString();
}

DataSetChoiceResult Chondulieu(const QString &chosen, const QStringList &recentFiles,
                               const std::function<void()> &login)
{
    AppState &s = app();
    s.Noidungthongbao.clear();
    QString refusal = chosenFileRefusal(chosen);
    // The chosen data set is marked from its checks through its opening: no
    // restore replaces its files meanwhile, and none runs under the checks.
    DataSetMarkHold mark;
    if (refusal.isEmpty()) {
        // The mark is held by a variable outside this block, so it lasts until the function
        // returns. A refusal here returns without a further message.
        if (!takeDataSetMark(QFileInfo(chosen).absolutePath(),
                             QStringLiteral("(Chọn 'Không' để tiếp tục dùng các file dữ liệu đang dùng.)"), &mark))
            return DataSetChoiceResult::Refused;
        refusal = checkChosenDataFile(chosen);
    }
    if (!refusal.isEmpty()) {
        Hienthongbao(refusal, QStringLiteral("ok"));
        return DataSetChoiceResult::Refused;
    }
    const QString year = yearOfDataFile(chosen);
    // The last point where the user can decline with nothing to undo: the databases are still open
    // and the paths unchanged.
    if (year != s.Niendo) {
        const QString answer = Hienthongbao(
            QStringLiteral("File dữ liệu vừa chọn có niên độ kế toán là ") + year
                + QStringLiteral(", khác với niên độ kế toán đang dùng. ")
                + QStringLiteral("Có đồng ý chuyển niên độ kế toán và mở file dữ liệu này không ?"),
            QStringLiteral("yesno"));
        if (answer.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
            return DataSetChoiceResult::Refused;
    }

    // Taken before the first path changes. The year is not in it, because Niendo is set after the
    // last possible way back.
    const Previous previous{s.FileTCCD, s.FileHTTK, s.FileVTTS, s.Thumucdulieu};
    s.DulieuTCCD.close();
    s.DulieuHTTK.close();
    s.DulieuVTTS.close();

    s.FileTCCD = chosen;
    s.Thumucdulieu = dataFolderOf(chosen.trimmed());
    s.statusText = QStringLiteral("Đang dùng file dữ liệu : ") + s.FileTCCD;
    refreshMainWindow();
    s.FileHTTK = referenceFileOf(s.FileTCCD);
    s.FileVTTS = folderOf(chosen) + QStringLiteral("VTTS.MDB");

    if (!Mofiledulieu()) {
        Hienthongbao(QStringLiteral("Có lỗi khi đang thay đổi file dữ liệu. Cần thực hiện lại việc này! "),
                     QStringLiteral("ok"));
        goBack(previous);
        return DataSetChoiceResult::WentBack;
    }

    Timbansaoluu();
    // User and rights are emptied so that what login leaves can be read as its answer; the old
    // values are kept for the way back.
    const QString previousUser = s.Tennguoidung;
    const QString previousRights = s.Quyennguoidung;
    s.Tennguoidung.clear();
    s.Quyennguoidung.clear();
    s.Noidungthongbao.clear();
    login();
    // A login that gave no rights and no reason is treated as a refusal, so the test below needs
    // to look at the message alone.
    if (s.Quyennguoidung.isEmpty() && s.Noidungthongbao.isEmpty())
        s.Noidungthongbao = QStringLiteral("Bạn không có quyền sử dụng file dữ liệu vừa chọn!");

    if (!s.Noidungthongbao.isEmpty()) {
        // "thoi" goes back without a message; any other text is shown first.
        if (s.Noidungthongbao != QLatin1String("thoi"))
            Hienthongbao(s.Noidungthongbao, QStringLiteral("ok"));
        // Restored before goBack, so the former data set is reopened under the user who had it.
        s.Tennguoidung = previousUser;
        s.Quyennguoidung = previousRights;
        goBack(previous);
        return DataSetChoiceResult::WentBack;
    }

    // The options first: the budget-item list is filtered by the unit's kind.
    Napthongtinchung();
    openReferenceSets();
    QString why;
    // A failed write of the recent list is reported but does not undo the choice: the new data set
    // is open and the user logged in.
    if (!writeRecentFilesAfterChoice(chosen, recentFiles, &why))
        Hienthongbao(QStringLiteral("Không ghi được danh sách file dữ liệu đã dùng vào file ") + sysmem2Path()
                         + QStringLiteral(" (") + why + QStringLiteral(")."),
                     QStringLiteral("ok"));
    if (year != s.Niendo) {
        s.Niendo = year;
        refreshMainWindow();
    }
    // Comes after the year is updated, so the settings are saved with the new data set's state.
    saveSysmem();
    return DataSetChoiceResult::Accepted;
}
