/*
 * Feeds typed texts to the cell rules of the report grids and checks the answer: taken or refused,
 * the message, and the whole row afterwards. A row is written as one string with | between its
 * cells, and a column is an index into it, counted from 0. chapnhanO hands the new row back in its
 * result, so the cell checks work on plain lists of texts. rollups() is different: it builds a
 * data set of its own, because the totals it checks are summed over lines of a database table.
 */
#include "DataSetFixture.h"

#include "budget/NSCDCellRules.h"
#include "budget/ReportTypes.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <QtTest>

// The rules of a typed cell of the report grids: refusals, the amount rule,
// the derived cells and the roll-ups after a row is written.
class TestNSCDCellRules : public QObject {
    Q_OBJECT
private slots:
    void amountRule_data();
    void amountRule();
    void cells_data();
    void cells();
    void lockedTotals_data();
    void lockedTotals();
    void hintOnce();
    void rollups();
};

namespace {
// The literal is read as UTF-8 because the rows hold Vietnamese text. Empty cells between bars are
// kept, without which the column numbers would shift.
QStringList split(const char *row)
{
    return QString::fromUtf8(row).split(QLatin1Char('|'));
}
} // namespace

// The kept text has dots between thousands and a comma before decimals. A valid expression is
// evaluated before it is formatted, so 1000+2500 gives 3.500.
void TestNSCDCellRules::amountRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("expression") << "1000+2500" << "3.500";
    // The letter is skipped and the digits on both sides join into one number.
    QTest::newRow("letters dropped") << "12a34" << "1.234";
    QTest::newRow("seven digits") << "1234567" << "1.234.567";
    QTest::newRow("sign and decimals") << "-1234,5" << "-1.234,5";
    QTest::newRow("two decimals at most") << "10/3" << "3,33";
    // The open bracket makes the expression invalid, so the text falls back to its digits: 123,
    // not the sum 15.
    QTest::newRow("invalid expression") << "(12+3" << "123";
}

void TestNSCDCellRules::amountRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(quytacSotien(typed), kept);
}

// The grid name and the report type select the rule; the unit type is filled in for the summary
// grids alone. An empty last column stands for a refusal, in which case the row must come back
// unchanged.
void TestNSCDCellRules::cells_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("after");   // the row once taken ("" refused)
    // Estimate and settlement of one unit.
    QTest::newRow("estimate, expression") << "DBGriddutoan" << "B14-" << "" << "Thu|22|00|||" << 4 << "1000+2500" << ""
                                          << "Thu|22|00||3.500|";
    QTest::newRow("estimate, subtotal row refused") << "DBGriddutoan" << "B14-" << "" << "Tổng|I|||| " << 4 << "5"
                                                    << "Không nhập số liệu vào ô này!" << "";
    // The note is cut at 20 characters without regard to words; here the twentieth is the blank
    // after "hơn", which is kept.
    QTest::newRow("estimate, note of a subtotal row") << "DBGriddutoan" << "B14-" << "" << "Tổng|II- A||||" << 5
                                                      << "một ghi chú dài hơn hai mươi chữ" << ""
                                                      << "Tổng|II- A||||một ghi chú dài hơn ";
    QTest::newRow("settlement") << "DBGridquyettoan" << "B07-" << "" << "Chi|31|00|||||" << 5 << "12a34" << ""
                                << "Chi|31|00|||1.234||";
    // Lump-sum spending: the difference only with an estimate.
    QTest::newRow("lump sum, no estimate") << "DBGridkhoanchi" << "B05-" << "" << "Chi|29|01||||" << 5 << "1200"
                                           << "" << "Chi|29|01|||1200|";
    // Column 6 is column 4 minus column 5: 500 - 200 = 300. In the row before, column 4 is empty
    // and column 6 stays empty too, so no negative difference appears.
    QTest::newRow("lump sum, difference") << "DBGridkhoanchi" << "B05-" << "" << "Chi|29|01||500||" << 5 << "200"
                                          << "" << "Chi|29|01||500|200|300";
    // Public-service settlement.
    QTest::newRow("public service total") << "DBGridquyettoanDVSN" << "B09-" << "" << "Thu|22|00||1.000|2.000|" << 6
                                          << "3000" << "" << "Thu|22|00|6.000|1.000|2.000|3.000";
    QTest::newRow("public service, total-only row") << "DBGridquyettoanDVSN" << "B09-" << "" << "Lao động|05|00||||"
                                                    << 4 << "3" << "Phải nhập số liệu của chỉ tiêu này vào cột 'Tổng "
                                                                   "cộng'. "
                                                    << "";
    // The typed 12 must stay: summing the empty columns 4 to 6 on this line would wipe it.
    QTest::newRow("public service, total typed") << "DBGridquyettoanDVSN" << "B09-" << "" << "Lao động|05|00||||" << 3
                                                 << "12" << "" << "Lao động|05|00|12|||";
    QTest::newRow("public service, row refused") << "DBGridquyettoanDVSN" << "B09-" << "" << "CĐCS|02|01||||" << 3
                                                 << "12" << "Không nhập số liệu vào dòng này!" << "";
    // Fixed assets by type: closing = opening + increase - decrease.
    QTest::newRow("asset closing") << "DBGridTSCDdoc" << "B20-" << "" << "1|Nhà|21101|m2|10|50.000|2|8.000|1||| "
                                   << 9 << "4000" << "" << "1|Nhà|21101|m2|10|50.000|2|8.000|1|4.000|11|54.000";
    // Consolidated reports: level columns and their total.
    QTest::newRow("summary total") << "DBGridtonghopquyettoan" << "B08-" << "Cơ quan LĐLĐ tỉnh" << "Chi|27|00|||100|200||"
                                   << 7 << "300" << "" << "Chi|27|00||600|100|200|300|";
    // Column 7 was the one level still filled. Clearing it empties the total in column 4 as well,
    // which does not become 0.
    QTest::newRow("summary total emptied") << "DBGridtonghopdutoan" << "B15-" << "Cơ quan LĐLĐ tỉnh"
                                           << "Chi|27|00||600|||300|" << 7 << "" << "" << "Chi|27|00||||||";
    // 05/00 is a basic figure that is entered in the total column 4, so a level column is refused.
    QTest::newRow("summary basic row, level column") << "DBGridtonghopquyettoan" << "B08-" << "Cơ quan LĐLĐ tỉnh"
                                                     << "CĐCS|05|00||||||" << 5 << "3"
                                                     << "Phải nhập số liệu cơ bản vào cột tổng hợp quyết toán, không "
                                                        "nhập số liệu vào cột này!"
                                                     << "";
    // The typed 3 stays as the total although the level columns are empty, so such a line must not
    // be summed.
    QTest::newRow("summary basic row, total column") << "DBGridtonghopdutoan" << "B15-" << "Cơ quan LĐLĐ tỉnh"
                                                     << "CĐCS|05|00||||||" << 4 << "3" << "" << "CĐCS|05|00||3||||";
    // For this unit type item 49 belongs in column 7. Column 5 is refused here; the next row types
    // into column 7 and gets the total 3 in column 4.
    QTest::newRow("item 49, wrong level") << "DBGridtonghopquyettoan" << "B08-" << "Cơ quan LĐLĐ tỉnh X"
                                          << "Nộp|49|00||||||" << 5 << "3"
                                          << "Phải nhập số liệu mục 49 vào cột tương ứng với loại đơn vị" << "";
    QTest::newRow("item 49, its level") << "DBGridtonghopquyettoan" << "B08-" << "Cơ quan LĐLĐ tỉnh X"
                                        << "Nộp|49|00||||||" << 7 << "3" << "" << "Nộp|49|00||3|||3|";
    // With this unit type column 5 is accepted, so the level check for item 49 depends on the unit
    // type.
    QTest::newRow("item 49, other unit type") << "DBGridtonghopquyettoan" << "B08-" << "Cơ sở HCSN"
                                              << "Nộp|49|00||||||" << 5 << "3" << "" << "Nộp|49|00||3|3|||";
    // Horizontal reports.
    QTest::newRow("SNCT derived") << "DBGridchitietSNCT" << "B12-" << "" << "1|ĐV|5|1.000|4.000||3.000||500|200|100|100||"
                                  << 11 << "100" << "" << "1|ĐV|5|1.000|4.000|5.000|3.000|2.000|500|200|100|100|1.100|";
    // The count in column 2 starts no calculation: column 12 keeps its 9, and column 5 stays empty
    // although column 3 holds 1.000. An amount does, as in the row before: column 5 = 1.000 +
    // 4.000 = 5.000, column 7 = 5.000 - 3.000 = 2.000, and column 12 takes columns 8 to 11 off
    // that, 2.000 - 900 = 1.100.
    QTest::newRow("SNCT workers") << "DBGridchitietSNCT" << "B12-" << "" << "1|ĐV||1.000|||||||||9|" << 2 << "1234"
                                  << "" << "1|ĐV|1.234|1.000|||||||||9|";
    // Column 13 is kept as plain text, so 10+5 is not evaluated; in column 12, the next row, the
    // same text becomes 15.
    QTest::newRow("DN worker count as typed") << "DBGridchitietDN" << "B13-" << "" << "1|DN||||||||||||||" << 13
                                              << "10+5" << "" << "1|DN||||||||||||10+5||";
    QTest::newRow("DN expression evaluated") << "DBGridchitietDN" << "B13-" << "" << "1|DN||||||||||||||" << 12
                                             << "10+5" << "" << "1|DN|||||||||||15|||";
    // The closing quantity is 10 + 2 - 1 = 11 and the closing value 50.000 + 8.000 - 4.000 =
    // 54.000. A text that is already grouped is read as the same amount.
    QTest::newRow("asset summary closing") << "DBGridchitietTSCD" << "B21-" << "" << "1|ĐV|211|m2|10|50.000|2|8.000|1|||"
                                           << 9 << "4.000" << "" << "1|ĐV|211|m2|10|50.000|2|8.000|1|4.000|11|54.000";
}

void TestNSCDCellRules::cells()
{
    QFETCH(QString, grid);
    QFETCH(QString, code);
    QFETCH(QString, unitType);
    QFETCH(QString, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, after);
    NSCDCellContext c;
    c.grid = grid;
    c.type = tenLoaiTheoMa(code);
    c.unitType = unitType;
    const QStringList before = row.split(QLatin1Char('|'));
    const NSCDCellResult r = chapnhanO(c, before, column, typed);
    // Acceptance and message are checked apart, since an accepted cell can carry a message too, as
    // hintOnce() shows.
    QCOMPARE(r.accepted, !after.isEmpty());
    QCOMPARE(r.message, message);
    QCOMPARE(r.row, after.isEmpty() ? before : after.split(QLatin1Char('|')));
}

void TestNSCDCellRules::lockedTotals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("locked");
    QTest::newRow("B08- 22-00") << "B08-" << "Thu|22|00" << true;
    QTest::newRow("B15c 22-02") << "B15c" << "Thu|22|02" << true;
    QTest::newRow("B08c 37-00") << "B08c" << "Chi|37|00" << true;
    QTest::newRow("B15- 24-00") << "B15-" << "Thu|24|00" << true;
    QTest::newRow("B08- 22-021") << "B08-" << "Thu|22|021" << false;
    QTest::newRow("B08- 22-01") << "B08-" << "Thu|22|01" << false;
    QTest::newRow("B07- 22-00") << "B07-" << "Thu|22|00" << false;
}

void TestNSCDCellRules::lockedTotals()
{
    QFETCH(QString, code);
    QFETCH(QString, row);
    QFETCH(bool, locked);
    NSCDCellContext c;
    c.type = tenLoaiTheoMa(code);
    // Grid and type have to match for the lock to be tested: B08 goes with the settlement summary
    // and B15 with the estimate summary. B07- gets its own grid just below, which replaces the
    // choice made here.
    c.grid = laLoai(c.type, QStringLiteral("B08")) ? QStringLiteral("DBGridtonghopquyettoan")
                                                    : QStringLiteral("DBGridtonghopdutoan");
    if (laLoai(c.type, QStringLiteral("B07-")))
        c.grid = QStringLiteral("DBGridquyettoan");
    // Six more bars make nine cells, the same width as the summary rows in cells_data().
    const QStringList cells = (row + QStringLiteral("||||||")).split(QLatin1Char('|'));
    // Column 4 counts as a typing cell even on a locked line. The lock shows when chapnhanO judges
    // the typed text, with kNhapDongChitiet as the message.
    QVERIFY(laOGo(c, cells, 4));
    const NSCDCellResult r = chapnhanO(c, cells, 4, QStringLiteral("5"));
    QCOMPARE(r.accepted, !locked);
    QCOMPARE(r.message, locked ? kNhapDongChitiet : QString());
    if (locked)
        QCOMPARE(r.row, cells);   // nothing wiped
}

// The hint comes with an accepted figure and does not block typing. It is held back while
// lastMessage has the same text, so the caller has to keep that field up to date; another text in
// between, here "khác", lets the hint come again.
void TestNSCDCellRules::hintOnce()
{
    NSCDCellContext c;
    c.grid = QStringLiteral("DBGridquyettoan");
    c.type = tenLoaiTheoMa("B07-");
    // The hint needs a unit other than the working unit. The last check makes the two equal, and
    // the hint stays away although lastMessage would let it through.
    c.unit = QStringLiteral("CĐ Trường A");
    c.workingUnit = QStringLiteral("LĐLĐ Huyện 1");
    const QStringList row = split("Thu|25|01|||||");
    const QString hint = QStringLiteral("Cần bấm phím F5 để tự động nhập đúng số liệu mục 25 đã có trong phần kế toán!");
    NSCDCellResult r = chapnhanO(c, row, 4, QStringLiteral("7"));
    QCOMPARE(r.message, hint);
    QVERIFY(r.accepted);
    QCOMPARE(r.row.at(4), QStringLiteral("7"));
    c.lastMessage = hint;
    QCOMPARE(chapnhanO(c, row, 4, QStringLiteral("7")).message, QString());
    c.lastMessage = QStringLiteral("khác");
    QCOMPARE(chapnhanO(c, row, 4, QStringLiteral("7")).message, hint);
    // The working unit's own report, or another column: no hint.
    c.unit = c.workingUnit;
    QCOMPARE(chapnhanO(c, row, 4, QStringLiteral("7")).message, QString());
}

void TestNSCDCellRules::rollups()
{
    DataSetFixture data;
    QVERIFY(data.isValid());
    Database &work = app().DulieuHT;
    // The 9 on 29/00 is an old total to be replaced. Asset codes nest by prefix: 2110101 lies
    // under 21101, that under 211, and that under 2.
    QVERIFY(work.exec(QStringLiteral("insert into ChitieuNSCDtemp (masomuc, masotieumuc, StrSoquyettoan, StrSodutoan) values "
                                     "('29', '00', '9', ''), ('29', '01', '1.000', '5'), ('29', '02', '2.500,5', ''),"
                                     "('29', '021', '100', ''), ('2', '', '', ''), ('211', '', '', ''), "
                                     "('21101', '', '', ''), ('2110101', '', '7', '1'), ('2110102', '', '3', '1'),"
                                     "('21102', '', '5', '2'), ('212', '', '20', '')")));
    QString error;
    // The two-digit sub-items are summed, 1.000 + 2.500,5 = 3.500,5, and the 100 on 29/021 stays
    // out. The number column is written along with the text, in thousandths, as 3500500.
    QVERIFY2(congTieumuc29(work, &error), qPrintable(error));
    QCOMPARE(work.scalar(QStringLiteral("select StrSoquyettoan || '/' || Soquyettoan || '/' || StrSodutoan from "
                                        "ChitieuNSCDtemp where masomuc = '29' and masotieumuc = '00'"))
                 .toString(),
             QStringLiteral("3.500,5/3500500/5"));
    // Starts from one detail line and climbs: 21101 = 7 + 3 = 10, 211 = 10 + 5 = 15, 2 = 15 + 20 =
    // 35. A level must be summed before the one above it, or the higher total would miss the new
    // amount.
    QVERIFY2(congTSCD(work, QStringLiteral("2110101"), &error), qPrintable(error));
    auto value = [&](const char *code) {
        return work.scalar(QStringLiteral("select StrSoquyettoan from ChitieuNSCDtemp where masomuc = ?"), {code}).toString();
    };
    QCOMPARE(value("21101"), QStringLiteral("10"));
    QCOMPARE(value("211"), QStringLiteral("15"));
    QCOMPARE(value("2"), QStringLiteral("35"));
    // The estimate column is rolled up in the same call: 21101 gets 1 + 1 = 2, and 211 gets 2 + 2
    // = 4.
    QCOMPARE(work.scalar(QStringLiteral("select StrSodutoan from ChitieuNSCDtemp where masomuc = '211'")).toString(),
             QStringLiteral("4"));
}

QTEST_MAIN(TestNSCDCellRules)
#include "tst_nscdcellrules.moc"
