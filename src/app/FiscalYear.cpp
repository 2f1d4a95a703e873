/*
 * Moves the program from one fiscal year to another and works out the dates offered for locking
 * the books. Thaydoiniendo saves the active paths, takes the data set's mark, checks both files of
 * the year and reduces the findings to an Outcome. Damaged files are set aside first, missing ones
 * are then made, and only the Switch outcome puts the new paths into AppState. Every outcome but
 * AskAgain ends in reopenYear, which opens the databases, falls back to the saved year on failure
 * and records the year that opened. The state must therefore be saved before anything in it
 * changes.
 */
#include "app/FiscalYear.h"

#include "app/ActivityLog.h"
#include "app/BackupCopies.h"
#include "app/DataFileCheck.h"
#include "app/DataFileRepair.h"
#include "app/DataSetFiles.h"
#include "app/OpenDataSet.h"
#include "app/SettingsFiles.h"
#include "common/DateText.h"
#include "session/AppState.h"
#include "session/DataSetPresence.h"
#include "session/Thongbao.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// What the checks have decided so far. Create is an intermediate step that createYearFiles turns
// into Switch, TemplateMissing or WriteFailed. Only Switch changes the active year, and only
// AskAgain returns without reopening the databases.
enum class Outcome { None, AskAgain, Refused, TemplateMissing, WriteFailed, Create, Switch };

// The five AppState fields that a switch overwrites, copied before the first change so that
// restoreSaved can put them back together.
struct SavedYear {
    QString fileTCCD, fileHTTK, fileTCCDlocal, fileHTTKlocal, niendo;
};

struct YearFiles {
    QString year, finance, reference;
};

QString templateBrokenMessage(const QString &path)
{
    return QStringLiteral("File dữ liệu gốc ") + path + QStringLiteral(" bị hỏng. Cần copy file này từ ")
           + QStringLiteral("đĩa gốc mới có thể tạo niên độ kế toán mới được!");
}

// Judged by the drive type of the path given; the caller passes the active finance file, not the
// one to be made.
bool onRemovableDrive(const QString &path)
{
    const QString drive = Loaiodia(path);
    return drive == QLatin1String("Floppy USB") || drive == QLatin1String("CDROM");
}

// Makes the missing files of the new year; the outcome is Switch unless a
// template is missing or a file could not be written. made receives the
// files made; when the outcome is not Switch none of them is left.
Outcome createYearFiles(const YearFiles &y, const SavedYear &saved, QString &message, QStringList &made)
{
    AppState &s = app();
    Outcome outcome = Outcome::Switch;
    // Kept apart from outcome because a failed write and a missing template are told differently.
    // If both happen, the write failure is reported, since it is looked at last.
    bool written = true;
    if (!fileExists(y.finance)) {
        // The template is checked before it is copied, so a broken one does not become the new
        // year's finance file.
        if (KiemtraMDB(s.FileTCCDgoc, QStringLiteral("TC"), QStringLiteral("Sub Thay nien do KT, kiem tra DB goc"))) {
            written = copyOver(s.FileTCCDgoc, y.finance);
            // Listed even when the copy failed, so that the cleanup below also removes whatever a
            // failed attempt left.
            made << y.finance;
        } else {
            message = templateBrokenMessage(s.FileTCCDgoc);
            outcome = Outcome::TemplateMissing;
        }
    }
    // After a failed finance copy the reference file is not tried. A missing finance template does
    // not stop it, but the file made here is then removed again below.
    if (written && !fileExists(y.reference)) {
        const QString referenceTemplate = s.Thumucchuongtrinh + QStringLiteral("/data/HTTKgoc.MDB");
        // A later year takes over the active year's reference tables, while an earlier one starts
        // from the template. From 2024, a new 2025 copies the reference file of 2024, but a new
        // 2023 is made from HTTKgoc.MDB.
        if (saved.niendo.toInt() < y.year.toInt()) {
            written = Copyxoafile(saved.fileHTTK, y.reference, QStringLiteral("copy"),
                                  QStringLiteral("Sub thay nien do ke toan, copy file HT tham khao sang nien do moi"));
            made << y.reference;
        } else if (fileExists(referenceTemplate)) {
            written = copyOver(referenceTemplate, y.reference);
            made << y.reference;
        } else {
            message = templateBrokenMessage(referenceTemplate);
            outcome = Outcome::TemplateMissing;
        }
    }
    if (!written) {
        Ghilog(QStringLiteral("Khong tao duoc file du lieu nien do ") + y.year
               + QStringLiteral(" -  Sub thay nien do ke toan, copy file nien do moi"));
        message = QStringLiteral("Không tạo được các file dữ liệu của niên độ ") + y.year
                  + QStringLiteral(" (đĩa đầy hoặc lỗi ghi đĩa). Niên độ kế toán không thay đổi.");
        outcome = Outcome::WriteFailed;
    }
    // A year that is not switched to keeps no file made for it.
    if (outcome != Outcome::Switch) {
        // Only files made in this call are deleted. A file of the year that was there before is
        // not in the list and stays.
        for (const QString &path : std::as_const(made))
            QFile::remove(path);
        made.clear();
        return outcome;
    }
    // The new year inherits the backup folder of the year being left. Without one, the backup map
    // stays as it is.
    const QString target = Laythumucbackup(saved.fileTCCD);
    if (!target.isEmpty())
        s.Dsthumucbackup = backupMapAppendYear(s.Dsthumucbackup, y.finance, target, saved.niendo, y.year);
    s.Noidungthongbao = target;
    return outcome;
}

QString writeFailedRefusal(const QString &year)
{
    return QStringLiteral("Gặp lỗi khi đang ghi vào file dữ liệu của niên độ ") + year
           + QStringLiteral(" (đĩa đầy hoặc lỗi ghi đĩa). Chưa chuyển niên độ kế toán.");
}

// The refusal when a file of the year is only busy, read-only or failed to be
// written: such a file is never set aside. "" when neither is.
QString notDamagedRefusal(const QString &year, DataFileState finance, DataFileState reference)
{
    // The order sets which reason is told when the two files differ: busy first, then read-only,
    // then a failed write. If finance is read-only and reference is busy, the user hears that the
    // files are in use.
    if (finance == DataFileState::Busy || reference == DataFileState::Busy)
        return QStringLiteral("File dữ liệu của niên độ ") + year
               + QStringLiteral(" đang được chương trình khác sử dụng. Chưa chuyển niên độ kế toán.");
    if (finance == DataFileState::ReadOnly || reference == DataFileState::ReadOnly)
        return QStringLiteral("File dữ liệu của niên độ ") + year
               + QStringLiteral(" chỉ đọc được, không ghi được. Chưa chuyển niên độ kế toán.");
    if (finance == DataFileState::WriteFailed || reference == DataFileState::WriteFailed)
        return writeFailedRefusal(year);
    return {};
}

// "File TCCDyyyy.MDB", "File HTTKyyyy.MDB" or both, as the set-aside message names them.
QString namedYearFiles(const YearFiles &y, bool finance, bool reference)
{
    QString named;
    if (finance)
        named = QStringLiteral("File TCCD") + y.year + QStringLiteral(".MDB");
    // The second name continues the sentence when the first is there and starts it with a capital
    // when it stands alone. With neither flag the text is empty.
    if (reference)
        named += named.isEmpty() ? QStringLiteral("File HTTK") + y.year + QStringLiteral(".MDB")
                                 : QStringLiteral(" và file HTTK") + y.year + QStringLiteral(".MDB");
    return named;
}

QString setAsideMessage(const QString &named)
{
    return named + QStringLiteral(" đã bị lỗi và đã được đổi tên và lưu trong thư mục Data.")
           + QStringLiteral(" Dùng chức năng khôi phục dữ liệu để khôi phục lại dữ liệu kế toán và các bảng tham khảo.");
}

// Step of the damaged files of a local data set: each file of the year that
// is there and fails again is set aside, whatever state the other is in (a
// missing file is made afterwards). The message names the files set aside;
// Create once they are, None when those there passed this time.
Outcome setAsideDamaged(const YearFiles &y, QString &message)
{
    // A missing file counts as usable here, so that it is not put on the list of files to set
    // aside. The caller knows about it from its own test and has it made.
    const auto recheck = [](const QString &path, const char *kind, const char *context) {
        return fileExists(path) ? checkDataFile(path, QLatin1String(kind), QLatin1String(context))
                                : DataFileState::Usable;
    };
    const DataFileState finance =
        recheck(y.finance, "TC", "Sub Thay nien do KT, kiem tra DB tai chinh nien do moi");
    const DataFileState reference =
        recheck(y.reference, "HTTK", "Sub Thay nien do KT, kiem tra HT tham khao nien do moi");
    // Asked before any file is touched. A file that became busy since the caller's check stops the
    // step for both files.
    if (const QString why = notDamagedRefusal(y.year, finance, reference); !why.isEmpty()) {
        message = why;
        return Outcome::Refused;
    }
    QList<SetAsideFile> files;
    if (finance != DataFileState::Usable)
        files.append({y.finance,
                      QStringLiteral("Sub thay nien do ke toan, copy file TC nien do moi bi hong sang file luu"),
                      QStringLiteral("Sub thay nien do ke toan, xoa file Tai chinh nien do moi bi hong")});
    if (reference != DataFileState::Usable)
        files.append({y.reference,
                      QStringLiteral("Sub thay nien do ke toan, copy file HT nien do moi bi hong sang file luu"),
                      QStringLiteral("Sub thay nien do ke toan, xoa file HT tham khao nien do moi bi hong")});
    // Both files passed the second check or are missing, so there is nothing to rename and no
    // message.
    if (files.isEmpty())
        return Outcome::None;
    // The files go in as one list, finance first, and the deleted flag of each entry tells
    // afterwards how far the work came.
    switch (setAsideFiles(files, QStringLiteral("ddMMyyyy"))) {
    case SetAsideResult::Done:
        message = setAsideMessage(
            namedYearFiles(y, finance != DataFileState::Usable, reference != DataFileState::Usable));
        return Outcome::Create;
    case SetAsideResult::CopyFailed:
        // A damaged file that could not be kept stays where it is.
        message = writeFailedRefusal(y.year);
        return Outcome::WriteFailed;
    case SetAsideResult::DeleteFailed:
        break;
    }
    // A file kept and deleted before the one that could not be deleted is told as set aside.
    bool financeGone = false, referenceGone = false;
    QString stays;
    for (const SetAsideFile &f : std::as_const(files)) {
        (f.path == y.finance ? financeGone : referenceGone) = f.deleted;
        if (!f.deleted && stays.isEmpty())
            stays = f.path;
    }
    message = QStringLiteral("Không xoá được file dữ liệu bị lỗi ") + stays
              + QStringLiteral(". Chưa chuyển niên độ kế toán.");
    // If the finance file is gone and the reference file could not be deleted, the message first
    // names the finance file as set aside, then on a new line the path that stays. The outcome is
    // still a refusal, so nothing is made in place of the deleted file.
    if (financeGone || referenceGone)
        message = setAsideMessage(namedYearFiles(y, financeGone, referenceGone)) + QLatin1Char('\n') + message;
    return Outcome::Refused;
}

// Changes only the state. The databases have to be reopened afterwards for the saved paths to take
// effect, which reopenYear does in its next pass.
void restoreSaved(const SavedYear &saved)
{
    AppState &s = app();
    s.FileTCCD = saved.fileTCCD;
    s.FileHTTK = saved.fileHTTK;
    s.FileTCCDlocal = saved.fileTCCDlocal;
    s.FileHTTKlocal = saved.fileHTTKlocal;
    s.Niendo = saved.niendo;
}

// AsAsked means the paths in the state on entry opened, which may already be those of the old
// year. Returned means they failed and the saved year opened instead. Ended means the end of the
// program has been requested.
enum class Reopened { AsAsked, Returned, Ended };

// Shows the year in the main window and opens the databases; after a failure
// goes back to the saved year once, and ends the program when that fails too.
Reopened reopenYear(const SavedYear &saved, bool returning)
{
    AppState &s = app();
    Reopened reopened = Reopened::AsAsked;
    // Runs at most twice. The first failure restores the saved year and sets returning, so a
    // second failure leaves through the branch that ends the program. A caller whose state is
    // already the saved year passes returning as true and gets a single attempt.
    for (;;) {
        s.statusText = QStringLiteral("Đang dùng file dữ liệu : ") + s.FileTCCD;
        refreshMainWindow();
        if (reopenDataSet()) {
            Napkhoaso();
            break;
        }
        if (returning) {
            Hienthongbao(QStringLiteral("Gặp lỗi khi đang quay lại niên độ kế toán cũ. Phải chạy lại chương trình!"),
                         QStringLiteral("ok"));
            requestProgramEnd(0);
            return Reopened::Ended;
        }
        restoreSaved(saved);
        returning = true;
        reopened = Reopened::Returned;
    }
    // Reached only after a successful opening, so sysmem records the year that is really open and
    // not one that failed.
    saveSysmem();
    return reopened;
}

// Removes data files made for a year that did not open, with whatever the
// attempt to open them left beside them.
void removeMadeFiles(const QStringList &made)
{
    for (const QString &path : made)
        for (const QString &suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path + suffix);
}

} // namespace

// The pattern takes any four characters after "tccd", not just digits, and ignores letter case. On
// a system that tells case apart, tccd2024.mdb and TCCD2024.MDB can lie side by side, hence the
// test for duplicates. The sort compares text, which for four-digit years is also the order of the
// numbers.
QStringList fiscalYearsInFolder(const QString &folder)
{
    static const QRegularExpression finance(QStringLiteral("^tccd(.{4})\\.mdb$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList years;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        const auto m = finance.match(name);
        if (m.hasMatch() && !years.contains(m.captured(1)))
            years << m.captured(1);
    }
    std::sort(years.begin(), years.end(), std::greater<QString>());
    return years;
}

// The pattern comes first, so toInt sees four plain digits. With the computer's clock in 2025, the
// years 2010 to 2040 pass and 2009 is refused.
bool fiscalYearAcceptable(const QString &text)
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(text).hasMatch())
        return false;
    const int year = text.toInt();
    return year >= 1980 && year <= 2100 && qAbs(year - QDate::currentDate().year()) <= 15;
}

QStringList lockDateChoices(const QString &year)
{
    // An empty answer from Ngayhople for 29 February means the year has no such day: 2024 gets
    // 29/02/2024, while 2023 gets 28/02/2023.
    const QString february = Ngayhople(QStringLiteral("29/02/") + year).isEmpty() ? QStringLiteral("28/02")
                                                                                   : QStringLiteral("29/02");
    QStringList days{QStringLiteral("31/01"), february, QStringLiteral("31/03"), QStringLiteral("30/04"),
                     QStringLiteral("31/05"), QStringLiteral("30/06"), QStringLiteral("31/07"),
                     QStringLiteral("31/08"), QStringLiteral("30/09"), QStringLiteral("31/10"),
                     QStringLiteral("30/11"), QStringLiteral("31/12")};
    for (QString &d : days)
        d += QLatin1Char('/') + year;
    return days;
}

QString lockDateDefault(const QString &year)
{
    // On 15 March of any year, fiscal year 2024 gives 15/03/2024.
    return QDate::currentDate().toString(QStringLiteral("dd/MM/")) + year;
}

QString lockDateFromText(const QString &text)
{
    // The single space keeps a deliberately empty date apart from "", which stands for a text that
    // is no date. Callers must not trim the result before testing it.
    if (text.trimmed().isEmpty())
        return QStringLiteral(" ");
    QString date = text;
    return Ktrangay(date, QString(), QString(), QString(), -1);
}

// Goes through the checks from cheap to costly and returns early while nothing has been changed.
// From the mark onwards, every path ends with the databases reopened, whether the year changed or
// not.
FiscalYearResult Thaydoiniendo(const QString &yearText)
{
    AppState &s = app();
    if (yearText == s.Niendo)
        return FiscalYearResult::Unchanged;
    const SavedYear saved{s.FileTCCD, s.FileHTTK, s.FileTCCDlocal, s.FileHTTKlocal, s.Niendo};
    s.Noidungthongbao.clear();

    QString message;
    Outcome outcome = Outcome::None;
    YearFiles y{yearText, {}, {}};
    // The year's files are checked, made and set aside under the data set's
    // mark, held through the reopening.
    DataSetMarkHold mark;
    if (!fiscalYearAcceptable(yearText)) {
        message = QStringLiteral("Phải nhập niên độ kế toán có nghĩa !");
        outcome = Outcome::AskAgain;
    } else {
        // The mark is taken before the files are looked at, so that their state cannot change
        // under a restore between check and use. Giving up the wait leaves the active year alone.
        if (!takeDataSetMark(s.Thumucdulieu, QStringLiteral("(Chọn 'Không' để không chuyển niên độ kế toán.)"),
                             &mark))
            return FiscalYearResult::Unchanged;
        y.finance = s.Thumucdulieu + QStringLiteral("/TCCD") + yearText + QStringLiteral(".MDB");
        y.reference = s.Thumucdulieu + QStringLiteral("/HT") + yearText + QStringLiteral(".MDB");
        const DataFileState finance = checkDataFile(
            y.finance, QStringLiteral("TC"), QStringLiteral("Sub Thay nien do KT, kiem tra file tai chinh nien do moi"));
        const DataFileState reference =
            checkDataFile(y.reference, QStringLiteral("HTTK"),
                          QStringLiteral("Sub Thay nien do KT, kiem tra file HT tham khao nien do moi"));
        const QString notDamaged = notDamagedRefusal(yearText, finance, reference);
        // Recorded now because setting files aside changes what exists. It is needed again below,
        // when the second check finds nothing damaged.
        const bool missing = !fileExists(y.finance) || !fileExists(y.reference);
        // A file that is there and fails is damaged, whatever the other one is.
        const bool damaged = (finance == DataFileState::Unusable && fileExists(y.finance))
                             || (reference == DataFileState::Unusable && fileExists(y.reference));
        // The order of these branches matters. Busy, read-only and failed writes are sorted out
        // before damage, so such files do not reach setAsideDamaged, and the removable drive is
        // refused before anything would be made on it.
        if (finance == DataFileState::Usable && reference == DataFileState::Usable) {
            outcome = Outcome::Switch;
        } else if (!notDamaged.isEmpty()) {
            message = notDamaged;
            outcome = Outcome::Refused;
        } else if (missing && onRemovableDrive(saved.fileTCCD)) {
            message = QStringLiteral("Không lập niên độ kế toán mới cho file dữ liệu đang dùng trên USB!");
            outcome = Outcome::Refused;
        } else if (damaged && !sameFileName(s.FileTCCD, s.FileTCCDlocal)) {
            message = QStringLiteral("Không chuyển được niên độ kế toán vì dữ liệu trên mạng bị lỗi. ")
                      + QStringLiteral("Cần trực tiếp chuyển niên độ kế toán trên máy chủ trước!");
            outcome = Outcome::Refused;
        } else if (damaged) {
            s.Noidungthongbao.clear();
            outcome = setAsideDamaged(y, message);
            // The file that looked damaged passed the second check, but the other one is still
            // missing and has to be made.
            if (outcome == Outcome::None && missing)
                outcome = Outcome::Create;
        } else {
            outcome = Outcome::Create;
        }
    }

    // Also shown when the outcome is Create, so the user learns which files were set aside before
    // new ones are made.
    if (!message.isEmpty() && outcome != Outcome::Switch)
        Hienthongbao(message, QStringLiteral("ok"));
    QStringList made;
    if (outcome == Outcome::Create) {
        QString again;
        outcome = createYearFiles(y, saved, again, made);
        if (!again.isEmpty() && outcome != Outcome::Switch)
            Hienthongbao(again, QStringLiteral("ok"));
    }

    switch (outcome) {
    case Outcome::AskAgain:
        return FiscalYearResult::AskAgain;
    case Outcome::Refused:
    case Outcome::TemplateMissing:
    case Outcome::WriteFailed:
        // The state still holds the old year here, so there is no other year to fall back to and
        // returning is true.
        reopenYear(saved, true);
        break;
    case Outcome::None:
    case Outcome::Create:
        reopenYear(saved, false);
        break;
    case Outcome::Switch: {
        s.Niendo = yearText;
        s.FileTCCD = y.finance;
        s.FileHTTK = y.reference;
        const QString localData = s.Thumucchuongtrinh + QStringLiteral("/data");
        // The local paths follow only when the new file lies in the program's own data folder. For
        // a data set elsewhere they keep their values, and the test for a local data set above
        // relies on that difference.
        if (y.finance.startsWith(localData, Qt::CaseInsensitive))
            s.FileTCCDlocal = localData + QStringLiteral("/TCCD") + yearText + QStringLiteral(".MDB");
        if (y.reference.startsWith(localData, Qt::CaseInsensitive))
            s.FileHTTKlocal = localData + QStringLiteral("/HT") + yearText + QStringLiteral(".MDB");
        // A year that does not open keeps none of the files made for it, and says so.
        if (reopenYear(saved, false) == Reopened::Returned) {
            // The list is empty when both files existed before, so a year that was already there
            // loses nothing. By now reopenYear has the saved year open again, and the files
            // removed are not in use.
            removeMadeFiles(made);
            Hienthongbao(QStringLiteral("Gặp lỗi khi đang mở các file dữ liệu của niên độ ") + yearText
                             + QStringLiteral(". Chưa chuyển niên độ kế toán."),
                         QStringLiteral("ok"));
        }
        break;
    }
    }
    return FiscalYearResult::Finished;
}
