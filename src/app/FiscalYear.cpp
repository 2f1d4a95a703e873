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

enum class Outcome { None, AskAgain, Refused, TemplateMissing, WriteFailed, SetAside, Switch };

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

// Makes the missing files of the new year; the outcome is Switch unless a
// template is missing or the data set lies on a removable medium.
Outcome createYearFiles(const YearFiles &y, const SavedYear &saved, bool driveTest, QString &message)
{
    AppState &s = app();
    if (driveTest) {
        const QString drive = Loaiodia(saved.fileTCCD);
        if (drive == QLatin1String("Floppy USB") || drive == QLatin1String("CDROM")) {
            message = QStringLiteral("Không lập niên độ kế toán mới cho file dữ liệu đang dùng trên USB!");
            return Outcome::Refused;
        }
    }
    Outcome outcome = Outcome::Switch;
    // The files this call made, removed again when one of them failed to be written.
    QStringList made;
    bool written = true;
    if (!fileExists(y.finance)) {
        if (KiemtraMDB(s.FileTCCDgoc, QStringLiteral("TC"), QStringLiteral("Sub Thay nien do KT, kiem tra DB goc"))) {
            written = copyOver(s.FileTCCDgoc, y.finance);
            made << y.finance;
        } else {
            message = templateBrokenMessage(s.FileTCCDgoc);
            outcome = Outcome::TemplateMissing;
        }
    }
    if (written && !fileExists(y.reference)) {
        const QString referenceTemplate = s.Thumucchuongtrinh + QStringLiteral("/data/HTTKgoc.MDB");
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
        for (const QString &path : made)
            QFile::remove(path);
        Ghilog(QStringLiteral("Khong tao duoc file du lieu nien do ") + y.year
               + QStringLiteral(" -  Sub thay nien do ke toan, copy file nien do moi"));
        message = QStringLiteral("Không tạo được các file dữ liệu của niên độ ") + y.year
                  + QStringLiteral(" (đĩa đầy hoặc lỗi ghi đĩa). Niên độ kế toán không thay đổi.");
        return Outcome::WriteFailed;
    }
    if (outcome == Outcome::Switch) {
        const QString target = Laythumucbackup(saved.fileTCCD);
        if (!target.isEmpty())
            s.Dsthumucbackup = backupMapAppendYear(s.Dsthumucbackup, y.finance, target, saved.niendo, y.year);
        s.Noidungthongbao = target;
    }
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

// A damaged file of the year and the log contexts of its copy and deletion.
struct DamagedFile {
    QString path, copyContext, deleteContext, kept;
};

// Keeps each damaged file under its path + "ddmmyyyy" (never over an earlier
// one), then deletes them. When a copy cannot be written, the copies made are
// removed and every file stays as it was.
bool setAside(QList<DamagedFile> &files)
{
    for (int i = 0; i < files.size(); ++i) {
        DamagedFile &f = files[i];
        f.kept = datedCopyName(f.path, QStringLiteral("ddMMyyyy"));
        if (!Copyxoafile(f.path, f.kept, QStringLiteral("copy"), f.copyContext)) {
            for (int j = 0; j < i; ++j)
                QFile::remove(files[j].kept);
            return false;
        }
    }
    bool deleted = true;
    for (const DamagedFile &f : files)
        deleted = Copyxoafile(f.path, QString(), QStringLiteral("xoa"), f.deleteContext) && deleted;
    return deleted;
}

// Step of the damaged files of a local data set: the files that fail again are
// set aside. The message names them; None when both passed this time.
Outcome setAsideDamaged(const YearFiles &y, QString &message)
{
    const DataFileState finance = checkDataFile(y.finance, QStringLiteral("TC"),
                                                QStringLiteral("Sub Thay nien do KT, kiem tra DB tai chinh nien do moi"));
    const DataFileState reference = checkDataFile(
        y.reference, QStringLiteral("HTTK"), QStringLiteral("Sub Thay nien do KT, kiem tra HT tham khao nien do moi"));
    if (const QString why = notDamagedRefusal(y.year, finance, reference); !why.isEmpty()) {
        message = why;
        return Outcome::Refused;
    }
    const bool financeOk = finance == DataFileState::Usable;
    const bool referenceOk = reference == DataFileState::Usable;
    if (financeOk && referenceOk)
        return Outcome::None;
    QList<DamagedFile> files;
    if (!financeOk) {
        files.append({y.finance,
                      QStringLiteral("Sub thay nien do ke toan, copy file TC nien do moi bi hong sang file luu"),
                      QStringLiteral("Sub thay nien do ke toan, xoa file Tai chinh nien do moi bi hong"),
                      {}});
        message = QStringLiteral("File TCCD") + y.year + QStringLiteral(".MDB");
    }
    if (!referenceOk) {
        files.append({y.reference,
                      QStringLiteral("Sub thay nien do ke toan, copy file HT nien do moi bi hong sang file luu"),
                      QStringLiteral("Sub thay nien do ke toan, xoa file HT tham khao nien do moi bi hong"),
                      {}});
        message += message.isEmpty() ? QStringLiteral("File HTTK") + y.year + QStringLiteral(".MDB")
                                      : QStringLiteral(" và file HTTK") + y.year + QStringLiteral(".MDB");
    }
    // A damaged file that could not be kept stays where it is: the year is not switched.
    if (!setAside(files)) {
        message = writeFailedRefusal(y.year);
        return Outcome::WriteFailed;
    }
    message += QStringLiteral(" đã bị lỗi và đã được đổi tên và lưu trong thư mục Data.")
               + QStringLiteral(" Dùng chức năng khôi phục dữ liệu để khôi phục lại dữ liệu kế toán và các bảng tham khảo.");
    return Outcome::SetAside;
}

void restoreSaved(const SavedYear &saved)
{
    AppState &s = app();
    s.FileTCCD = saved.fileTCCD;
    s.FileHTTK = saved.fileHTTK;
    s.FileTCCDlocal = saved.fileTCCDlocal;
    s.FileHTTKlocal = saved.fileHTTKlocal;
    s.Niendo = saved.niendo;
}

// Shows the year in the main window and opens the databases; after a failure
// goes back to the saved year once, and ends the program when that fails too.
void reopenYear(const SavedYear &saved, bool returning)
{
    AppState &s = app();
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
            return;
        }
        restoreSaved(saved);
        returning = true;
    }
    saveSysmem();
}

} // namespace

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
    return QDate::currentDate().toString(QStringLiteral("dd/MM/")) + year;
}

QString lockDateFromText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral(" ");
    QString date = text;
    return Ktrangay(date, QString(), QString(), QString(), -1);
}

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
        if (finance == DataFileState::Usable && reference == DataFileState::Usable) {
            outcome = Outcome::Switch;
        } else if (!notDamaged.isEmpty()) {
            message = notDamaged;
            outcome = Outcome::Refused;
        } else if (!fileExists(y.finance) || !fileExists(y.reference)) {
            outcome = createYearFiles(y, saved, true, message);
        } else if (!sameFileName(s.FileTCCD, s.FileTCCDlocal)) {
            message = QStringLiteral("Không chuyển được niên độ kế toán vì dữ liệu trên mạng bị lỗi. ")
                      + QStringLiteral("Cần trực tiếp chuyển niên độ kế toán trên máy chủ trước!");
            outcome = Outcome::Refused;
        } else {
            s.Noidungthongbao.clear();
            outcome = setAsideDamaged(y, message);
        }
    }

    if (!message.isEmpty() && outcome != Outcome::Switch)
        Hienthongbao(message, QStringLiteral("ok"));
    if (outcome == Outcome::SetAside) {
        QString again;
        outcome = createYearFiles(y, saved, false, again);
        if (!again.isEmpty() && outcome != Outcome::Switch)
            Hienthongbao(again, QStringLiteral("ok"));
    }

    switch (outcome) {
    case Outcome::AskAgain:
        return FiscalYearResult::AskAgain;
    case Outcome::Refused:
    case Outcome::TemplateMissing:
    case Outcome::WriteFailed:
        reopenYear(saved, true);
        break;
    case Outcome::None:
    case Outcome::SetAside:
        reopenYear(saved, false);
        break;
    case Outcome::Switch: {
        s.Niendo = yearText;
        s.FileTCCD = y.finance;
        s.FileHTTK = y.reference;
        const QString localData = s.Thumucchuongtrinh + QStringLiteral("/data");
        if (y.finance.startsWith(localData, Qt::CaseInsensitive))
            s.FileTCCDlocal = localData + QStringLiteral("/TCCD") + yearText + QStringLiteral(".MDB");
        if (y.reference.startsWith(localData, Qt::CaseInsensitive))
            s.FileHTTKlocal = localData + QStringLiteral("/HT") + yearText + QStringLiteral(".MDB");
        reopenYear(saved, false);
        break;
    }
    }
    return FiscalYearResult::Finished;
}
