/*
 * Prints reports from a small set of received reports and own summaries, and compares the outcome
 * with figures worked out from that data. fill writes headers, lines, chart and unit profile once;
 * report reads a header back as the BaocaoIn the print calls take, and column reads the work table
 * ChitieuNSCDtemp. Taobangin builds that table from the stored lines, and the formula functions
 * then fill numbered slots of a ReportControl. A callback set in initTestCase collects the
 * previews and a recorder collects the messages; init empties both before each run. The tests
 * share one data set, so those that change its rows or templates put them back.
 */
#include "BudgetWindowHarness.h"
#include "DataSetFixture.h"

#include "app/MainCommands.h"
#include "budget/NSCDContext.h"
#include "budget/NSCDRegister.h"
#include "budget/NSCDWorkTables.h"
#include "budget/ReportTypes.h"
#include "budget/consolidation/Tonghopbaocao.h"
#include "budget/print/NSCDFormulas.h"
#include "budget/print/NSCDNotice.h"
#include "budget/print/NSCDPrint.h"
#include "budget/print/NSCDPrintTable.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"
#include "common/ui/WorkArea.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPainter.h"
#include "session/AppState.h"

#include <QDir>
#include <QMdiArea>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

// Printing a vertical budget report: the print work table, the figures and
// formulas, the note splitter, the approval notice, and every template run
// with a realistic report.
class TestNSCDPrint : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the slots in the order declared here, and a slot ending in _data supplies the
    // rows of the test it is named after. Order matters: consolidatedStatistics comes after tests
    // that close the budget window, and has to create the queries again.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void workTable_data();
    void workTable();
    void noteSplit_data();
    void noteSplit();
    void reportFormulas();
    void noticeFormulas();
    void noticeFold();
    void missingTemplate();
    void failedBuildPrintsNothing();
    void templateThatCannotRunIsToldOnce_data();
    void templateThatCannotRunIsToldOnce();
    void everyTypePrints_data();
    void everyTypePrints();
    void printButton();
    void accountantTitleLeftToTheTemplate();
    void signatureBlockAndUnitType_data();
    void signatureBlockAndUnitType();
    void consolidatedStatistics();
    void marginOfBothPrints_data();
    void marginOfBothPrints();

private:
    // Runs the query on DulieuHT, where the work table lives, and returns one result column as
    // text, in row order. A query that selects several columns still yields just the one at index
    // col.
    static QStringList column(const QString &sql, int col = 0);
    // The book argument decides which register the id is looked up in, because the same id can
    // exist in both.
    static BaocaoIn report(qint64 id, const QString &book = kBaocaoNSCD);
    // Created in initTestCase and deleted in cleanupTestCase; the databases reached through app()
    // are used only between the two.
    DataSetFixture *m_data = nullptr;
    MessageRecorder *m_messages = nullptr;
    QStringList m_opened;   // titles of the previews opened
    // Filled by the same callback as m_opened, one entry for each preview, so equal indexes in the
    // two lists belong to the same preview.
    QList<report::PageModel> m_pages;
};

namespace {

// The name of the working unit. fill stores it in the profile and also as the superior unit of
// each header, and noticeFold relies on it to tell own reports from those of others. It is UTF-8,
// hence the fromUtf8 wherever it is used.
const char *kOwn = "LĐLĐ Huyện Sơn Hà";

// Report headers: id, type code, period, unit, register (1 received, 0 own summaries).
struct Header {
    // Unique within one register only: ids 1 to 3 occur both as received reports and as own
    // summaries, so an id has to travel with its register.
    int id;
    const char *code, *period, *unit;
    int received;
};
// Names and periods are chosen to meet or to miss each other. Report 14 (B08b) carries exactly the
// unit name and period of the B09- in report 8, whose notice draws on a budget report of the same
// unit; report 6, also B08b, differs by the leading "CĐ" and belongs to another name.
const Header kHeaders[] = {
    {1, "B07-", "Quý I", "CĐ Trường THPT Sơn Hà", 1},   {2, "B14-", "Quý II", "CĐ Trường THPT Sơn Hà", 1},
    {3, "B05-", "Cả năm", "CĐ Trường THPT Sơn Hà", 1},  {4, "B07b", "Cả năm", "CĐ Công ty May Hoà Bình", 1},
    {5, "B08-", "6 tháng đầu năm", "LĐLĐ Huyện Đông Sơn", 1}, {6, "B08b", "Cả năm", "CĐ Bệnh viện Đa khoa huyện", 1},
    {7, "B08c", "Cả năm", "LĐLĐ Tỉnh Bình Minh", 1},    {8, "B09-", "Cả năm", "Bệnh viện Đa khoa huyện", 1},
    {9, "B15-", "Cả năm", "LĐLĐ Huyện Đông Sơn", 1},    {10, "B15b", "Cả năm", "Bệnh viện Đa khoa huyện", 1},
    {11, "B15c", "Cả năm", "LĐLĐ Tỉnh Bình Minh", 1},   {12, "B17-", "Cả năm", "Bệnh viện Đa khoa huyện", 1},
    {13, "B20-", "Cả năm", "CĐ Trường THPT Sơn Hà", 1}, {14, "B08b", "Cả năm", "Bệnh viện Đa khoa huyện", 1},
    {1, "B25-", "Cả năm", "LĐLĐ Huyện Sơn Hà", 0},      {2, "B08-", "Quý I", "LĐLĐ Huyện Sơn Hà", 0},
    {3, "B20-", "Cả năm", "Trường Mầm non Hoa Sen", 0},
};

// The item chart: item, sub-item, name, layout code.
const char *kChart[][4] = {
    {"01", "00", "Số công đoàn cơ sở", "1"},        {"01", "01", "CĐCS khu vực HCSN", "1"},
    {"01", "011", "CĐCS HCSN Trung ương", "1"},     {"05", "00", "Số lao động", "1"},
    {"05", "01", "Lao động khu vực HCSN", "1"},     {"11", "00", "Số đoàn viên", "1"},
    {"13", "00", "Tổng quỹ tiền lương", "1"},       {"17", "00", "Số cán bộ công đoàn chuyên trách", "1"},
    {"18", "00", "CB chuyên trách tỉnh, ngành", "1"}, {"I", "00", "TỔNG THU", "1"},
    {"22", "00", "Thu kinh phí công đoàn", "1"},    {"22", "01", "Kinh phí công đoàn khu vực HCSN", "1"},
    {"23", "00", "Thu đoàn phí công đoàn", "1"},    {"24", "00", "Thu khác", "1"},
    {"25", "00", "Kinh phí cấp trên cấp", "1"},     {"26", "00", "Số dư kỳ trước chuyển sang", "1"},
    {"27", "00", "Lương, phụ cấp và các khoản đóng góp theo lương", "1"},
    {"29", "00", "Chi quản lý hành chính", "1"},    {"30", "00", "Chi huấn luyện, đào tạo cán bộ", "1"},
    {"31", "00", "Chi hoạt động phong trào", "1"},  {"31", "01", "Chi tuyên truyền, vận động", "1"},
    {"32", "00", "Chi khen thưởng", "1"},           {"33", "00", "Chi thăm hỏi cán bộ, đoàn viên", "1"},
    {"34", "00", "Đầu tư xây dựng, mua sắm, sửa chữa lớn TSCĐ", "1"}, {"35", "00", "Chi khác", "1"},
    {"37", "00", "Nộp kinh phí lên cấp trên", "1"}, {"46", "00", "Nhận bàn giao số dư", "1"},
    {"48", "00", "Số dư cuối kỳ", "1"},             {"49", "00", "Kinh phí phải nộp cấp quản lý trực tiếp", "1"},
    {"01", "01", "Chênh lệch thu, chi đầu kỳ", "2"}, {"01", "02", "Thu trong kỳ", "2"},
    {"02", "00", "Chi trong kỳ", "2"},              {"02", "02", "Quỹ tiền lương", "2"},
    {"02", "03", "Khấu hao tài sản cố định", "2"},  {"03", "00", "Chênh lệch thu, chi trong kỳ", "2"},
    {"04", "00", "Chênh lệch thu, chi cuối kỳ", "2"}, {"05", "00", "Số lao động", "2"},
    {"72", "00", "Nộp ngân sách nhà nước", "2"},    {"75", "00", "Bổ sung kinh phí hoạt động", "2"},
    {"76", "00", "Trích lập các quỹ", "2"},         {"77", "00", "Hệ số lương tối thiểu", "2"},
};

// Budget lines: item, sub-item, layout code, amount in thousandths and its text.
struct Line {
    // For assets these fields hold other things: muc is the category code, tieumuc the unit of
    // measure, and ploaibc is empty.
    const char *muc, *tieumuc, *ploaibc;
    // Thousandths let an amount carry decimals as an integer: 12600 stands for 12.6, with the text
    // "12,6". The texts use a point between thousands and a comma before decimals.
    qint64 amount;
    const char *text;
};
const Line kBudgetLines[] = {
    {"01", "00", "1", 12000, "12"},          {"01", "01", "1", 7000, "7"},          {"01", "011", "1", 3000, "3"},
    {"05", "00", "1", 245000, "245"},        {"05", "01", "1", 120000, "120"},      {"11", "00", "1", 230000, "230"},
    {"13", "00", "1", 1850000000, "1.850.000"}, {"17", "00", "1", 2000, "2"},     {"18", "00", "1", 1000, "1"},
    {"I", "00", "1", 0, ""},                 {"22", "00", "1", 37000000000, "37.000.000"},
    {"22", "01", "1", 37000000000, "37.000.000"}, {"23", "00", "1", 18500000000, "18.500.000"},
    {"24", "00", "1", 1200500000, "1.200.500"}, {"25", "00", "1", 5000000000, "5.000.000"},
    {"26", "00", "1", 20000000, "20.000"},   {"27", "00", "1", 24000000000, "24.000.000"},
    {"29", "00", "1", 3400000000, "3.400.000"}, {"30", "00", "1", 1500000000, "1.500.000"},
    {"31", "00", "1", 8200000000, "8.200.000"}, {"31", "01", "1", 2100000000, "2.100.000"},
    {"32", "00", "1", 1600000000, "1.600.000"}, {"33", "00", "1", 2300000000, "2.300.000"},
    {"34", "00", "1", 2500000, "2.500"},     {"35", "00", "1", 650000000, "650.000"},
    {"37", "00", "1", 11100000000, "11.100.000"}, {"46", "00", "1", 5000000, "5.000"},
    {"48", "00", "1", 12600, "12,6"},        {"49", "00", "1", 11100000000, "11.100.000"},
    {"99", "00", "1", 1000, "no chart row"},
};
// Layout code 2 keeps these lines apart from budget items with the same numbers: 01/01 exists in
// the chart under both codes with different names. The negative amount of item 72 and the zero of
// item 03 are there for the notice, which prints them as '-1' and ''.
const Line kServiceLines[] = {
    {"01", "01", "2", 150000000, "150.000"}, {"01", "02", "2", 4250000000, "4.250.000"},
    {"02", "00", "2", 3900000000, "3.900.000"}, {"02", "02", "2", 2100000000, "2.100.000"},
    {"02", "03", "2", 300000000, "300.000"}, {"03", "00", "2", 0, ""}, {"04", "00", "2", 500000000, "500.000"},
    {"05", "00", "2", 86000, "86"},          {"72", "00", "2", -1500, "-1,5"},      {"77", "00", "2", 1490, "1.490"},
};
// Category 999 has no row in loaits, which fill leaves with 211, 212 and 611 from here;
// workTable_data still expects it among the copied rows.
const Line kAssetLines[] = {
    {"211", "cái", "", 2000, "2"}, {"212", "chiếc", "", 5000, "5"}, {"611", "bộ", "", 1000, "1"},
    {"999", "cái", "", 1000, "1"},
};

// Inserts the lines of one report in array order, numbering STT from 1, and stops at the first
// insert that fails. The caller picks the table, which must match the register of the header with
// this id.
bool insertLines(const char *table, int id, const Line *lines, int count, bool assets)
{
    QString columns = QStringLiteral("IDdonvi, ploaibc, STT, masomuc, masotieumuc");
    // Each amount column has a text twin named with the prefix Str. The values below are appended
    // in the same pairs, so both loops must go through cotSotien() in the same order.
    for (const QString &a : cotSotien())
        columns += QStringLiteral(", ") + a + QStringLiteral(", Str") + a;
    for (int i = 0; i < count; ++i) {
        const Line &l = lines[i];
        QVariantList v = {id, QString::fromUtf8(l.ploaibc), i + 1, QString::fromUtf8(l.muc), QString::fromUtf8(l.tieumuc)};
        // Each column gets a different amount, so a test notices when the wrong one is read.
        // Column k holds amount - k * amount / 20: for 20000000 the first column keeps 20000000
        // and the one at k = 4 holds 16000000. Assets use amount * (k + 1) instead. The text is
        // the same in each column and matches the amount at k = 0.
        for (int k = 0; k < cotSotien().size(); ++k)
            v << (assets ? l.amount * (k + 1) : l.amount - k * (l.amount / 20)) << QString::fromUtf8(l.text);
        // One mark is there from the start, so the loop begins at 1; the number of marks follows v
        // and adapts by itself if cotSotien() gains a column.
        QString marks = QStringLiteral("?");
        for (int k = 1; k < v.size(); ++k)
            marks += QStringLiteral(",?");
        if (!DataSetFixture::run(app().DulieuTCCD,
                                 QStringLiteral("insert into %1 (%2) values (%3)").arg(QLatin1String(table), columns, marks),
                                 v))
            return false;
    }
    return true;
}

// Handed to DataSetFixture as the step that fills the data. It returns false at the first
// statement that fails, which initTestCase then catches through isValid().
bool fill()
{
    AppState &s = app();
    for (const Header &h : kHeaders) {
        const QString table = h.received ? QStringLiteral("baocaoNSCD") : QStringLiteral("TonghopbaocaoNSCD");
        // madonvi is built from the id padded to three digits, so report 1 gets DV001, the code
        // reportFormulas looks for. The explanatory note holds a line break, which makes it fill
        // two formulas, while the remark fits in one.
        if (!DataSetFixture::run(s.DulieuTCCD,
                                 QStringLiteral("insert into %1 (id, loaibaocao, kybaocao, tendonvi, madonvi, loaidonvi, "
                                                "TencaptrenTT, thuyetminh, nhanxet) values (?,?,?,?,?,?,?,?,?)")
                                     .arg(table),
                                 {h.id, tenLoaiTheoMa(QString::fromLatin1(h.code)), QString::fromUtf8(h.period),
                                  QString::fromUtf8(h.unit), QStringLiteral("DV%1").arg(h.id, 3, 10, QLatin1Char('0')),
                                  QStringLiteral("Cơ sở HCSN địa phương"), QString::fromUtf8(kOwn),
                                  QStringLiteral("Đơn vị đã thu đủ kinh phí công đoàn của khu vực hành chính sự nghiệp."
                                                 "\r\nChi hoạt động phong trào tăng do tổ chức hội thao toàn ngành."),
                                  QStringLiteral("Đề nghị đơn vị thu đủ đoàn phí theo quy định.")}))
            return false;
        // The line table has to follow the same flag as the header table above; otherwise the
        // lines would attach to the report with the same id in the other register.
        const char *lineTable = h.received ? "chitieuNSCD" : "chitieutonghopNSCD";
        const bool assets = QByteArray(h.code) == "B20-";
        const bool service = QByteArray(h.code) == "B09-" || QByteArray(h.code) == "B17-";
        // The third asset, 999, and the service lines both depend on the type code alone, so a
        // B20- in either register gets the asset lines.
        const bool ok = assets    ? insertLines(lineTable, h.id, kAssetLines, std::size(kAssetLines), true)
                        : service ? insertLines(lineTable, h.id, kServiceLines, std::size(kServiceLines), false)
                                  : insertLines(lineTable, h.id, kBudgetLines, std::size(kBudgetLines), false);
        if (!ok)
            return false;
    }
    // Emptied first, so that the rows, groups and names the tests expect depend on kChart alone.
    if (!DataSetFixture::run(s.DulieuHTTK, QStringLiteral("delete from MLNSCD")))
        return false;
    for (auto &c : kChart)
        if (!DataSetFixture::run(s.DulieuHTTK,
                                 QStringLiteral("insert into MLNSCD (muc, tieumuc, chitieu, ploaibc) values (?,?,?,?)"),
                                 {c[0], c[1], QString::fromUtf8(c[2]), c[3]}))
            return false;
    // The profile names four different people for preparer, accountant, signer and head of the
    // unit, so a test can tell from the printed name which field was used.
    return DataSetFixture::run(s.DulieuHTTK,
                               QStringLiteral("insert into loaits (maloaits, tenloaits, donvitinh) values "
                                              "('211', 'Nhà cửa, vật kiến trúc', 'cái'), ('212', 'Máy móc, thiết bị', "
                                              "'chiếc'), ('611', 'Công cụ, dụng cụ lâu bền', 'bộ')"))
           && DataSetFixture::run(s.DulieuHTTK,
                                  QStringLiteral("update thongtinchung set Tendonvi = ?, TencaptrenTT = ?, Diadanh = ?, "
                                                 "DekyBC1 = 'NGƯỜI LẬP BIỂU', DekyBC2 = 'KẾ TOÁN TRƯỞNG', "
                                                 "DekyBC3 = 'TM. BAN THƯỜNG VỤ', Nguoilapbaocao = 'Nguyễn Thị Lan', "
                                                 "Phutrachketoan = 'Trần Văn Bình', TennguoikyBC = 'Lê Văn Cường', "
                                                 "TenThutruong = 'Phạm Minh Đức'"),
                                  {QString::fromUtf8(kOwn), QStringLiteral("LĐLĐ Tỉnh Bình Minh"), QStringLiteral("Sơn Hà")});
}
} // namespace

void TestNSCDPrint::initTestCase()
{
    // The fixture comes first: the steps that follow work on the databases and folders it
    // prepares.
    m_data = new DataSetFixture(QStringLiteral("dulieu"), fill);
    QVERIFY(m_data->isValid());
    AppState &s = app();
    // The tests take the year from here or pass 2012 themselves; titles such as "Năm 2012" depend
    // on the two agreeing.
    s.Niendo = QStringLiteral("2012");
    // Has its counterpart in cleanupTestCase, where Xoaquerynscd takes the same two databases.
    QVERIFY(Taoquerynscd(s.DulieuTCCD, s.DulieuHT, s.FileTCCD, s.FileHTTK));
    // The print looks for its templates under the program folder, so they are copied there. Tests
    // may then rename or damage the copies without touching the source tree.
    const QString dir = s.Thumucchuongtrinh + QStringLiteral("/report/");
    QDir().mkpath(dir);
    const QDir source(QStringLiteral(DUMARET_SOURCE_DIR "/report"));
    for (const QString &f :
         source.entryList({QStringLiteral("brbc*.rpt"), QStringLiteral("brthongbao*.rpt"), QStringLiteral("brthop*.rpt")})) {
        // QFile::copy refuses to overwrite, so a copy left in place would make the next check
        // fail.
        QFile::remove(dir + f);
        QVERIFY(QFile::copy(source.filePath(f), dir + f));
    }
    // Takes the place of the preview for the whole run, so printing needs nobody to close a
    // window. The callback holds this object's pointer and therefore has to be removed before the
    // object goes.
    ReportControl::setPreviewOpener([this](const report::PageModel &pages, int, int) {
        m_opened << pages.title;
        m_pages << pages;
    });
    m_messages = new MessageRecorder;
}

// Undoes initTestCase. The fixture is deleted last because Xoaquerynscd still works on its
// databases.
void TestNSCDPrint::cleanupTestCase()
{
    // Drops the callback, which would otherwise keep writing to this object's lists.
    ReportControl::setPreviewOpener({});
    delete m_messages;
    Xoaquerynscd(app().DulieuTCCD, app().DulieuHT);
    delete m_data;
}

// Qt Test calls this before each data row as well as before each plain test, so counts of previews
// and messages refer to one run. A test that prints twice has to clear the lists itself in
// between.
void TestNSCDPrint::init()
{
    m_messages->texts.clear();
    m_opened.clear();
    m_pages.clear();
}

QStringList TestNSCDPrint::column(const QString &sql, int col)
{
    QStringList out;
    QSqlQuery q = app().DulieuHT.query(sql);
    // A failed query returns this marker instead of an empty list, so it can't pass for a query
    // that found no rows.
    if (!q.isActive())
        return {QStringLiteral("<error>")};
    while (q.next())
        out << q.value(col).toString();
    return out;
}

// Returns an object with an empty type when the id isn't in the register; workTable checks for
// that before it goes on.
BaocaoIn TestNSCDPrint::report(qint64 id, const QString &book)
{
    BaocaoIn bc;
    bc.book = book;
    bc.id = id;
    // The order of the columns must match the array of field pointers below, since the values are
    // assigned by position.
    QSqlQuery q = app().DulieuTCCD.query(
        QStringLiteral("select loaibaocao, tendonvi, TencaptrenTT, kybaocao, madonvi, loaidonvi, thuyetminh, nhanxet "
                       "from %1 where id = ?")
            .arg(laSoNhan(book) ? kBaocaoNSCD : kTonghopbaocaoNSCD),
        {id});
    if (q.next()) {
        // Eight pointers for the eight selected columns; a column added to the query needs its
        // pointer here and a higher loop limit.
        QString *f[] = {&bc.type, &bc.tendonvi, &bc.tencaptrenTT, &bc.kybaocao, &bc.madonvi, &bc.loaidonvi,
                        &bc.thuyetminh, &bc.nhanxet};
        for (int i = 0; i < 8; ++i)
            *f[i] = q.value(i).toString();
    }
    return bc;
}

// The work table of a report: the rows copied (those with a chart or category
// row), their order, the groups and the amounts in whole units.
void TestNSCDPrint::workTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("received");
    QTest::addColumn<QString>("items");     // masomuc of the rows in order
    QTest::addColumn<QString>("groups");    // item:n1/n2/n3 of a few rows
    QTest::addColumn<QString>("printed");   // masomuc of the printed rows
    // The items of kBudgetLines in their stored order, with a number repeated for each sub-item:
    // 01 three times, and 05, 22 and 31 twice.
    const QString all = "01 01 01 05 05 11 13 17 18 I 22 22 23 24 25 26 27 29 30 31 31 32 33 34 35 37 46 48 49 99";
    // The copied rows are more than the printed ones: items before 22 stay in the work table,
    // where the statistics are read, but aren't printed. Items 22 and 31 are printed once each,
    // though the table holds two rows of both.
    QTest::newRow("B07- settlement") << 1 << true << all << "22:1/1/ 26:1/2/ 27:2/1/ 48:3// 49:4// 05://"
                                     << "22 23 24 25 26 27 29 30 31 32 33 34 35 37 46 48 49 99";
    // Printing starts at item 27 here and keeps both rows of 31, unlike the settlement above.
    QTest::newRow("B05- own-budget") << 3 << true << all << "22:// 27://"
                                     << "27 29 30 31 31 32 33 34 35 37 46 48 49 99";
    QTest::newRow("B08- summary drops subtotals")
        << 5 << true << QString(all).remove(QStringLiteral(" I")) << "01://1 18://1 22:1/1/2 37:2/2/2"
        << "22 22 23 24 25 26 27 29 30 31 31 32 33 34 35 37 46 48 49 99";
    // Items 05 and 77 are copied but not printed; they reach the report as formulas, the number of
    // workers and the coefficient checked in reportFormulas.
    QTest::newRow("B09- service unit") << 8 << true << "01 01 02 02 02 03 04 05 72 77" << "01:// 72://"
                                       << "01 01 02 02 02 03 04 72";
    QTest::newRow("B20- assets by category") << 13 << true << "211 212 611 999" << "211:/1/ 611:/2/"
                                             << "211 212 611 999";
    // Uses id 1 of the other register. If the received flag were ignored, the B07- with the same
    // id would be read.
    QTest::newRow("B25- own summary register") << 1 << false << all << "22:1/1/" << all;
}

void TestNSCDPrint::workTable()
{
    QFETCH(int, id);
    QFETCH(bool, received);
    QFETCH(QString, items);
    QFETCH(QString, groups);
    QFETCH(QString, printed);
    const BaocaoIn bc = report(id, received ? kBaocaoNSCD : kTonghopbaocaoNSCD);
    QVERIFY(!bc.type.isEmpty());
    // Taobangin reads the lines and the chart from other database files, so both are attached to
    // DulieuHT under the alias names passed to it.
    QVERIFY(app().DulieuHT.attach(app().FileTCCD, QStringLiteral("tf")));
    QVERIFY(app().DulieuHT.attach(app().FileHTTK, QStringLiteral("tr")));
    QString error;
    const bool ok = Taobangin(app().DulieuHT, QStringLiteral("tf"), QStringLiteral("tr"), bc.type, received, id, &error);
    // Detached before the result is checked: a failing check leaves the function at once, and the
    // names would still be taken when the next row attaches them.
    app().DulieuHT.detach(QStringLiteral("tf"));
    app().DulieuHT.detach(QStringLiteral("tr"));
    QVERIFY2(ok, qPrintable(error));
    // Sorting by id compares the order of the copied rows as well as their presence.
    QCOMPARE(column(QStringLiteral("select masomuc from ChitieuNSCDtemp order by id")).join(' '), items);
    const QStringList n = column(QStringLiteral("select masomuc || ':' || n1 || '/' || n2 || '/' || n3 "
                                                "from ChitieuNSCDtemp order by id"));
    // contains compares whole entries, so "22:1/1/" matches a row only if the third group is empty
    // too. Where an item has several rows, one match is enough.
    for (const QString &g : groups.split(' '))
        QVERIFY2(n.contains(g), qPrintable(g + QStringLiteral(" in ") + n.join(' ')));
    // Nguonin returns a select statement, which can therefore stand in brackets as a source of
    // rows.
    QCOMPARE(column(QStringLiteral("select masomuc from (%1)").arg(Nguonin(bc.type))).join(' '), printed);
    // Whole units; the text twins as stored.
    if (laLoai(bc.type, QStringLiteral("B20-"))) {
        // Category 212 has 5000 thousandths; this is the eighth amount column, so the stored value
        // is 5000 * 8 = 40000, or 40 whole units. The unit text isn't compared, as column returns
        // the first field.
        QCOMPARE(column(QStringLiteral("select Soquyettoancqtn, StrSoquyettoancqtn from ChitieuNSCDtemp "
                                       "where masomuc = '212'")),
                 QStringList{"40"});
    } else if (!laLoai(bc.type, QStringLiteral("B09-"))) {
        // Service reports have no item 48, which is why they are left out. Sodutoan is the first
        // amount column, so 12600 thousandths arrive unreduced as 12.6.
        QCOMPARE(column(QStringLiteral("select Sodutoan from ChitieuNSCDtemp where masomuc = '48'")), QStringList{"12.6"});
        QCOMPARE(column(QStringLiteral("select StrSodutoan from ChitieuNSCDtemp where masomuc = '48'")),
                 QStringList{"12,6"});
        QCOMPARE(column(QStringLiteral("select chitieu from ChitieuNSCDtemp where masomuc = '27'")),
                 QStringList{"Lương, phụ cấp và các khoản đóng góp theo lương"});
    }
}

void TestNSCDPrint::noteSplit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("formulas");   // slot=formula, in slot order
    // A hundred letters, a blank and four letters: exactly the limit, with the only blank at a
    // place where a cut can be recognised.
    const QString w105 = QString(100, 'a') + QStringLiteral(" bcde");             // 105 characters
    // An empty text still sets the first formula, to an empty string, and leaves the others unset.
    QTest::newRow("empty") << "" << "thuyetminh" << 105 << QStringList{"35=thuyetminh1 = ''"};
    // The slot depends on the name: remarks start at 46, explanatory notes at 35. An empty line in
    // the middle takes up no slot.
    QTest::newRow("empty line dropped") << "Dòng một\r\n\r\nDòng hai" << "nhanxet" << 105
                                        << QStringList{"46=nhanxet1 = 'Dòng một'", "47=nhanxet2 = 'Dòng hai'"};
    // Unlike an empty line in the middle, a break at the very end does produce one more, empty
    // formula.
    QTest::newRow("break at the end") << "Hết\n" << "thuyetminh" << 105
                                      << QStringList{"35=thuyetminh1 = 'Hết'", "36=thuyetminh2 = ''"};
    // The letters ZXDZ in the text act as a line break. Both kinds of quote are removed, which
    // keeps them from ending the quoted formula text early, and leading blanks stay.
    QTest::newRow("typed mark, quotes") << "A'b\"cZXDZ  dòng" << "thuyetminh" << 105
                                        << QStringList{"35=thuyetminh1 = 'Abc'", "36=thuyetminh2 = '  dòng'"};
    QTest::newRow("exactly the width") << w105 << "thuyetminh" << 105
                                       << QStringList{"35=thuyetminh1 = '" + w105 + "'"};
    // At 106 characters the line is cut at its last blank. The blank itself disappears, and the
    // word after it moves whole to the next formula.
    QTest::newRow("one over, cut at the blank") << w105 + "f" << "thuyetminh" << 105
                                                << QStringList{"35=thuyetminh1 = '" + QString(100, 'a') + "'",
                                                               "36=thuyetminh2 = 'bcdef'"};
    // Without a blank the text is cut hard at the width: 230 characters give 105, 105 and 20.
    QTest::newRow("no blank: cut at the width") << QString(230, 'x') << "thuyetminh" << 105
                                                << QStringList{"35=thuyetminh1 = '" + QString(105, 'x') + "'",
                                                               "36=thuyetminh2 = '" + QString(105, 'x') + "'",
                                                               "37=thuyetminh3 = '" + QString(20, 'x') + "'"};
    // The limit comes from the caller: 150 characters would be cut at 105 but fit on one line of
    // 160.
    QTest::newRow("summary width") << QString(150, 'b') << "thuyetminh" << 160
                                   << QStringList{"35=thuyetminh1 = '" + QString(150, 'b') + "'"};
    QString eleven;
    // Eleven numbered lines, one more than the notice takes.
    for (int i = 1; i <= 11; ++i)
        eleven += QString::number(i) + QStringLiteral("\r\n");
    QStringList ten;
    // The remarks begin at Dongtbao4 in slot 21 and end at Dongtbao13 in slot 30; the eleventh
    // line is dropped and doesn't run on into slot 31.
    for (int i = 1; i <= 10; ++i)
        ten << QStringLiteral("%1=Dongtbao%2 = '%3'").arg(20 + i).arg(i + 3).arg(i);
    QTest::newRow("ten lines of the notice") << eleven << "Dongtbao" << 105 << ten;
}

void TestNSCDPrint::noteSplit()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(QStringList, formulas);
    ReportControl r;
    Tachthuyetminh(r, text, name, width);
    QStringList got;
    // Goes through all the slots, so a formula set where none is expected fails the comparison
    // just as a missing one does.
    for (int i = 0; i < ReportControl::FormulaCount; ++i)
        if (!r.formula(i).isEmpty())
            got << QStringLiteral("%1=%2").arg(i).arg(r.formula(i));
    QCOMPARE(got, formulas);
}

// Header, signature, statistics and staff formulas by type group.
void TestNSCDPrint::reportFormulas()
{
    Hosodonvi p;
    // Loaded from the database as fill left it, because the signature formulas take their names
    // from this profile.
    QVERIFY(Napthongtindonvi(app().DulieuHTTK, p));
    struct Case {
        int id;
        // Slot number to expected formula. An empty string demands that the slot be unset; slots
        // not listed aren't checked.
        QMap<int, QString> want;
    };
    const Case cases[] = {
        // a received B07-: period with the year, unit type, no signature block, staff figures
        {1, {{0, "tieudethoigian = 'Quý I - 2012'"}, {1, "solaodong = '120'"}, {3, "tongquytienluong = '1.850.000'"},
             {5, "tencaptrenTT = 'LĐLĐ Huyện Sơn Hà'"}, {32, "Masodonvi = 'MSĐV : DV001'"},
             {33, "loaidonvi = 'Cơ sở HCSN địa phương'"}, {53, ""}, {56, ""},
             {35, "thuyetminh1 = 'Đơn vị đã thu đủ kinh phí công đoàn của khu vực hành chính sự nghiệp.'"},
             {46, "nhanxet1 = 'Đề nghị đơn vị thu đủ đoàn phí theo quy định.'"}}},
        // an estimate names the whole year; the signature block of the working unit
        {2, {{0, "tieudethoigian = 'Năm 2012'"}, {53, "nguoilapso = 'Nguyễn Thị Lan'"},
             {58, "Deky3 = 'TM. BAN THƯỜNG VỤ'"}}},
        // B05-: the working unit's preparer and head, no unit type
        {3, {{6, "Nguoilapso = 'Nguyễn Thị Lan'"}, {7, "Thutruong = 'Phạm Minh Đức'"}, {33, ""}, {55, ""}}},
        // a summary: statistics keys, the first of them "f01"
        {5, {{0, "tieudethoigian = '6 tháng đầu năm - 2012'"}, {1, "f01  = '12'"}, {2, "f0101  = '7'"},
             {3, "f01011  = '3'"}, {4, "f01012  = ''"}, {10, "f0501  = '120'"}, {26, "f18  = '1'"}}},
        // a service unit: its workers, the coefficient and the title
        {8, {{1, "solaodong = '86'"}, {2, "hesoluongtoithieu = '1.490'"},
             {5, "tieudebaocao = 'Quyết toán thu, chi đơn vị sự nghiệp'"}, {3, ""}}},
        // assets: no figures and no notes
        {13, {{1, ""}, {35, ""}, {55, "Tennguoiky = 'Lê Văn Cường'"}}},
    };
    for (const Case &c : cases) {
        const BaocaoIn bc = report(c.id);
        QVERIFY(app().DulieuHT.attach(app().FileTCCD, QStringLiteral("tf")));
        QVERIFY(app().DulieuHT.attach(app().FileHTTK, QStringLiteral("tr")));
        // The table has to be rebuilt for each report: Docthongke below reads its figures from it,
        // and the previous case would otherwise supply them.
        QVERIFY(Taobangin(app().DulieuHT, QStringLiteral("tf"), QStringLiteral("tr"), bc.type, true, c.id, nullptr));
        app().DulieuHT.detach(QStringLiteral("tf"));
        app().DulieuHT.detach(QStringLiteral("tr"));
        SolieuIn figures;
        // The column of texts depends on the template. Types that name none, an empty textColumn,
        // are read from StrSodutoan.
        QVERIFY(Docthongke(app().DulieuHT, bc.type, Maubaocao(bc.type).textColumn.isEmpty()
                                                         ? QStringLiteral("StrSodutoan")
                                                         : Maubaocao(bc.type).textColumn,
                           &figures));
        ReportControl r;
        // A formula left from an earlier print. Slot 60 must come out empty, which shows that
        // Datcongthucbaocao clears the control before it sets its own.
        r.setFormula(60, QStringLiteral("stale = 'x'"));
        Datcongthucbaocao(r, bc, p, figures, QStringLiteral("2012"));
        QCOMPARE(r.formula(60), QString());
        // 576 twips at 1440 to the inch are 0.4 inch, or 10.16 mm; marginOfBothPrints gets the
        // same value from an empty margin box.
        QCOMPARE(r.marginTop(), 576);
        for (auto it = c.want.cbegin(); it != c.want.cend(); ++it)
            QVERIFY2(r.formula(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1 slot %2: %3").arg(bc.type.left(4)).arg(it.key()).arg(r.formula(it.key()))));
    }
}

// The notice: its wording, the opening sentence, and a service unit's figures
// with those of its union budget report (bound query, stable pick).
void TestNSCDPrint::noticeFormulas()
{
    Hosodonvi p;
    QVERIFY(Napthongtindonvi(app().DulieuHTTK, p));
    // A part of the year keeps its name before the year, while a whole year shrinks to "năm 2012".
    // For B14- the quarter is ignored and the whole year named, and B15c gives no text.
    QCOMPARE(Thoigianthongbao(tenLoaiTheoMa("B07-"), "Quý I", "2012"), QStringLiteral("Quý I năm 2012"));
    QCOMPARE(Thoigianthongbao(tenLoaiTheoMa("B08-"), "6 tháng đầu năm", "2012"), QStringLiteral("6 tháng đầu năm 2012"));
    QCOMPARE(Thoigianthongbao(tenLoaiTheoMa("B07-"), "Cả năm", "2012"), QStringLiteral("năm 2012"));
    QCOMPARE(Thoigianthongbao(tenLoaiTheoMa("B14-"), "Quý II", "2012"), QStringLiteral("năm 2012"));
    QCOMPARE(Thoigianthongbao(tenLoaiTheoMa("B15c"), "Quý II", "2012"), QString());

    ReportControl r;
    // The two positions are set beforehand so that the shift can be seen: the notice moves 30 down
    // and 40 to the right, to 180 and 140, and doesn't lie exactly over the report.
    r.setWindowTop(150);
    r.setWindowLeft(100);
    BaocaoIn bc = report(1);
    // Outer blanks and an apostrophe test how the name is put into the formula: the blanks are
    // trimmed, while the apostrophe stays, unlike in the notes split by Tachthuyetminh.
    bc.tendonvi = QStringLiteral("  Trường A. O'Hara ");
    Datcongthucthongbao(r, bc, p, QStringLiteral("2012"), app().DulieuTCCD);
    QCOMPARE(r.windowTop(), 180);
    QCOMPARE(r.windowLeft(), 140);
    QCOMPARE(r.formula(0), QStringLiteral("tieudethoigian = 'Quý I năm 2012'"));
    QCOMPARE(r.formula(3), QStringLiteral("TencaptrenTT = 'LĐLĐ Huyện Sơn Hà'"));
    QCOMPARE(r.formula(4), QStringLiteral("diadanh = 'Sơn Hà'"));
    QCOMPARE(r.formula(5), QStringLiteral("Tendonvi = 'Kính gửi :  Trường A. O'Hara'"));
    QCOMPARE(r.formula(6), QStringLiteral("Dongtbao1 = 'LĐLĐ Huyện Sơn Hà thông báo duyệt quyết toán thu, chi Quý I năm "
                                          "2012 của đơn vị như sau: '"));
    QCOMPARE(r.formula(7), QStringLiteral("Dongtbao2 = ''"));
    // The report's remark starts at the fourth line of the notice, in the slot where noteSplit
    // expects the first line named Dongtbao.
    QCOMPARE(r.formula(21), QStringLiteral("Dongtbao4 = 'Đề nghị đơn vị thu đủ đoàn phí theo quy định.'"));
    // The figures from slot 10 on belong to service units, so they stay unset for a B07-.
    QCOMPARE(r.formula(10), QString());

    // B09-: own figures from its lines; B08b companion (the first of two, by id).
    ReportControl s;
    // A second control, so that nothing set for the first notice can be mistaken for a result of
    // this one.
    Datcongthucthongbao(s, report(8), p, QStringLiteral("2012"), app().DulieuTCCD);
    // Stored as 150,000 for k = 0; Soquyettoan at k = 4 holds 150,000 - 4 * 7,500 = 120,000.
    QCOMPARE(s.formula(10), QStringLiteral("cldauky = '120.000'"));
    // Item 03 is stored as 0, and a zero prints as an empty text, not as '0'.
    QCOMPARE(s.formula(15), QStringLiteral("cltrongky = ''"));
    // -1.5 becomes -1.5 + 4 * 0.075 = -1.2 in this column and prints as a whole number.
    QCOMPARE(s.formula(16), QStringLiteral("nopns = '-1'"));
    QCOMPARE(s.formula(17), QString());
    // Companion lines: amount - k * amount / 20 with k = 4 for Soquyettoan.
    QCOMPARE(s.formula(35), QStringLiteral("kpcap = '4.000.000'"));
    // 24,000,000 - 4 * 1,200,000 = 19,200,000, from item 27 of the companion report.
    QCOMPARE(s.formula(37), QStringLiteral("luong = '19.200.000'"));
    QCOMPARE(s.formula(43), QStringLiteral("tscd = '2.000'"));
    // Item 48 gives 12.6 - 4 * 0.63 = 10.08, printed without decimals.
    QCOMPARE(s.formula(46), QStringLiteral("ducuoiky = '10'"));
    // The total adds the funds granted, 4,000,000, and item 26 with 20,000 - 4 * 1,000 = 16,000.
    QCOMPARE(s.formula(47), QStringLiteral("Congthu = '4.016.000'"));
    QCOMPARE(s.formula(0), QStringLiteral("tieudethoigian = 'năm 2012'"));

    // A unit name with an apostrophe finds no companion and no other report's figures.
    BaocaoIn odd = report(8);
    // The text after the apostrophe would change the condition if the name were pasted into the
    // SQL. As a bound value it is one long name that no report carries.
    odd.tendonvi = QStringLiteral("Bệnh viện Đa khoa huyện' or '1'='1");
    ReportControl t;
    Datcongthucthongbao(t, odd, p, QStringLiteral("2012"), app().DulieuTCCD);
    QCOMPARE(t.formula(35), QString());
    QCOMPARE(t.formula(47), QString());
}

// Whether a notice follows, and the B07- fold of item 46 into item 26.
void TestNSCDPrint::noticeFold()
{
    Hosodonvi p;
    QVERIFY(Napthongtindonvi(app().DulieuHTTK, p));
    // Received from a unit with a name other than the working unit's, and of a type that has a
    // notice.
    QVERIFY(Cothongbao(report(1), p));
    QVERIFY(!Cothongbao(report(3), p));                        // B05- of another unit
    BaocaoIn own = report(1);
    // The stored name in capitals still counts as the unit's own, so the comparison ignores case
    // and no notice follows.
    own.tendonvi = QString::fromUtf8(kOwn).toUpper();
    QVERIFY(!Cothongbao(own, p));
    QVERIFY(!Cothongbao(report(1, kTonghopbaocaoNSCD), p));    // own summary, own name
    QVERIFY(Cothongbao(report(3, kTonghopbaocaoNSCD), p));     // B20- summary of another name

    QVERIFY(app().DulieuHT.attach(app().FileTCCD, QStringLiteral("tf")));
    QVERIFY(app().DulieuHT.attach(app().FileHTTK, QStringLiteral("tr")));
    // Chuanbithongbao works on the existing work table, so it has to be built from report 1 first.
    QVERIFY(Taobangin(app().DulieuHT, QStringLiteral("tf"), QStringLiteral("tr"), report(1).type, true, 1, nullptr));
    app().DulieuHT.detach(QStringLiteral("tf"));
    app().DulieuHT.detach(QStringLiteral("tr"));
    QString source = Nguonin(report(1).type), error;
    QVERIFY2(Chuanbithongbao(app().DulieuHT, report(1).type, &source, &error), qPrintable(error));
    // The query asks for both items but one row comes back: 46 is gone and its amount is in 26,
    // 20,000 + 5,000 = 25,000 in the first amount column.
    QCOMPARE(column(QStringLiteral("select Sodutoan, Soquyettoan, StrSoquyettoan from ChitieuNSCDtemp "
                                   "where masomuc in ('26', '46')")),
             QStringList{"25000"});
    QCOMPARE(column(QStringLiteral("select Soquyettoan from ChitieuNSCDtemp where masomuc = '26'")),
             QStringList{"20000"});   // 16,000 + 4,000
    QCOMPARE(column(QStringLiteral("select StrSoquyettoan from ChitieuNSCDtemp where masomuc = '26'")),
             QStringList{"20.000"});
    // For a B07- the fold changes the rows and leaves the select statement as it was.
    QCOMPARE(source, Nguonin(report(1).type));
    // Cleared so that the condition looked for below can only come from this call. For a B08- it
    // is the source that changes, limited to items from 22 on.
    source.clear();
    QVERIFY(Chuanbithongbao(app().DulieuHT, report(5).type, &source, &error));
    QVERIFY(source.contains(QStringLiteral(">=22")));
}

// A missing template names its path; nothing is printed and the work table
// keeps the rows of the previous print.
void TestNSCDPrint::missingTemplate()
{
    // A first print that succeeds gives the work table known contents to compare with later. The
    // temporary control lives until the end of the statement, which is long enough for the print.
    QVERIFY(Inbaocaodoc(*std::make_unique<ReportControl>(), report(2)));
    const QStringList before = column(QStringLiteral("select masomuc from ChitieuNSCDtemp"));
    // The print above opened previews of its own; without this the check for none would fail.
    m_opened.clear();
    const QString path = app().Thumucchuongtrinh + QStringLiteral("/report/brbcquyettoan.rpt");
    const QString kept = path + QStringLiteral(".kept");
    // Renamed and not deleted, so the same file can be put back.
    QVERIFY(QFile::rename(path, kept));
    ReportControl r;
    const bool printed = Inbaocaodoc(r, report(1));
    // Put back before the result is checked, because a failing check returns at once and later
    // tests need this template.
    QVERIFY(QFile::rename(kept, path));
    QVERIFY(!printed);
    QCOMPARE(m_messages->texts, QStringList{QStringLiteral("Không tìm thấy file '") + path
                                            + QStringLiteral("'!\r\nCần copy lại file này từ đĩa gốc mới có thể in báo "
                                                             "cáo này được.")});
    QVERIFY(m_opened.isEmpty());
    // The rows are still those of report 2, so the template is looked for before the work table is
    // touched.
    QCOMPARE(column(QStringLiteral("select masomuc from ChitieuNSCDtemp")), before);
}

// A failing build of the work table is told, prints nothing and leaves the
// table as it was.
void TestNSCDPrint::failedBuildPrintsNothing()
{
    QVERIFY(Inbaocaodoc(*std::make_unique<ReportControl>(), report(2)));
    // Item and amount are joined, so the comparison covers the figures as well as the set of rows.
    const QStringList before = column(QStringLiteral("select masomuc || Sodutoan from ChitieuNSCDtemp"));
    m_opened.clear();
    // Makes the build fail on one row of the report instead of refusing it as a whole. Being a
    // temp trigger, it belongs to this connection and leaves the database file alone.
    QVERIFY(app().DulieuHT.exec(QStringLiteral("create temp trigger stopcopy before insert on ChitieuNSCDtemp "
                                               "when new.masomuc = '27' begin select raise(abort, 'disk I/O'); end")));
    ReportControl r;
    const bool printed = Inbaocaodoc(r, report(1));
    // Removed before the checks, since a failing one returns at once and the trigger would then
    // stop the builds of later tests too.
    QVERIFY(app().DulieuHT.exec(QStringLiteral("drop trigger temp.stopcopy")));
    QVERIFY(!printed);
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY2(m_messages->texts.first().contains(QStringLiteral("báo cáo không được in")), qPrintable(m_messages->texts.first()));
    QCOMPARE(column(QStringLiteral("select masomuc || Sodutoan from ChitieuNSCDtemp")), before);
}

// The report's or its notice's template missing or not laid out: told once,
// with its path; what came before it stays open.
void TestNSCDPrint::templateThatCannotRunIsToldOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("missing");
    // Previews expected before the failure: none when the report's own template fails, one when
    // the report has opened and its notice fails.
    QTest::addColumn<int>("opened");
    QTest::newRow("report not laid out") << "brbcquyettoan.rpt" << false << 0;
    QTest::newRow("notice not laid out") << "brthongbaoduyetqt2.rpt" << false << 1;
    QTest::newRow("notice missing") << "brthongbaoduyetqt2.rpt" << true << 1;
}

void TestNSCDPrint::templateThatCannotRunIsToldOnce()
{
    QFETCH(QString, file);
    QFETCH(bool, missing);
    QFETCH(int, opened);
    const QString path = app().Thumucchuongtrinh + QStringLiteral("/report/") + file;
    // Both cases start without the file; the second then writes an unusable one in its place.
    QVERIFY(QFile::remove(path));
    if (!missing) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The height isn't a number, so the template is found but can't be laid out.
        f.write("paper A4 portrait\nsection detail height=abc\n");
        f.close();
    }
    ReportControl r;
    const bool printed = Inbaocaodoc(r, report(1));
    // The result is ignored on purpose: in the missing case there is nothing to remove. The copy
    // on the next line needs the place free.
    QFile::remove(path);
    QVERIFY(QFile::copy(QStringLiteral(DUMARET_SOURCE_DIR "/report/") + file, path));
    // The print reports failure even when the report itself was opened and only the notice
    // couldn't follow.
    QVERIFY(!printed);
    QCOMPARE(m_opened.size(), opened);
    QCOMPARE(m_messages->texts.size(), 1);
    const QString told = m_messages->texts.first();
    QVERIFY2(told.contains(path), qPrintable(told));
    // The two failures are worded differently, so the start of the message shows which path was
    // taken.
    QVERIFY2(told.startsWith(missing ? QStringLiteral("Không tìm thấy file") : QStringLiteral("Không in được báo cáo:")),
             qPrintable(told));
}

// Every type runs through its template (and its notice's) without a message;
// DUMARET_NSCD_PDF names a folder to write each run as PDF.
void TestNSCDPrint::everyTypePrints_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("received");
    // Titles in the order the previews open: the report first, then its notice if the type has
    // one. A single title therefore also asserts that no notice follows.
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("seen");    // a text of the first page
    const QString qt = QStringLiteral("Bao cao quyet toan thu - chi NSCD");
    QTest::newRow("B07-") << 1 << true << QStringList{qt, "Thong bao duyet quyet toan thu chi NSCD"}
                          << "Chi quản lý hành chính";
    QTest::newRow("B14-") << 2 << true
                          << QStringList{"Bao cao du toan thu - chi NSCD", "Thong bao duyet du toan thu chi NSCD"}
                          << "Năm 2012";
    QTest::newRow("B05-") << 3 << true << QStringList{"Bao cao ket qua thuc hien che do tu chu"} << "Phạm Minh Đức";
    QTest::newRow("B07b") << 4 << true << QStringList{qt} << "Thu đoàn phí công đoàn";
    QTest::newRow("B08-") << 5 << true
                          << QStringList{"Bao cao tong hop quyet toan thu - chi NSCD",
                                         "Thong bao duyet quyet toan thu chi NSCD"}
                          << "245";
    QTest::newRow("B08b") << 6 << true << QStringList{"Bao cao quyet toan thu - chi NSCD don vi su nghiep"} << "230";
    QTest::newRow("B08c") << 7 << true
                          << QStringList{"Bao cao tong hop quyet toan thu - chi NSCD cua Varonia"} << "Varonia";
    QTest::newRow("B09-") << 8 << true
                          << QStringList{"Bao cao quyet toan thu, chi don vi su nghiep",
                                         "Thong bao duyet quyet toan thu chi don vi su nghiep"}
                          << "Quyết toán thu, chi đơn vị sự nghiệp";
    QTest::newRow("B15-") << 9 << true
                          << QStringList{"Bao cao tong hop du toan thu - chi NSCD", "Thong bao duyet du toan thu chi NSCD"}
                          << "37.000.000";
    QTest::newRow("B15b") << 10 << true << QStringList{"Bao cao du toan thu - chi NSCD don vi su nghiep"} << "Năm 2012";
    QTest::newRow("B15c") << 11 << true << QStringList{"Bao cao tong hop du toan thu - chi NSCD cua Varonia"}
                          << "Dự toán Varonia";
    QTest::newRow("B17-") << 12 << true
                          << QStringList{"Bao cao du toan thu, chi don vi su nghiep",
                                         "Thong bao duyet du toan thu chi don vi su nghiep"}
                          << "Dự toán thu, chi đơn vị sự nghiệp";
    QTest::newRow("B20-") << 13 << true << QStringList{"Bao cao tang giam tai san co dinh"}
                          << "Máy móc, thiết bị";
    QTest::newRow("B25- own summary") << 1 << false
                                      << QStringList{"Bao cao Tong hop QT thu - chi NSCD co so thanh vien"}
                                      << "Số công đoàn cơ sở";
    // The title appears twice because the notice of this type runs on the report's own template.
    QTest::newRow("B20- summary of another unit, notice on its own template")
        << 3 << false << QStringList{"Bao cao tang giam tai san co dinh", "Bao cao tang giam tai san co dinh"}
        << "Trường Mầm non Hoa Sen";
}

void TestNSCDPrint::everyTypePrints()
{
    QFETCH(int, id);
    QFETCH(bool, received);
    QFETCH(QStringList, titles);
    QFETCH(QString, seen);
    ReportControl r;
    const BaocaoIn bc = report(id, received ? kBaocaoNSCD : kTonghopbaocaoNSCD);
    // On failure the message shows both what the user was told and the control's last error, as
    // either may hold the cause.
    QVERIFY2(Inbaocaodoc(r, bc), qPrintable(m_messages->texts.join('\n') + r.lastError()));
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    // Also guarantees that a first page model exists for the checks below, since each row expects
    // at least one title.
    QCOMPARE(m_opened, titles);
    QVERIFY(m_pages.first().pageCount() > 0);
    QVERIFY2(m_pages.first().pageText(0).contains(seen), qPrintable(m_pages.first().pageText(0)));
    const QByteArray dir = qgetenv("DUMARET_NSCD_PDF");
    if (!dir.isEmpty())
        for (int i = 0; i < m_pages.size(); ++i) {
            QString why;
            // The name consists of the type code, a T for own summaries and the index of the
            // preview, as in "B20-T-1.pdf". The T keeps the two B20- rows from overwriting each
            // other's files.
            QVERIFY2(report::writePdf(m_pages[i],
                                      QStringLiteral("%1/%2-%3.pdf")
                                          .arg(QString::fromUtf8(dir), bc.type.left(4) + (received ? "" : "T"))
                                          .arg(i),
                                      &why),
                     qPrintable(why));
        }
}

// "&In" of the window prints the report the register stands on.
void TestNSCDPrint::printButton()
{
    // Set before the window is opened; the test then requires the print button to be enabled.
    app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    QMdiArea area;
    area.resize(1260, 900);
    area.show();
    // The area is a local object, so the pointer is reset at the end of the test, before it goes
    // out of scope.
    setWorkArea(&area);
    installNSCDCommands();
    QVERIFY(runCommand(QStringLiteral("NSCD")));
    // A QPointer turns null if the window is destroyed, so the check below it can't pass on a
    // dangling pointer.
    QPointer<FrmNSCD> w = FrmNSCD::current();
    QVERIFY(w);
    auto *button = w->findChild<QPushButton *>(QStringLiteral("Cmdin"));
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    // Read before the click, so the expected title comes from the report the window stood on when
    // printing began.
    const QString type = w->context().Txtloaibaocao;
    QVERIFY(!type.isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QVERIFY(!m_opened.isEmpty());
    // Only the first preview is compared, because a notice may follow the report.
    QCOMPARE(m_opened.first(), Maubaocao(type).title);
    // The window is closed while its area still exists; then the area and the command's opener are
    // withdrawn, so that nothing points to objects of this test.
    w->closeWindow();
    setWorkArea(nullptr);
    setCommandOpener(QStringLiteral("NSCD"), {});
}

// The signature block prints its titles, the signer's captions (or the head
// of the unit's title) and the signer (left blank for a signature by hand
// when the unit names none); the unit type prints with its label.
void TestNSCDPrint::signatureBlockAndUnitType_data()
{
    QTest::addColumn<QString>("captions");   // DekyBC1 to 3, separated by "|"
    QTest::addColumn<QString>("signer");
    QTest::addColumn<QString>("accountantTitle");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<QStringList>("unseen");
    // Two separators give three empty captions. The template's usual titles are then expected,
    // with the head of the unit's title in third place, but the head's name must not appear.
    QTest::newRow("nothing for the print set") << "||" << "" << ""
        << QStringList{"NGƯỜI LẬP BIỂU", "KẾ TOÁN TRƯỞNG", "THỦ TRƯỞNG ĐƠN VỊ", "Nguyễn Thị Lan", "Trần Văn Bình"}
        << QStringList{"Phạm Minh Đức"};
    // The chief accountant's title is the books' only: the report keeps its own.
    QTest::newRow("captions and a signer") << "TM. BAN CHẤP HÀNH|KT. CHỦ TỊCH|PHÓ CHỦ TỊCH" << "Lê Văn Cường"
                                           << "Phụ trách kế toán"
        << QStringList{"NGƯỜI LẬP BIỂU", "KẾ TOÁN TRƯỞNG", "TM. BAN CHẤP HÀNH", "KT. CHỦ TỊCH", "PHÓ CHỦ TỊCH",
                       "Lê Văn Cường"}
        << QStringList{"Phạm Minh Đức", "Phụ trách kế toán"};
}

void TestNSCDPrint::signatureBlockAndUnitType()
{
    QFETCH(QString, captions);
    QFETCH(QString, signer);
    QFETCH(QString, accountantTitle);
    QFETCH(QStringList, seen);
    QFETCH(QStringList, unseen);
    Database &ref = app().DulieuHTTK;
    const QStringList c = captions.split(QLatin1Char('|'));
    // Only the captions, the signer and the accountant's title change; the names of preparer and
    // accountant stay as fill stored them, which is why the first row can expect them.
    QVERIFY(ref.exec(QStringLiteral("update thongtinchung set DekyBC1 = ?, DekyBC2 = ?, DekyBC3 = ?, TennguoikyBC = ?, "
                                    "Chucdanhphutrachketoan = ?"),
                     {c.value(0), c.value(1), c.value(2), signer, accountantTitle}));
    // Runs on leaving the function, also when a check fails half way, so the next row and later
    // tests find the profile of fill again.
    auto restore = qScopeGuard([&ref] {
        ref.exec(QStringLiteral("update thongtinchung set DekyBC1 = 'NGƯỜI LẬP BIỂU', DekyBC2 = 'KẾ TOÁN TRƯỞNG', "
                                "DekyBC3 = 'TM. BAN THƯỜNG VỤ', TennguoikyBC = 'Lê Văn Cường', "
                                "Chucdanhphutrachketoan = ''"));
    });
    ReportControl r;
    QVERIFY(Inbaocaodoc(r, report(2)));   // a B14- of a unit: the working unit's signature block
    QVERIFY(!m_pages.isEmpty());
    QStringList texts;
    // Collects the texts of all the pages of the report, as the signature block needn't be on the
    // first; a notice that follows isn't looked at.
    for (int p = 0; p < m_pages.first().pageCount(); ++p)
        texts << m_pages.first().pageTexts(p);
    // Compares whole text items, so a caption has to be printed as an item of its own and not as
    // part of a longer line.
    for (const QString &t : seen)
        QVERIFY2(texts.contains(t), qPrintable(t + QStringLiteral(" not in ") + texts.join(QLatin1Char('|'))));
    // The preparer must be printed once: a name set in two formulas of the same template would
    // show up here.
    QCOMPARE(texts.count(QStringLiteral("Nguyễn Thị Lan")), 1);
    for (const QString &t : unseen)
        QVERIFY2(!texts.contains(t), qPrintable(texts.join(QLatin1Char('|'))));
    // The value is expected as the item right after its label, so this also depends on the order
    // in which the page lists its texts.
    const int label = texts.indexOf(QStringLiteral("Loại đơn vị:"));
    QVERIFY2(label >= 0, qPrintable(texts.join(QLatin1Char('|'))));
    QCOMPARE(texts.value(label + 1), QStringLiteral("Cơ sở HCSN địa phương"));
}

// A report printed from the window leaves the chief accountant's title of
// the unit's profile to the books: the template prints its own caption.
void TestNSCDPrint::accountantTitleLeftToTheTemplate()
{
    Database &ref = app().DulieuHTTK;
    // Given a title that differs from the template's caption, so the page shows which of the two
    // was used.
    QVERIFY(ref.exec(QStringLiteral("update thongtinchung set Chucdanhphutrachketoan = 'Phụ trách kế toán'")));
    auto restore = qScopeGuard([&ref] { ref.exec(QStringLiteral("update thongtinchung set Chucdanhphutrachketoan = ''")); });
    app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    QMdiArea area;
    area.resize(1260, 900);
    area.show();
    setWorkArea(&area);
    installNSCDCommands();
    QVERIFY(runCommand(QStringLiteral("NSCD")));
    QPointer<FrmNSCD> w = FrmNSCD::current();
    QVERIFY(w);
    // The B14- of a unit, which prints the working unit's signature block.
    for (int i = 0; i < w->reports().recordCount(); ++i)
        if (w->reportValue(i, QStringLiteral("id")).toLongLong() == 2)
            w->moveTo(i);
    // The loop above moves nowhere if report 2 isn't in the window; this check stops the test
    // before it prints some other report.
    QCOMPARE(w->currentReportId(), qint64(2));
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("Cmdin")), Qt::LeftButton);
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QVERIFY(!m_pages.isEmpty());
    QStringList texts;
    // Goes through the notice too, since the title must not appear in either preview.
    for (const report::PageModel &pages : std::as_const(m_pages))
        for (int p = 0; p < pages.pageCount(); ++p)
            texts << pages.pageTexts(p);
    QVERIFY2(texts.contains(QStringLiteral("KẾ TOÁN TRƯỞNG")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(!texts.contains(QStringLiteral("Phụ trách kế toán")), qPrintable(texts.join(QLatin1Char('|'))));
    w->closeWindow();
    setWorkArea(nullptr);
    setCommandOpener(QStringLiteral("NSCD"), {});
}

// Three grassroots reports consolidated into a settlement summary: the
// summary prints the number of grassroots unions.
void TestNSCDPrint::consolidatedStatistics()
{
    AppState &s = app();
    QVERIFY(Taoquerynscd(s.DulieuTCCD, s.DulieuHT, s.FileTCCD, s.FileHTTK));   // the window closed them
    for (const char *unit : {"CĐ Trường A", "CĐ Trường B", "CĐ Trường C"}) {
        QVERIFY(s.DulieuTCCD.exec(QStringLiteral("insert into baocaoNSCD (loaibaocao, kybaocao, tendonvi, loaidonvi, "
                                                 "khoidonvi) values (?, 'Quý III', ?, 'Cơ sở HCSN TW', '')"),
                                  {tenLoaiTheoMa(QStringLiteral("B07-")), QString::fromUtf8(unit)}));
        // The insert left the id to the database, and the newest header has the highest one; the
        // line below needs it as its key.
        const qint64 id = s.DulieuTCCD.scalar(QStringLiteral("select max(id) from baocaoNSCD")).toLongLong();
        QVERIFY(s.DulieuTCCD.exec(QStringLiteral("insert into chitieuNSCD (IDdonvi, masomuc, masotieumuc, ploaibc, "
                                                 "soquyettoan, StrSoquyettoan) values (?, '22', '00', '1', 100000, '100')"),
                                  {id}));
    }
    // The lines are deleted before their headers, because the subquery finds them through the
    // headers. The summary has the fixed id 50, which fill doesn't use.
    auto drop = qScopeGuard([&s] {
        s.DulieuTCCD.exec(QStringLiteral("delete from chitieuNSCD where IDdonvi in (select id from baocaoNSCD where "
                                         "kybaocao = 'Quý III')"));
        s.DulieuTCCD.exec(QStringLiteral("delete from baocaoNSCD where kybaocao = 'Quý III'"));
        s.DulieuTCCD.exec(QStringLiteral("delete from chitieutonghopNSCD where IDdonvi = 50"));
        s.DulieuTCCD.exec(QStringLiteral("delete from TonghopbaocaoNSCD where id = 50"));
    });
    // The chart's order of the settlement summaries.
    QVERIFY(s.DulieuHTTK.exec(QStringLiteral("update MLNSCD set THquyettoan = rowid where ploaibc = '1'")));
    auto order = qScopeGuard([&s] { s.DulieuHTTK.exec(QStringLiteral("update MLNSCD set THquyettoan = 0")); });
    NSCDContext ctx;
    // The register, type, period and unit name set here must suit the rows inserted above: the
    // consolidation is to find the three B07- reports of Quý III.
    ctx.Txtkieudulieu = kTonghopbaocaoNSCD;
    ctx.Txtloaibaocao = tenLoaiTheoMa(QStringLiteral("B08-"));
    ctx.Txtkybaocao = QStringLiteral("Quý III");
    QVERIFY(Napthongtindonvi(s.DulieuHTTK, ctx.profile));
    ctx.header.Txttendonvi = ctx.Mtxttendonvi = ctx.profile.tendonvi;
    // A new summary's lines from the chart, then the consolidation.
    ctx.Txtchedorieng = QStringLiteral("nap");
    // Loads the chart's lines into the temporary table, which the consolidation then fills, so the
    // two calls can't change places.
    QCOMPARE(Taobangtamchitieu(s.DulieuTCCD, s.DulieuHT, ctx, 0).error, QString());
    QVERIFY2(Tonghopbaocao(ctx, s.DulieuHT, s.DulieuTCCD, s.FileTCCD, s.FileHTTK), qPrintable(m_messages->texts.join('|')));
    // The summary as the save stores it.
    QVERIFY(s.DulieuTCCD.exec(QStringLiteral("insert into TonghopbaocaoNSCD (id, loaibaocao, kybaocao, tendonvi) "
                                             "values (50, ?, 'Quý III', ?)"),
                              {ctx.Txtloaibaocao, ctx.profile.tendonvi}));
    // Read from DulieuHT and written to DulieuTCCD: the print takes its lines from the stored
    // summary, not from the table the consolidation worked in.
    QSqlQuery q = s.DulieuHT.query(QStringLiteral("select masomuc, masotieumuc, ploaibc, stt, soquyettoan, StrSoquyettoan "
                                                  "from chitieuNSCDtemp"));
    while (q.next())
        QVERIFY(s.DulieuTCCD.exec(QStringLiteral("insert into chitieutonghopNSCD (IDdonvi, masomuc, masotieumuc, ploaibc, "
                                                 "stt, soquyettoan, StrSoquyettoan) values (50, ?, ?, ?, ?, ?, ?)"),
                                  {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)}));
    // Leaves out what the consolidation may have told the user.
    m_messages->texts.clear();
    ReportControl r;
    QVERIFY(Inbaocaodoc(r, report(50, kTonghopbaocaoNSCD)));
    // All three units are of the type 'Cơ sở HCSN TW', so the total, the sector and its central
    // part each count 3.
    QCOMPARE(r.formula(1), QStringLiteral("f01  = '3'"));
    QCOMPARE(r.formula(2), QStringLiteral("f0101  = '3'"));
    QCOMPARE(r.formula(3), QStringLiteral("f01011  = '3'"));
    QVERIFY(m_pages.first().pageTexts(0).contains(QStringLiteral("3")));
}

// A margin typed into the box prints the same in a vertical report and in a
// horizontal one: its leading number, kept within 1 to 30 as the box keeps it.
void TestNSCDPrint::marginOfBothPrints_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("twips");   // the printed margin
    // The box counts 57.6 twips for each unit: 5 gives 288, and 9 gives 518.4, kept as 518.
    // Letters and signs after the number are ignored.
    QTest::newRow("5,") << "5," << 288;
    QTest::newRow("9a") << "9a" << 518;
    // An empty box falls back to 10, that is 576.
    QTest::newRow("empty") << "" << 576;
    // Above the upper limit, so 30 is used: 30 * 57.6 = 1728.
    QTest::newRow("45") << "45" << 1728;
    // Only "12" gets into the box, which gives 691.2, kept as 691.
    QTest::newRow("12.5: the box takes two characters") << "12.5" << 691;
}

void TestNSCDPrint::marginOfBothPrints()
{
    QFETCH(QString, typed);
    QFETCH(int, twips);
    // A received B13- beside the vertical B07- (id 1).
    Database &f = app().DulieuTCCD;
    // Id 15 follows the last one in kHeaders, so it can be removed again without touching the
    // shared reports.
    QVERIFY(f.exec(QStringLiteral("insert into baocaoNSCD (id, loaibaocao, kybaocao, tendonvi, TencaptrenTT) "
                                  "values (15, ?, 'Cả năm', 'CĐ Công ty May Hoà Bình', ?)"),
                   {tenLoaiTheoMa(QStringLiteral("B13-")), QString::fromUtf8(kOwn)}));
    // The horizontal report keeps its lines in a table of its own, with a column for each figure.
    QVERIFY(f.exec(QStringLiteral("insert into chitietTHSNCT (IDdonvi, tendonvibc, f01, f55) values (15, 'Đơn vị X', 5000, 7000)")));
    auto restore = qScopeGuard([&f] {
        f.exec(QStringLiteral("delete from chitietTHSNCT where IDdonvi = 15"));
        f.exec(QStringLiteral("delete from baocaoNSCD where id = 15"));
    });
    installNSCDCommands();
    BudgetWindowHarness h;
    QVERIFY(h.open());
    // Declared after the guard that deletes the rows, so it runs before it: the window closes
    // while the report it may stand on still exists.
    auto close = qScopeGuard([&h] { h.close(); });
    // The top of the first page's first line, with the margin box holding `margin`.
    auto top = [&](qint64 id, const QString &margin) {
        for (int i = 0; i < h.window->reports().recordCount(); ++i)
            if (h.window->reportValue(i, QStringLiteral("id")).toLongLong() == id)
                h.window->moveTo(i);
        // The function is called four times in one run, and init clears the list only once;
        // without this the first page would be that of an earlier print.
        m_pages.clear();
        if (h.window->currentReportId() != id || !h.clickInto("Txtmargin"))
            return -1.0;
        h.retype("Txtmargin", margin);
        if (!h.press("Cmdin") || m_pages.isEmpty() || m_pages.first().pageCount() == 0)
            return -1.0;
        // Starts above any position on a page, so the first item replaces it. The rectangles are
        // normalized because one drawn upwards would have its top and bottom exchanged.
        double y = 1e9;
        for (const report::PageItem &item : m_pages.first().page(0).items)
            y = std::min(y, item.rect.normalized().top());
        return y;
    };
    const double tenMm = 576 * 25.4 / 1440;
    for (const qint64 id : {1, 15}) {
        // Printing at 10 first gives a reference. The distance from the margin to the first line
        // depends on the template, and it cancels out when the two positions are subtracted.
        const double atTen = top(id, QStringLiteral("10")), atTyped = top(id, typed);
        QVERIFY2(atTen >= 0 && atTyped >= 0, qPrintable(h.messages->texts.join(QLatin1Char('\n'))));
        // The shift plus the 10.16 mm of the reference is the margin actually printed. For "5,"
        // that means a shift of -5.08 mm, leaving 5.08 mm, which equals 288 twips.
        QVERIFY2(qAbs(atTyped - atTen + tenMm - twips * 25.4 / 1440) < 0.001,
                 qPrintable(QStringLiteral("report %1: %2 mm").arg(id).arg(atTyped - atTen + tenMm)));
    }
}

// The class is declared in a source file, not a header, so the moc output has to be included after
// it in the same file.
QTEST_MAIN(TestNSCDPrint)
#include "tst_nscdprint.moc"
