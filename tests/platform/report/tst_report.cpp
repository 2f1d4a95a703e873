/*
 * Exercises the report engine from template text to page model and PDF file. One setup step stores
 * fifty rows in a database shared by the tests; a test then writes a small template, points a
 * ReportControl at it, binds a query, fills formula slots and compares the texts and rectangles of
 * the resulting pages, or the bytes on disk. The PDF tests also make the disk, the flush, the file
 * name or the writing process fail, and look at what is left in the folder. For the last of these
 * the same executable doubles as the program that gets killed, so main chooses between exporting
 * and running the tests.
 */
#include "ChildProgram.h"
#include "SmallDisk.h"
#include "TestFolder.h"

#include "platform/db/Database.h"
#include "platform/os/FileFlush.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPainter.h"

#include <QFile>
#include <QScopeGuard>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <iostream>

using report::PageModel;

// A full disk made for real needs namespaces entered before Qt's threads start.
[[maybe_unused]] static const bool s_smallDisks = SmallDisk::enterNamespaces();

// Qt Test runs initTestCase before the other slots and calls a slot ending in _data first, to
// supply the rows its namesake fetches with QFETCH. The folder and the database are shared by the
// tests, which only read the rows after setup, so no test depends on another having run.
class TestReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void groupsSumsAndPageBreaks();
    void formulaForms_data();
    void formulaForms();
    void sectionFormatsHideAndShow();
    void a5LandscapePdf();
    void pdfOnAFullDisk_data();
    void pdfOnAFullDisk();
    void pdfFlushFailure();
    void pdfNameTooLong();
    void pdfKilledAtItsRename();
    void wrappedTextGrowsTheRow();
    void rowsUnderAWrappedTextMoveDown_data();
    void rowsUnderAWrappedTextMoveDown();
    void reportHeadersThatDoNotFitGoOn_data();
    void reportHeadersThatDoNotFitGoOn();
    void bodyStopsAboveThePageFooter_data();
    void bodyStopsAboveThePageFooter();
    void missingTemplateMessage();
    void failuresReachTheCaller_data();
    void failuresReachTheCaller();
    void marginConversion_data();
    void marginConversion();
    void genericListTemplate();
private:
    // Returns the path to hand to setReportFileName, or an empty string if the file could not be
    // opened.
    QString writeTemplate(const QString &name, const QString &text);
    PageModel render(ReportControl &rc);
    // Declared before m_db, so it is destroyed after it: the database object goes while its folder
    // is still there.
    TestFolder m_folder;
    Database m_db;
};

// Rows: group A with 30 rows of 1.500,000 and group B with 20 rows of 2.000,000
// (amounts stored in thousandths).
void TestReport::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(m_db.open(m_folder.data() + QStringLiteral("/rows.db"), Database::Mode::Create));
    QVERIFY(m_db.execScript(QStringLiteral(
        "CREATE TABLE sochitiet (stt INTEGER, nhom TEXT, ten TEXT, sotien INTEGER);")));
    // A failing QVERIFY returns from the function at once, so commit is reached only when every
    // insert succeeded.
    Transaction tr(m_db);
    // Rows 1 to 30 are group A and 31 to 50 group B. The totals expected further down follow from
    // this: 30 x 1500000 and 20 x 2000000, divided by 1000 in the templates, print as 45.000 and
    // 40.000, together 85.000.
    for (int i = 1; i <= 50; ++i)
        QVERIFY(m_db.exec(QStringLiteral("INSERT INTO sochitiet VALUES (?, ?, ?, ?)"),
                          {i, i <= 30 ? QStringLiteral("Nhóm A") : QStringLiteral("Nhóm B"),
                           QStringLiteral("Dòng %1").arg(i, 2, 10, QLatin1Char('0')),
                           i <= 30 ? 1500000 : 2000000}));
    QVERIFY(tr.commit());
}

// Writing under a name already used replaces that template, which lets the data rows of one test
// share a file name. The QFile is closed when it goes out of scope on return, so the text has left
// its buffer before the caller uses the path.
QString TestReport::writeTemplate(const QString &name, const QString &text)
{
    const QString path = m_folder.path() + QStringLiteral("/report/") + name;
    QFile f(path);
    // QVERIFY cannot stand here because it expands to a plain return, and this function returns a
    // value; the empty path carries the failure to the caller instead. QFile creates no folders,
    // so the report folder has to exist already.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(text.toUtf8());
    return path;
}

// Renders with whatever the control currently holds, so a test can change a formula or a section
// format and call it again. A failure is printed as a warning only, for the same reason as in
// writeTemplate; it is the caller's comparison of the pages that then fails the test.
PageModel TestReport::render(ReportControl &rc)
{
    PageModel m;
    if (!rc.renderPages(&m))
        qWarning() << rc.lastError();
    return m;
}

// Shared by the grouping test and the PDF tests. Positions are x, y, width and height in
// millimetres from the section's corner; 180 is the full width, 210 less two margins of 15. The
// detail row holds its amount and a running sum limited to group 1, while the same sum without
// "running" in a footer gives the total of the group or of the report.
static const char *kBook = R"(# test book
paper A4 portrait
margins left=15 top=15 right=15 bottom=15
font title size=14 bold
formula tendonvi
group 1 nhom
section reportheader height=12
  text "SỔ CHI TIẾT" 0 0 180 8 font=title align=center
section pageheader height=6
  formulafield tendonvi 0 0 120 6
section groupheader 1 height=8
  field nhom 0 0 100 8
section detail height=10
  field ten 0 0 100 10
  field sotien 100 0 40 10 amount divide=1000 align=right
  sum sotien 140 0 40 10 amount divide=1000 running scope=group1 align=right
section groupfooter 1 height=8
  text "Cộng nhóm" 0 0 100 8
  sum sotien 100 0 40 8 amount divide=1000 align=right
section reportfooter height=8
  text "Tổng cộng" 0 0 100 8
  sum sotien 100 0 40 8 amount divide=1000 align=right
  count 140 0 40 8 align=right
section pagefooter height=6
  text "Trang {page}/{pages}" 0 0 180 6 align=center
)";

// By the template's heights, page one takes 12 + 6 + 8 mm of headers and rows 1 to 23, 256 of the
// 261 mm. Page two takes the page header, rows 24 to 30, the footer of group A, the header of
// group B and rows 31 to 46. Page three gets the last four rows and both totals.
void TestReport::groupsSumsAndPageBreaks()
{
    ReportControl rc;
    rc.setReportFileName(writeTemplate(QStringLiteral("brtest.rpt"), QString::fromUtf8(kBook)));
    rc.bindQuery(m_db, QStringLiteral("SELECT * FROM sochitiet ORDER BY stt"));
    rc.setFormula(80, QStringLiteral("tendonvi = 'Công đoàn cơ sở'"));
    const PageModel m = render(rc);
    // Body: 297 - 30 margins - 6 footer = 261 mm; 50 rows of 10 mm with headers need three pages.
    QCOMPARE(m.pageCount(), 3);
    QStringList all;
    for (int p = 0; p < m.pageCount(); ++p) {
        const QStringList t = m.pageTexts(p);
        // The page footer comes last in each page's texts. Its {pages} must show 3 even on page
        // one, so the number has to be filled in with the final page count.
        QCOMPARE(t.last(), QStringLiteral("Trang %1/3").arg(p + 1));
        // The report header is printed above the page header, and on the first page only, so the
        // unit name is the second text there and the first on later pages.
        QCOMPARE(t.value(p == 0 ? 1 : 0), QStringLiteral("Công đoàn cơ sở"));
        all << t;
    }
    QCOMPARE(m.pageTexts(0).first(), QStringLiteral("SỔ CHI TIẾT"));
    QVERIFY(!m.pageTexts(1).contains(QStringLiteral("SỔ CHI TIẾT")));
    // Rows in order, each once.
    int last = -1;
    for (int i = 1; i <= 50; ++i) {
        const int at = int(all.indexOf(QStringLiteral("Dòng %1").arg(i, 2, 10, QLatin1Char('0'))));
        // indexOf gives -1 for a missing row, and since last starts at -1 that fails the
        // comparison too. One condition thus covers both presence and order.
        QVERIFY2(at > last, qPrintable(QString::number(i)));
        last = at;
    }
    // Group order, group sums, running total inside the group, grand total.
    const int a = int(all.indexOf(QStringLiteral("Nhóm A"))), b = int(all.indexOf(QStringLiteral("Nhóm B")));
    QVERIFY(a >= 0 && b > a);
    const int footA = int(all.indexOf(QStringLiteral("Cộng nhóm")));
    QVERIFY(footA > a && footA < b);
    // The sum is the text right after the footer's label, because items keep their order in the
    // template. value() returns an empty string past the end, so a missing sum fails the
    // comparison instead of reading out of bounds.
    QCOMPARE(all.value(footA + 1), QStringLiteral("45.000"));
    QCOMPARE(all.value(all.lastIndexOf(QStringLiteral("Cộng nhóm")) + 1), QStringLiteral("40.000"));
    const int row31 = int(all.indexOf(QStringLiteral("Dòng 31")));
    // The three texts are name, amount and running sum. Row 31 opens group B, so its running sum
    // equals its own amount: the sum has started again from zero. Row 30, below, closes group A
    // with the full 45.000.
    QCOMPARE(all.mid(row31, 3), QStringList({"Dòng 31", "2.000", "2.000"}));
    const int row30 = int(all.indexOf(QStringLiteral("Dòng 30")));
    QCOMPARE(all.mid(row30, 3), QStringList({"Dòng 30", "1.500", "45.000"}));
    const int total = int(all.indexOf(QStringLiteral("Tổng cộng")));
    // The report footer counts across groups: 45.000 + 40.000 and all 50 rows, although the same
    // sum field was started anew for each group.
    QCOMPARE(all.mid(total, 3), QStringList({"Tổng cộng", "85.000", "50"}));
    // The group tree marks where each group starts.
    QCOMPARE(m.groups.size(), 2);
    QCOMPARE(m.groups[1].value, QStringLiteral("Nhóm B"));
    // Pages are numbered from zero here, so 1 is the second page, where row 31 lands.
    QCOMPARE(m.groups[1].page, 1);
}

// Each row pairs an assignment as a caller writes it with the text the page must show. Numbers may
// use a point or a comma before the decimals, and are printed with points between thousands and a
// comma before two decimals: 1234567.5 becomes 1.234.567,50.
void TestReport::formulaForms_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("shown");
    QTest::newRow("text") << "tieude = 'Sổ quỹ tiền mặt'" << "Sổ quỹ tiền mặt";
    QTest::newRow("text keeps blanks") << "tieude = 'Tài khoản : 111 '" << "Tài khoản : 111 ";
    // Only the first and the last apostrophe enclose the text; those in between belong to the name
    // and are printed.
    QTest::newRow("apostrophe in unit name") << "tieude = 'Công đoàn Nhà máy 'Sao Vàng''" << "Công đoàn Nhà máy 'Sao Vàng'";
    QTest::newRow("empty text") << "tieude = ''" << "";
    QTest::newRow("leading blank number") << "sodudaukyvnd =  1234567.5" << "1.234.567,50";
    QTest::newRow("negative number") << "sodudaukyvnd = -1500" << "-1.500,00";
    QTest::newRow("plain number, comma") << "sodudaukyvnd = 12,5" << "12,50";
    QTest::newRow("fixed text") << "fcophongban = 1" << "1";
}

// The template declares three formulas and a data row sets one of them, always through slot 3. The
// name before the equals sign picks the formula, not the slot number, so one slot serves all
// three.
void TestReport::formulaForms()
{
    QFETCH(QString, formula);
    QFETCH(QString, shown);
    const QString path = writeTemplate(QStringLiteral("brformula.rpt"), QStringLiteral(
        "formula tieude default=\"-\"\nformula sodudaukyvnd\nformula fcophongban\n"
        "section reportheader height=30\n"
        "  formulafield tieude 0 0 150 6\n"
        "  formulafield sodudaukyvnd 0 10 150 6 amount decimals=2\n"
        "  formulafield fcophongban 0 20 150 6\n"));
    ReportControl rc;
    rc.setReportFileName(path);
    rc.setFormula(3, formula);
    const QStringList texts = render(rc).pageTexts(0);
    // An empty text may leave no item on the page to look for, so that row passes here and is
    // judged by the next check: the default "-" must not have taken its place.
    QVERIFY2(texts.contains(shown) || shown.isEmpty(), qPrintable(texts.join('|')));
    if (shown.isEmpty())
        QVERIFY(!texts.contains(QStringLiteral("-")));
    // Clearing the slot brings back the template's default.
    rc.setFormula(3, QString());
    // A null string empties the slot, which differs from setting tieude = ''. The first gives the
    // default back, the second prints nothing. The control renders a second time here, so the
    // slots have to be read again on each run.
    QVERIFY(render(rc).pageTexts(0).contains(QStringLiteral("-")));
}

// The template hides the group header and shows the group footer; the formats set at run time turn
// both round and win over the template.
void TestReport::sectionFormatsHideAndShow()
{
    const QString path = writeTemplate(QStringLiteral("brgroups.rpt"), QStringLiteral(
        "group 1 nhom\n"
        "section groupheader 1 height=6 hidden\n  field nhom 0 0 80 6\n"
        "section detail height=5\n  field ten 0 0 80 5\n"
        "section groupfooter 1 height=6\n  text \"Cộng\" 0 0 80 6\n"));
    ReportControl rc;
    rc.setReportFileName(path);
    rc.bindQuery(m_db, QStringLiteral("SELECT * FROM sochitiet WHERE stt IN (1, 2, 31) ORDER BY stt"));
    QCOMPARE(render(rc).pageTexts(0),
             QStringList({"Dòng 01", "Dòng 02", "Cộng", "Dòng 31", "Cộng"}));
    // The first part names the section, GF1 or GH1, and the second is F to hide it or T to show
    // it, even where the template says hidden.
    rc.setSectionFormat(0, QStringLiteral("GF1;F;X;X;X;X;X;X"));
    rc.setSectionFormat(1, QStringLiteral("GH1;T;X;X;X;X;X;X"));
    QCOMPARE(render(rc).pageTexts(0),
             QStringList({"Nhóm A", "Dòng 01", "Dòng 02", "Nhóm B", "Dòng 31"}));
    // The file name is set again after reset(), but the query is not bound again, so the five
    // texts expected below need the rows to stay bound through it.
    rc.reset();
    rc.setReportFileName(path);
    QCOMPARE(render(rc).pageTexts(0).size(), 5);
}

// Rows of 60 mm make the page break easy to follow: two take 120 of the 128 mm, a third would need
// 180, so four rows fill two pages. The same control then writes the PDF, which must have as many
// pages as the model.
void TestReport::a5LandscapePdf()
{
    const QString path = writeTemplate(QStringLiteral("brphieu.rpt"), QStringLiteral(
        "paper A5 landscape\nmargins left=10 top=10 right=10 bottom=10\n"
        "section detail height=60\n  field ten 0 0 100 8\n  box 0 0 190 60\n"));
    ReportControl rc;
    rc.setReportFileName(path);
    rc.bindQuery(m_db, QStringLiteral("SELECT * FROM sochitiet WHERE stt <= 4 ORDER BY stt"));
    const PageModel m = render(rc);
    QCOMPARE(m.sizeMm.toSize(), QSize(210, 148));
    // Two 60 mm rows fit in 128 mm of body.
    QCOMPARE(m.pageCount(), 2);
    QCOMPARE(m.pageTexts(1), QStringList({"Dòng 03", "Dòng 04"}));
    const QString pdf = m_folder.path() + QStringLiteral("/phieu.pdf");
    QVERIFY2(rc.renderPdf(pdf), qPrintable(rc.lastError()));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // The character after "/Page" is part of each pattern so that the "/Type /Pages" node, the
    // parent of the page objects, is not counted as a page.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
    // The folder does not exist, so the file cannot be created: the call must return false and
    // leave a reason in lastError.
    QVERIFY(!rc.renderPdf(m_folder.path() + QStringLiteral("/no/such/folder/x.pdf")));
    QVERIFY(!rc.lastError().isEmpty());
}

namespace {
// An unreadable or missing file gives an empty array, which neither passes wholePdf nor equals the
// earlier bytes used in the tests, so it fails their checks without a separate one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A PDF ends with the %%EOF marker, so a file cut off while being written lacks it at its end.
// trimmed() drops the line break that may follow the marker. The short earlier export used in the
// tests has the same two marks; comparing bytes, not this function, is what tells it from a new
// file.
bool wholePdf(const QByteArray &bytes)
{
    return bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF");
}
} // namespace

void TestReport::pdfOnAFullDisk_data()
{
    QTest::addColumn<int>("eighthsFree");   // of the room the whole file takes
    QTest::addColumn<bool>("earlier");      // a file of that name is there already
    // Each share is less than the whole file, so the export has to fail in every row, but at
    // different points: with no room at all, after a little, halfway, or close to the end.
    for (int eighths : {0, 1, 4, 7}) {
        QTest::addRow("%d/8 of the room, new file", eighths) << eighths << false;
        QTest::addRow("%d/8 of the room, earlier file", eighths) << eighths << true;
    }
}

// A disk that fills while the PDF is written: the run is told as failed, no
// cut file stays under the name or beside it, an earlier file of the name
// keeps its bytes, and once there is room the same run writes it whole.
void TestReport::pdfOnAFullDisk()
{
    QFETCH(int, eighthsFree);
    QFETCH(bool, earlier);
    ReportControl rc;
    rc.setReportFileName(writeTemplate(QStringLiteral("brbook.rpt"), QString::fromUtf8(kBook)));
    rc.bindQuery(m_db, QStringLiteral("SELECT * FROM sochitiet ORDER BY stt"));
    rc.setFormula(0, QStringLiteral("tendonvi = 'Công đoàn cơ sở Trường A'"));
    const QString whole = m_folder.path() + QStringLiteral("/whole.pdf");
    QVERIFY2(rc.renderPdf(whole), qPrintable(rc.lastError()));
    // The report is first written to the ordinary folder to learn its size, from which the small
    // disk and the room left on it are measured.
    const qint64 size = QFileInfo(whole).size();
    // An eighth of the file is then more than 2048 bytes, so the data rows differ by a real amount
    // of room.
    QVERIFY(size > 16 * 1024);

    // Four times the file leaves space for the earlier export and for the complete new one once
    // the filler is gone.
    SmallDisk disk(4 * size);
    if (!disk.isValid())
        QSKIP(qPrintable(disk.why()));
    const QString pdf = disk.path() + QStringLiteral("/So chi tiet.pdf");
    const QByteArray before("%PDF-1.4 an earlier export\n%%EOF\n");
    if (earlier) {
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(before), before.size());
    }
    // Comes after the earlier file is written, so that file does not eat into the room being
    // measured out. With 4 eighths, half of the new PDF fits.
    QVERIFY(disk.leaveFree(size * eighthsFree / 8));
    MessageRecorder rec;
    QVERIFY(!rc.renderPdf(pdf));
    QVERIFY2(rc.lastError().startsWith(QStringLiteral("Không ghi được")), qPrintable(rc.lastError()));
    // The system's reason, whatever write the disk refused.
    QVERIFY2(rc.lastError().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(rc.lastError()));
    // The message says that the earlier file was kept unchanged exactly when there was one to
    // keep.
    QCOMPARE(rc.lastError().contains(QStringLiteral("giữ nguyên")), earlier);
    // Hidden files are listed too, since a temporary file left beside the target could be one. The
    // filler .day, which takes up the room, is the test's own and is left out of the comparison.
    QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral(".day"));
    QCOMPARE(left, earlier ? QStringList{QFileInfo(pdf).fileName()} : QStringList());
    if (earlier)
        QCOMPARE(fileBytes(pdf), before);

    // Room made: the same run writes the file whole.
    QVERIFY(QFile::remove(disk.path() + QStringLiteral("/.day")));
    QVERIFY2(rc.renderPdf(pdf), qPrintable(rc.lastError()));
    QVERIFY(wholePdf(fileBytes(pdf)));
    // The same report takes the same number of bytes as the reference written at the start, so
    // nothing was lost at the end.
    QCOMPARE(QFileInfo(pdf).size(), size);
    // The filler has been removed by now, so the PDF must be the only file on the disk.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(pdf).fileName()});
}

// The disk refuses the written data when it is flushed: not written either.
void TestReport::pdfFlushFailure()
{
    ReportControl rc;
    rc.setReportFileName(writeTemplate(QStringLiteral("brbook.rpt"), QString::fromUtf8(kBook)));
    rc.bindQuery(m_db, QStringLiteral("SELECT * FROM sochitiet ORDER BY stt"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.path() + QStringLiteral("/so.pdf");
    // The fault answers true for whatever path is flushed, which makes the flush count as failed
    // although the disk has room for the data.
    setFlushFault([](const QString &) { return true; });
    // The fault is global and would spoil the exports of later tests. The guard clears it even
    // when a QVERIFY returns early; clearing it by hand further down, before the second export,
    // makes the guard's own call a harmless repeat.
    const auto restore = qScopeGuard([] { setFlushFault({}); });
    QVERIFY(!rc.renderPdf(pdf));
    QVERIFY2(rc.lastError().startsWith(QStringLiteral("Không ghi được hết file PDF")), qPrintable(rc.lastError()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    setFlushFault({});
    QVERIFY2(rc.renderPdf(pdf), qPrintable(rc.lastError()));
    QVERIFY(wholePdf(fileBytes(pdf)));
}

// A name longer than the system takes: told with the system's reason, not
// as a full disk, and nothing left in the folder.
void TestReport::pdfNameTooLong()
{
    ReportControl rc;
    rc.setReportFileName(writeTemplate(QStringLiteral("brbook.rpt"), QString::fromUtf8(kBook)));
    rc.bindQuery(m_db, QStringLiteral("SELECT * FROM sochitiet ORDER BY stt"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // 296 letters and ".pdf" make a name of 300 bytes, above the 255 that common Linux file
    // systems accept for one name. The folder itself is valid, so the name is the only reason to
    // refuse.
    const QString pdf = dir.path() + QLatin1Char('/') + QString(296, QLatin1Char('x')) + QStringLiteral(".pdf");
    QVERIFY(!rc.renderPdf(pdf));
    QVERIFY2(rc.lastError().contains(QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))), qPrintable(rc.lastError()));
    QVERIFY2(!rc.lastError().contains(QStringLiteral("đĩa đầy")), qPrintable(rc.lastError()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Another program exports over an earlier file and is killed at each call
// that puts the new file in place: the name holds the earlier file or the
// new one, whole, and the next export leaves nothing beside it.
void TestReport::pdfKilledAtItsRename()
{
    if (!straceAvailable())
        QSKIP("strace cannot run here");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.path() + QStringLiteral("/So chi tiet.pdf");
    const QByteArray before("%PDF-1.4 an earlier export\n%%EOF\n");
    ReportControl rc;
    rc.setReportFileName(writeTemplate(QStringLiteral("brbook.rpt"), QString::fromUtf8(kBook)));
    rc.bindQuery(m_db, QStringLiteral("SELECT * FROM sochitiet ORDER BY stt"));
    // Used for the repeat exports made in this process. The child builds a one-page model of its
    // own, so the two programs write different content to the same name.
    const PageModel model = render(rc);
    // strace counts each call apart: the locks, the flushes, then the renames.
    QStringList killedAt;
    for (const QString &calls : {QStringLiteral("flock"), QStringLiteral("fsync,fdatasync"),
                                 QStringLiteral("rename,renameat,renameat2")})
        for (int n = 1;; ++n) {
            // The earlier file is put back before each run, because the repeat export of the round
            // before has replaced it.
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(before), before.size());
            f.close();
            // The child is killed at its nth call of the given kind. As n goes up by one each
            // round, every such call gets its turn without the test knowing how many the export
            // makes.
            const ChildRun run = runUnderStrace({QStringLiteral("--pdf"), pdf}, calls, n, QStringLiteral("signal=KILL"));
            QVERIFY(run.finished);
            // A child that was not killed made fewer than n such calls, so this kind is used up.
            // It must then have finished its export and said so; break leaves the inner loop only
            // and the next kind of call starts at n = 1.
            if (!run.killed) {
                QVERIFY2(QString::fromUtf8(run.output).contains(QStringLiteral("ghi xong")), run.output.constData());
                break;
            }
            killedAt << QStringLiteral("%1 %2").arg(calls).arg(n);
            const QByteArray now = fileBytes(pdf);
            QVERIFY2(now == before || wholePdf(now), qPrintable(killedAt.last()));
            // Exported again: the file whole, nothing beside it.
            QString why;
            // Runs over whatever the killed child left, such as a lock or a half-written
            // neighbour. It must neither be stopped by that nor leave it in the folder.
            QVERIFY2(report::writePdf(model, pdf, &why), qPrintable(why));
            QVERIFY(wholePdf(fileBytes(pdf)));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(pdf).fileName()});
        }
    // Without this the test would pass if no child was ever killed, for instance because the call
    // names did not match. Three is the total over the three kinds of call, not a count for each.
    QVERIFY2(killedAt.size() >= 3, qPrintable(killedAt.join(", ")));
}

// The cell is 30 mm wide and 5 high, too small for the sentence, so the text is broken into at
// least three lines, each an item of its own. Joining them with blanks must give the sentence
// back, which shows that breaks fall between words.
void TestReport::wrappedTextGrowsTheRow()
{
    const QString path = writeTemplate(QStringLiteral("brwrap.rpt"), QStringLiteral(
        "formula dien\n"
        "section reportheader height=5\n  formulafield dien 0 0 30 5 wrap border\n"
        "section reportfooter height=5\n  text \"Hết\" 0 0 30 5\n"));
    ReportControl rc;
    rc.setReportFileName(path);
    rc.setFormula(0, QStringLiteral("dien = 'Thanh toán tiền điện nước văn phòng công đoàn tháng mười hai'"));
    const PageModel m = render(rc);
    const QStringList t = m.pageTexts(0);
    QVERIFY(t.size() >= 4);
    QCOMPARE(t.last(), QStringLiteral("Hết"));
    QCOMPARE(t.mid(0, t.size() - 1).join(' '),
             QStringLiteral("Thanh toán tiền điện nước văn phòng công đoàn tháng mười hai"));
    double boxBottom = 0, endTop = 0;
    for (const report::PageItem &it : m.page(0).items) {
        if (it.kind == report::PageItem::Box)
            boxBottom = it.rect.bottom();
        if (it.text == QStringLiteral("Hết"))
            endTop = it.rect.top();
    }
    // 15 is the top margin in force when the template sets none, and 5 the height given for the
    // cell. A lower edge beyond 20 means the border grew with the text.
    QVERIFY(boxBottom > 15 + 5);
    // The next section has to start under the grown cell, not at the height the template gives;
    // 0.01 mm allows for rounding.
    QVERIFY(endTop >= boxBottom - 0.01);
}

// A row set close under a wrapped text (its top inside the text's cell)
// moves down with the text, the whole row and the dotted line under the
// text with it; what stands beside the text stays.
void TestReport::rowsUnderAWrappedTextMoveDown_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << "Mười hai triệu đồng." << 1;
    QTest::newRow("two lines") << "Một trăm hai mươi ba triệu, bốn trăm năm mươi sáu nghìn đồng." << 2;
    QTest::newRow("three lines")
        << "Một trăm hai mươi ba triệu, bốn trăm năm mươi sáu nghìn, bảy trăm tám mươi chín đồng." << 3;
}

// The wrapped cell covers x 40 to 100 and y 7 to 12. "Kèm theo:" at x 0 to 30 is clear of it
// sideways, yet has to move, since it shares a row with the "12" at x 30 to 50, which lies under
// the text. "Ghi chú" at x 110 also starts within the cell's height but stands beside it, so it
// stays.
void TestReport::rowsUnderAWrappedTextMoveDown()
{
    QFETCH(QString, words);
    QFETCH(int, lines);
    const QString path = writeTemplate(QStringLiteral("brdoichu.rpt"), QStringLiteral(
        "margins left=10 top=10\nformula bangchu\n"
        "section reportheader height=17\n"
        "  text \"Tổng số tiền:\" 0 7 40 5\n"
        "  formulafield bangchu 40 7 60 5 wrap\n"
        "  line 40 11.7 100 11.7 style=dot\n"
        "  text \"Ghi chú\" 110 9 30 5\n"
        "  text \"Kèm theo:\" 0 11.5 30 5\n"
        "  text \"12\" 30 11.5 20 5 align=center\n"
        "  line 30 16 50 16 style=dot\n"
        "section reportfooter height=5\n  text \"Hết\" 0 0 30 5\n"));
    ReportControl rc;
    rc.setReportFileName(path);
    QVERIFY(rc.setFormula(0, QStringLiteral("bangchu = '%1'").arg(words)));
    const PageModel m = render(rc);
    QCOMPARE(m.pageCount(), 1);
    QHash<QString, QRectF> at;
    QVector<QRectF> wordLines, dotted;
    QStringList printed;
    for (const report::PageItem &it : m.page(0).items) {
        if (it.kind == report::PageItem::Line)
            dotted << it.rect;
        if (it.kind != report::PageItem::Text)
            continue;
        at.insert(it.text, it.rect);
        // Rectangles are measured from the edge of the page, so the words start at the 10 mm
        // margin plus 40. The other texts start left of 50 or beyond 60, which leaves only the
        // wrapped lines here.
        if (it.rect.left() >= 50 - 0.01 && it.rect.left() < 60) {
            wordLines << it.rect;
            printed << it.text;
        }
    }
    QCOMPARE(printed.join(' '), words);
    QCOMPARE(wordLines.size(), lines);
    const double wordsEnd = wordLines.last().bottom();
    // What the text needs beyond its 5 mm cell, and never less than zero. With lines of 3.7 mm,
    // three of them need 11.1 + 1.2 = 12.3 and push what is below by 7.3 mm; a single line needs
    // 4.9, still fits, and moves nothing.
    const double grow = std::max(0.0, lines * wordLines.first().height() + 2 * 0.6 - 5);   // lines and their padding
    QCOMPARE(at.value("Ghi chú").top(), 10 + 9.0);
    QCOMPARE(at.value("Kèm theo:").top(), at.value("12").top());
    QVERIFY(at.value("12").top() >= wordsEnd - 0.01);
    // The row keeps its distance from the text: it moves by exactly the growth, from its place at
    // 11.5 below the margin. The two dotted lines are held to the same rule.
    QVERIFY(qAbs(at.value("12").top() - (10 + 11.5 + grow)) < 0.01);
    QCOMPARE(dotted.size(), 2);
    for (const QRectF &d : std::as_const(dotted))
        QVERIFY(d.top() >= wordsEnd - 0.01);
    QVERIFY(qAbs(dotted.at(0).top() - (10 + 11.7 + grow)) < 0.01);
    QVERIFY(qAbs(dotted.at(1).top() - (10 + 16 + grow)) < 0.01);
    QVERIFY(at.value("Hết").top() >= dotted.at(1).top() - 0.01);
}

// Report headers are placed like any other section: one that does not fit
// goes on, whole, to the next page below its page header, one taller than
// a page is cut between lines of text, and a row that no longer fits under
// them goes to the next page.
void TestReport::reportHeadersThatDoNotFitGoOn_data()
{
    // first is the height of the first header and decides how much room the others find; words is
    // the number of lines in the second; pages is the page count expected. page1 and last hold the
    // full texts of the first and the last page.
    QTest::addColumn<double>("first");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("page1");   // empty: not compared
    QTest::addColumn<QStringList>("last");
    const QStringList four = {"từ1", "từ2", "từ3", "từ4"};
    const QStringList rows = {"Dòng 01", "Dòng 02"};
    // Four lines of words take 16 mm, the signatures 30, the page header 8.
    QTest::newRow("all fit") << 40.0 << 4 << 1
                             << QStringList{"Phần đầu"} + four + QStringList{"Người", "ký", "Đầu trang 1"} + rows + QStringList{"Trang 1"}
                             << QStringList{};
    // 80 + 16 + 30 = 126 mm is more than the 122 of the body, so the signatures move on whole.
    // Page one then shows no page header, because that is printed after the last report header,
    // and the headers are not finished there.
    QTest::newRow("signatures to the next page") << 80.0 << 4 << 2 << QStringList{"Phần đầu"} + four + QStringList{"Trang 1"}
                                                 << QStringList{"Đầu trang 2", "Người", "ký"} + rows + QStringList{"Trang 2"};
    // 64 + 16 + 30 + 8 = 118 mm still fits, so the page header is printed on page one, but a row
    // of 6 would reach 124. The page ends with a heading and no rows under it.
    QTest::newRow("rows to the next page")
        << 64.0 << 4 << 2 << QStringList{"Phần đầu"} + four + QStringList{"Người", "ký", "Đầu trang 1", "Trang 1"}
        << QStringList{"Đầu trang 2"} + rows + QStringList{"Trang 2"};
    // Sixty lines go on to the next page, as a row would, and are cut there.
    QTest::newRow("a header taller than a page") << 20.0 << 60 << 4 << QStringList{"Phần đầu", "Trang 1"}
                                                 << QStringList{"Đầu trang 4", "Người", "ký"} + rows + QStringList{"Trang 4"};
}

void TestReport::reportHeadersThatDoNotFitGoOn()
{
    QFETCH(double, first);
    QFETCH(int, words);
    QFETCH(int, pages);
    QFETCH(QStringList, page1);
    QFETCH(QStringList, last);
    // A5 landscape: 148 mm less margins of 10 and a page footer of 6 leave 122 mm.
    const QString path = writeTemplate(QStringLiteral("brdaudai.rpt"), QStringLiteral(
        "paper A5 landscape\nmargins left=10 top=10 right=10 bottom=10\nformula noidung\n"
        "section reportheader height=%1\n  text \"Phần đầu\" 0 0 100 5\n"
        "section reportheader height=5\n  formulafield noidung 0 0 100 5 wrap\n"
        "section reportheader height=30\n  text \"Người\\nký\" 0 0 100 30 wrap\n"
        "section pageheader height=8\n  text \"Đầu trang {page}\" 0 0 100 8\n"
        "section detail height=6\n  field ten 0 0 100 6\n"
        "section pagefooter height=6\n  text \"Trang {page}\" 0 0 100 6\n").arg(first));
    ReportControl rc;
    rc.setReportFileName(path);
    rc.bindQuery(m_db, QStringLiteral("SELECT * FROM sochitiet WHERE stt <= 2 ORDER BY stt"));
    // Joined with line breaks and short enough not to wrap, so each word is one printed line and
    // can be followed across the pages.
    QStringList text;
    for (int i = 1; i <= words; ++i)
        text << QStringLiteral("từ%1").arg(i);
    QVERIFY(rc.setFormula(0, QStringLiteral("noidung = '%1'").arg(text.join(QStringLiteral("\n")))));
    const PageModel m = render(rc);
    QCOMPARE(m.pageCount(), pages);
    if (!page1.isEmpty())
        QCOMPARE(m.pageTexts(0), page1);
    if (!last.isEmpty())
        QCOMPARE(m.pageTexts(pages - 1), last);
    QStringList printed;
    for (int p = 0; p < pages; ++p) {
        const QStringList t = m.pageTexts(p);
        // Page one is left out because its page header stands below the report headers, or is
        // missing when they run over.
        if (p > 0)
            QCOMPARE(t.first(), QStringLiteral("Đầu trang %1").arg(p + 1));
        for (const report::PageItem &it : m.page(p).items) {
            if (it.text.startsWith(QStringLiteral("từ")))
                printed << it.text;
            // The footer's own text is the only one starting with "Trang" and may lie below 132
            // mm; everything else must end above the footer's 6 mm.
            if (!it.text.startsWith(QStringLiteral("Trang")))
                QVERIFY2(it.rect.bottom() <= 148 - 10 - 6 + 0.01, qPrintable(it.text));
        }
    }
    // Collected page by page, so equality also proves the order and that no line was repeated at a
    // cut.
    QCOMPARE(printed, text);   // every line once, none cut
}

void TestReport::bodyStopsAboveThePageFooter_data()
{
    QTest::addColumn<QString>("footer");
    QTest::addColumn<QString>("formula");
    QTest::newRow("fixed footer") << "section pagefooter height=20\n  text \"Trang {page}\" 0 0 180 20\n" << "";
    // The text needs several lines in a cell 30 mm wide, so the footer ends up taller than the 6
    // mm in the template. The body has to give way to the grown height, not to the written one.
    QTest::newRow("footer that grows") << "formula ghichu\nsection pagefooter height=6\n"
                                          "  formulafield ghichu 0 0 30 6 wrap\n"
                                       << "ghichu = 'Người lập biểu ký và ghi rõ họ tên, kế toán trưởng ký, "
                                          "thủ trưởng đơn vị ký tên và đóng dấu'";
}

// Looks at each page for the lowest row and the highest footer line and requires that they do not
// overlap. Texts that start with "Dòng " are rows, the rest is footer.
void TestReport::bodyStopsAboveThePageFooter()
{
    QFETCH(QString, footer);
    QFETCH(QString, formula);
    ReportControl rc;
    rc.setReportFileName(writeTemplate(QStringLiteral("brchantrang.rpt"),
                                       QStringLiteral("margins top=15 bottom=15\nsection detail height=7\n"
                                                      "  field ten 0 0 100 7\n") + footer));
    rc.bindQuery(m_db, QStringLiteral("SELECT * FROM sochitiet ORDER BY stt"));
    if (!formula.isEmpty())
        QVERIFY(rc.setFormula(0, formula));
    const PageModel m = render(rc);
    QVERIFY(m.pageCount() >= 2);
    int rows = 0;
    for (int p = 0; p < m.pageCount(); ++p) {
        // The start values suit a page without rows: a body ending at 0 lies above any footer.
        double bodyBottom = 0, footerTop = 1e9;
        int footerLines = 0;
        for (const report::PageItem &it : m.page(p).items) {
            if (it.kind != report::PageItem::Text)
                continue;
            if (it.text.startsWith(QStringLiteral("Dòng "))) {
                bodyBottom = std::max(bodyBottom, it.rect.bottom());
                ++rows;
            } else {
                footerTop = std::min(footerTop, it.rect.top());
                ++footerLines;
            }
        }
        // Without a footer line footerTop would still be 1e9 and the comparison below would pass
        // for nothing.
        QVERIFY(footerLines >= 1);
        QVERIFY2(bodyBottom <= footerTop + 0.001,
                 qPrintable(QStringLiteral("page %1: body ends at %2, footer starts at %3")
                                .arg(p + 1).arg(bodyBottom).arg(footerTop)));
        // The footer must grow within the page, not through the top margin, and rows must end
        // above the bottom margin at 282 mm.
        QVERIFY(footerTop + 0.001 >= 15 && bodyBottom <= 297 - 15);
    }
    // Rows are counted over all pages, so a row dropped or printed twice at a page break shows up
    // here.
    QCOMPARE(rows, 50);
}

void TestReport::missingTemplateMessage()
{
    MessageRecorder rec;
    ReportControl rc;
    const QString path = m_folder.path() + QStringLiteral("/report/brkhongco.rpt");
    rc.setReportFileName(path);
    bool opened = false;
    ReportControl::setPreviewOpener([&](const PageModel &, int, int) { opened = true; });
    // The opener is shared by all controls and holds a reference to the local variable opened. The
    // guard is declared after that variable and so runs before it goes out of scope, leaving no
    // opener that points to it.
    const auto restore = qScopeGuard([] { ReportControl::setPreviewOpener(nullptr); });
    QVERIFY(!rc.setAction(1));
    QVERIFY(!opened);
    // setAction reports the failure to the user itself, in a single message that names the missing
    // path, and opens no preview.
    QCOMPARE(rec.texts, QStringList(QStringLiteral("Không tìm thấy file '") + path + QStringLiteral("'!\n")
                                    + QStringLiteral("Cần copy lại file này từ đĩa gốc mới có thể in sổ này được.")));
    QCOMPARE(rec.kinds, QStringList(QStringLiteral("ok")));
}

// inError is a piece the message must contain, enough to find the cause: the formula or column
// name, the section, or "dòng 2", the line of the template counted from one.
void TestReport::failuresReachTheCaller_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("inError");
    const QString ok = QStringLiteral("formula a\nsection detail height=5\n  field ten 0 0 50 5\n");
    QTest::newRow("formula not in template") << ok << "tendonvi = 'X'" << "tendonvi";
    QTest::newRow("formula without closing apostrophe") << ok << "a = 'X" << "'";
    QTest::newRow("formula not a value") << ok << "a = b + c" << "a = b + c";
    QTest::newRow("unknown keyword") << "section detail height=5\n  picture 0 0 1 1\n" << "" << "dòng 2";
    QTest::newRow("unclosed quote") << "section detail height=5\n  text \"abc 0 0 1 1\n" << "" << "dòng 2";
    QTest::newRow("column not in rows") << "section detail height=5\n  field khongco 0 0 5 5\n" << "" << "khongco";
    QTest::newRow("group section without group") << "section groupheader 1 height=5\n" << "" << "GH1";
}

void TestReport::failuresReachTheCaller()
{
    QFETCH(QString, templateText);
    QFETCH(QString, formula);
    QFETCH(QString, inError);
    MessageRecorder rec;
    ReportControl rc;
    rc.setReportFileName(writeTemplate(QStringLiteral("brloi.rpt"), templateText));
    rc.bindQuery(m_db, QStringLiteral("SELECT * FROM sochitiet"));
    // The result is not looked at, because the rows with a bad formula are meant to be reported by
    // run(). Rows that test the template pass an empty formula, which leaves the slot unused.
    rc.setFormula(0, formula);
    QVERIFY(!rc.run());
    QVERIFY2(rc.lastError().contains(inError), qPrintable(rc.lastError()));
    // Unlike setAction, run() shows nothing; the reason is left in lastError for the caller to
    // handle.
    QVERIFY(rec.texts.isEmpty());
    // The assignment itself is well formed, so it is the slot number that is refused; other tests
    // use slots up to 80.
    QVERIFY(!rc.setFormula(81, QStringLiteral("a = 1")));
}

// The expected values follow 57.6 twips to the millimetre, which is 1440 to an inch taken as 25
// mm, rounded to a whole number: 1 mm gives 57.6 and so 58.
void TestReport::marginConversion_data()
{
    QTest::addColumn<double>("mm");
    QTest::addColumn<int>("twips");
    QTest::newRow("10") << 10.0 << 576;
    QTest::newRow("30") << 30.0 << 1728;
    QTest::newRow("1") << 1.0 << 58;
}

void TestReport::marginConversion()
{
    QFETCH(double, mm);
    QFETCH(int, twips);
    QCOMPARE(marginTwips(mm), twips);
    // The margin moves the first line down: 576 twips = 0.4 inch.
    ReportControl rc;
    rc.setReportFileName(writeTemplate(QStringLiteral("brlề.rpt"),
                                       QStringLiteral("margins top=0\nsection reportheader height=5\n  text \"x\" 0 0 5 5\n")));
    // The template sets its own top margin to 0, so the place of the first text shows what this
    // call alone does.
    rc.setMarginTop(marginTwips(mm));
    const PageModel m = render(rc);
    // Turns twips back with the exact inch of 25.4 mm, unlike marginTwips. A margin entered as 10
    // mm is 576 twips and lands at 10.16 mm, so comparing with mm itself would fail.
    QCOMPARE(m.page(0).items.first().rect.top(), twips * 25.4 / 1440);
}

// Uses the template that comes with the program instead of one written here, so a change to that
// file can break this test. The path is joined at compile time from a macro set by the build.
void TestReport::genericListTemplate()
{
    ReportControl rc;
    rc.setReportFileName(QStringLiteral(DUMARET_PROGRAM_DIR "/report/brmaudanhsach.rpt"));
    // Fields are found by column name, so nhom is renamed to ma to match a list with code, name
    // and amount.
    rc.bindQuery(m_db, QStringLiteral("SELECT stt, nhom AS ma, ten, sotien FROM sochitiet ORDER BY stt"));
    rc.setFormula(79, QStringLiteral("tencaptrenTT = 'Liên đoàn Lao động'"));
    rc.setFormula(80, QStringLiteral("tendonvi = 'Công đoàn cơ sở'"));
    const PageModel m = render(rc);
    QCOMPARE(m.pageCount(), 2);
    const QStringList first = m.pageTexts(0);
    QCOMPARE(first.mid(0, 7), QStringList({"Liên đoàn Lao động", "Công đoàn cơ sở", "DANH SÁCH",
                                           "STT", "Mã", "Tên", "Số tiền"}));
    QCOMPARE(first.last(), QStringLiteral("Trang 1/2"));
    // Page two repeats the column headings but not the title or the unit names, and ends with the
    // sum over both pages.
    const QStringList second = m.pageTexts(1);
    QCOMPARE(second.mid(0, 4), QStringList({"STT", "Mã", "Tên", "Số tiền"}));
    QCOMPARE(second.mid(second.size() - 3), QStringList({"Cộng", "85.000", "Trang 2/2"}));
}

// Exports a page to the PDF named in another program; says when it is written.
int exportMain(int argc, char **argv)
{
    // Built before the export because Qt needs a running GUI application for fonts and painting.
    QGuiApplication a(argc, argv);
    PageModel model;
    model.title = QStringLiteral("Sổ chi tiết");
    model.sizeMm = QSizeF(210, 297);
    // One empty page is enough: the caller cares about how the file is put in place, not about
    // what is on it.
    model.pages.resize(1);
    QString why;
    if (!report::writePdf(model, a.arguments().value(2), &why)) {
        std::cout << why.toStdString() << std::endl;
        return 1;
    }
    // pdfKilledAtItsRename searches the output for these words to know that an export ran to its
    // end, so the two must be changed together.
    std::cout << "ghi xong" << std::endl;
    return 0;
}

int main(int argc, char **argv)
{
    // Decided before QTest::qExec sees the arguments, which would take --pdf for an option of its
    // own. It asks for exactly three arguments, so the path is present when exportMain reads it.
    if (argc == 3 && qstrcmp(argv[1], "--pdf") == 0)
        return exportMain(argc, argv);
    QGuiApplication app(argc, argv);
    TestReport t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_report.moc"
