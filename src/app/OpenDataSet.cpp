/*
 * Opens the databases named by the paths in AppState and fills the state that depends on their
 * contents. Mofiledulieu first marks the data folder, then opens the finance file, lets Napkhoaso
 * read the lock date from it, and opens the other four before reading the print orientation.
 * Napthongtinchung is a separate step that needs the active reference database open already.
 * Results go to the shared AppState rather than to the caller, and the main window is refreshed
 * after the lock caption and the status text change.
 */
#include "app/OpenDataSet.h"

#include "app/ActivityLog.h"
#include "app/DataFileCheck.h"
#include "app/datafiles/RestoreMarker.h"
#include "common/DateText.h"
#include "platform/db/Recordset.h"
#include "platform/text/Val.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"
#include "session/DataSetPresence.h"
#include "session/Thongbao.h"

#include <QDir>
#include <QFileInfo>


namespace {

// Opens a file into a handle; on failure the handle keeps what it held.
bool openInto(Database &handle, const QString &path)
{
    // The file is opened in a temporary and swapped in only on success. The previous database then
    // sits in fresh and goes away with it on return.
    Database fresh;
    if (!fresh.open(path, Database::Mode::ReadWrite))
        return false;
    handle.swap(fresh);
    return true;
}

} // namespace

QString restoreRunningText(const QString &dataFolder, const QString &giveUp)
{
    return QStringLiteral("Các file dữ liệu trong thư mục ") + QDir::cleanPath(dataFolder)
           + QStringLiteral(" đang được khôi phục (trên máy tính này hoặc một máy tính khác), chưa mở được.")
           + QLatin1Char('\n') + QStringLiteral("Có muốn đợi việc khôi phục dữ liệu xong rồi mở các file dữ liệu này không ? ")
           + giveUp;
}

// Tries for the mark again after each "yes", so the wait lasts as long as the user keeps agreeing.
// Only a refusal by the user gives false.
bool takeDataSetMark(const QString &dataFolder, const QString &giveUp, DataSetMarkHold *hold)
{
    if (holdsDataSetAlone(dataFolder))
        return true;
    for (;;) {
        QString why;
        switch (hold ? hold->take(dataFolder, &why) : tryMarkDataSetInUse(dataFolder, &why)) {
        case DataSetMark::Marked:
            tellInterruptedRestore(dataFolder);
            return true;
        // A failed mark does not stop the opening. It is logged only when the folder exists, so a
        // missing folder leaves no log line here.
        case DataSetMark::Failed:
            // A folder that cannot be locked cannot be claimed by a restore either.
            if (QFileInfo(dataFolder).isDir())
                Ghilog(QStringLiteral("Khong danh dau duoc du lieu dang dung trong thu muc ") + dataFolder
                       + QStringLiteral(" : ") + why);
            tellInterruptedRestore(dataFolder);
            return true;
        case DataSetMark::HeldByRestore:
            // This leaves the switch, not the loop, and so leads to the question below.
            break;
        }
        const QString answer = Hienthongbao(restoreRunningText(dataFolder, giveUp), QStringLiteral("yesno"));
        // The message field is shared with other dialogs, so the answer is cleared to keep it from
        // being taken for a later one.
        app().Noidungthongbao.clear();
        if (answer.compare(QLatin1String("yes"), Qt::CaseInsensitive) != 0) {
            Ghilog(QStringLiteral("Khong mo du lieu trong thu muc ") + dataFolder
                   + QStringLiteral(" : dang khoi phuc du lieu"));
            return false;
        }
    }
}

bool Mofiledulieu()
{
    AppState &s = app();
    // Without a finance path there is no folder to mark, and the opening goes on.
    if (!s.FileTCCD.isEmpty()
        && !takeDataSetMark(QFileInfo(s.FileTCCD).absolutePath(),
                            QStringLiteral("(Chọn 'Không' để không mở các file dữ liệu này.)")))
        return false;
    bool failed = !openInto(s.DulieuTCCD, s.FileTCCD);
    // Must follow the opening of DulieuTCCD, since the lock date is read through that handle.
    Napkhoaso();
    // The call stands to the left of ||, so each file is still tried after an earlier one failed.
    // With the operands swapped, the first failure would skip the rest.
    failed = !openInto(s.DulieuHTTK, s.FileHTTK) || failed;
    failed = !openInto(s.DulieuHTTKlocal, s.FileHTTKlocal) || failed;
    failed = !openInto(s.DulieuVTTS, s.FileVTTS) || failed;
    failed = !openInto(s.DulieuHT, s.FileHT) || failed;

    s.statusText = makerLine() + QStringLiteral(" - File dữ liệu : ") + s.FileTCCD;
    Recordset rs = Recordset::fromQuery(s.DulieuHTTKlocal, QStringLiteral("SELECT * FROM thongtinchung"));
    if (rs.isOpen() && rs.recordCount() > 0) {
        rs.moveFirst();
        s.InA5ngang = rs.value(QStringLiteral("inchungtuA5ngang")).toBool();
        // The caption names the orientation the user can change to, not the current one: when
        // InA5ngang is true it offers "dọc". Without a row both fields keep their values.
        s.captionInchungtu = s.InA5ngang ? QStringLiteral("In chứng từ A5 dọc") : QStringLiteral("In chứng từ A5 ngang");
    }
    refreshMainWindow();
    return !failed;
}

void Napkhoaso(const QString &mode)
{
    AppState &s = app();
    if (mode.compare(QLatin1String("Taocaption"), Qt::CaseInsensitive) != 0) {
        // A single space stands for books that are not locked. The caption code trims it before
        // testing, so the space and an empty text count alike.
        s.Ngaykhoaso = QStringLiteral(" ");
        Database &db = s.DulieuTCCD;
        if (db.isOpen() && !Cobang(QStringLiteral("khoa"), db)) {
            // Table and first row are committed together, and only when both statements succeeded.
            Transaction t(db);
            if (db.exec(QStringLiteral("CREATE TABLE khoa (khoa VARCHAR(10) COLLATE VN DEFAULT '')"))
                && db.exec(QStringLiteral("INSERT INTO khoa (khoa) VALUES (' ')")))
                t.commit();
        } else if (db.isOpen()) {
            Recordset rs = Recordset::fromQuery(db, QStringLiteral("SELECT * FROM khoa"));
            if (rs.isOpen() && rs.recordCount() > 0) {
                rs.moveFirst();
                const QString stored = rs.value(QStringLiteral("khoa")).toString();
                // A stored text for which Ngayhople gives nothing is treated as no lock.
                s.Ngaykhoaso = !Ngayhople(stored).isEmpty() ? stored : QStringLiteral(" ");
            }
        }
    }
    s.captionKhoaso = s.Ngaykhoaso.trimmed().isEmpty()
                          ? QStringLiteral("Khoá sổ kế toán")
                          : QStringLiteral("Mở lại sổ kế toán (Đã khoá ngày ") + s.Ngaykhoaso + QLatin1Char(')');
    refreshMainWindow();
}

bool rateInRange(const QString &text)
{
    // Both ends count as valid: 100 passes, 100.5 and -1 do not.
    const double v = Val(text);
    return v >= 0.0 && v <= 100.0;
}

// Each ? stands for one character, in the place of an accented letter. The first pattern also
// needs a space after the word, the second does not.
bool isEnterpriseOrAdminUnit(const QString &loaidonvi)
{
    return matchesPattern(loaidonvi, QStringLiteral("Doanh nghi?p *"))
           || matchesPattern(loaidonvi, QStringLiteral("C? s? HCSN*"));
}

void Napthongtinchung()
{
    AppState &s = app();
    // Set before the early return, so accounts count as used when the table cannot be read or is
    // empty. The other options then keep their earlier values.
    s.Dungtaikhoan = true;
    Recordset rs = Recordset::fromQuery(s.DulieuHTTK, QStringLiteral("SELECT * FROM thongtinchung"));
    if (!rs.isOpen() || rs.recordCount() == 0)
        return;
    rs.moveFirst();
    // Both readers leave the target alone when the column is Null, so the value already in the
    // state acts as the default.
    auto readBool = [&rs](const char *column, bool &target) {
        const QVariant v = rs.value(QString::fromLatin1(column));
        if (!v.isNull())
            target = v.toBool();
    };
    auto readText = [&rs](const char *column, QString &target) {
        const QVariant v = rs.value(QString::fromLatin1(column));
        if (!v.isNull())
            target = v.toString();
    };
    readBool("codungtaikhoan", s.Dungtaikhoan);
    readBool("LadonviSNCT", s.DonviSNCT);
    readBool("Ladonvichung", s.Donvichung);
    // A missing column and a Null one differ: without the column the unit counts as an enterprise
    // or administrative unit, while Null changes nothing. capdutoan below follows the same scheme,
    // with false for the missing column.
    if (!rs.hasField(QStringLiteral("loaidonvi"))) {
        s.DonviDNHCSN = true;
    } else if (const QVariant v = rs.value(QStringLiteral("loaidonvi")); !v.isNull()) {
        s.DonviDNHCSN = isEnterpriseOrAdminUnit(v.toString());
    }
    readText("NguonKPmacdinh", s.Nguonmacdinh);
    readBool("DungnhieunguonKP", s.Nhieunguon);
    if (!rs.hasField(QStringLiteral("capdutoan"))) {
        s.Nhapngayct = false;
    } else if (const QVariant v = rs.value(QStringLiteral("capdutoan")); !v.isNull()) {
        // Only the text "ConhapngayCT=0" turns the option off; other text that is not Null turns
        // it on.
        s.Nhapngayct = !matchesPattern(v.toString(), QStringLiteral("ConhapngayCT=0"));
    }
    readBool("inphieutonghop", s.Intonghop);
    readBool("inphieuUNC", s.InUNC);
    s.InPIN = false;

    s.Tylemuc22 = QStringLiteral("0");
    s.Tylemuc23 = QStringLiteral("0");
    // This column carries two rates split at the first dash. "20-3" gives Tylemuc22 "20" and
    // Tylemuc23 "3"; "20" alone has no dash and leaves both at "0".
    const QString rates = rs.value(QStringLiteral("Chucdanhthutruong")).toString();
    const int dash = int(rates.indexOf(QLatin1Char('-')));
    if (dash >= 0) {
        s.Tylemuc22 = rates.left(dash).trimmed();
        s.Tylemuc23 = rates.mid(dash + 1).trimmed();
    }
    // Each rate is checked by itself: "120-3" ends as "0" and "3".
    if (!rateInRange(s.Tylemuc22))
        s.Tylemuc22 = QStringLiteral("0");
    if (!rateInRange(s.Tylemuc23))
        s.Tylemuc23 = QStringLiteral("0");
}
