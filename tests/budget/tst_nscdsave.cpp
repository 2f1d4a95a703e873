/*
 * Runs the save, delete, closing and re-save functions for budget reports against one shared data
 * set and reads the tables back. A test fills the work tables or the finance file directly, builds
 * a context and a header, calls the function, then compares rows, messages and the counter
 * khoa.solanupdate. The databases are reached through app() and outlive the single test, so init
 * empties the report and voucher tables and sets the counter to 3; one successful save or delete
 * is expected to raise it to 4. The same executable is also a child program: started with --resave
 * it re-saves given reports in its own process, which two tests run under strace to fail or kill
 * it at a chosen system call.
 */
#include "ChildProgram.h"
#include "DataSetFixture.h"
#include "NSCDWorkTables.h"

#include "budget/NSCDSession.h"
#include "budget/ReportTypes.h"
#include "budget/lines/Tongmuc4344.h"
#include "budget/save/ClosingVoucher.h"
#include "budget/save/NSCDConnection.h"
#include "budget/save/NumberColumns.h"
#include "budget/save/ReportDelete.h"
#include "budget/save/ReportDigest.h"
#include "budget/save/ReportSave.h"
#include "budget/save/SummaryClosing.h"
#include "budget/save/TemporaryReports.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QtTest>

#include <iostream>

using namespace nscdwork;

// Saving a budget report: the text-to-number step, the header checks and
// cross-checks, the all-or-nothing write, the closing voucher of the
// working unit's own settlement, the delete, the summary book's closing
// vouchers and the re-save of every report.
class TestNSCDSave : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the private slots by name and order: initTestCase once at the start,
    // cleanupTestCase once at the end, and init before each test function, or before each data row
    // where a slot with the suffix _data supplies rows. A new test with rows therefore needs both
    // slots declared here, with matching names.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void textToNumber_data();
    void textToNumber();
    void headerChecks_data();
    void headerChecks();
    void overLongTexts_data();
    void overLongTexts();
    void crossChecks_data();
    void crossChecks();
    void savesNewReport();
    void duplicateRefusedBeforeReview();
    void temporaryMark_data();
    void temporaryMark();
    void failureLeavesEverything_data();
    void failureLeavesEverything();
    void savedAgainReadsWhatChanged_data();
    void savedAgainReadsWhatChanged();
    void closingVoucher_data();
    void closingVoucher();
    void closingVoucherExpenditure_data();
    void closingVoucherExpenditure();
    void closingVoucherWithoutSubtotalA_data();
    void closingVoucherWithoutSubtotalA();
    void deleteReport_data();
    void deleteReport();
    void summaryClosing_data();
    void summaryClosing();
    void resaveAll();
    void unitNameInCase_data();
    void unitNameInCase();
    void resavedOnSubItems();
    void resaveFailureKeepsTheReport();
    void resaveCountsWhatIsStored();
    void killDuringResaveLeavesFilesWhole();
    void ownReportSavedAgain_data();
    void ownReportSavedAgain();
    void commitRefusedByReader_data();
    void commitRefusedByReader();
    void temporaryReports();
    void temporaryReportsCarryReferences();

private:
    // Owned by this object: made in initTestCase, deleted in cleanupTestCase, null until then. It
    // lives through all tests, so a change to a table that init does not empty, such as MLNSCD or
    // thongtinchung, stays for the tests that follow unless the test undoes it.
    DataSetFixture *m_data = nullptr;
};

namespace {
// initTestCase writes this name into thongtinchung, which makes it the working unit. The unit is
// not entered in the catalog phongban, and headerChecks depends on that: a report under this name
// must pass although the catalog lacks it.
const QString kWorking = QStringLiteral("LĐLĐ Huyện Nam");

// Turns a code such as "B07-" into the full type name that the tables and the context hold. The
// dash belongs to the code. The stored names begin with the code, which is why temporaryReports
// can get it back with substr(loaibaocao, 1, 4).
QString ten(const char *code)
{
    return tenLoaiTheoMa(QString::fromLatin1(code));
}

// Mode is "nap" for a new report, "sua" for an edit of a stored one and "xem" for looking at the
// register. IDbaocao and editBase stay at their defaults, so a test that edits has to set the id
// and call opened() itself. Tests whose type column already holds the full name pass an empty code
// and overwrite Txtloaibaocao afterwards.
NSCDContext context(const char *mode, const char *code, const QString &period, const QString &unit,
                    const QString &book = kBaocaoNSCD)
{
    NSCDContext c;
    c.Txtchedorieng = QString::fromLatin1(mode);
    c.Txtkieudulieu = book;
    c.Txtloaibaocao = ten(code);
    c.Txtkybaocao = period;
    c.Mtxttendonvi = unit;
    return c;
}

// Sets the unit type and nothing else. The unit name may stay empty here because Kiemtradauvao
// takes it over from the context; tests that call Kiemtracheo or ghiBaocao directly skip that step
// and must fill Txttendonvi by hand.
NSCDSaveHeader header(const QString &unitType)
{
    NSCDSaveHeader h;
    h.Txtloaidonvi = unitType;
    return h;
}

// The two unit types stand on opposite sides of the type check: B07- is refused with kDistrict,
// B08- is refused with kGrassroots.
const QString kGrassroots = QStringLiteral("Cơ sở HCSN TW");
const QString kDistrict = QStringLiteral("Cơ quan LĐLĐ quận, huyện, thị xã, thành phố");

// Stores a closing voucher with one line, the same text in both. The line finds its voucher
// through last_insert_rowid(), so the two inserts must follow each other on the same connection;
// the && keeps a line from being attached to some earlier row when the first insert fails.
bool voucher(qint64 soct, const QString &content)
{
    return app().DulieuTCCD.exec(QStringLiteral("INSERT INTO chungtu (loaict, soct, noidunggiaodich) VALUES (?,?,?)"),
                                 {kChungtuketchuyen, soct, content})
        && app().DulieuTCCD.exec(QStringLiteral("INSERT INTO chitietct (idct, Diengiai) VALUES (last_insert_rowid(), ?)"),
                                 {content});
}

// Collects the first column of a result as text, in the order the query gives. A NULL arrives as
// an empty string, and queries whose row order matters to a comparison need their own ORDER BY.
QStringList column(Database &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q = db.query(sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Gives entries of the form "number description", for example "3 … Quý I", the same form the rows
// of closingVoucher_data use. It has no filter on the voucher kind, so a test that compares this
// list must hold no other vouchers.
QStringList closingVouchers()
{
    return column(app().DulieuTCCD, QStringLiteral("SELECT soct || ' ' || noidunggiaodich FROM chungtu ORDER BY id"));
}

// A stored report with lines, straight into the finance file.
qint64 storedReport(const QString &book, const char *code, const QString &period, const QString &unit,
                    const QString &unitType)
{
    // The text '7' and the number 1 disagree on purpose of the checks: a save that reads the text
    // stores 7 thousand, so 7000 in Soquyettoan shows a report that was saved again and 1 shows
    // one that was left alone.
    Database &f = app().DulieuTCCD;
    f.exec(QStringLiteral("INSERT INTO %1 (loaibaocao, kybaocao, tendonvi, loaidonvi) VALUES (?,?,?,?)").arg(book),
           {ten(code), period, unit, unitType});
    // Has to be read before the line is inserted, since that insert moves last_insert_rowid() on
    // to the line's own row.
    const qint64 id = f.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    // The line table depends on both the book and the type. Horizontal types hold one row per
    // unit, so their line gets a unit name in place of the item and sub-item codes.
    const QString lines = bangDong(book, ten(code));
    if (laNgang(ten(code)))
        f.exec(QStringLiteral("INSERT INTO %1 (IDdonvi, tendonvibc) VALUES (?, 'x')").arg(lines), {id});
    else
        f.exec(QStringLiteral("INSERT INTO %1 (IDdonvi, masomuc, masotieumuc, StrSoquyettoan, Soquyettoan) "
                              "VALUES (?, '22', '00', '7', 1)").arg(lines),
               {id});
    return id;
}

// What "&Sửa" remembers of the stored report it opens.
bool opened(NSCDContext &ctx)
{
    // IDbaocao must be set before the call. The digest of the stored report goes into
    // ctx.editBase; an empty one counts as a failure. The tests that hand a "sua" context to
    // Ghibaocao all pass it through here first, and after the last change to the stored report, so
    // that the digest describes what the save will find.
    return storedReportDigest(app().DulieuTCCD, QStringLiteral("main"), ctx.Txtkieudulieu, ctx.IDbaocao, &ctx.editBase)
        && !ctx.editBase.isEmpty();
}
} // namespace

void TestNSCDSave::initTestCase()
{
    // The lambda fills the reference data for the fixture and stops at the first statement that
    // fails. The units and the working unit's name are set once here and not again in init, so
    // tests may rely on them but must put back what they alter.
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        AppState &s = app();
        if (!DataSetFixture::run(s.DulieuHTTK, QStringLiteral("UPDATE thongtinchung SET tendonvi = ?"), {kWorking}))
            return false;
        // The five unit types lead to different outcomes in the temporary reports: the school gets
        // a B07-, the district a B08-, the hospital a B08b when asked for, "Tổng LĐ" no report at
        // all. "CĐ Lạ", "CĐ Khác" and "Không có", used elsewhere as unknown units, must stay out
        // of this list.
        const QStringList units[] = {{QStringLiteral("CĐ Trường A"), kGrassroots},
                                     {QStringLiteral("LĐLĐ Huyện Bắc"), kDistrict},
                                     {QStringLiteral("Bệnh viện C"), QStringLiteral("Đơn vị trực thuộc (đơn vị sự nghiệp)")},
                                     {QStringLiteral("Tổng LĐ"), QStringLiteral("Varonia (Cơ quan)")},
                                     {QStringLiteral("CĐ Công ty D"), QStringLiteral("Doanh nghiệp khác")}};
        for (const QStringList &u : units)
            if (!DataSetFixture::run(s.DulieuHTTK,
                                     QStringLiteral("INSERT INTO phongban (tenphongban, loaidonvi) VALUES (?, ?)"), {u[0], u[1]}))
                return false;
        return makeTables();
    });
    QVERIFY(m_data->isValid());
}

void TestNSCDSave::cleanupTestCase()
{
    delete m_data;
}

void TestNSCDSave::init()
{
    // Comes first because a failed QVERIFY or QCOMPARE returns at once from a test and skips the
    // reset at its end. The hook left behind would hold references to local variables that no
    // longer exist, and it would make the next test's writes fail.
    setNSCDWriteHook({});
    Database &f = app().DulieuTCCD;
    // Covers the header, vertical line and horizontal line tables of both books, then the voucher
    // tables. Tests count whole tables without a WHERE, for example chungtu in deleteReport, so a
    // row left by an earlier test would change their result.
    for (const char *t : {"baocaoNSCD", "chitieuNSCD", "chitietTHSNCT", "TonghopbaocaoNSCD", "chitieutonghopNSCD",
                          "TonghopchitietTHNSCD", "chungtu", "chitietct", "tonghopchitietct"})
        QVERIFY(f.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
    // Deleting and inserting, in place of an update, leaves exactly one row whatever the table
    // held before. The value 3 is the base for the later comparisons: 4 after one counted change,
    // 5 after two.
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("DELETE FROM khoa")));
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("INSERT INTO khoa (solanupdate) VALUES (3)")));
    QVERIFY(clear());
}

// Texts are amounts in thousands, with a dot between groups and a comma before decimals.
// "1.234.567" becomes 1,234,567 × 1000 = 1,234,567,000 and "12,5" becomes 12.5 × 1000 = 12,500.
// Blanks and a leading plus are ignored.
void TestNSCDSave::textToNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("number");
    QTest::newRow("groups") << QStringLiteral("1.234.567") << QVariant(1234567000LL);
    QTest::newRow("negative") << QStringLiteral("-45") << QVariant(-45000LL);
    QTest::newRow("blanks and plus") << QStringLiteral("+ 1 000") << QVariant(1000000LL);
    // An empty text and a null text differ: the empty one means zero and overwrites the number,
    // the null one says nothing was typed and leaves the number that is there.
    QTest::newRow("empty") << QStringLiteral("") << QVariant(0LL);
    QTest::newRow("decimals") << QStringLiteral("12,5") << QVariant(12500LL);
    QTest::newRow("null keeps the number") << QString() << QVariant(77LL);
}

void TestNSCDSave::textToNumber()
{
    QFETCH(QString, text);
    QFETCH(QVariant, number);
    Database &w = app().DulieuHT;
    // The numbers 77 and 5 are seeded so that the result shows whether a number was overwritten or
    // kept. A null test text is bound as SQL NULL through an invalid QVariant.
    QVERIFY(w.exec(QStringLiteral("INSERT INTO ChitieuNSCDtemp (StrSoquyettoan, Soquyettoan, StrSoluyke, Soluyke) "
                                  "VALUES (?, 77, ?, 5)"),
                   {text.isNull() ? QVariant() : QVariant(text), text.isNull() ? QVariant() : QVariant(text)}));
    // Only strf05 gets the test text. f49 starts at 9 without a text of its own, which lets the
    // last check see what happens to a number whose text column was left out.
    QVERIFY(w.exec(QStringLiteral("INSERT INTO TonghopchitietTHNSCDtemp (strf05, f05, f49) VALUES (?, 77, 9)"),
                   {text.isNull() ? QVariant() : QVariant(text)}));
    QVERIFY(registerDocso(w));
    // The same reading step runs over both layouts, the vertical table with a vertical type and
    // the horizontal table with a horizontal type, and must give the same number for the same
    // text.
    QVERIFY(Docsongang(w, QStringLiteral("main"), QStringLiteral("ChitieuNSCDtemp"), ten("B07-")));
    QVERIFY(Docsongang(w, QStringLiteral("main"), QStringLiteral("TonghopchitietTHNSCDtemp"), ten("S84-")));
    QCOMPARE(w.scalar(QStringLiteral("SELECT Soquyettoan FROM ChitieuNSCDtemp")).toLongLong(), number.toLongLong());
    // The second text column of the line is read as well. In the null case its own seed 5 has to
    // survive, not the 77 of the neighbouring column.
    QCOMPARE(w.scalar(QStringLiteral("SELECT Soluyke FROM ChitieuNSCDtemp")).toLongLong(),
             text.isNull() ? 5LL : number.toLongLong());
    QCOMPARE(w.scalar(QStringLiteral("SELECT f05 FROM TonghopchitietTHNSCDtemp")).toLongLong(), number.toLongLong());
    // An empty twin of a column the text was not written to reads as 0.
    QCOMPARE(w.scalar(QStringLiteral("SELECT f49 FROM TonghopchitietTHNSCDtemp")).toLongLong(), 0LL);
}

// An empty message means the header passes. The expected texts are compared whole, so a change of
// wording in the checks has to be made here too.
void TestNSCDSave::headerChecks_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<QString>("message");
    const QString period = QStringLiteral("Phải điền kỳ báo cáo!");
    const QString name = QStringLiteral("Tên đơn vị không chính xác. Phải dùng F5 để chọn tên đơn vị từ danh sách đơn "
                                        "vị trực thuộc!");
    const QString base = QStringLiteral("Đây là báo cáo của cơ sở, phải chọn loại đơn vị là cơ sở HCSN hoặc doanh nghiệp ... ");
    const QString upper = QStringLiteral("Đây là báo cáo của cấp trên cơ sở, phải chọn loại đơn vị là cơ quan LĐLĐ tỉnh, "
                                         "ngành, quận huyện ... ");
    // Period, unit and unit type are all empty, so more than one check has something to say. The
    // result is the period's message alone: messages are not joined.
    QTest::newRow("the last message wins") << kBaocaoNSCD << ten("B07-") << "" << "" << "" << period;
    QTest::newRow("B08c needs a period") << kBaocaoNSCD << ten("B08c") << "" << "CĐ Trường A" << kGrassroots << period;
    // Same input as the row above except for the type: B08c is refused without a period, B15c is
    // accepted.
    QTest::newRow("B15c may lack one") << kBaocaoNSCD << ten("B15c") << "" << "CĐ Trường A" << kGrassroots << "";
    QTest::newRow("unknown unit") << kBaocaoNSCD << ten("B14-") << "" << "CĐ Lạ" << kGrassroots << name;
    // The working unit is accepted without a catalog entry, and its name is matched without regard
    // to case, since it is passed here in lower case.
    QTest::newRow("working unit outside the catalog")
        << kBaocaoNSCD << ten("B08-") << "Cả năm" << kWorking.toLower() << kDistrict << "";
    QTest::newRow("grassroots type") << kBaocaoNSCD << ten("B07-") << "Cả năm" << "CĐ Trường A" << kDistrict << base;
    QTest::newRow("superior type") << kBaocaoNSCD << ten("B08-") << "Cả năm" << "LĐLĐ Huyện Bắc" << kGrassroots << upper;
    // In the summary book neither period, nor unit type, nor a name from the catalog is required
    // for B25-. overLongTexts uses the same combination to get past these checks and reach the
    // length check.
    QTest::newRow("own summaries: no catalog") << kTonghopbaocaoNSCD << ten("B25-") << "" << "Ai đó" << "" << "";
}

// Runs the header check twice where period and unit are filled in: once with a duplicate search
// that finds nothing, once with one that reports a duplicate.
void TestNSCDSave::headerChecks()
{
    QFETCH(QString, book);
    QFETCH(QString, type);
    QFETCH(QString, period);
    QFETCH(QString, unit);
    QFETCH(QString, unitType);
    QFETCH(QString, message);
    NSCDContext ctx = context("nap", "", period, unit, book);
    ctx.Txtloaibaocao = type;
    NSCDSaveHeader h = header(unitType);
    NSCDConnection c;
    QVERIFY(c.open());
    // The lambda takes the place of the duplicate search; an empty string means no duplicate. In
    // the second call below its text wins even over a wrong unit type, as in the row "grassroots
    // type", because a later message replaces an earlier one.
    QCOMPARE(Kiemtradauvao(c.db(), ctx, h, kWorking, [] { return QString(); }), message);
    // The check also has an effect: it copies the unit name from the context into the header, and
    // does so for refused headers too.
    QCOMPARE(h.Txttendonvi, unit);
    // A duplicate is the last check.
    if (book == kBaocaoNSCD && !period.isEmpty() && !unit.isEmpty())
        QCOMPARE(Kiemtradauvao(c.db(), ctx, h, kWorking, [] { return QStringLiteral("trùng"); }), QStringLiteral("trùng"));
}

// The save refuses a text longer than its column, as the level above would.
void TestNSCDSave::overLongTexts_data()
{
    // The limits are tested at the edge: 101 against 100 for the name, 51 against 50 for the code,
    // and exactly 100, which must be saved. The message names the column, the actual length and
    // the permitted one.
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");
    QTest::newRow("unit name") << "tendonvi" << 101
                               << "Tên đơn vị (tendonvi) dài 101 ký tự, quá độ dài 100 ký tự cho phép. Cần sửa lại cho ngắn hơn!";
    QTest::newRow("unit code") << "Madonvi" << 51
                               << "Mã đơn vị (Madonvi) dài 51 ký tự, quá độ dài 50 ký tự cho phép. Cần sửa lại cho ngắn hơn!";
    QTest::newRow("unit name at its length") << "tendonvi" << 100 << "";
}

void TestNSCDSave::overLongTexts()
{
    QFETCH(QString, column);
    QFETCH(int, length);
    QFETCH(QString, message);
    // U+1EA0 takes three bytes in UTF-8, so 100 of them are 300 bytes. The row with a name of
    // exactly 100 letters is saved only if the length is counted in characters and not in bytes.
    const QString text = QString(length, QChar(0x1ea0));   // one letter with its accent
    // The name travels in the context, other columns in the header's fields map under their column
    // name. When the code is under test, the name is a short valid one so that only the code can
    // be refused.
    NSCDContext ctx = context("nap", "B25-", QString(), column == QLatin1String("tendonvi") ? text : QStringLiteral("Ai đó"),
                              kTonghopbaocaoNSCD);
    NSCDSaveHeader h = header(QString());
    if (column != QLatin1String("tendonvi"))
        h.fields.insert(column, text);
    const qint64 before = app().DulieuTCCD.scalar(QStringLiteral("SELECT count(*) FROM TonghopbaocaoNSCD")).toLongLong();
    const NSCDSaveResult r = Ghibaocao(ctx, h, {});
    // A refusal must leave no trace: the number of stored reports grows by one on success and by
    // nothing otherwise.
    QCOMPARE(int(r.outcome), int(message.isEmpty() ? NSCDSaveOutcome::Saved : NSCDSaveOutcome::Refused));
    QCOMPARE(r.message, message);
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT count(*) FROM TonghopbaocaoNSCD")).toLongLong(),
             before + (message.isEmpty() ? 1 : 0));
}

// The ledger set up in crossChecks grants each unit 1,600,000 and takes back 100,000, so 1,500,000
// is expected, which is the text "1.500". "1.499" is enough for a finding.
void TestNSCDSave::crossChecks_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("line25");     // settlement text of item 25 (sub-item 01 for B08-)
    QTest::addColumn<QString>("line49");
    QTest::addColumn<QString>("line2502");
    QTest::addColumn<QString>("findings");
    // Each finding begins with its own line break, so several findings are simply joined in the
    // order they are made, as funds + i43 is in the B08- row.
    const QString funds = QStringLiteral("\r\n- Chưa nhập đúng số kinh phí cấp trên cấp trong phần kế toán.");
    const QString i49 = QStringLiteral("\r\n- Chưa nhập số KP phải nộp cấp trên trực tiếp (mục 49)");
    const QString i43 = QStringLiteral("\r\n- Mục 43 không khớp với mục 25.02 !");
    QTest::newRow("B07- matching") << ten("B07-") << "CĐ Trường A" << "1.500" << "3" << "" << "";
    QTest::newRow("B07- wrong amount") << ten("B07-") << "CĐ Trường A" << "1.499" << "3" << "" << funds;
    QTest::newRow("B07- item 49 empty") << ten("B07-") << "CĐ Trường A" << "1.500" << "" << "" << i49;
    QTest::newRow("B08- 25.02 against 43") << ten("B08-") << "LĐLĐ Huyện Bắc" << "" << QString() << "5" << funds + i43;
    QTest::newRow("B08c: no stale value") << ten("B08c") << "LĐLĐ Huyện Bắc" << "" << QString() << "0" << "";
    QTest::newRow("no ledger for the unit") << ten("B07-") << "CĐ Khác" << "" << QString() << "" << "";
}

// Builds a ledger for two units and up to three report lines, then compares the joined findings.
// It calls Kiemtracheo directly, without the header checks that come before it in a save.
void TestNSCDSave::crossChecks()
{
    QFETCH(QString, type);
    QFETCH(QString, unit);
    QFETCH(QString, line25);
    QFETCH(QString, line49);
    QFETCH(QString, line2502);
    QFETCH(QString, findings);
    Database &f = app().DulieuTCCD;
    // Ledger: 1,600 granted to each unit in May, 100 of it taken back; 200 in the next year.
    for (const char *unitName : {"CĐ Trường A", "LĐLĐ Huyện Bắc"})
        for (auto [day, amount, back] : {std::tuple{"20260510", 1600000, 0}, std::tuple{"20260512", 100000, 1},
                                         std::tuple{"20270101", 200000, 0}}) {
            // The period tested is the second quarter of 2026. Both May vouchers fall into it; the
            // one of 1 January 2027 does not, and if its 200,000 were added the sum would be
            // 1,700,000 and the row "B07- matching" would fail.
            QVERIFY(f.exec(QStringLiteral("INSERT INTO chungtu (ngayctchuan) VALUES (?)"), {QLatin1String(day)}));
            // The third member of the tuple goes to idNSCD: 0 marks an amount granted, 1 an amount
            // taken back, which is subtracted.
            QVERIFY(f.exec(QStringLiteral("INSERT INTO chitietct (idct, Tenphongbanco, MucNSCD, idNSCD, Sotienvnd) "
                                          "VALUES (last_insert_rowid(), ?, '43', ?, ?)"),
                           {QString::fromUtf8(unitName), back, amount}));
        }
    // The settlement of item 25 stands on sub-item 01 in the B08 types and on sub-item 00 in B07-,
    // so the same column of the data rows is stored under a different code.
    const bool upper = laLoai(type, QStringLiteral("B08"));
    if (!line25.isNull() && !line25.isEmpty())
        QVERIFY(line(1, QStringLiteral("25"), upper ? QStringLiteral("01") : QStringLiteral("00"), line25));
    if (!line49.isNull())
        QVERIFY(line(2, QStringLiteral("49"), QStringLiteral("00"), line49));
    if (!line2502.isEmpty())
        QVERIFY(line(3, QStringLiteral("25"), QStringLiteral("02"), line2502));
    NSCDContext ctx = context("nap", "", QStringLiteral("Quý II"), unit);
    ctx.Txtloaibaocao = type;
    NSCDSaveHeader h;
    // Set by hand because Kiemtradauvao, which normally copies the name into the header, is not
    // called here.
    h.Txttendonvi = unit;
    NSCDConnection c;
    QVERIFY(c.open());
    QCOMPARE(Kiemtracheo(c.db(), ctx, h, kWorking, QStringLiteral("2026")), findings);
}

// Saves a new received report and checks where each stored value comes from: the context, the
// header, the header's fields map and the work tables.
void TestNSCDSave::savesNewReport()
{
    // An older report takes the first id, so a save that returned a fixed or wrong id would not
    // match max(id).
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("INSERT INTO baocaoNSCD (tendonvi) VALUES ('cũ')")));
    // These two values are given only in the work table baocaoNSCDtemp, and the stored report must
    // still carry them.
    QVERIFY(app().DulieuHT.exec(QStringLiteral("INSERT INTO baocaoNSCDtemp (khoidonvi, tendonvicap2) VALUES (?, ?)"),
                                {QStringLiteral("Giáo dục"), QStringLiteral("Tỉnh X")}));
    // The line numbered 2 goes in before the line numbered 1. The stored lines are expected as 22,
    // then 23, so the save has to write them in report order and not in order of insertion.
    QVERIFY(line(2, QStringLiteral("23"), QStringLiteral("00"), QStringLiteral("2.000")));
    QVERIFY(line(1, QStringLiteral("22"), QStringLiteral("00"), QStringLiteral("1.234,5"), 9));
    NSCDContext ctx = context("nap", "B07-", QStringLiteral("6 tháng cuối năm"), QStringLiteral("CĐ Trường A"));
    // With this box ticked a new report is marked with the code of its period in IDphongban. For
    // the last half year the expected code is 6666, and no question is asked because there is no
    // earlier mark to decide about.
    ctx.CheckDaduyet = true;
    NSCDSaveHeader h = header(kGrassroots);
    h.Combotenkybaocao = ctx.Txtkybaocao;
    h.fields.insert(QStringLiteral("Madonvi"), QStringLiteral("A1"));
    int asked = 0;
    // The lambda counts the questions and then answers yes, so a question that should not come up
    // shows in the counter and not in a refused save.
    const NSCDSaveResult r = Ghibaocao(ctx, h, {[&](const QString &) { return ++asked, true; }});
    QCOMPARE(int(r.outcome), int(NSCDSaveOutcome::Saved));
    QCOMPARE(asked, 0);
    Database &f = app().DulieuTCCD;
    QCOMPARE(r.id, f.scalar(QStringLiteral("SELECT max(id) FROM baocaoNSCD")).toLongLong());
    QSqlQuery q = f.query(QStringLiteral("SELECT loaibaocao, tendonvi, khoidonvi, tendonvicap2, Madonvi, IDphongban, "
                                         "loaidonvi FROM baocaoNSCD WHERE id = ?"),
                          {r.id});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), ten("B07-"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("CĐ Trường A"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Giáo dục"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Tỉnh X"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("A1"));
    QCOMPARE(q.value(5).toInt(), 6666);
    QCOMPARE(q.value(6).toString(), kGrassroots);
    // "1.234,5" is stored as 1,234,500 and "2.000" as 2,000,000. Each line also takes the unit
    // name of the header.
    QCOMPARE(column(f, QStringLiteral("SELECT masomuc || ':' || Soquyettoan || ':' || tendonvi FROM chitieuNSCD "
                                      "WHERE IDdonvi = %1 ORDER BY rowid").arg(r.id)),
             QStringList({QStringLiteral("22:1234500:CĐ Trường A"), QStringLiteral("23:2000000:CĐ Trường A")}));
    QCOMPARE(count(f, QStringLiteral("SELECT solanupdate FROM khoa")), 4);
    // The report belongs to another unit, and only the working unit's own settlement closes
    // accounts, so no voucher may appear.
    QVERIFY(closingVouchers().isEmpty());
}

// A report the unit has already, whose cross-checks find something: the
// duplicate is told, and the review question is never asked.
void TestNSCDSave::duplicateRefusedBeforeReview()
{
    const QString unit = QStringLiteral("CĐ Trường A");
    // Same type, period and unit as the report saved below, which makes it a duplicate.
    storedReport(kBaocaoNSCD, "B07-", QStringLiteral("Quý II"), unit, kGrassroots);
    QVERIFY(line(1, QStringLiteral("22"), QStringLiteral("00"), QStringLiteral("5")));
    QVERIFY(line(2, QStringLiteral("49"), QStringLiteral("00"), QString()));   // a finding of the cross-checks
    // The snapshot covers the whole finance file, so the comparison at the end also sees a raised
    // counter or a stray voucher, not just a second report.
    const QStringList before = DataSetFixture::snapshot({&app().DulieuTCCD});
    QStringList asked;
    // The lambda would answer yes. If the review question came first, the list would hold its text
    // and the comparison with an empty list would fail.
    const NSCDSaveResult r = Ghibaocao(context("nap", "B07-", QStringLiteral("Quý II"), unit), header(kGrassroots),
                                       {[&](const QString &text) { return asked << text, true; }});
    QCOMPARE(int(r.outcome), int(NSCDSaveOutcome::Refused));
    // Only the beginning is compared, so the remainder of the message may change without breaking
    // this test.
    QVERIFY2(r.message.startsWith(QStringLiteral("Đã có báo cáo '") + ten("B07-") + QStringLiteral("' trùng tên đơn vị")),
             qPrintable(r.message));
    QCOMPARE(asked, QStringList());
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD}), before);
}

// 2222 is the mark for the second quarter, the period all rows use. A ticked box leads to a
// question in the vertical type: with a mark already there it asks about dropping it, without one
// about setting it. An unticked box clears the mark silently.
void TestNSCDSave::temporaryMark_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("question");   // "" when none is asked
    QTest::addColumn<int>("mark");
    const QString drop = QStringLiteral("Có muốn bỏ dấu 'Chưa quyết toán' cho báo cáo này không ?");
    const QString set = QStringLiteral("Có thực sự muốn đánh dấu 'Chưa quyết toán' cho báo cáo này không ?");
    QTest::newRow("unticked clears") << ten("B14-") << false << 2222 << "" << "" << 0;
    // Answering no to the question about dropping leaves 2222 in place, yet the report is still
    // saved; the answer decides about the mark alone.
    QTest::newRow("keep the mark") << ten("B14-") << true << 2222 << "no" << drop << 2222;
    QTest::newRow("drop the mark") << ten("B14-") << true << 2222 << "yes" << drop << 0;
    QTest::newRow("mark the period") << ten("B14-") << true << 0 << "yes" << set << 2222;
    // In the horizontal type the box has no effect: the mark stays although it is unticked, and
    // nothing is asked.
    QTest::newRow("horizontal keeps it") << ten("B12-") << false << 2222 << "" << "" << 2222;
}

// Edits a stored report and compares the questions asked and the resulting mark.
void TestNSCDSave::temporaryMark()
{
    QFETCH(QString, type);
    QFETCH(bool, ticked);
    QFETCH(int, stored);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    QFETCH(int, mark);
    NSCDContext ctx = context("sua", "", QStringLiteral("Quý II"), QStringLiteral("LĐLĐ Huyện Bắc"));
    ctx.Txtloaibaocao = type;
    ctx.CheckDaduyet = ticked;
    // storedReport wants the code, so maLoai turns the full name back into it. The temporary byte
    // array lives until the end of the whole expression, which is long enough for the pointer
    // passed from it.
    ctx.IDbaocao = storedReport(kBaocaoNSCD, maLoai(type).toLatin1().constData(), ctx.Txtkybaocao, ctx.Mtxttendonvi, kDistrict);
    QVERIFY(opened(ctx));
    NSCDSaveHeader h = header(kGrassroots);
    // The earlier mark reaches the save through the header. The row written by storedReport does
    // not hold it, so the expected value 2222 can come only from here or from the period.
    h.TxtIDphongban = stored;
    QStringList asked;
    // The comma operator first records the question and then gives the answer. Comparing the whole
    // list also catches a question asked twice.
    const NSCDSaveResult r = Ghibaocao(ctx, h, {[&](const QString &text) { return asked << text, answer == QLatin1String("yes"); }});
    QCOMPARE(int(r.outcome), int(NSCDSaveOutcome::Saved));
    QCOMPARE(asked, question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(count(app().DulieuTCCD, QStringLiteral("SELECT IDphongban FROM baocaoNSCD WHERE id = ?"), {ctx.IDbaocao}), mark);
}

// The rows combine a new report and an edit, both layouts and both books. The first row is the
// working unit's own settlement, whose save also replaces closing vouchers, so its failures strike
// between report and voucher as well.
void TestNSCDSave::failureLeavesEverything_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("unit");
    QTest::newRow("own settlement edited") << "sua" << "B07-" << kBaocaoNSCD << kWorking;
    QTest::newRow("new received report") << "nap" << "B08-" << kBaocaoNSCD << "LĐLĐ Huyện Bắc";
    QTest::newRow("new horizontal report") << "nap" << "B12-" << kBaocaoNSCD << "LĐLĐ Huyện Bắc";
    QTest::newRow("summary book edited") << "sua" << "S84-" << kTonghopbaocaoNSCD << kWorking;
}

// Counts the write statements of one save, then repeats the save once per statement with that
// statement failing, and demands that all three databases are as before each time. The last save
// runs without failures and must succeed.
void TestNSCDSave::failureLeavesEverything()
{
    QFETCH(QString, mode);
    QFETCH(QString, type);
    QFETCH(QString, book);
    QFETCH(QString, unit);
    const QString unitType = type == QLatin1String("B07-") ? kGrassroots : kDistrict;
    const QString period = QStringLiteral("Cả năm");
    // A new report is of another period than the stored one (a duplicate is refused).
    const qint64 id = storedReport(book, type.toLatin1().constData(), mode == QLatin1String("nap") ? QStringLiteral("Quý IV") : period,
                                   unit, unitType);
    storedReport(book, type.toLatin1().constData(), QStringLiteral("Quý I"), QStringLiteral("khác"), unitType);
    // For the own settlement the first voucher is one that a whole-year save replaces, the second
    // an income voucher that it leaves. A failure after the first is deleted must bring it back.
    QVERIFY(voucher(4, kKetchuyenchidonvi + QStringLiteral(" Quý I")));
    QVERIFY(voucher(5, QStringLiteral("Kết chuyển thu năm 2026")));
    NSCDSaveHeader h = header(unitType);
    if (laNgang(ten(type.toLatin1().constData()))) {
        // The header's default table names fit the horizontal reports of the received book. For
        // the summary book both the work table and the finance table have to be named.
        if (book == kTonghopbaocaoNSCD) {
            h.Bangtam = QStringLiteral("TonghopchitietTHNSCDtemp");
            h.Banggoc = QStringLiteral("TonghopchitietTHNSCD");
        }
        QVERIFY(row(h.Bangtam, QStringLiteral("CĐ 1"), QStringLiteral("1.000")));
        QVERIFY(row(h.Bangtam, QStringLiteral("CĐ 2"), QStringLiteral("2.000")));
    } else {
        QVERIFY(line(1, QStringLiteral("II"), QStringLiteral("A"), QStringLiteral("3.500")));
        QVERIFY(line(2, QStringLiteral("49"), QStringLiteral("00"), QStringLiteral("1")));
    }
    NSCDContext ctx = context(mode.toLatin1().constData(), type.toLatin1().constData(), period, unit, book);
    ctx.IDbaocao = id;
    // Only the edit needs a digest of the stored report; the && and || chain skips the call for a
    // new one.
    QVERIFY(mode == QLatin1String("nap") || opened(ctx));
    const QList<Database *> dbs{&app().DulieuTCCD, &app().DulieuHT, &app().DulieuHTTK};
    const QStringList before = DataSetFixture::snapshot(dbs);
    int statements = 0;
    // The hook is called for the write statements of a save and its result decides: true lets the
    // statement run, false makes it fail. Here it lets all of them run and counts.
    setNSCDWriteHook([&](const QString &) { return ++statements, true; });
    {
        // A dry run counts the statements and is then undone by the test.
        NSCDConnection probe;
        // The probe begins a transaction and is destroyed at the end of the block without a
        // commit. The snapshot comparison that follows proves that nothing of the dry run
        // remained; otherwise the failing runs would start from other data.
        QVERIFY(probe.open());
        QVERIFY(probe.begin());
        // An id of 0 stands for a report that has no row yet.
        qint64 target = mode == QLatin1String("nap") ? 0 : id;
        NSCDSaveHeader copy = h;
        copy.Txttendonvi = unit;
        QVERIFY2(ghiBaocao(probe, ctx, copy, kWorking, target, nullptr), qPrintable(probe.lastError()));
    }
    QCOMPARE(DataSetFixture::snapshot(dbs), before);
    // Guards the loop below: if the hook were not called, it would run zero times and the test
    // would pass without having tried a single failure.
    QVERIFY(statements >= 5);
    for (int failAt = 1; failAt <= statements; ++failAt) {
        int n = 0;
        // n starts again at 0 for each pass, so exactly the statement numbered failAt fails. With
        // five statements the passes fail at 1, 2, 3, 4 and 5.
        setNSCDWriteHook([&](const QString &) { return ++n != failAt; });
        const NSCDSaveResult r = Ghibaocao(ctx, h, {});
        QCOMPARE(int(r.outcome), int(NSCDSaveOutcome::Failed));
        QCOMPARE(r.message, QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa."));
        QCOMPARE(DataSetFixture::snapshot(dbs), before);
    }
    setNSCDWriteHook({});
    // The same context and header are used once more after all the failures, which shows that a
    // failed save leaves nothing behind that would refuse or disturb the next attempt.
    const NSCDSaveResult r = Ghibaocao(ctx, h, {});
    QCOMPARE(int(r.outcome), int(NSCDSaveOutcome::Saved));
    QVERIFY(DataSetFixture::snapshot(dbs) != before);
    const QString lines = bangDong(book, ctx.Txtloaibaocao, h.Banggoc);
    // Two work rows give two stored rows. In the edit cases this also shows that the row stored
    // earlier was replaced and not kept beside the new ones.
    QCOMPARE(count(app().DulieuTCCD, QStringLiteral("SELECT count(*) FROM %1 WHERE IDdonvi = ?").arg(lines), {r.id}),
             2);
    if (laNgang(ctx.Txtloaibaocao))   // rows numbered by the finance file, in work order
        QCOMPARE(column(app().DulieuTCCD, QStringLiteral("SELECT f05 FROM %1 WHERE IDdonvi = %2 ORDER BY id").arg(lines).arg(r.id)),
                 QStringList({QStringLiteral("1000000"), QStringLiteral("2000000")}));
}

// Two layouts, each once with an edit of the same report and once with the same work rows saved as
// a new report of another period.
void TestNSCDSave::savedAgainReadsWhatChanged_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("anotherPeriod");
    QTest::newRow("vertical, a text typed") << "B08-" << false;
    QTest::newRow("vertical, saved for another period") << "B08-" << true;
    QTest::newRow("horizontal, a text typed") << "B12-" << false;
    QTest::newRow("horizontal, saved for another period") << "B12-" << true;
}

// The work rows of a saved report saved again: after one text was typed
// (its number left stale, as the grid leaves it), or as a new report of
// another period. The rows the last save wrote hold their numbers already;
// what changed is read all the same.
void TestNSCDSave::savedAgainReadsWhatChanged()
{
    QFETCH(QString, type);
    QFETCH(bool, anotherPeriod);
    const QString unit = QStringLiteral("LĐLĐ Huyện Bắc");
    const QByteArray code = type.toLatin1();
    const bool horizontal = laNgang(ten(code.constData()));
    NSCDSaveHeader h = header(kDistrict);
    // Table and column names are chosen once here, so that the steps below are the same for both
    // layouts.
    const QString work = horizontal ? h.Bangtam : QStringLiteral("ChitieuNSCDtemp");
    const QString text = horizontal ? QStringLiteral("strf05") : QStringLiteral("StrSoquyettoan");
    const QString number = horizontal ? QStringLiteral("f05") : QStringLiteral("Soquyettoan");
    // Gives three rows with the texts "1.000", "2.000" and "3.000", in the vertical layout on
    // items 22, 23 and 24. After the first save their numbers are 1,000,000, 2,000,000 and
    // 3,000,000.
    for (int i = 1; i <= 3; ++i)
        QVERIFY(horizontal ? row(work, QStringLiteral("CĐ %1").arg(i), QStringLiteral("%1.000").arg(i))
                           : line(i, QString::number(21 + i), QStringLiteral("00"), QStringLiteral("%1.000").arg(i)));
    NSCDContext ctx = context("nap", code.constData(), QStringLiteral("Quý I"), unit);
    NSCDSaveResult r = Ghibaocao(ctx, h, {});
    QCOMPARE(int(r.outcome), int(NSCDSaveOutcome::Saved));
    QStringList expected{QStringLiteral("1000000"), QStringLiteral("2000000"), QStringLiteral("3000000")};
    // For another period the mode stays "nap", so the second save makes a second report from rows
    // that already hold numbers. Otherwise the context turns into an edit of the report just
    // saved.
    if (anotherPeriod) {
        ctx.Txtkybaocao = QStringLiteral("Quý II");
    } else {
        ctx.Txtchedorieng = QStringLiteral("sua");
        ctx.IDbaocao = r.id;
        // Must come after the first save, because the digest is taken from the stored report with
        // the id set on the line before.
        QVERIFY(opened(ctx));
        // OFFSET 1 picks the second row. Only its text changes, to '9.999', while its number still
        // says 2,000,000; a save that trusted the number would store the old amount in place of
        // 9,999,000.
        QVERIFY(app().DulieuHT.exec(QStringLiteral("UPDATE %1 SET %2 = '9.999' WHERE rowid = (SELECT rowid FROM %1 "
                                                   "ORDER BY rowid LIMIT 1 OFFSET 1)").arg(work, text)));
        expected[1] = QStringLiteral("9999000");
    }
    const qint64 first = r.id;
    r = Ghibaocao(ctx, h, {});
    QCOMPARE(int(r.outcome), int(NSCDSaveOutcome::Saved));
    QCOMPARE(r.id == first, !anotherPeriod);
    const QString lines = bangDong(kBaocaoNSCD, ctx.Txtloaibaocao);
    Database &f = app().DulieuTCCD;
    QCOMPARE(column(f, QStringLiteral("SELECT %1 FROM %2 WHERE IDdonvi = %3 ORDER BY rowid").arg(number, lines).arg(r.id)),
             expected);
    // The work table is brought up to date too, so what stays on screen agrees with what was
    // stored.
    QCOMPARE(column(app().DulieuHT, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(number, work)), expected);
    if (!horizontal)
        QCOMPARE(column(f, QStringLiteral("SELECT DISTINCT tendonvi FROM %1 WHERE IDdonvi = %2").arg(lines).arg(r.id)),
                 QStringList{unit});
    // Three lines in either case: an edit replaces the lines of the first report, a new period
    // leaves them alone.
    QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM %1 WHERE IDdonvi = ?").arg(lines), {first}), 3);
}

// Each row gives the vouchers before, the period saved and the vouchers after. Where a voucher is
// made it stands last and its number is one above the highest existing number, or 1 if there is
// none.
void TestNSCDSave::closingVoucher_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("existing");   // "number description" of earlier closing vouchers
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("amount");         // text of row II-A; null: no such row
    QTest::addColumn<QStringList>("after");
    const QString own = kKetchuyenchidonvi + QLatin1Char(' ');
    QTest::newRow("2011: none") << "2011" << QStringList() << "Cả năm" << "5" << QStringList();
    QTest::newRow("first voucher of a year")
        << "2026" << QStringList() << "Cả năm" << "5" << QStringList{"1 " + own + "năm 2026"};
    // Nine months make no voucher and do not touch the one of the first quarter.
    QTest::newRow("nine months: none")
        << "2026" << QStringList{"3 " + own + "Quý I"} << "9 tháng đầu năm" << "5" << QStringList{"3 " + own + "Quý I"};
    // A half-year voucher already covers the second quarter, so saving that quarter adds nothing
    // and removes nothing.
    QTest::newRow("covered by the half year")
        << "2026" << QStringList{"2 " + own + "6 tháng đầu năm", "3 " + own + "Quý I"} << "Quý II" << "5"
        << QStringList{"2 " + own + "6 tháng đầu năm", "3 " + own + "Quý I"};
    // The half year removes the unit's own vouchers of its two quarters and its own earlier
    // half-year voucher. The third quarter lies outside and the income voucher 7 is of another
    // kind; both stay, and the new voucher gets 7 + 1 = 8.
    QTest::newRow("half year replaces its quarters")
        << "2026"
        << QStringList{"1 " + own + "Quý I", "2 " + own + "Quý II", "3 " + own + "Quý III", "7 Kết chuyển thu Quý I",
                       "4 " + own + "6 tháng đầu năm"}
        << "6 tháng đầu năm" << "5" << QStringList{"3 " + own + "Quý III", "7 Kết chuyển thu Quý I", "8 " + own + "6 tháng đầu năm"};
    // The whole year removes all of the unit's own vouchers. The amount is empty, and a voucher of
    // 0 is still made, numbered 40000 + 1.
    QTest::newRow("whole year replaces all own")
        << "2026" << QStringList{"1 " + own + "Quý I", "2 " + own + "năm 2026", "40000 Kết chuyển thu"} << "Cả năm"
        << "" << QStringList{"40000 Kết chuyển thu", "40001 " + own + "năm 2026"};
    // A null amount means that row II-A is not stored at all. That leads to a voucher of 0, just
    // as an empty text does.
    QTest::newRow("no row II-A") << "2026" << QStringList() << "Quý III" << QString() << QStringList{"1 " + own + "Quý III"};
}

// Saves the working unit's B07- for the given year and period, then compares the list of vouchers
// and, where a new one was made, its columns.
void TestNSCDSave::closingVoucher()
{
    QFETCH(QString, year);
    QFETCH(QStringList, existing);
    QFETCH(QString, period);
    QFETCH(QString, amount);
    QFETCH(QStringList, after);
    const QString keep = app().Niendo;
    // The year is a global setting. It is put back right after the save and before the results are
    // compared, since a failed comparison leaves the function at once.
    app().Niendo = year;
    // An entry is split at its first blank: "3 … Quý I" gives number 3 and the rest as
    // description.
    for (const QString &v : existing)
        QVERIFY(voucher(v.section(QLatin1Char(' '), 0, 0).toLongLong(), v.section(QLatin1Char(' '), 1)));
    if (!amount.isNull())
        QVERIFY(line(1, QStringLiteral("II"), QStringLiteral("A"), amount));
    QVERIFY(line(2, QStringLiteral("49"), QStringLiteral("00"), QStringLiteral("1")));
    const NSCDSaveResult r = Ghibaocao(context("nap", "B07-", period, kWorking), header(kGrassroots), {});
    app().Niendo = keep;
    QCOMPARE(int(r.outcome), int(NSCDSaveOutcome::Saved));
    QCOMPARE(closingVouchers(), after);
    Database &f = app().DulieuTCCD;
    const QString description = after.isEmpty() ? QString() : after.last().section(QLatin1Char(' '), 1);
    // Rows in which no voucher is expected end here; the last entry would otherwise be an old
    // voucher, written by the test and without dates.
    if (after.isEmpty() || after == existing)
        return;
    // The new voucher: dated at the period's end, one 461/661 line, a summary row only with an amount.
    QSqlQuery q = f.query(QStringLiteral("SELECT c.sohieuct, c.ngayct, c.ngayctchuan, c.tsovnd, c.Strtsovnd, l.Matkno, "
                                         "l.Matkco, l.IDnganhangno, l.Sotienvnd, l.Strsotienvnd, l.Diengiai FROM chungtu c "
                                         "JOIN chitietct l ON l.idct = c.id WHERE c.noidunggiaodich = ?"),
                          {description});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("KC ") + after.last().section(QLatin1Char(' '), 0, 0));
    // The voucher is dated on the last day of its period: 30 September for the third quarter, 30
    // June for the half year, 31 December for the whole year.
    const QString date = period == QStringLiteral("Quý III") ? QStringLiteral("30/09/") : period.startsWith(QLatin1String("6"))
                                                                                             ? QStringLiteral("30/06/")
                                                                                             : QStringLiteral("31/12/");
    QCOMPARE(q.value(1).toString(), date + year);
    // The sortable form is put together from the pieces of "30/06/": year 2026, then month "06"
    // from position 3, then day "30", which gives 20260630.
    QCOMPARE(q.value(2).toString(), year + date.mid(3, 2) + date.left(2));
    // The text "5" is 5 thousand, hence 5000. Both a null and an empty amount count as 0, and the
    // summary table then gets no row.
    const qint64 value = amount.isEmpty() ? 0 : 5000;
    QCOMPARE(q.value(3).toLongLong(), value);
    QCOMPARE(q.value(4).toString(), value ? QStringLiteral("5") : QString(QLatin1String("")));
    QCOMPARE(q.value(5).toString() + q.value(6).toString(), QStringLiteral("461661"));
    QCOMPARE(q.value(7).toInt(), 9999);
    QCOMPARE(q.value(8).toLongLong(), value);
    QCOMPARE(q.value(10).toString(), description);
    QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM tonghopchitietct")), value ? 1 : 0);
}

// Amounts are texts in thousands. In the B08b row items 27 and 35 give 50,000,000 + 600,000 =
// 50,600,000, stored as 50,600,000,000. Row II is 7,000 thousand higher because of item 37. The
// value does not fit 32 bits, so the column is qint64.
void TestNSCDSave::closingVoucherExpenditure_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<QStringList>("rows");   // "item sub-item text" of the report's lines
    QTest::addColumn<qint64>("amount");      // closed 461/661, thousandths
    const QString attached = QStringLiteral("Đơn vị trực thuộc (đơn vị sự nghiệp)");
    // An attached unit's own B08b has no row II-A: its spending is items 27
    // to 35; row II also holds item 37, paid upward.
    QTest::newRow("B08b: items 27 to 35") << "B08b" << attached
                                          << QStringList{"I 00 80.000.000", "27 00 50.000.000", "35 00 600.000",
                                                         "37 00 7.000", "II 00 50.607.000"}
                                          << qint64(50600000000);
    // A B07- closes row II-A even beside a row II.
    QTest::newRow("B07-: row II-A") << "B07-" << kGrassroots
                                    << QStringList{"II 00 7.000", "II A 50.600.000", "I A 80.000.000"}
                                    << qint64(50600000000);
}

// Saving the unit's own settlement closes the report's expenditure.
void TestNSCDSave::closingVoucherExpenditure()
{
    QFETCH(QString, type);
    QFETCH(QString, unitType);
    QFETCH(QStringList, rows);
    QFETCH(qint64, amount);
    int stt = 0;
    // The first word is the item, the second the sub-item, the remainder the text. stt numbers the
    // lines in the order of the list.
    for (const QString &r : rows)
        QVERIFY(line(++stt, r.section(QLatin1Char(' '), 0, 0), r.section(QLatin1Char(' '), 1, 1),
                     r.section(QLatin1Char(' '), 2)));
    const NSCDSaveResult r = Ghibaocao(context("nap", type.toLatin1().constData(), QStringLiteral("Cả năm"), kWorking),
                                       header(unitType), {});
    QCOMPARE(int(r.outcome), int(NSCDSaveOutcome::Saved));
    Database &f = app().DulieuTCCD;
    QCOMPARE(closingVouchers(), QStringList{"1 " + kKetchuyenchidonvi + " năm " + app().Niendo});
    // Without a GROUP BY the query folds all lines into one row. A single "461/661" shows there is
    // exactly one line, and the amount must be the same on the voucher, on its line and in the
    // summary table.
    QSqlQuery q = f.query(QStringLiteral("SELECT c.tsovnd, sum(l.Sotienvnd), group_concat(l.Matkno || '/' || l.Matkco), "
                                         "(SELECT sum(sotienvnd) FROM tonghopchitietct) FROM chungtu c "
                                         "JOIN chitietct l ON l.idct = c.id"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), amount);
    QCOMPARE(q.value(1).toLongLong(), amount);
    QCOMPARE(q.value(2).toString(), QStringLiteral("461/661"));
    QCOMPARE(q.value(3).toLongLong(), amount);
}

// The rows give item, sub-item and plain units, multiplied by 1000 when stored. In the first list
// 6000 + 4000 = 10000 is the amount to close, while row II shows 17000 because it includes items
// 36 and 37.
void TestNSCDSave::closingVoucherWithoutSubtotalA_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("rows");   // "item sub-item amount" of the report's lines, units
    // 10.000 spent on 661 (items 27 to 35); 2.000 paid to the coordinating
    // unit (36) and 5.000 paid upward (37) are no spending on 661.
    const QStringList own{"27 00 6000", "35 00 4000", "36 00 2000", "37 00 5000", "37 01 5000", "II 00 17000"};
    QTest::newRow("B08b") << "B08b" << own;
    QTest::newRow("B15b") << "B15b" << own;
    // Each item once: 29 on its sub-item lines, 30 on its own line and its
    // sub-item line, 34 on a three-digit line under an empty sub-item line.
    QTest::newRow("B08b, items on their sub-item lines")
        << "B08b"
        << QStringList{"29 01 3000", "29 02 1000", "30 00 2000", "30 01 2000", "34 01 0", "34 011 4000",
                       "37 02 5000", "II 00 15000"};
}

// A report without row II-A closes what II-A holds in the other layouts:
// 661 ends the year at 0.
void TestNSCDSave::closingVoucherWithoutSubtotalA()
{
    QFETCH(QString, type);
    QFETCH(QStringList, rows);
    Database &f = app().DulieuTCCD;
    const QString year = app().Niendo;
    // Books an expense voucher with one debit line. The line is tied to its voucher through
    // max(id), which works because the voucher was inserted just before.
    auto booked = [&](const char *debit, qint64 units) {
        return f.exec(QStringLiteral("INSERT INTO chungtu (loaict, soct, ngayct, ngayctchuan) VALUES ('Phiếu chi', 1, ?, ?)"),
                      {QStringLiteral("10/05/") + year, year + QStringLiteral("0510")})
            && f.exec(QStringLiteral("INSERT INTO chitietct (idct, Matkno, Matkco, Sotienvnd) VALUES (?, ?, '1111', ?)"),
                      {f.scalar(QStringLiteral("SELECT max(id) FROM chungtu")), QLatin1String(debit), units * 1000});
    };
    // 10,000 units are spent on 661, the amount the report has to close. The debit on 4612 is
    // there as another account that must not influence the result.
    QVERIFY(booked("661", 10000));
    QVERIFY(booked("4612", 5000));
    // The report is written straight into the tables under the fixed id 9, with numbers and
    // without texts, so the closing step has to work from Soquyettoan.
    QVERIFY(f.exec(QStringLiteral("INSERT INTO baocaoNSCD (id, tendonvi, loaibaocao, kybaocao) VALUES (9, ?, ?, 'Cả năm')"),
                   {kWorking, ten(type.toLatin1().constData())}));
    for (const QString &r : rows) {
        const QStringList p = r.split(QLatin1Char(' '));
        QVERIFY(f.exec(QStringLiteral("INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc, Soquyettoan) VALUES (9, ?, ?, ?)"),
                       {p.at(0), p.at(1), p.at(2).toLongLong() * 1000}));
    }
    {
        NSCDConnection c;
        // The closing voucher is written within a transaction that the test itself begins and
        // commits. Without the commit the work would be undone when the connection goes, as in the
        // dry run of failureLeavesEverything.
        QVERIFY(c.open() && c.begin());
        QVERIFY(Ghichungtuketchuyen(c, QStringLiteral("Cả năm"), year, 9));
        QVERIFY(c.commit());
    }
    QCOMPARE(f.scalar(QStringLiteral("SELECT tsovnd || '|' || Strtsovnd FROM chungtu WHERE loaict = ?"), {kChungtuketchuyen})
                 .toString(),
             QStringLiteral("10000000|10.000"));
    // Debits less credits on 661: 10,000,000 spent less 10,000,000 closed leaves 0.
    QCOMPARE(f.scalar(QStringLiteral("SELECT sum(CASE WHEN Matkno = '661' THEN Sotienvnd ELSE 0 END) - "
                                     "sum(CASE WHEN Matkco = '661' THEN Sotienvnd ELSE 0 END) FROM chitietct"))
                 .toLongLong(),
             0LL);
}

// Each run starts with three vouchers. Only the working unit's own settlement in the received book
// takes one along, and only from 2012 on in these rows; another unit's report and the summary book
// leave all three.
void TestNSCDSave::deleteReport_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("vouchersLeft");
    QTest::newRow("own settlement with its vouchers") << kBaocaoNSCD << "B07-" << kWorking << "2026" << 2;
    QTest::newRow("own settlement in 2011") << kBaocaoNSCD << "B07-" << kWorking << "2011" << 3;
    QTest::newRow("another unit's report") << kBaocaoNSCD << "B08-" << "LĐLĐ Huyện Bắc" << "2026" << 3;
    QTest::newRow("summary book") << kTonghopbaocaoNSCD << "S84-" << kWorking << "2026" << 3;
    QTest::newRow("own horizontal summary") << kTonghopbaocaoNSCD << "B13-" << kWorking << "2026" << 3;
}

// Deletes one of two similar reports and checks that its header, its lines and, where due, its
// voucher and that voucher's line are gone while everything else stays.
void TestNSCDSave::deleteReport()
{
    QFETCH(QString, book);
    QFETCH(QString, type);
    QFETCH(QString, unit);
    QFETCH(QString, year);
    QFETCH(int, vouchersLeft);
    const QString keep = app().Niendo;
    app().Niendo = year;
    const QByteArray code = type.toLatin1();
    const qint64 id = storedReport(book, code.constData(), QStringLiteral("Cả năm"), unit, QString());
    // Differs from the first report by its unit alone. Its line must survive, which shows that
    // lines are deleted by report id and not by type or period.
    const qint64 other = storedReport(book, code.constData(), QStringLiteral("Cả năm"), QStringLiteral("khác"), QString());
    // The report is of the whole year, so only the first of the three is its voucher. The unit's
    // own voucher of the first quarter and the income voucher remain, which gives the 2 in the
    // first data row.
    QVERIFY(voucher(1, kKetchuyenchidonvi + QStringLiteral(" năm ") + year));
    QVERIFY(voucher(2, kKetchuyenchidonvi + QStringLiteral(" Quý I")));
    QVERIFY(voucher(3, QStringLiteral("Kết chuyển thu năm ") + year));
    Database &f = app().DulieuTCCD;
    const QString lines = bangDong(book, ten(code.constData()));
    QString error;
    const bool ok = Xoabaocao(book, id, kWorking, &error);
    app().Niendo = keep;
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM %1 WHERE id = ?").arg(book), {id}), 0);
    QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM %1 WHERE IDdonvi = ?").arg(lines), {id}), 0);
    QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM %1 WHERE IDdonvi = ?").arg(lines), {other}), 1);
    QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM chungtu")), vouchersLeft);
    // Each voucher has one line, so equal counts in both tables mean that no line was left without
    // its voucher.
    QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM chitietct")), vouchersLeft);
    QCOMPARE(count(f, QStringLiteral("SELECT solanupdate FROM khoa")), 4);
    // A report that is gone already: nothing changes, the failure is told.
    QVERIFY(!Xoabaocao(book, id, kWorking));
    QCOMPARE(count(f, QStringLiteral("SELECT solanupdate FROM khoa")), 4);
}

// refusal is the first line of the answer, empty when closing may go on. replaced lists the
// vouchers of the same period that a new closing would remove, in order of id.
void TestNSCDSave::summaryClosing_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("refusal");       // its first line
    QTest::addColumn<QStringList>("replaced");  // contents of the vouchers of the period
    QTest::newRow("another type") << ten("B13-") << "Cả năm" << QStringList()
                                  << "Phải chọn sổ tổng hợp quyết toán của kỳ báo cáo định kết chuyển trước!" << QStringList();
    QTest::newRow("nine months") << ten("S84-") << "9 tháng đầu năm" << QStringList()
                                 << "Không kết chuyển cho kỳ báo cáo 9 tháng!" << QStringList();
    // The unit's own closing vouchers are a separate kind: the quarterly one neither blocks the
    // whole year nor counts among the vouchers to be replaced.
    QTest::newRow("own quarterly vouchers do not count")
        << ten("S84-") << "Cả năm" << QStringList{kKetchuyenchidonvi + " Quý I", "Kết chuyển thu năm 2026"} << ""
        << QStringList{"Kết chuyển thu năm 2026"};
    // Once the whole year is closed, a single quarter is refused, and no voucher of that quarter
    // is found for replacement.
    QTest::newRow("a quarter after the whole year")
        << ten("S84-") << "Quý I" << QStringList{"Kết chuyển thu năm 2026"}
        << "Đã có chứng từ kết chuyển cho kỳ báo cáo cả năm." << QStringList();
    // "Quý I" is also the beginning of "Quý II" and "Quý III", so a plain prefix comparison would
    // catch all four. Only the texts in which it ends or is followed by a comma count, which are
    // the first and the last.
    QTest::newRow("Quý I is not Quý II")
        << ten("S84-") << "Quý I"
        << QStringList{"Kết chuyển thu Quý I, quỹ A", "Kết chuyển thu Quý II", "Kết chuyển chi Quý III", "Kết chuyển thu Quý I"}
        << "" << QStringList{"Kết chuyển thu Quý I, quỹ A", "Kết chuyển thu Quý I"};
}

// Checks the refusal and the list of vouchers to replace, then carries out the replacement in the
// rows that are not refused.
void TestNSCDSave::summaryClosing()
{
    QFETCH(QString, type);
    QFETCH(QString, period);
    QFETCH(QStringList, existing);
    QFETCH(QString, refusal);
    QFETCH(QStringList, replaced);
    for (const QString &v : existing)
        QVERIFY(voucher(1, v));
    Database &f = app().DulieuTCCD;
    // A refusal can have several lines; only the first is compared.
    QCOMPARE(KiemtraCTketchuyen(f, type, period, QStringLiteral("2026")).section(QStringLiteral("\r\n"), 0, 0), refusal);
    QStringList found;
    for (qint64 id : chungtuKetchuyenKy(f, period, QStringLiteral("2026")))
        found << f.scalar(QStringLiteral("SELECT noidunggiaodich FROM chungtu WHERE id = ?"), {id}).toString();
    QCOMPARE(found, replaced);
    if (!refusal.isEmpty())
        return;
    // Replacing them and running the generator is one change: kinds 1, 5 to 9 from 2012 on.
    NSCDConnection c;
    QVERIFY(c.open() && c.begin());
    // The deletion of the old vouchers and the making of the new ones share one transaction, so
    // the old ones cannot be lost without the new ones being written.
    QVERIFY(TaoCTketchuyen(c, context("xem", "S84-", period, kWorking, kTonghopbaocaoNSCD),
                           chungtuKetchuyenKy(c.db(), period, QStringLiteral("2026")), QStringLiteral("2026")));
    QVERIFY(c.commit());
    QCOMPARE(kindsCTketchuyen(QStringLiteral("2026")), QList<int>({1, 5, 6, 7, 8, 9}));
    QCOMPARE(kindsCTketchuyen(QStringLiteral("2011")), QList<int>({1, 3, 5, 6, 7, 8, 9}));
    // The finance file holds nothing to close here, so the generator adds no voucher. What remains
    // is the difference: 4 − 2 = 2 in the row on quarters, 2 − 1 = 1 in the row on the whole year.
    QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM chungtu")), existing.size() - replaced.size());
    QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM chitietct")), existing.size() - replaced.size());
}

namespace {
// Ctrl+S on the register of the received reports, through the session.
NSCDResaveResult resave(const QList<qint64> &ids)
{
    NSCDSession s;
    // No type, period or unit is set in the context: the ids alone say which reports are saved
    // again. resaveMain uses this same function, so the child program takes the path the tests
    // check in their own process.
    s.context() = context("xem", "", QString(), QString());
    if (!s.open())
        return {};
    const NSCDResaveResult r = s.resaveAll(ids, {});
    s.close();
    return r;
}

// A re-save can leave a report with more lines than the single one storedReport wrote, so a query
// that expects one number has to name the item.
const QString kItem22 = QStringLiteral(" AND masomuc = '22' AND masotieumuc = '00'");
} // namespace

// Three reports go in and only one may come out saved; the two others show two ways of being left
// alone.
void TestNSCDSave::resaveAll()
{
    Database &f = app().DulieuTCCD;
    const qint64 good = storedReport(kBaocaoNSCD, "B14-", QStringLiteral("Cả năm"), QStringLiteral("CĐ Trường A"), kGrassroots);
    // Refused by the header check, since a B07- needs a grassroots unit type and this one is
    // stored with the district type.
    const qint64 refused = storedReport(kBaocaoNSCD, "B07-", QStringLiteral("Cả năm"), QStringLiteral("CĐ Trường A"), kDistrict);
    // A horizontal report is passed over: it appears neither among the saved nor among the refused
    // or the failed.
    const qint64 across = storedReport(kBaocaoNSCD, "B12-", QStringLiteral("Cả năm"), QStringLiteral("LĐLĐ Huyện Bắc"), kDistrict);
    const NSCDResaveResult r = resave({good, refused, across});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.saved, 1);
    QCOMPARE(r.refused, QStringList{QStringLiteral("B07- CĐ Trường A")});
    QVERIFY(r.failed.isEmpty());
    // The saved report's numbers follow their texts; the refused one is as it was.
    QCOMPARE(count(f, QStringLiteral("SELECT Soquyettoan FROM chitieuNSCD WHERE IDdonvi = ?") + kItem22, {good}), 7000);
    QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = ?"), {refused}), 1);
    QCOMPARE(count(f, QStringLiteral("SELECT Soquyettoan FROM chitieuNSCD WHERE IDdonvi = ?"), {refused}), 1);
    // Raised by one for the one report that was saved; the refused and the skipped report do not
    // count.
    QCOMPARE(count(f, QStringLiteral("SELECT solanupdate FROM khoa")), 4);
}

// The third row has nothing typed and is saved again from the register: there the name in the
// header decides and the lines have to follow it.
void TestNSCDSave::unitNameInCase_data()
{
    QTest::addColumn<QString>("stored");    // the header's unit name
    QTest::addColumn<QString>("inLines");   // the unit name its lines hold
    QTest::addColumn<QString>("typed");     // typed on "&Sửa"; empty: "Ghi lại tất cả"
    QTest::newRow("edited, lower case") << "CĐ Trường A" << "CĐ Trường A" << "cđ trường a";
    QTest::newRow("edited, upper case") << "CĐ Trường A" << "CĐ Trường A" << "CĐ TRƯỜNG A";
    QTest::newRow("saved again, lines in another case") << "cđ trường a" << "CĐ Trường A" << "";
}

// A report whose unit name changes in letter case only: the header and
// every line take the name as typed (or, saved again, as its header holds it).
void TestNSCDSave::unitNameInCase()
{
    QFETCH(QString, stored);
    QFETCH(QString, inLines);
    QFETCH(QString, typed);
    Database &f = app().DulieuTCCD;
    const qint64 id = storedReport(kBaocaoNSCD, "B14-", QStringLiteral("Cả năm"), stored, kGrassroots);
    // A second line beside the one from storedReport, so that the check covers more than one line.
    QVERIFY(f.exec(QStringLiteral("INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc, StrSoquyettoan, Soquyettoan) "
                                  "VALUES (?, '23', '00', '5', 5000)"),
                   {id}));
    QVERIFY(f.exec(QStringLiteral("UPDATE chitieuNSCD SET tendonvi = ? WHERE IDdonvi = ?"), {inLines, id}));
    if (typed.isEmpty()) {
        const NSCDResaveResult r = resave({id});
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.saved, 1);
    } else {
        NSCDSession s;
        s.context() = context("xem", "", QString(), QString());
        QVERIFY(s.open());
        NSCDSaveHeader h;
        // Loads the stored header into the context. The order matters: the typed name is set after
        // this, or the stored one would overwrite it, and the mode changes to edit before the
        // lines are built.
        QVERIFY(napTieudeLuu(f, id, s.context(), h));
        s.context().setMode(NSCDMode::Sua);
        QCOMPARE(s.buildLines(id).error, QString());
        s.context().Mtxttendonvi = typed;
        const NSCDSaveResult r = s.save(tieudeGhi(s.context(), h.TxtIDphongban), {});
        s.close();
        QCOMPARE(int(r.outcome), int(NSCDSaveOutcome::Saved));
    }
    const QString name = typed.isEmpty() ? stored : typed;
    QCOMPARE(column(f, QStringLiteral("SELECT tendonvi FROM baocaoNSCD WHERE id = %1").arg(id)), QStringList{name});
    // At least two lines must be there, otherwise the next check, a single distinct name, would
    // say little.
    QVERIFY(count(f, QStringLiteral("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = ?"), {id}) >= 2);
    // COLLATE BINARY makes DISTINCT compare letter by letter. Under a collation that ignores case,
    // "CĐ Trường A" and "cđ trường a" would fall together and a line with the old spelling would
    // go unnoticed.
    QCOMPARE(column(f, QStringLiteral("SELECT DISTINCT tendonvi COLLATE BINARY FROM chitieuNSCD WHERE IDdonvi = %1").arg(id)),
             QStringList{name});
}

// A received B07- typed on sub-item lines, saved again: its totals take
// each item once, the item line where it holds a figure, else its
// sub-item lines (the totals it came with were 36, 36, 10 and 26).
void TestNSCDSave::resavedOnSubItems()
{
    Database &f = app().DulieuTCCD;
    const qint64 id = storedReport(kBaocaoNSCD, "B07-", QStringLiteral("Cả năm"), QStringLiteral("CĐ Trường A"), kGrassroots);
    // Removes the line storedReport made, so that the report consists of the list below and
    // nothing else.
    QVERIFY(f.exec(QStringLiteral("DELETE FROM chitieuNSCD WHERE IDdonvi = ?"), {id}));
    const char *const lines[][3] = {{"22", "00", "30"}, {"23", "00", "6"},  {"24", "02", "2"},  {"25", "01", "5"},
                                    {"31", "00", "10"}, {"37", "01", "12"}, {"I", "A", "36"},   {"I", "B", "36"},
                                    {"II", "A", "10"},  {"II", "B", "10"},  {"48", "00", "26"}};
    for (const auto &l : lines)
        QVERIFY(f.exec(QStringLiteral("INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc, StrSoquyettoan, "
                                      "Soquyettoan) VALUES (?, ?, ?, ?, ?)"),
                       {id, l[0], l[1], l[2], QString::fromLatin1(l[2]).toLongLong() * 1000}));
    const NSCDResaveResult r = resave({id});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.saved, 1);
    QStringList got;
    for (const char *key : {"I/A", "I/B", "II/A", "II/B", "48/00"}) {
        const QString k = QString::fromLatin1(key);
        got << k + QLatin1Char('=')
                   + QString::number(count(f, QStringLiteral("SELECT Soquyettoan FROM chitieuNSCD WHERE IDdonvi = ? AND "
                                                             "masomuc = ? AND masotieumuc = ?"),
                                           {id, k.section(QLatin1Char('/'), 0, 0), k.section(QLatin1Char('/'), 1)})
                                     / 1000);
    }
    // I/A is 30 + 6 + 2 = 38 from items 22, 23 and 24; I/B adds the 5 of item 25 and gives 43.
    // II/A is the 10 of item 31; II/B adds the 12 of item 37 and gives 22. Row 48 is 43 − 22 = 21.
    QCOMPARE(got, QStringList({"I/A=38", "I/B=43", "II/A=10", "II/B=22", "48/00=21"}));
}

// A report whose write fails half-way (its lines deleted, the new ones
// refused) is left as it was, while the others are saved.
void TestNSCDSave::resaveFailureKeepsTheReport()
{
    Database &f = app().DulieuTCCD;
    const qint64 first = storedReport(kBaocaoNSCD, "B14-", QStringLiteral("Cả năm"), QStringLiteral("CĐ Trường A"), kGrassroots);
    const qint64 second =
        storedReport(kBaocaoNSCD, "B14-", QStringLiteral("Cả năm"), QStringLiteral("CĐ Công ty D"), QStringLiteral("Doanh nghiệp khác"));
    // The second report whole: its header row and its lines.
    auto stored = [&] {
        // Puts the columns of the header and of the lines into one flat list. SELECT * makes sure
        // that a column added later is compared as well.
        QStringList out;
        for (const char *sql : {"SELECT * FROM baocaoNSCD WHERE id = ?", "SELECT * FROM chitieuNSCD WHERE IDdonvi = ?"}) {
            QSqlQuery q = f.query(QLatin1String(sql), {second});
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    out << q.value(i).toString();
        }
        return out;
    };
    const QStringList before = stored();
    QVERIFY(before.size() > 2);
    int inserts = 0;
    // Refuses the second insert into the line table and lets everything else run. The && raises
    // the counter only for statements that match. The lines of the first report go in with the
    // first insert, so the second report is the one that fails.
    setNSCDWriteHook([&](const QString &sql) {
        return !(sql.startsWith(QLatin1String("INSERT INTO main.chitieuNSCD")) && ++inserts == 2);
    });
    const NSCDResaveResult r = resave({first, second});
    setNSCDWriteHook({});
    QVERIFY(!r.ok);
    // The error of the refused statement is passed on in the result, while the counts still tell
    // about each report: one saved, one failed, none refused.
    QVERIFY(r.error.contains(QStringLiteral("lỗi thử")));
    QCOMPARE(r.saved, 1);
    QCOMPARE(r.failed, QStringList{QStringLiteral("B14- CĐ Công ty D")});
    QVERIFY(r.refused.isEmpty());
    QCOMPARE(count(f, QStringLiteral("SELECT Soquyettoan FROM chitieuNSCD WHERE IDdonvi = ?") + kItem22, {first}), 7000);
    // More than one line shows that the first report was really written anew.
    QVERIFY(count(f, QStringLiteral("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = ?"), {first}) > 1);
    // Its line neither deleted nor rewritten, its header as stored.
    QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = ?"), {second}), 1);
    QCOMPARE(count(f, QStringLiteral("SELECT Soquyettoan FROM chitieuNSCD WHERE IDdonvi = ?"), {second}), 1);
    QCOMPARE(stored(), before);
    // One report stored, one step up from 3. The failed one must not raise the counter even though
    // part of its work had been done.
    QCOMPARE(count(f, QStringLiteral("SELECT solanupdate FROM khoa")), 4);
}

// The flush of the data folder fails once, in turn at each of its flushes,
// while another program re-saves two reports: a report not stored is named,
// a stored one is never told as not saved, and one whose commit the disk
// failed is told as may be stored.
void TestNSCDSave::resaveCountsWhatIsStored()
{
    // strace makes the chosen system call fail; where it cannot run the test is skipped, not
    // failed.
    if (!straceAvailable())
        QSKIP("strace cannot run here");
    AppState &s = app();
    Database &f = s.DulieuTCCD;
    const qint64 first = storedReport(kBaocaoNSCD, "B14-", QStringLiteral("Cả năm"), QStringLiteral("CĐ Trường A"), kGrassroots);
    const qint64 second =
        storedReport(kBaocaoNSCD, "B14-", QStringLiteral("Cả năm"), QStringLiteral("CĐ Công ty D"), QStringLiteral("Doanh nghiệp khác"));
    const QString folder = QFileInfo(s.FileTCCD).absolutePath();
    int failures = 0, afterStore = 0;
    for (int n = 1;; ++n) {
        // Set back to 3 in each pass, so that the counter afterwards minus 3 is the number of
        // reports stored in that pass, independent of what the child prints.
        QVERIFY(f.exec(QStringLiteral("UPDATE khoa SET solanupdate = 3")));
        // The n-th fdatasync on the data folder returns EIO in the child. n grows from 1 until the
        // child makes fewer such calls, so each flush of the folder has its turn.
        const ChildRun run = runUnderStrace({"--resave", s.Thumucchuongtrinh, folder, QString::number(first),
                                             QString::number(second)},
                                            QStringLiteral("fdatasync"), n, QStringLiteral("error=EIO"), {folder});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        const QStringList out = QString::fromUtf8(run.output).split(QLatin1Char('\n'));
        const int stored = count(f, QStringLiteral("SELECT solanupdate FROM khoa")) - 3;
        const QString at = QStringLiteral("fdatasync %1: ").arg(n) + run.trace.split(QLatin1Char('\n')).filter("INJECTED").value(0);
        // The child's own count must equal what the finance file shows. The first line of its
        // output is the count, the rest is the message for the user.
        QVERIFY2(out.value(0) == QStringLiteral("saved=%1").arg(stored), qPrintable(at + " | " + out.join(" | ")));
        // What the user is told names each report not stored, as not saved
        // or, when the disk failed its commit, as may be stored; a report
        // stored is never told as not saved.
        const QString told = out.mid(1).join(QLatin1Char('\n')).trimmed();
        const QString disk = QStringLiteral("Ổ đĩa bị lỗi khi ghi lại các báo cáo sau: báo cáo có thể đã được lưu, "
                                            "cũng có thể chưa. Cần kiểm tra ổ đĩa, rồi xem lại các báo cáo này:");
        // Counts the reports told as not saved by their message, and the reports told as uncertain
        // by the names that follow the disk error heading.
        const int notSaved = int(told.count(kNSCDSaveFailed));
        const int unsure = told.contains(disk) ? int(told.section(disk, 1).count(QStringLiteral("B14- "))) : 0;
        QVERIFY2(told.isEmpty() || told.startsWith(QStringLiteral("(căn trái)")), qPrintable(at + " | " + told));
        // With one of two stored, 2 − 1 = 1: at most one may be called not saved, and the two
        // groups together must name at least one. With both stored, none may be called not saved,
        // but some may be called uncertain.
        QVERIFY2(notSaved <= 2 - stored && notSaved + unsure >= 2 - stored, qPrintable(at + " | " + told));
        QVERIFY2(notSaved + unsure > 0 || told.isEmpty(), qPrintable(at + " | " + told));
        if (stored == 2 && unsure > 0)
            ++afterStore;
        // No failure was injected, so n has passed the last flush. This undisturbed run must store
        // both reports and tell nothing, and it ends the loop.
        if (!run.injected) {
            QCOMPARE(stored, 2);
            QVERIFY2(told.isEmpty(), qPrintable(at + " | " + told));
            break;
        }
        ++failures;
    }
    // Without this check the test would pass even if strace had not hit a single flush.
    QVERIFY(failures > 0);
    // The disk failed after both reports were stored: told as may be stored.
    QVERIFY(afterStore > 0);
    qInfo() << failures << "flushes of the folder failed in turn," << afterStore << "after the reports were stored";
}

namespace {
// integrity_check of a file, through a connection that first rolls back a journal left by a kill.
QString integrity(const QString &file)
{
    // Returns "ok" for a sound file. An error on opening comes back as its text, which differs
    // from "ok" and so fails the caller's comparison with a reason.
    Database db;
    if (!db.open(file))
        return db.lastError();
    return db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
}
} // namespace

// Killed at each write, flush, truncation and delete of the work file, the
// finance file and their journals while another program saves a report
// again: both files pass the integrity check after every kill, and the
// report is stored again whole or left as it was.
void TestNSCDSave::killDuringResaveLeavesFilesWhole()
{
    if (!straceAvailable())
        QSKIP("strace cannot run here");
    AppState &s = app();
    Database &f = s.DulieuTCCD;
    const qint64 id = storedReport(kBaocaoNSCD, "B14-", QStringLiteral("Cả năm"), QStringLiteral("CĐ Trường A"), kGrassroots);
    const QString work = s.FileHT, finance = s.FileTCCD;
    const QString folder = QFileInfo(finance).absolutePath();
    // Saved once here: the saves that follow store the same lines.
    QVERIFY(resave({id}).saved == 1);
    const qint64 lines = count(f, QStringLiteral("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = ?"), {id});
    QVERIFY(lines > 1);
    int kills = 0;
    for (int n = 1;; ++n) {
        QVERIFY(f.exec(QStringLiteral("UPDATE khoa SET solanupdate = 3")));
        // Kills the child at its n-th call out of the listed ones, counted over the two files and
        // their journals. Other files do not count, so the passes go through the steps of the save
        // itself.
        const ChildRun run = runUnderStrace({"--resave", s.Thumucchuongtrinh, folder, QString::number(id)},
                                            QStringLiteral("pwrite64,fdatasync,fsync,unlink,ftruncate"), n,
                                            QStringLiteral("signal=KILL"),
                                            {work, work + "-journal", finance, finance + "-journal"});
        QVERIFY(run.finished);
        // strace writes " = ?" for a call that did not return, so this picks the call at which the
        // child died, for use in the failure messages.
        const QString at = QStringLiteral("call %1: ").arg(n) + run.trace.split(QLatin1Char('\n')).filter(" = ?").value(0);
        QVERIFY2(integrity(work) == QLatin1String("ok"), qPrintable(at + " | " + integrity(work)));
        QVERIFY2(integrity(finance) == QLatin1String("ok"), qPrintable(at + " | " + integrity(finance)));
        QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = ?"), {id}), lines);
        const qint64 stamp = count(f, QStringLiteral("SELECT solanupdate FROM khoa"));
        // 3 means the kill came before the report was stored, 4 after it. Another value would show
        // a counter that no longer goes with the report.
        QVERIFY2(stamp == 3 || stamp == 4, qPrintable(at));
        // The child lived to its end, so all calls have had their turn. This last run must report
        // one saved report and have raised the counter.
        if (!run.killed) {
            QVERIFY2(run.output.startsWith("saved=1"), run.output.constData());
            QCOMPARE(stamp, 4);
            break;
        }
        ++kills;
    }
    // A save writes, flushes and removes journals of two files; with hardly any kills the paths or
    // calls given to strace would not have matched.
    QVERIFY(kills > 5);
    qInfo() << kills << "kills during the save";
}

// The office's rank decides on which line its own officers are counted: 19 for a district, 18 for
// a province.
void TestNSCDSave::ownReportSavedAgain_data()
{
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<QString>("staffLine");   // the line of the office's own officers
    QTest::newRow("district office") << kDistrict << "19";
    QTest::newRow("province office") << QStringLiteral("Cơ quan LĐLĐ tỉnh, thành phố, CĐ ngành TW") << "18";
}

// An office's own B08- "Quý I" from its books, saved, then saved again by
// Ctrl+S: both store the same lines, the officers on the office's own line
// and in line 17, the total of lines 18 to 21.
void TestNSCDSave::ownReportSavedAgain()
{
    QFETCH(QString, unitType);
    QFETCH(QString, staffLine);
    Database &f = app().DulieuTCCD;
    Database &reference = app().DulieuHTTK;
    // The profile is in the reference data, which init does not restore, so both old values are
    // kept here and written back at the end.
    const QVariant type = reference.scalar(QStringLiteral("SELECT loaidonvi FROM thongtinchung"));
    const QVariant staff = reference.scalar(QStringLiteral("SELECT Khoidonvi FROM thongtinchung"));
    QVERIFY(DataSetFixture::run(reference, QStringLiteral("UPDATE thongtinchung SET loaidonvi = ?, Khoidonvi = '4'"),
                                {unitType}));
    // The guard runs on each way out, including the early return of a failed check. It refers to
    // type and staff, which are declared before it and so still exist when it runs.
    const auto profileBack = qScopeGuard([&] {
        DataSetFixture::run(reference, QStringLiteral("UPDATE thongtinchung SET loaidonvi = ?, Khoidonvi = ?"),
                            {type, staff});
    });
    const char *const booked[][3] = {{"22", "01", "100"}, {"22", "02", "25"}, {"22", "021", "40"}, {"23", "00", "10"},
                                     {"30", "00", "60"}};
    for (const auto &b : booked) {
        QVERIFY(f.exec(QStringLiteral("INSERT INTO chungtu (soct, ngayctchuan, loaict) VALUES ('PC1', '20260210', 'PC')")));
        QVERIFY(f.exec(QStringLiteral("INSERT INTO chitietct (idct, Matkno, Matkco, Loaitien, Sotienvnd, MucNSCD, "
                                      "TieumucNSCD, ChitieuNSCD, idNSCD, IDnganhangno) VALUES (last_insert_rowid(), "
                                      "'6612', '1111', 'Đồng Việt Nam', ?, ?, ?, '', 0, 0)"),
                       {QString::fromLatin1(b[2]).toLongLong() * 1000, b[0], b[1]}));
    }
    qint64 id = 0;
    {
        NSCDSession s;
        QVERIFY(s.open());
        NSCDContext &ctx = s.context();
        // Replaces the whole context of the opened session. The profile and header fields have to
        // be set after this assignment, or it would wipe them out.
        ctx = context("nap", "B08-", QStringLiteral("Quý I"), kWorking);
        ctx.profile.tendonvi = ctx.header.Txttendonvi = kWorking;
        ctx.profile.loaidonvi = ctx.header.Txtloaidonvi = unitType;
        ctx.Hoi = QStringLiteral("khonghoi");
        // 0 means that there is no stored report to start from. The lines must be built before the
        // amounts are taken from the books, and both before the save.
        const WorkTablesResult built = s.buildLines(0);
        QVERIFY2(built.error.isEmpty(), qPrintable(built.error));
        QVERIFY(s.takeFromBooks());
        const NSCDSaveResult r = s.save(tieudeGhi(ctx, 0), {});
        QCOMPARE(int(r.outcome), int(NSCDSaveOutcome::Saved));
        id = r.id;
        s.close();
    }
    // Gives one text per line with its values in a fixed order. The id column is left out, since
    // lines that are written again may get other ids with the same content.
    auto stored = [&] {
        QStringList out;
        QSqlQuery q = f.query(QStringLiteral("SELECT * FROM chitieuNSCD WHERE IDdonvi = ? ORDER BY STT, masomuc, "
                                             "masotieumuc"),
                              {id});
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                if (q.record().fieldName(i).compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
                    values << q.value(i).toString();
            out << values.join(QLatin1Char('|'));
        }
        return out;
    };
    auto settled = [&](const char *muc, const char *sub) {
        return count(f, QStringLiteral("SELECT Soquyettoan FROM chitieuNSCD WHERE IDdonvi = ? AND masomuc = ? AND "
                                       "masotieumuc = ?"),
                     {id, QString::fromLatin1(muc), QString::fromLatin1(sub)});
    };
    const QStringList first = stored();
    QVERIFY(first.size() > 10);
    QCOMPARE(settled(staffLine.toLatin1().constData(), "00"), qint64(4000));
    QCOMPARE(settled("17", "00"), qint64(4000));
    QCOMPARE(settled("22", "00"), qint64(165000));
    const NSCDResaveResult r = resave({id});
    QVERIFY2(r.ok && r.saved == 1, qPrintable(r.error + r.reasons.join(" | ")));
    // Saving again without a change must give the same lines. A total counted twice or officers
    // moved to another line would show up here.
    QCOMPARE(stored(), first);
}

void TestNSCDSave::commitRefusedByReader_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("save of an edit") << "save";
    QTest::newRow("delete") << "delete";
}

// Another machine reads the finance file: the COMMIT cannot take the file,
// and the command says it failed with everything as it was.
void TestNSCDSave::commitRefusedByReader()
{
    QFETCH(QString, command);
    const qint64 id = storedReport(kBaocaoNSCD, "B14-", QStringLiteral("Cả năm"), QStringLiteral("CĐ Trường A"), kGrassroots);
    NSCDContext ctx = context("sua", "B14-", QStringLiteral("Cả năm"), QStringLiteral("CĐ Trường A"));
    ctx.IDbaocao = id;
    QVERIFY(opened(ctx));
    // Item 22 gets another text than the stored one, so the save has a real change to write and
    // cannot end early for want of one.
    QVERIFY(line(1, QStringLiteral("22"), QStringLiteral("00"), QStringLiteral("9")));
    const QStringList before = DataSetFixture::snapshot({&app().DulieuTCCD});
    {
        // The reader keeps the file in use until the end of this block. It must be gone before the
        // snapshot at the end is compared, and it must be there before the command starts.
        FileReader reader(app().DulieuTCCD.path());
        QVERIFY(reader.isValid());
        if (command == QLatin1String("save")) {
            const NSCDSaveResult r = Ghibaocao(ctx, header(kGrassroots), {});
            QCOMPARE(int(r.outcome), int(NSCDSaveOutcome::Failed));
            QCOMPARE(r.message, kNSCDSaveFailed);
        } else {
            QString error;
            // Starts as true so that the test sees the function set it to false: the delete
            // failed, but the report is still there. This differs from a delete that fails because
            // the report is already gone.
            bool gone = true;
            QVERIFY(!Xoabaocao(kBaocaoNSCD, id, kWorking, &error, &gone));
            QVERIFY(!gone);
            QVERIFY(!error.isEmpty());
        }
    }
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD}), before);
}

// Makes temporary reports for the units found in the books, in two batches and a third that has
// nothing left to do, then deletes them again by their mark.
void TestNSCDSave::temporaryReports()
{
    Database &f = app().DulieuTCCD;
    Database &r = app().DulieuHTTK;
    QVERIFY(r.exec(QStringLiteral("DELETE FROM MLNSCD")));
    // The three last columns decide which lines a type receives; 0 leaves the line out. So B07-
    // gets 22 and 23, B08- gets only 22, and B08b gets only 23, as the expected list below shows.
    QVERIFY(r.exec(QStringLiteral("INSERT INTO MLNSCD (muc, tieumuc, chitieu, ploaibc, quyettoan, THquyettoan, B08b) VALUES "
                                  "('22', '00', 'Thu', '1', 1, 1, 0), ('23', '00', 'Chi', '1', 2, 0, 1)")));
    // Units are collected from items 43 and 44, from the debit as well as the credit side. "CĐ
    // Khác" stands on item 22 and must not appear in any list, although it is not in the catalog
    // either.
    const char *ledger[][3] = {{"43", "LĐLĐ Huyện Bắc", ""}, {"44", "", "CĐ Trường A"}, {"43", "Bệnh viện C", ""},
                               {"43", "Tổng LĐ", ""},        {"43", "Không có", ""},  {"44", "CĐ Công ty D", ""},
                               {"22", "CĐ Khác", ""}};
    for (auto &l : ledger)
        QVERIFY(f.exec(QStringLiteral("INSERT INTO chitietct (MucNSCD, Tenphongbanno, Tenphongbanco) VALUES (?,?,?)"),
                       {QString::fromUtf8(l[0]), QString::fromUtf8(l[1]), QString::fromUtf8(l[2])}));
    // This unit has a report for the quarter already, so no temporary one is made. It carries no
    // mark and must survive the deletion, even though its line holds the text 'xoa'.
    const qint64 kept = storedReport(kBaocaoNSCD, "B07-", QStringLiteral("Quý II"), QStringLiteral("CĐ Công ty D"), QString());
    QVERIFY(f.exec(QStringLiteral("UPDATE chitieuNSCD SET StrSoduyetquyettoan = 'xoa'")));
    // Marked with 2222, the code of the quarter, so the deletion has to take it along, together
    // with its row in the horizontal table.
    const qint64 across = storedReport(kBaocaoNSCD, "B12-", QStringLiteral("Quý II"), QStringLiteral("LĐLĐ Huyện Bắc"), QString());
    QVERIFY(f.exec(QStringLiteral("UPDATE baocaoNSCD SET IDphongban = 2222 WHERE id = ?"), {across}));
    // Marked too, but with 1111 for the first quarter. It shows that the deletion goes by the code
    // of the period and not by the mere presence of a mark.
    const qint64 otherPeriod = storedReport(kBaocaoNSCD, "B07-", QStringLiteral("Quý I"), QStringLiteral("CĐ Trường A"), QString());
    QVERIFY(f.exec(QStringLiteral("UPDATE baocaoNSCD SET IDphongban = 1111 WHERE id = ?"), {otherPeriod}));

    // With false the hospital is only named as skipped. Reports are made for the district and the
    // school; "Không có" is named because the catalog does not know it.
    NSCDTemporaryResult made = LapbaocaotamNSCD(QStringLiteral("Quý II"), kWorking, false);
    QVERIFY2(made.ok, qPrintable(made.error));
    QCOMPARE(made.made, 2);
    QCOMPARE(made.missing, QStringList{QStringLiteral("Không có")});
    QCOMPARE(made.skipped, QStringList{QStringLiteral("Bệnh viện C")});
    // With true the hospital gets its B08b. It is the only one made, because the district and the
    // school have their reports from the first call.
    made = LapbaocaotamNSCD(QStringLiteral("Quý II"), kWorking, true);
    QCOMPARE(made.made, 1);
    QVERIFY(LapbaocaotamNSCD(QStringLiteral("Quý II"), kWorking, true).ok);
    const QStringList expected{QStringLiteral("B08-|LĐLĐ Huyện Bắc|2222|LĐLĐ Huyện Nam|22"),
                               QStringLiteral("B07-|CĐ Trường A|2222|LĐLĐ Huyện Nam|22,23"),
                               QStringLiteral("B08b|Bệnh viện C|2222|LĐLĐ Huyện Nam|23")};
    // The inner query sorts the lines before group_concat joins them, so the items come out in
    // report order. The condition on b.id keeps the three reports stored by the test itself out of
    // the list.
    const QString made3 = QStringLiteral(
        "SELECT substr(b.loaibaocao, 1, 4) || '|' || b.tendonvi || '|' || b.IDphongban || '|' || b.tencaptrenTT || '|' "
        "|| (SELECT group_concat(masomuc) FROM (SELECT masomuc FROM chitieuNSCD WHERE IDdonvi = b.id ORDER BY STT)) "
        "FROM baocaoNSCD b WHERE b.id > %1 ORDER BY b.id");
    QCOMPARE(column(f, made3.arg(otherPeriod)), expected);
    // Raised once per batch and not per report: 3 + 1 for the first call with two reports, + 1 for
    // the second. The third call made nothing and did not count.
    QCOMPARE(count(f, QStringLiteral("SELECT solanupdate FROM khoa")), 5);

    // "xoa" deletes the reports marked with the period's code, by report, and nothing else.
    QCOMPARE(XoabaocaotamNSCD(QStringLiteral("Quý II")), 4);
    QCOMPARE(column(f, QStringLiteral("SELECT id FROM baocaoNSCD ORDER BY id")),
             QStringList({QString::number(kept), QString::number(otherPeriod)}));
    QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = ?"), {kept}), 1);
    QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM chitietTHSNCT")), 0);
    // The two lines left belong to the unmarked report and to the one of the first quarter.
    QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM chitieuNSCD")), 2);
    QCOMPARE(count(f, QStringLiteral("SELECT solanupdate FROM khoa")), 6);
    QVERIFY(r.exec(QStringLiteral("DELETE FROM MLNSCD")));
}

void TestNSCDSave::temporaryReportsCarryReferences()
{
    // Item 43 of the books in the period goes into row 25 of the temporary report,
    // in the batch; a unit whose type gives no report is named.
    Database &f = app().DulieuTCCD;
    Database &r = app().DulieuHTTK;
    QVERIFY(r.exec(QStringLiteral("DELETE FROM MLNSCD")));
    QVERIFY(r.exec(QStringLiteral("INSERT INTO MLNSCD (muc, tieumuc, chitieu, ploaibc, quyettoan) VALUES "
                                  "('22', '00', 'Thu', '1', 1), ('25', '00', 'Cấp trên cấp', '1', 2), "
                                  "('37', '00', 'Nộp cấp trên', '1', 3)")));
    // Voucher 1 is of 15 April and lies in the second quarter, voucher 2 of 5 January does not.
    // The 7000 on voucher 2 must therefore not enter row 25.
    QVERIFY(f.exec(QStringLiteral("INSERT INTO chungtu (id, ngayctchuan) VALUES (1, '20260415'), (2, '20260105')")));
    QVERIFY(f.exec(QStringLiteral("INSERT INTO chitietct (idct, Tenphongbanno, MucNSCD, idNSCD, Sotienvnd) VALUES "
                                  "(1, 'CĐ Trường A', '43', 0, 5000000000), (2, 'CĐ Trường A', '43', 0, 7000), "
                                  "(1, 'Tổng LĐ', '43', 0, 1000)")));
    const NSCDTemporaryResult made = LapbaocaotamNSCD(QStringLiteral("Quý II"), kWorking, true);
    QVERIFY2(made.ok, qPrintable(made.error));
    QCOMPARE(made.made, 1);
    QCOMPARE(made.noType, QStringList{QStringLiteral("Tổng LĐ")});
    QVERIFY(thongbaoBaocaotam(made).endsWith(QStringLiteral("Tổng LĐ")));
    // Row 25 takes 5,000,000,000 with the text "5.000.000" in thousands, a value that does not fit
    // 32 bits. Rows without a source in the books get the number 0 and an empty text.
    QCOMPARE(column(f, QStringLiteral("SELECT l.masomuc || '=' || ifnull(l.Soquyettoan, '') || '|' || "
                                      "ifnull(l.StrSoquyettoan, '') FROM chitieuNSCD l JOIN baocaoNSCD b ON b.id = "
                                      "l.IDdonvi WHERE b.tendonvi = 'CĐ Trường A' ORDER BY l.STT")),
             QStringList({QStringLiteral("22=0|"), QStringLiteral("25=5000000000|5.000.000"), QStringLiteral("37=0|")}));
    // init does not empty this reference table, so the test removes its rows itself.
    QVERIFY(r.exec(QStringLiteral("DELETE FROM MLNSCD")));
}

// Re-saves the reports of the ids given, in another program; prints how
// many were saved, then what the user is told.
int resaveMain(int argc, char **argv)
{
    // Arguments are --resave, the program folder, the data folder and then the ids. Exit code 2
    // means that the data set could not be opened, which the calling test tells apart from a run
    // that ended with 0.
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (!openDataSetAsProgram(args.value(2), args.value(3)))
        return 2;
    QList<qint64> ids;
    for (const QString &id : args.mid(4))
        ids << id.toLongLong();
    const NSCDResaveResult r = resave(ids);
    // The parent process takes the first line as the count and the rest as the message, so nothing
    // else may be printed before it.
    std::cout << "saved=" << r.saved << std::endl << thongbaoGhilai(r).toStdString() << std::endl;
    closeDataSet();
    return 0;
}

int main(int argc, char **argv)
{
    // Needs both folders and at least one id, hence five arguments with the program name. The test
    // comes before QApplication is made, because resaveMain creates its own QCoreApplication and a
    // process may have only one application object at a time.
    if (argc >= 5 && qstrcmp(argv[1], "--resave") == 0)
        return resaveMain(argc, argv);
    QApplication a(argc, argv);
    TestNSCDSave t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_nscdsave.moc"
