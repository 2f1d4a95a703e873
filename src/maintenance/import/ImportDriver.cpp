/*
 * Lets the user pick a data file from another machine, decides by its name what to import, and
 * reopens the data set afterwards. The choice loop ends with either one file or a list of years;
 * each path builds a list of deferred steps in which assets come before vouchers, apart from the
 * HT and VTTS files that are imported directly. StepRun executes such a list, asks whether to go
 * on after a failure, and keeps what the closing message needs. The steps share one counter by
 * reference and must finish before the function that built them returns. Reopening is skipped only
 * when nothing was started.
 */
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

#include <functional>

namespace {

// Lower case here lets the lower-case patterns used on the result match any spelling:
// "C:/a/TCCD2008.MDB" gives "tccd2008.mdb".
QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName().toLower();
}

void ok(const QString &text)
{
    Hienthongbao(text, QStringLiteral("ok"));
}

// The result alone is ambiguous: false means either no voucher row or a file that did not open.
// Callers must look at *opened to tell the two apart.
bool holdsVouchers(const QString &target, bool *opened)
{
    AppState &s = app();
    *opened = true;
    // The finance file in use is asked through the connection already open on it; any other target
    // gets its own read-only connection, so the check cannot alter it.
    if (samePath(target, s.FileTCCD) && s.DulieuTCCD.isOpen())
        return s.DulieuTCCD.scalar(QStringLiteral("SELECT 1 FROM chungtu LIMIT 1")).isValid();
    Database db;
    if (!db.open(target, Database::Mode::ReadOnly)) {
        *opened = false;
        return false;
    }
    return db.scalar(QStringLiteral("SELECT 1 FROM chungtu LIMIT 1")).isValid();
}

// One step of the command, run when its turn comes.
struct Step {
    // The name is shown to the user as it stands, in the question, the summary and the failure
    // lists.
    QString name;
    std::function<StepOutcome()> run;
    // It is appended straight after a sentence of the question, so a non-empty text must bring its
    // own leading line break, as kWithoutCards does.
    QString withoutIt = {};   // what the steps after it do when it failed, "" when nothing to tell
};

// The assets step's words for the accounting steps after it, when it failed.
const QString kWithoutCards =
    QStringLiteral("\r\nNếu nhập tiếp, các dòng chứng từ ghi tài sản của những tài sản chưa nhập được sẽ chưa có liên kết "
                   "tài sản (sổ tài sản cố định chưa khớp với tài khoản 211, 214); các dòng này sẽ được liên kết với tài sản "
                   "khi nhập lại dữ liệu tài sản: khắc phục lỗi trên rồi chọn lại file vừa chọn (hoặc file VTTS.MDB của "
                   "thư mục đó) để nhập lại.");

// Runs the steps in order. After a failed step the user is asked before the
// rest runs (the failure named when the step was silent); what each step
// did is kept for the closing message.
struct StepRun {
    // Names for the summary go in the first three lists; failures holds "name: reason" texts for
    // the closing message of a run that was not stopped.
    QStringList done, failed, notRun, failures, notes;
    QStringList unsure, unsureFailures;   // the disk failed their commits: they may be stored

    // False when the user stopped after a failure.
    bool run(const QList<Step> &steps, bool silent)
    {
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const Step &step = steps.at(i);
            const StepOutcome o = step.run();
            for (const QString &note : o.notes)
                notes << (silent ? step.name + QStringLiteral(": ") + note : note);
            // Import and failure are tested separately, so an outcome that carries both is listed
            // under both.
            if (o.imported)
                done << step.name;
            if (o.failure.isEmpty())
                continue;
            (o.mayBeStored ? unsure : failed) << step.name;
            (o.mayBeStored ? unsureFailures : failures) << step.name + QStringLiteral(": ") + o.failure;
            // With steps A, B, C and a failure in B, rest is "C": it is named in the question and
            // becomes notRun if the user declines.
            QStringList rest;
            for (qsizetype j = i + 1; j < steps.size(); ++j)
                rest << steps.at(j).name;
            // A failure in the last step leaves nothing to decide, so no question is asked and the
            // run counts as not stopped.
            if (rest.isEmpty())
                break;
            const QString question = (silent ? o.failure + QStringLiteral("\r\n\r\n") : QString())
                                     + QStringLiteral("Phần ") + step.name
                                     + (o.mayBeStored ? QStringLiteral(": ổ đĩa bị lỗi khi ghi, dữ liệu của phần này có "
                                                                       "thể đã được lưu, cũng có thể chưa.")
                                                      : QStringLiteral(" không nhập được, dữ liệu của phần này được giữ "
                                                                       "nguyên như trước."))
                                     + step.withoutIt + QStringLiteral("\r\nCó tiếp tục nhập các phần còn lại (") + rest.join(QStringLiteral(", "))
                                     + QStringLiteral(") không ?");
            // Only an explicit "yes" goes on; any other answer stops the run.
            if (Hienthongbao(question, QStringLiteral("yesno")).compare(QLatin1String("yes"), Qt::CaseInsensitive) != 0) {
                notRun = rest;
                return false;
            }
        }
        return true;
    }

    // Which steps were done, failed and not run.
    QString summary() const
    {
        // An empty list yields no line at all, and each line starts with its own break, so the
        // result can be appended directly to a heading.
        auto line = [](const QString &head, const QStringList &names) {
            return names.isEmpty() ? QString() : QStringLiteral("\r\n") + head + names.join(QStringLiteral(", "));
        };
        return line(QStringLiteral("Đã nhập: "), done) + line(QStringLiteral("Không nhập được: "), failed)
               + line(QStringLiteral("Ổ đĩa bị lỗi khi ghi, có thể đã được lưu: "), unsure)
               + line(QStringLiteral("Chưa nhập: "), notRun);
    }
};

QString withNotes(const QString &text, const QStringList &notes)
{
    return notes.isEmpty() ? text : text + QStringLiteral("\r\n") + notes.join(QStringLiteral("\r\n"));
}

// The two groups stay apart because they promise different things: failed steps left their data as
// before, while for the unsure ones the user has to check what was stored.
QString withFailures(const QString &text, const QStringList &failures, const QStringList &unsure)
{
    QString out = text;
    if (!failures.isEmpty())
        out += QStringLiteral("\n\nCác phần sau không nhập được, dữ liệu của chúng được giữ nguyên như trước:\n")
               + failures.join(QLatin1Char('\n'));
    if (!unsure.isEmpty())
        out += QStringLiteral("\n\nỔ đĩa bị lỗi khi ghi các phần sau, dữ liệu của chúng có thể đã được lưu, cũng có "
                              "thể chưa. Cần kiểm tra ổ đĩa, rồi xem lại các phần này:\n")
               + unsure.join(QLatin1Char('\n'));
    return out;
}

// False when a template fails its check: nothing changed, the databases still open.
bool multiYearImport(const QString &folder, const QStringList &years, const ImportUi &ui)
{
    AppState &s = app();
    QString why;
    // Years without a data file are created from these two templates, so both are checked before
    // any step closes a database. That order is what lets the caller skip reopening on false.
    if (!dataFileReadable(templatePath(QStringLiteral("TC")), QStringLiteral("TC"), &why)
        || !dataFileReadable(templatePath(QStringLiteral("HTTK")), QStringLiteral("HTTK"), &why)) {
        ok(QStringLiteral("Một trong 2 file gốc của chương trình (TCCDgoc.MDB,HTTKgoc.MDB)")
           + QStringLiteral(" đã bị lỗi. Cần copy các file này từ đĩa gốc vào thư mục : ") + QStringLiteral("\r\n")
           + s.Thumucchuongtrinh + QStringLiteral("/data") + QStringLiteral("\r\n")
           + QStringLiteral("mới có thể nhập tất cả dữ liệu có trong thư mục vừa chọn!"));
        return false;
    }
    int done = 0;
    // The steps capture locals such as done, assets and folder by reference. This holds because
    // log.run executes them all before this function returns.
    QList<Step> steps;
    const QString assets = findInFolder(folder, QStringLiteral("VTTS.MDB"));
    if (!assets.isEmpty())
        steps << Step{QStringLiteral("VTTS.MDB"),
                      [&] {
                          const StepOutcome o = NhapdulieuTSCD(assets, s.FileVTTS, 0, done);
                          closeDataSet();
                          return o;
                      },
                      years.isEmpty() ? QString() : kWithoutCards};
    const QString title = QStringLiteral("Đang nhập dữ liệu của các năm...");
    for (const QString &year : years) {
        const QString finance = s.Thumucdulieu + QStringLiteral("/TCCD") + year + QStringLiteral(".MDB");
        const QString reference = s.Thumucdulieu + QStringLiteral("/HT") + year + QStringLiteral(".MDB");
        // year, finance and reference are captured by value: the step runs after the loop has
        // ended, when the loop's own variables are gone.
        steps << Step{QStringLiteral("Năm ") + year, [&, year, finance, reference] {
                          closeDataSet();
                          if (ui.showProgress)
                              ui.showProgress(title + QStringLiteral("\r\n\r\nNăm ") + year);
                          // Only a missing file is copied from its template; an existing one is
                          // kept and imported into. For 2012 without TCCD2012.MDB in the data
                          // folder, the TC template becomes that file first.
                          if ((!fileExists(finance) && !copyOver(templatePath(QStringLiteral("TC")), finance))
                              || (!fileExists(reference) && !copyOver(templatePath(QStringLiteral("HTTK")), reference))) {
                              StepOutcome o;
                              o.failure = QStringLiteral("không tạo được file dữ liệu của năm từ file gốc");
                              return o;
                          }
                          // The source is looked up again by name without regard to case, since
                          // the years were gathered from names in any case.
                          const QString source = findInFolder(folder, QStringLiteral("TCCD") + year + QStringLiteral(".MDB"));
                          return Nhapdulieuketoan(source, finance, 0, done);
                      }};
        // Looked up while the list is built, so a year without an HT file gets no second step.
        // Where there is one, it follows the year's own step, which creates the missing HT target.
        const QString sourceHT = findInFolder(folder, QStringLiteral("HT") + year + QStringLiteral(".MDB"));
        if (!sourceHT.isEmpty())
            steps << Step{QStringLiteral("Năm ") + year + QStringLiteral(" (các bảng tham khảo)"),
                          [&, sourceHT, reference] { return Nhapbangthamkhao(sourceHT, reference, 0, done); }};
    }
    StepRun log;
    const bool whole = log.run(steps, true);
    closeDataSet();
    if (ui.showProgress)
        ui.showProgress(QString());
    // Stopping still returns true: earlier steps have closed the data set and may have stored
    // data, so the caller must reopen it.
    if (!whole) {
        ok(withNotes(QStringLiteral("Đã dừng nhập dữ liệu của các năm có trong thư mục :") + QStringLiteral("\r\n") + folder
                         + log.summary(),
                     log.notes));
        return true;
    }
    ok(withNotes(withFailures(QStringLiteral("Đã nhập xong dữ liệu của các năm có trong thư mục :") + QStringLiteral("\r\n")
                                  + folder,
                              log.failures, log.unsureFailures),
                 log.notes));
    return true;
}

void singleFileImport(const QString &path)
{
    AppState &s = app();
    const QString folder = QFileInfo(path).absolutePath();
    const QString name = nameOf(path);
    // Stays 0 unless a step changes it; the direct imports below report success only when it has
    // become -1.
    int done = 0;
    if (matchesPattern(name, QStringLiteral("ht*"))) {
        const StepOutcome o = Nhapbangthamkhao(path, s.FileHTTK, 0, done);
        ok(!o.failure.isEmpty() ? o.failure
           : done == -1         ? QStringLiteral("Đã nhập xong các bảng tham khảo!")
                                : QStringLiteral("Không có các bảng tham khảo trong file được chọn!"));
        return;
    }
    // The reference file of the current year is preferred, with the plain name as fallback: for
    // 2010, HT2010.MDB and then HT.MDB.
    QString reference = findInFolder(folder, QStringLiteral("HT") + s.Niendo + QStringLiteral(".MDB"));
    if (reference.isEmpty())
        reference = findInFolder(folder, QStringLiteral("HT.MDB"));
    if (matchesPattern(name, QStringLiteral("vtts.mdb*"))) {
        const StepOutcome o = NhapdulieuTSCD(path, s.FileVTTS, 0, done);
        // A failure outranks the success text, and notes are shown alone when nothing was
        // imported; with none of these, no message appears here.
        if (!o.failure.isEmpty())
            ok(o.failure);
        else if (done == -1)
            ok(QStringLiteral("Đã nhập xong dữ liệu về tài sản!") + leftOutText(o.leftOut) + notesText(o));
        else if (!o.notes.isEmpty())
            ok(o.notes.join(QLatin1Char('\n')));
        return;
    }
    // The assets come first: the vouchers' lines then find their imported cards.
    const QString assets = findInFolder(folder, QStringLiteral("vtts.MDB"));
    QList<Step> steps;
    if (!assets.isEmpty())
        steps << Step{QStringLiteral("dữ liệu tài sản"), [&] { return NhapdulieuTSCD(assets, s.FileVTTS, -1, done); }};
    if (matchesPattern(name, QStringLiteral("tccd") + s.Niendo + QLatin1Char('*'))) {
        // At this point the list can hold only the assets step, so last() is that step. Its
        // warning is added only when voucher lines will follow it.
        if (!steps.isEmpty())
            steps.last().withoutIt = kWithoutCards;
        steps << Step{QStringLiteral("dữ liệu kế toán, vật tư và báo cáo tài chính"),
                      [&] { return Nhapdulieuketoan(path, s.FileTCCD, -1, done); }};
    }
    if (!reference.isEmpty())
        steps << Step{QStringLiteral("các bảng tham khảo"), [&] { return Nhapbangthamkhao(reference, s.FileHTTK, -1, done); }};
    StepRun log;
    // The result is not needed: a stop can only follow a failure, so the test below catches it and
    // the summary then lists the steps not run.
    log.run(steps, false);
    if (!log.failed.isEmpty() || !log.unsure.isEmpty())
        ok(QStringLiteral("Kết quả nhập dữ liệu từ máy khác:") + log.summary());
}

// Tries twice, closing everything before each attempt so that the second does not build on a
// half-opened set. If that fails too, the program is asked to end, as it has no data set to work
// on.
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

// Only the start of the name counts, so a numbered copy such as HT2010.MDB01 is still "HTTK".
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

// Comparing the entries here, instead of asking for the path, makes the lookup independent of the
// file system's case rules. The returned path keeps the spelling on disk; the first match wins.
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
    // Sorting by name puts the years in ascending order, which is also the order they are imported
    // in. From "TCCD2008.mdb", mid(4, 4) takes "2008".
    for (const QString &e : QDir(folder).entryList(QDir::Files, QDir::Name))
        if (matchesPattern(e.toLower(), QStringLiteral("tccd????.mdb")) && found.size() < 51)
            found << e.mid(4, 4);
    // This counts the files found, not the years that qualify, so the result may still hold one
    // year or none; the caller checks the size again.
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
        // One target that does not open empties the whole result, not just its own year, so the
        // import of several years is not offered.
        if (!opened)
            return {};
        if (!vouchers)
            years << year;
    }
    return years;
}

// Nothing is changed while the loop runs: cancelling returns at once, a refused file asks again,
// and only a break leads to an import.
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
        // Files of other kinds leave the loop here, since the year check and the offer of several
        // years concern finance files only.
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
        // A single finance file goes into the current year's file, so its year must match: with
        // 2010 in use, TCCD2009.mdb is refused. This also applies after the user declined the
        // import of several years.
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
