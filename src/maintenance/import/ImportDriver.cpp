#include "maintenance/import/ImportDriver.h"

#include "app/DataFileCheck.h"
#include "app/DataFileRepair.h"
#include "app/DataSetFiles.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/ImportSteps.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName().toLower();
}

void ok(const QString &text)
{
    Hienthongbao(text, QStringLiteral("ok"));
}

bool holdsVouchers(const QString &target, bool *opened)
{
    AppState &s = app();
    *opened = true;
    if (samePath(target, s.FileTCCD) && s.DulieuTCCD.isOpen())
        return s.DulieuTCCD.scalar(QStringLiteral("SELECT 1 FROM chungtu LIMIT 1")).isValid();
    Database db;
    if (!db.open(target, Database::Mode::ReadOnly)) {
        *opened = false;
        return false;
    }
    return db.scalar(QStringLiteral("SELECT 1 FROM chungtu LIMIT 1")).isValid();
}

// A failure of a silent step, remembered for the closing message.
void note(QStringList &failures, const StepOutcome &o, const QString &where = QString())
{
    if (!o.failure.isEmpty())
        failures << (where.isEmpty() ? o.failure : where + QStringLiteral(": ") + o.failure);
}

QString withFailures(const QString &text, const QStringList &failures)
{
    if (failures.isEmpty())
        return text;
    return text + QStringLiteral("\n\nCác phần sau không nhập được, dữ liệu của chúng được giữ nguyên như trước:\n")
           + failures.join(QLatin1Char('\n'));
}

// False when a template fails its check: nothing changed, the databases still open.
bool multiYearImport(const QString &folder, const QStringList &years, const ImportUi &ui)
{
    AppState &s = app();
    QString why;
    if (!dataFileReadable(templatePath(QStringLiteral("TC")), QStringLiteral("TC"), &why)
        || !dataFileReadable(templatePath(QStringLiteral("HTTK")), QStringLiteral("HTTK"), &why)) {
        ok(QStringLiteral("Một trong 2 file gốc của chương trình (TCCDgoc.MDB,HTTKgoc.MDB)")
           + QStringLiteral(" đã bị lỗi. Cần copy các file này từ đĩa gốc vào thư mục : ") + QStringLiteral("\r\n")
           + s.Thumucchuongtrinh + QStringLiteral("/data") + QStringLiteral("\r\n")
           + QStringLiteral("mới có thể nhập tất cả dữ liệu có trong thư mục vừa chọn!"));
        return false;
    }
    int done = 0;
    QStringList failures;
    const QString assets = findInFolder(folder, QStringLiteral("VTTS.MDB"));
    if (!assets.isEmpty())
        note(failures, NhapdulieuTSCD(assets, s.FileVTTS, 0, done), QStringLiteral("VTTS.MDB"));
    closeDataSet();
    const QString title = QStringLiteral("Đang nhập dữ liệu của các năm...");
    for (const QString &year : years) {
        if (ui.showProgress)
            ui.showProgress(title + QStringLiteral("\r\n\r\nNăm ") + year);
        const QString finance = s.Thumucdulieu + QStringLiteral("/TCCD") + year + QStringLiteral(".MDB");
        const QString reference = s.Thumucdulieu + QStringLiteral("/HT") + year + QStringLiteral(".MDB");
        if ((!fileExists(finance) && !copyOver(templatePath(QStringLiteral("TC")), finance))
            || (!fileExists(reference) && !copyOver(templatePath(QStringLiteral("HTTK")), reference))) {
            failures << QStringLiteral("Năm ") + year + QStringLiteral(": không tạo được file dữ liệu của năm từ file gốc");
            continue;
        }
        const QString source = findInFolder(folder, QStringLiteral("TCCD") + year + QStringLiteral(".MDB"));
        note(failures, Nhapdulieuketoan(source, finance, 0, done), QStringLiteral("Năm ") + year);
        const QString sourceHT = findInFolder(folder, QStringLiteral("HT") + year + QStringLiteral(".MDB"));
        if (!sourceHT.isEmpty())
            note(failures, Nhapbangthamkhao(sourceHT, reference, 0, done), QStringLiteral("Năm ") + year);
    }
    if (ui.showProgress)
        ui.showProgress(QString());
    ok(withFailures(QStringLiteral("Đã nhập xong dữ liệu của các năm có trong thư mục :") + QStringLiteral("\r\n") + folder,
                    failures));
    return true;
}

void singleFileImport(const QString &path)
{
    AppState &s = app();
    const QString folder = QFileInfo(path).absolutePath();
    const QString name = nameOf(path);
    int done = 0;
    if (matchesPattern(name, QStringLiteral("ht*"))) {
        const StepOutcome o = Nhapbangthamkhao(path, s.FileHTTK, 0, done);
        ok(!o.failure.isEmpty() ? o.failure
           : done == -1         ? QStringLiteral("Đã nhập xong các bảng tham khảo!")
                                : QStringLiteral("Không có các bảng tham khảo trong file được chọn!"));
        return;
    }
    QString reference = findInFolder(folder, QStringLiteral("HT") + s.Niendo + QStringLiteral(".MDB"));
    if (reference.isEmpty())
        reference = findInFolder(folder, QStringLiteral("HT.MDB"));
    if (matchesPattern(name, QStringLiteral("vtts.mdb*"))) {
        const StepOutcome o = NhapdulieuTSCD(path, s.FileVTTS, 0, done);
        if (!o.failure.isEmpty())
            ok(o.failure);
        else if (done == -1)
            ok(QStringLiteral("Đã nhập xong dữ liệu về tài sản!") + leftOutText(o.leftOut));
        return;
    }
    const QString assets = findInFolder(folder, QStringLiteral("vtts.MDB"));
    if (matchesPattern(name, QStringLiteral("tccd") + s.Niendo + QLatin1Char('*')))
        Nhapdulieuketoan(path, s.FileTCCD, -1, done);
    if (!assets.isEmpty())
        NhapdulieuTSCD(assets, s.FileVTTS, -1, done);
    if (!reference.isEmpty())
        Nhapbangthamkhao(reference, s.FileHTTK, -1, done);
}

void reopenAfterImport()
{
    closeDataSet();
    if (reopenDataSet())
        return;
    ok(QStringLiteral("Gặp lỗi khi đang ghép dữ liệu!") + QStringLiteral("\r\n") + QStringLiteral("Cần kiểm tra và thực hiện lại nếu cần!"));
    closeDataSet();
    if (reopenDataSet())
        return;
    ok(QStringLiteral("Gặp lỗi khi mở lại các file dữ liệu đang dùng. Phải chạy lại chương trình này."));
    requestProgramEnd(0);
}

} // namespace

QString importKindOf(const QString &path)
{
    const QString name = nameOf(path);
    if (matchesPattern(name, QStringLiteral("tccd*")))
        return QStringLiteral("TC");
    if (matchesPattern(name, QStringLiteral("vtts*")))
        return QStringLiteral("VTTS");
    if (matchesPattern(name, QStringLiteral("ht*")))
        return QStringLiteral("HTTK");
    return {};
}

QString findInFolder(const QString &folder, const QString &name)
{
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(e);
    return {};
}

QStringList importableYears(const QString &folder)
{
    QStringList found;
    for (const QString &e : QDir(folder).entryList(QDir::Files, QDir::Name))
        if (matchesPattern(e.toLower(), QStringLiteral("tccd????.mdb")) && found.size() < 51)
            found << e.mid(4, 4);
    if (found.size() < 2)
        return {};
    QStringList years;
    for (const QString &year : found) {
        const QString target = app().Thumucdulieu + QStringLiteral("/TCCD") + year + QStringLiteral(".MDB");
        if (!fileExists(target)) {
            years << year;
            continue;
        }
        bool opened = false;
        const bool vouchers = holdsVouchers(target, &opened);
        if (!opened)
            return {};
        if (!vouchers)
            years << year;
    }
    return years;
}

void mnunhapdata_Click(const ImportUi &ui)
{
    AppState &s = app();
    QString path;
    QStringList years;
    for (;;) {
        path = ui.chooseFile ? ui.chooseFile() : QString();
        if (path.isEmpty())
            return;
        if (importKindOf(path).isEmpty()) {
            ok(QStringLiteral("Cần chọn đúng loại file dữ liệu của chương trình như ")
               + QStringLiteral("TCCD2008.mdb, HT2010.MDB01,VTTS.MDB v.v.."));
            continue;
        }
        if (!importSourceProblem(path).isEmpty()) {
            ok(QStringLiteral("File vừa chọn không phải file dữ liệu của phần mềm hoặc đã bị hỏng không dùng được.")
               + QStringLiteral("Cần chọn lại file khác hoặc bấm nút Cancel để kết thúc"));
            continue;
        }
        years.clear();
        const QString name = nameOf(path);
        if (!matchesPattern(name, QStringLiteral("tccd????.mdb*")))
            break;
        const QStringList candidates = importableYears(QFileInfo(path).absolutePath());
        if (candidates.size() >= 2
            && Hienthongbao(QStringLiteral("Có muốn chương trình tự động nhập dữ liệu của cả ")
                                + QString::number(candidates.size())
                                + QStringLiteral(" năm đã có trong thư mục vừa chọn không ?"),
                            QStringLiteral("yesno"))
                   .compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            years = candidates;
        if (years.isEmpty() && !name.contains(QStringLiteral("tccd") + s.Niendo)) {
            ok(QStringLiteral("Cần chọn file dữ liệu có cùng niên độ kế toán ") + s.Niendo);
            continue;
        }
        break;
    }
    if (years.isEmpty())
        singleFileImport(path);
    else if (!multiYearImport(QFileInfo(path).absolutePath(), years, ui))
        return;
    reopenAfterImport();
}
