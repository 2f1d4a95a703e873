/*
 * Checks how report lines get into the work tables of DulieuHT, and what the entry checks answer
 * before a report is saved, filled or sent. The data set is built once in initTestCase and shared
 * by the tests: headers and stored lines in DulieuTCCD, the chart and the asset types in
 * DulieuHTTK. A test then calls Taobangtamchitieu with a context and a report id and reads
 * ChitieuNSCDtemp back through lines(). Nothing is rebuilt between tests, so one that changes the
 * chart or adds reports has to undo it itself. The checks on plain values at the end work without
 * the tables.
 */
#include "DataSetFixture.h"

#include "budget/NSCDEntryChecks.h"
#include "budget/NSCDRegister.h"
#include "budget/NSCDWorkTables.h"
#include "budget/ReportTypes.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <QtTest>

// A report being added or edited: its work tables built from the chart or
// merged with it, the duplicate check, the checks of the commands that take
// the figures or send the report, and the margin rule.
class TestNSCDEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void newReportLines_data();
    void newReportLines();
    void editMergesWithChart();
    void editKeepsLinesOutsideChart();
    void editDropsItem13OfSummaries();
    void horizontalEditCopiesRows();
    void failedBuildLeavesTablesAndTells();
    void headerBuffer();
    void duplicate_data();
    void duplicate();
    void inputDuplicates();
    void takeFiguresChecks_data();
    void takeFiguresChecks();
    void unitTypeRule_data();
    void unitTypeRule();
    void sendFileCheck_data();
    void sendFileCheck();
    void margin_data();
    void margin();

private:
    // The columns are joined into one text per row. In SQL a NULL in any part makes the whole text
    // NULL, which reads back here as an empty string, so the expected "1 01.00 Số CĐCS " also says
    // that a line without a figure holds empty text, not NULL.
    static QStringList lines(const QString &columns = QStringLiteral("STT || ' ' || masomuc || '.' || masotieumuc || ' ' "
                                                                     "|| chitieu || ' ' || StrSoquyettoan"));
    // Owned by the class: made in initTestCase, deleted in cleanupTestCase. It starts as null, so
    // the delete is harmless if it was never made.
    DataSetFixture *m_data = nullptr;
};

namespace {
// Turns a four-character code into the full type name that baocaoNSCD stores. The name begins with
// its code, which is what inputDuplicates relies on when it selects by substr(loaibaocao,1,4).
QString ten(const char *code)
{
    return tenLoaiTheoMa(QString::fromLatin1(code));
}

// Fills just the fields that the tests here share. Mode "nap" goes with report id 0, a new report,
// and "sua" with the id of a stored one; the period and the unit name are left for the test to
// set.
NSCDContext ctxOf(const char *code, const char *mode, const QString &book = kBaocaoNSCD)
{
    NSCDContext c;
    c.Txtloaibaocao = ten(code);
    c.Txtchedorieng = QLatin1String(mode);
    c.Txtkieudulieu = book;
    return c;
}
} // namespace

// Seeds the data inside the fixture's callback, which gives up with false at the first statement
// that fails. The QVERIFY on isValid then stops the run, since Qt Test skips the test functions
// when initTestCase fails.
void TestNSCDEntry::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        AppState &s = app();
        struct H {
            int id;
            const char *code, *period, *unit;
        };
        // Reports 1 and 4 share unit and period and differ in type alone, so the duplicate check
        // has to compare the type as well. Report 2 has an apostrophe in its unit name, which
        // would break a query that pastes the name into its text.
        const H rows[] = {{1, "B07-", "Cả năm", "CĐ Trường A"}, {2, "B07-", "Quý I", "CĐ Nhà O'Brien"},
                          {3, "B15-", "Cả năm", "LĐLĐ Tỉnh X"}, {4, "B20-", "Cả năm", "CĐ Trường A"},
                          {5, "B12-", "Cả năm", "LĐLĐ Huyện 1"}};
        for (const H &h : rows)
            if (!DataSetFixture::run(s.DulieuTCCD,
                                     QStringLiteral("insert into baocaoNSCD (id, loaibaocao, kybaocao, tendonvi) "
                                                    "values (?,?,?,?)"),
                                     {h.id, ten(h.code), QString::fromUtf8(h.period), QString::fromUtf8(h.unit)}))
                return false;
        // muc, tieumuc, name, quyettoan, THquyettoan/THdutoan
        struct C {
            // qt goes to quyettoan and thdt to THdutoan; THquyettoan is 0 for each row. A positive
            // number is the row's place in the reports that use that column, and 0 leaves the row
            // out of them.
            const char *muc, *tieumuc, *name;
            int qt, thdt;
        };
        // The two orders differ on purpose of the tests: by quyettoan the rows run 01, 23, 22, 31
        // and 13 is left out; by THdutoan they run 01, 13, 22, 31 and 23 is left out. The rows are
        // not inserted in either order.
        const C chart[] = {{"01", "00", "Số CĐCS", 1, 1},     {"22", "00", "Thu KPCĐ mới", 3, 3},
                           {"23", "00", "Đoàn phí", 2, 0},    {"13", "00", "Lao động", 0, 2},
                           {"31", "00", "Chi lương", 4, 4}};
        // Rows already in the chart would turn up in the expected lists, so it is emptied before
        // the five rows go in.
        if (!DataSetFixture::run(s.DulieuHTTK, QStringLiteral("delete from MLNSCD")))
            return false;
        for (const C &c : chart)
            if (!DataSetFixture::run(s.DulieuHTTK,
                                     QStringLiteral("insert into MLNSCD (muc, tieumuc, chitieu, ploaibc, quyettoan, "
                                                    "THquyettoan, THdutoan) values (?,?,?,'1',?,0,?)"),
                                     {c.muc, c.tieumuc, QString::fromUtf8(c.name), c.qt, c.thdt}))
                return false;
        // Report 1 (B07-): 01, 22 (old name), 99 (left the chart); report 3 (B15-): 13 and 22.
        const char *stored[][4] = {{"1", "01", "5", "10"}, {"1", "22", "1", "20"}, {"1", "99", "7", "30"},
                                   {"3", "13", "2", "40"}, {"3", "22", "3", "50"}};
        // The fields are report id, masomuc, STT and figure. The stored STT differ from the
        // chart's places (01 has 5 here and 1 in the chart), so a merge that kept the old order
        // would show.
        for (auto &l : stored)
            if (!DataSetFixture::run(s.DulieuTCCD,
                                     QStringLiteral("insert into chitieuNSCD (IDdonvi, ploaibc, masomuc, masotieumuc, "
                                                    "STT, StrSoquyettoan) values (?, '1', ?, '00', ?, ?)"),
                                     {QString::fromLatin1(l[0]).toInt(), l[1], QString::fromLatin1(l[2]).toInt(),
                                      l[3]}))
                return false;
        // TSCD plays the part of the order number for asset types: 212 has 1, 211 has 2, and 213
        // has 0 and is left out. The chitietTHSNCT row of report 9 belongs to another report and
        // must not reach the work table of report 5.
        return DataSetFixture::run(s.DulieuHTTK,
                                   QStringLiteral("insert into loaits (maloaits, tenloaits, donvitinh, TSCD) values "
                                                  "('211', 'Nhà cửa', 'm2', 2), ('212', 'Máy móc', 'cái', 1), "
                                                  "('213', 'Đất', 'm2', 0)"))
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into chitietTHSNCT (IDdonvi, STT, tendonvibc, Strf05) "
                                                     "values (5, 1, 'ĐV 1', '12'), (5, 2, 'ĐV 2', '30'), "
                                                     "(9, 1, 'khác', '1')"));
    });
    QVERIFY(m_data->isValid());
    AppState &s = app();
    // Run once for all tests, after the data set is known to be valid; cleanupTestCase undoes it
    // with Xoaquerynscd.
    QVERIFY(Taoquerynscd(s.DulieuTCCD, s.DulieuHT, s.FileTCCD, s.FileHTTK));
}

void TestNSCDEntry::cleanupTestCase()
{
    // Works on the databases of the data set, so it comes before the fixture is deleted.
    Xoaquerynscd(app().DulieuTCCD, app().DulieuHT);
    delete m_data;
}

// Reads the work table in the order of STT, with id deciding between equal numbers, so comparing
// the list checks the order and the number of lines along with their text.
QStringList TestNSCDEntry::lines(const QString &columns)
{
    QStringList out;
    QSqlQuery q = app().DulieuHT.query(QStringLiteral("select ") + columns
                                       + QStringLiteral(" from ChitieuNSCDtemp order by STT, id"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The numbers in front are the new STT, counted from 1 without gaps, not the chart's own values.
// For B20- the unit of measure stands where other types have masotieumuc, hence "212.cái". The
// last two rows expect an empty table and no error.
void TestNSCDEntry::newReportLines_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("B07- by quyettoan") << "B07-"
                                       << QStringList{"1 01.00 Số CĐCS ", "2 23.00 Đoàn phí ", "3 22.00 Thu KPCĐ mới ",
                                                      "4 31.00 Chi lương "};
    QTest::newRow("B15- by THdutoan") << "B15-"
                                      << QStringList{"1 01.00 Số CĐCS ", "2 13.00 Lao động ", "3 22.00 Thu KPCĐ mới ",
                                                     "4 31.00 Chi lương "};
    QTest::newRow("B20- from asset types") << "B20-" << QStringList{"1 212.cái Máy móc ", "2 211.m2 Nhà cửa "};
    QTest::newRow("B08- without chart rows") << "B08-" << QStringList{};
    QTest::newRow("no type") << "" << QStringList{};
}

void TestNSCDEntry::newReportLines()
{
    QFETCH(QString, code);
    QFETCH(QStringList, expected);
    // A leftover line that the build has to clear. Its STT is NULL, so it would read back as an
    // empty string and still make the list one entry too long, even where no line is expected.
    QVERIFY(app().DulieuHT.exec(QStringLiteral("insert into ChitieuNSCDtemp (masomuc) values ('old')")));
    NSCDContext c = ctxOf(code.toLatin1().constData(), "nap");
    // The context is passed as a variable that the call may write to: horizontalEditCopiesRows
    // reads the table names it sets there.
    const WorkTablesResult r = Taobangtamchitieu(app().DulieuTCCD, app().DulieuHT, c, 0);
    QCOMPARE(r.error, QString());
    QCOMPARE(lines(), expected);
}

void TestNSCDEntry::editMergesWithChart()
{
    NSCDContext c = ctxOf("B07-", "sua");
    const WorkTablesResult r = Taobangtamchitieu(app().DulieuTCCD, app().DulieuHT, c, 1);
    QCOMPARE(r.error, QString());
    // The renamed row takes the chart's name and order, the gained rows come
    // without figures, the line outside the chart stays last with its figure.
    QCOMPARE(lines(), (QStringList{"1 01.00 Số CĐCS 10", "2 23.00 Đoàn phí ", "3 22.00 Thu KPCĐ mới 20",
                                   "4 31.00 Chi lương ", "5 99.00 " + tenDongNgoaiMucluc("99", "00") + " 30"}));
    // Counts the lines kept without a chart row, here 99 alone.
    QCOMPARE(r.dongNgoaiMucluc, 1);
    // Nothing of the stored report changed.
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("select count(*) from chitieuNSCD where IDdonvi = 1")).toInt(), 3);
}

// Changing the sign of quyettoan leaves no positive place, so B07- finds no chart row although the
// rows are still there. Doing it twice gives back the old values, with 0 staying 0.
void TestNSCDEntry::editKeepsLinesOutsideChart()
{
    // With the chart gone every stored line is kept, none is lost.
    QVERIFY(app().DulieuHTTK.exec(QStringLiteral("update MLNSCD set quyettoan = -quyettoan")));
    NSCDContext c = ctxOf("B07-", "sua");
    const WorkTablesResult r = Taobangtamchitieu(app().DulieuTCCD, app().DulieuHT, c, 1);
    // Put back before the result is compared: a failing QCOMPARE leaves the function at once, and
    // the later tests would then find the chart still changed.
    QVERIFY(app().DulieuHTTK.exec(QStringLiteral("update MLNSCD set quyettoan = -quyettoan")));
    QCOMPARE(r.error, QString());
    QCOMPARE(r.dongNgoaiMucluc, 3);
    // Without the chart the stored STT decide the order: 22 has 1, 01 has 5 and 99 has 7, which
    // gives the figures 20, 10, 30.
    QCOMPARE(lines(QStringLiteral("StrSoquyettoan")), (QStringList{"20", "10", "30"}));
    QVERIFY(thongbaoDongNgoaiMucluc(3).contains(QStringLiteral("3 dòng")));
}

void TestNSCDEntry::editDropsItem13OfSummaries()
{
    NSCDContext c = ctxOf("B15-", "sua");
    const WorkTablesResult r = Taobangtamchitieu(app().DulieuTCCD, app().DulieuHT, c, 3);
    QCOMPARE(r.error, QString());
    QCOMPARE(r.dongNgoaiMucluc, 0);
    QCOMPARE(lines(), (QStringList{"1 01.00 Số CĐCS ", "2 13.00 Lao động ", "3 22.00 Thu KPCĐ mới 50",
                                   "4 31.00 Chi lương "}));
}

// This type keeps one row per unit in a table of its own instead of lines by chart item. An edit
// copies the rows of the report asked for, so the two of report 5 come and that of report 9 does
// not.
void TestNSCDEntry::horizontalEditCopiesRows()
{
    NSCDContext c = ctxOf("B12-", "sua");
    const WorkTablesResult r = Taobangtamchitieu(app().DulieuTCCD, app().DulieuHT, c, 5);
    QCOMPARE(r.error, QString());
    QCOMPARE(c.Bangtam, QStringLiteral("chitietTHSNCTtemp"));
    QCOMPARE(c.Banggoc, QStringLiteral("chitietTHSNCT"));
    QStringList rows;
    QSqlQuery q = app().DulieuHT.query(QStringLiteral("select tendonvibc || ' ' || Strf05 from chitietTHSNCTtemp order by id"));
    while (q.next())
        rows << q.value(0).toString();
    QCOMPARE(rows, (QStringList{"ĐV 1 12", "ĐV 2 30"}));
    // The same context turned to a new report: the two rows just copied must be gone, as a new
    // report of this type starts empty.
    c.Txtchedorieng = QStringLiteral("nap");
    QCOMPARE(Taobangtamchitieu(app().DulieuTCCD, app().DulieuHT, c, 0).error, QString());
    QCOMPARE(app().DulieuHT.scalar(QStringLiteral("select count(*) from chitietTHSNCTtemp")).toInt(), 0);
}

// A build that fails must report an error and leave the earlier work table whole, not emptied or
// half filled.
void TestNSCDEntry::failedBuildLeavesTablesAndTells()
{
    NSCDContext c = ctxOf("B07-", "nap");
    QCOMPARE(Taobangtamchitieu(app().DulieuTCCD, app().DulieuHT, c, 0).error, QString());
    const QStringList before = lines();
    // Two empty lists would compare equal and prove nothing, so the first build must have made
    // lines.
    QVERIFY(!before.isEmpty());
    // The chart cannot be read: the work tables stay as they were.
    QVERIFY(app().DulieuHTTK.exec(QStringLiteral("alter table MLNSCD rename to MLNSCDx")));
    c.Txtchedorieng = QStringLiteral("sua");
    const WorkTablesResult r = Taobangtamchitieu(app().DulieuTCCD, app().DulieuHT, c, 1);
    // The chart gets its name back before any check can leave the function, as the tests share it.
    QVERIFY(app().DulieuHTTK.exec(QStringLiteral("alter table MLNSCDx rename to MLNSCD")));
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(lines(), before);
}

// The row put in between the two calls shows that the second one empties the table and does not
// merely find it there.
void TestNSCDEntry::headerBuffer()
{
    AppState &s = app();
    QString error;
    QVERIFY(Taobangtieudetam(s.DulieuTCCD, s.DulieuHT, kTonghopbaocaoNSCD, &error));
    QVERIFY(s.DulieuHT.exec(QStringLiteral("insert into TonghopbaocaoNSCDtemp (tendonvi) values ('x')")));
    QVERIFY(Taobangtieudetam(s.DulieuTCCD, s.DulieuHT, kTonghopbaocaoNSCD, &error));
    QCOMPARE(s.DulieuHT.scalar(QStringLiteral("select count(*) from TonghopbaocaoNSCDtemp")).toInt(), 0);
    QVERIFY(s.DulieuHT.hasField(QStringLiteral("TonghopbaocaoNSCDtemp"), QStringLiteral("thuyetminh")));
}

// The id of the report being edited is left out of the search; 0 stands for a new report. With id
// 1 left out, report 4 still has the same unit and period but is of type B20-, so the answer is
// Khong.
void TestNSCDEntry::duplicate_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<qint64>("editing");
    QTest::addColumn<int>("expected");
    QTest::newRow("same unit, type, period") << "B07-" << "Cả năm" << "CĐ Trường A" << qint64(0) << int(KetquaTrung::Trung);
    QTest::newRow("case ignored") << "B07-" << "cả năm" << "cđ trường a" << qint64(0) << int(KetquaTrung::Trung);
    QTest::newRow("the report itself") << "B07-" << "Cả năm" << "CĐ Trường A" << qint64(1) << int(KetquaTrung::Khong);
    QTest::newRow("other period") << "B07-" << "Quý II" << "CĐ Trường A" << qint64(0) << int(KetquaTrung::Khong);
    QTest::newRow("apostrophe, duplicate") << "B07-" << "Quý I" << "CĐ Nhà O'Brien" << qint64(0) << int(KetquaTrung::Trung);
    QTest::newRow("apostrophe, new") << "B07-" << "Quý II" << "CĐ Nhà O'Brien" << qint64(0) << int(KetquaTrung::Khong);
}

void TestNSCDEntry::duplicate()
{
    QFETCH(QString, code);
    QFETCH(QString, period);
    QFETCH(QString, unit);
    QFETCH(qint64, editing);
    QFETCH(int, expected);
    QString message;
    QCOMPARE(int(Kiemtratrungbaocao(app().DulieuTCCD, ten(code.toLatin1().constData()), period, unit, editing, message)),
             expected);
    // The names expected in the message are looked up in baocaoNSCD by the typed text, so they
    // come in the stored spelling: "cđ trường a" has to find "CĐ Trường A". Without a duplicate
    // the message must be empty.
    if (expected == int(KetquaTrung::Trung))
        QCOMPARE(message, QStringLiteral("Đã có báo cáo '") + ten(code.toLatin1().constData())
                              + QStringLiteral("' trùng tên đơn vị (%1), kỳ báo cáo (%2). Cần kiểm tra, sửa lại các "
                                               "yếu tố tên báo cáo, tên đơn vị, kỳ báo cáo  để không bị trùng báo cáo!")
                                    .arg(app().DulieuTCCD
                                             .scalar(QStringLiteral("select tendonvi from baocaoNSCD where tendonvi = ?"),
                                                     {unit})
                                             .toString(),
                                         app().DulieuTCCD
                                             .scalar(QStringLiteral("select kybaocao from baocaoNSCD where kybaocao = ?"),
                                                     {period})
                                             .toString()));
    else
        QCOMPARE(message, QString());
}

// The other form of the check looks for duplicates among the stored reports that a condition
// selects, with no single report to compare against.
void TestNSCDEntry::inputDuplicates()
{
    AppState &s = app();
    QString message;
    const BoundQuery cond{QStringLiteral("substr(loaibaocao,1,4) = ?"), {QStringLiteral("B07-")}};
    QCOMPARE(Kiemtratrungbaocao(s.DulieuTCCD, cond, message), KetquaTrung::Khong);
    // 20 repeats report 2, which makes a pair; 21 and 22 repeat report 1, which makes three. The
    // message names one group, the pair for CĐ Nhà O'Brien in Quý I, and gives its size as 2.
    QVERIFY(s.DulieuTCCD.exec(QStringLiteral("insert into baocaoNSCD (id, loaibaocao, kybaocao, tendonvi) values "
                                             "(20, ?, 'Quý I', 'CĐ Nhà O''Brien'), (21, ?, 'Cả năm', 'CĐ Trường A'),"
                                             "(22, ?, 'Cả năm', 'CĐ Trường A')"),
                              {ten("B07-"), ten("B07-"), ten("B07-")}));
    QCOMPARE(Kiemtratrungbaocao(s.DulieuTCCD, cond, message), KetquaTrung::Trung);
    // Ids from 20 up belong to this test, as the seeded reports have 1 to 5. They go before the
    // message is compared, so a wrong text does not leave them behind.
    QVERIFY(s.DulieuTCCD.exec(QStringLiteral("delete from baocaoNSCD where id >= 20")));
    QCOMPARE(message, QStringLiteral("Có 2 báo cáo đầu vào loại '") + ten("B07-")
                          + QStringLiteral("' trùng tên đơn vị (CĐ Nhà O'Brien), kỳ báo cáo (Quý I). Cần kiểm tra loại "
                                           "bỏ báo cáo đầu vào đã nhập trùng!"));
    // A query that cannot run is an error, never a duplicate.
    QCOMPARE(Kiemtratrungbaocao(s.DulieuTCCD, BoundQuery{QStringLiteral("nosuchcolumn = 1"), {}}, message),
             KetquaTrung::Loi);
}

// One message is given at a time, so the order of the checks matters: the first row lacks both
// type and period and expects the message about the type. A single space counts as not filled in,
// for the period and for the profile name alike.
void TestNSCDEntry::takeFiguresChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("period");
    QTest::addColumn<bool>("received");
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<QString>("profileName");
    QTest::addColumn<QString>("profileType");
    QTest::addColumn<QString>("expected");
    const QString me = QStringLiteral("LĐLĐ Tỉnh X");
    QTest::newRow("no type, no period") << "" << "" << true << "" << me << "Cơ quan LĐLĐ tỉnh"
                                        << "Cần chọn loại báo cáo trước.";
    QTest::newRow("no period") << "B07-" << " " << true << "" << me << "Cơ quan LĐLĐ tỉnh"
                               << "Cần chọn kỳ báo cáo trước.";
    QTest::newRow("no profile name") << "B07-" << "Quý I" << true << "" << " " << "Cơ quan LĐLĐ tỉnh"
                                     << "Phải điền tên đơn vị dùng phần mềm trong thực đơn 'Nạp, sửa thông tin hệ "
                                        "thống' trước !";
    QTest::newRow("own B07- without unit") << "B07-" << "Quý I" << false << "" << me << "Cơ quan LĐLĐ tỉnh"
                                           << "Phải điền tên đơn vị cần tổng hợp báo cáo quyết toán !";
    QTest::newRow("received B07- without unit") << "B07-" << "Quý I" << true << "" << me << "Cơ quan LĐLĐ tỉnh" << "";
    QTest::newRow("B15c outside the confederation") << "B15c" << "Cả năm" << true << "x" << me << "Cơ quan LĐLĐ tỉnh"
                                                     << "Phải chọn loại đơn vị trong thông tin hệ thống là 'Varonia' "
                                                        "mới được dùng loại báo cáo này!";
    QTest::newRow("B08c of the confederation") << "B08c" << "Cả năm" << false << "x" << me << "Varonia Việt Nam" << "";
}

void TestNSCDEntry::takeFiguresChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, period);
    QFETCH(bool, received);
    QFETCH(QString, unitName);
    QFETCH(QString, profileName);
    QFETCH(QString, profileType);
    QFETCH(QString, expected);
    // The flag picks the book: kBaocaoNSCD for a received report, kTonghopbaocaoNSCD for the
    // unit's own. A missing unit name is refused for B07- in the second and accepted in the first.
    NSCDContext c = ctxOf(code.toLatin1().constData(), "nap", received ? kBaocaoNSCD : kTonghopbaocaoNSCD);
    c.Txtkybaocao = period;
    c.header.Txttendonvi = unitName;
    Hosodonvi p;
    p.tendonvi = profileName;
    p.loaidonvi = profileType;
    QCOMPARE(kiemtraCapnhatdulieu(c, p), expected);
}

// All four characters of the code count: "Cơ quan LĐLĐ quận" may use B08- but is refused B08b. The
// two answers are independent: B15c gets no refusal for its unit type, yet its way of taking
// figures is Khong.
void TestNSCDEntry::unitTypeRule_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("refusalStart");
    QTest::newRow("B08- district office") << "B08-" << "Cơ quan LĐLĐ quận" << int(CachTrich::Trich) << "";
    QTest::newRow("B08c confederation") << "B08c" << "Varonia Việt Nam" << int(CachTrich::Trich) << "";
    QTest::newRow("B08- grassroots") << "B08-" << "Cơ sở HCSN TW" << int(CachTrich::Trich)
                                     << "Đây là mẫu biểu tổng hợp quyết toán dùng cho các CĐ cấp trên cơ sở.\r\n";
    QTest::newRow("B07- enterprise") << "B07-" << "Doanh nghiệp khác" << int(CachTrich::Trich) << "";
    QTest::newRow("B07b office") << "B07b" << "Cơ quan LĐLĐ quận" << int(CachTrich::Trich)
                                 << "Đây là mẫu biểu quyết toán dùng cho các CĐ cơ sở.\r\n";
    QTest::newRow("B09- public-service unit") << "B09-" << "Đơn vị trực thuộc tỉnh" << int(CachTrich::Trich) << "";
    QTest::newRow("B08b office") << "B08b" << "Cơ quan LĐLĐ quận" << int(CachTrich::Trich)
                                 << "Đây là mẫu biểu quyết toán dùng cho các đơn vị sự nghiệp.\r\n";
    QTest::newRow("B05- any unit") << "B05-" << "" << int(CachTrich::Trich) << "";
    QTest::newRow("B20- any unit") << "B20-" << "" << int(CachTrich::Trich) << "";
    QTest::newRow("B14- staff row only") << "B14-" << "" << int(CachTrich::Khoitao) << "";
    QTest::newRow("B15- staff row only") << "B15-" << "" << int(CachTrich::Khoitao) << "";
    QTest::newRow("B15c not taken") << "B15c" << "Varonia Việt Nam" << int(CachTrich::Khong) << "";
}

void TestNSCDEntry::unitTypeRule()
{
    QFETCH(QString, code);
    QFETCH(QString, unitType);
    QFETCH(int, how);
    QFETCH(QString, refusalStart);
    QCOMPARE(int(cachTrichdulieu(ten(code.toLatin1().constData()))), how);
    const QString refusal = kiemtraLoaidonvi(ten(code.toLatin1().constData()), unitType);
    // Needed besides the startsWith check, because any text starts with an empty string: without
    // this line an unexpected refusal would get past the comparison of its start.
    QCOMPARE(refusal.isEmpty(), refusalStart.isEmpty());
    QVERIFY(refusalStart.isEmpty() || refusal.startsWith(refusalStart));
    if (!refusal.isEmpty())
        QVERIFY(refusal.endsWith(QStringLiteral("mới dùng mẫu báo cáo này được!")));
}

// The message is put together from fixed pieces, "Tên đơn vị " and " - Loại báo cáo", each added
// when its value is missing. That explains the double spaces and the trailing space in the
// expected texts, which must match exactly. A single space counts as missing.
void TestNSCDEntry::sendFileCheck_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both missing") << " " << "" << "Cần phải bổ sung : Tên đơn vị  - Loại báo cáo";
    QTest::newRow("type missing") << "CĐ A" << "" << "Cần phải bổ sung :  - Loại báo cáo";
    QTest::newRow("unit missing") << "" << "B07-" << "Cần phải bổ sung : Tên đơn vị ";
    QTest::newRow("complete") << "CĐ A" << "B07-" << "";
}

void TestNSCDEntry::sendFileCheck()
{
    QFETCH(QString, unit);
    QFETCH(QString, type);
    QFETCH(QString, expected);
    QCOMPARE(kiemtraGuifile(unit, type), expected);
}

// A value that is not a positive number becomes 10 and one above 30 becomes 30; both 1 and 30 are
// kept. An accepted entry comes back as typed, not rewritten as a number, so "2," keeps its comma.
void TestNSCDEntry::margin_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("empty") << "" << "10";
    QTest::newRow("zero") << "0" << "10";
    QTest::newRow("negative") << "-5" << "10";
    QTest::newRow("letters") << "ab" << "10";
    QTest::newRow("above 30") << "45" << "30";
    QTest::newRow("30") << "30" << "30";
    QTest::newRow("1") << "1" << "1";
    QTest::newRow("29") << "29" << "29";
    QTest::newRow("digit and comma") << "2," << "2,";
}

void TestNSCDEntry::margin()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(Sualemargin(typed), kept);
}

// Supplies main(). As the Q_OBJECT class is declared in this .cpp, its moc output has to be
// included after it, or the slots would have no meta-object code to run from.
QTEST_MAIN(TestNSCDEntry)
#include "tst_nscdentry.moc"
