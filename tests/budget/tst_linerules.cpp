/*
 * Runs the line calculations of a budget report against the work table chitieuNSCDtemp and
 * compares the rows they leave. A test seeds lines as item/sub-item=amount, types a text into a
 * twin column where it needs an edit, calls the engine and reads the table back. Seeds are whole
 * units while the number columns hold thousandths, so 200 is stored as 200000. The tests share one
 * data set, and both its lines and the two rates are reset before each data row. The Trangthai
 * flag in the context requests a recalculation and changes once lines were recalculated.
 */
#include "DataSetFixture.h"
#include "TestFolder.h"
#include "ReportLines.h"

#include "budget/NSCDContext.h"
#include "budget/ReportTypes.h"
#include "budget/lines/LineEngine.h"
#include "budget/lines/TotalRules.h"
#include "ledger/NumberTextSql.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <QtTest>

// The text twins of a line, the total-row rules by family, item 49.
class TestLineRules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void readTwins_data();
    void readTwins();
    void writeTwins_data();
    void writeTwins();
    void nullsKept();
    void rules_data();
    void rules();
    void item49_data();
    void item49();
    void item49EachItemOnce_data();
    void item49EachItemOnce();
    void flagGates();
    void lineKeys_data();
    void lineKeys();
    void recalculatesEditedLine();
    void failedEditKeepsLines();

private:
    Database &work() { return app().DulieuHT; }
    DataSetFixture *m_set = nullptr;
};

// The fixture comes first because registerNumberText needs the open work database; rules() later
// calls the SQL function dinhdangso on that same connection.
void TestLineRules::initTestCase()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    QVERIFY(registerNumberText(work()));
}

void TestLineRules::cleanupTestCase()
{
    delete m_set;
}

// QtTest calls this before each data row, not once per test function. item49() overwrites both
// rates, so without the reset item49EachItemOnce() would compute with whatever the last row of
// item49() left.
void TestLineRules::init()
{
    app().Tylemuc22 = QStringLiteral("2");
    app().Tylemuc23 = QStringLiteral("1.5");
    QVERIFY(work().exec(QStringLiteral("DELETE FROM chitieuNSCDtemp")));
}

// Text to number, times 1000: dots and blanks are skipped and the comma starts the decimals, so
// "12,5" is stored as 12500.
void TestLineRules::readTwins_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("stored");
    QTest::newRow("grouped") << "1.234.567" << qint64(1234567000);
    QTest::newRow("negative") << "-45" << qint64(-45000);
    QTest::newRow("blanks and plus") << "+ 1 000" << qint64(1000000);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("decimals") << "12,5" << qint64(12500);
}

void TestLineRules::readTwins()
{
    QFETCH(QString, text);
    QFETCH(qint64, stored);
    // Both numbers start out different from their texts (7 and 9), so a pair that Docsodoc skipped
    // would show its old number.
    QVERIFY(work().exec("INSERT INTO chitieuNSCDtemp (masomuc, masotieumuc, Soluyke, StrSoluyke, Sodutoan, StrSodutoan) "
                        "VALUES ('22','00', 7, ?, 9, '3')",
                        {text}));
    LineTable lines(work());
    QVERIFY(lines.Docsodoc(lineId(work(), "22/00")));
    QSqlQuery q = work().query("SELECT Soluyke, StrSoluyke, Sodutoan FROM chitieuNSCDtemp");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), stored);
    QCOMPARE(q.value(1).toString(), text);          // the text stays as typed
    QCOMPARE(q.value(2).toLongLong(), qint64(3000)); // every pair is read
}

// Thousandths are rounded to whole units and ties go to the even digit: 2500 (2.5) gives 2, 3500
// (3.5) gives 4. A result of 0 becomes an empty text, so 499 looks the same as a true zero.
void TestLineRules::writeTwins_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("grouped") << qint64(1234567000) << "1.234.567";
    QTest::newRow("negative") << qint64(-45000) << "-45";
    QTest::newRow("half to even down") << qint64(2500) << "2";
    QTest::newRow("half to even up") << qint64(3500) << "4";
    QTest::newRow("below a unit") << qint64(499) << "";
    QTest::newRow("zero") << qint64(0) << "";
}

void TestLineRules::writeTwins()
{
    QFETCH(qint64, stored);
    QFETCH(QString, text);
    // The twin starts as 'old', so an empty expectation shows that the text was cleared and not
    // merely left alone.
    QVERIFY(work().exec("INSERT INTO chitieuNSCDtemp (masomuc, masotieumuc, SouocTHnamtruoc, StrSouocTHnamtruoc) "
                        "VALUES ('22','00', ?, 'old')",
                        {stored}));
    LineTable lines(work());
    QVERIFY(lines.Ghisodoc(lineId(work(), "22/00")));
    QCOMPARE(work().scalar("SELECT StrSouocTHnamtruoc FROM chitieuNSCDtemp").toString(), text);
}

void TestLineRules::nullsKept()
{
    // A Null number keeps its twin; a Null twin keeps its number.
    QVERIFY(work().exec("INSERT INTO chitieuNSCDtemp (masomuc, masotieumuc, Soluyke, StrSoluyke, Sodutoan, StrSodutoan) "
                        "VALUES ('22','00', NULL, 'giữ', 5000, NULL)"));
    LineTable lines(work());
    const qint64 id = lineId(work(), "22/00");
    QVERIFY(lines.Docsodoc(id));
    QSqlQuery q = work().query("SELECT Soluyke, StrSoluyke, Sodutoan, StrSodutoan FROM chitieuNSCDtemp");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), qint64(0));       // a text without digits reads as 0
    QCOMPARE(q.value(2).toLongLong(), qint64(5000));
    // Docsodoc has just turned the Null into 0, which Ghisodoc would write as an empty text. The
    // Null is put back to reach the case where 'giữ' must survive. Sodutoan still holds 5000, so
    // its Null twin does get a text.
    QVERIFY(work().exec("UPDATE chitieuNSCDtemp SET Soluyke = NULL"));
    QVERIFY(lines.Ghisodoc(id));
    q = work().query("SELECT Soluyke, StrSoluyke, Sodutoan, StrSodutoan FROM chitieuNSCDtemp");
    QVERIFY(q.next());
    QVERIFY(q.isNull(0));
    QCOMPARE(q.value(1).toString(), QStringLiteral("giữ"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("5"));
}

namespace {
// The subtotals start at amounts that the items do not add up to (I/A=5, I/B=6, II/A=7, II/B=9),
// so a subtotal left untouched can be told from a recomputed one.
const char kGeneral[] = "22/00=1000;23/00=0;24/00=0;25/00=50;26/00=0;44/00=0;27/00=300;30/00=0;36/00=0;37/00=0;"
                        "43/00=0;I/A=5;I/B=6;II/A=7;II/B=9;48/00=1;49/00=0";
// Items 24, 25 and 37 hold their figures on sub-item lines while their 00 lines are 0; 22, 23 and
// 31 have theirs on the item line. Both layouts meet in one subtotal: I/A = 30 + 6 + 2 = 38.
const char kGeneralSubs[] = "22/00=30;23/00=6;24/00=0;24/01=0;24/02=2;25/00=0;25/01=5;25/02=0;31/00=10;37/00=0;"
                           "37/01=12;37/02=0;I/A=0;I/B=0;II/A=0;II/B=0;48/00=0;49/00=0";
// A three-digit sub-item such as 05/011 belongs to the line with its first two digits, 05/01.
// 17/00=99 differs from the sum of items 18 to 21, which is 8, so an expected 99 shows that item
// 17 was not recomputed.
const char kConsolidated[] = "05/00=0;05/01=0;05/011=3;05/012=0;05/02=10;17/00=99;18/00=1;19/00=0;20/00=3;21/00=4;"
                             "22/00=0;22/01=10;22/02=0;22/021=1;22/022=0;22/023=3;23/00=0;24/00=0;24/01=30;24/02=20;"
                             "37/00=0;37/01=0;37/02=6;I/A=5;I/B=6;II/A=0;II/B=0;48/00=0";
// These reports have one subtotal per side, keyed by the item with an empty sub-item, hence "I/"
// and "II/".
const char kSingle[] = "22/00=100;22/01=40;26/00=10;27/00=30;37/01=5;I/=1;II/=7;48/00=0";
// 01/00 starts at 0 although its sub-items add up to 100, which tells whether an edit rolled item
// 01 up.
const char kService[] = "01/00=0;01/01=60;01/02=40;02/00=30;03/00=0;04/00=0;72/00=5;75/00=5;I/A=8";
} // namespace

// With scope donghienhanh the edited item decides which totals are rebuilt, and a total outside
// its chain keeps its seed. With tatca the whole report is rebuilt and no line is named.
void TestLineRules::rules_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("edited");   // key of the edited line, "" for the whole report
    QTest::addColumn<QString>("typed");    // text typed into its settlement twin
    QTest::addColumn<QString>("expected"); // the lines to check, with their amounts
    // General report: an edit in the revenue items recomputes I-A, I-B, 49 and 48 only.
    QTest::newRow("B07 revenue") << "B07-" << kGeneral << "donghienhanh" << "23/00" << "200"
                                 << "23/00=200;I/A=1200;I/B=1250;II/A=7;II/B=9;48/00=1241;49/00=23";
    // II/B becomes 300 + 100 = 400, and 48/00 is the stored I/B less II/B: 6 - 400 = -394. Item 49
    // is computed on an expense edit too, 2% of 1000 = 20.
    QTest::newRow("B07 expense") << "B07-" << kGeneral << "donghienhanh" << "30/00" << "100"
                                 << "I/A=5;I/B=6;II/A=400;II/B=400;48/00=-394;49/00=20";
    // Same edit as the row before: 48/00 is again 1250 - 9 = 1241, yet 49/00 keeps its seed in
    // this type.
    QTest::newRow("B14 no item 49") << "B14-" << kGeneral << "donghienhanh" << "23/00" << "200"
                                    << "I/A=1200;48/00=1241;49/00=0";
    QTest::newRow("B07 whole") << "B07-" << kGeneral << "tatca" << "" << ""
                               << "I/A=1000;I/B=1050;II/A=300;II/B=300;48/00=750;49/00=20";
    // A received B07- typed on sub-item lines: each item once, its item line
    // where that holds a figure (22, 23), else its sub-item lines.
    QTest::newRow("B07 on sub-items whole") << "B07-" << kGeneralSubs << "tatca" << "" << ""
                                            << "I/A=38;I/B=43;II/A=10;II/B=22;48/00=21";
    // Item 37 feeds II/B but not II/A. II/A stays at 0 although item 31 holds 10, while II/B is
    // summed from the lines, 10 + 12 = 22, and not from the stored II/A.
    QTest::newRow("B07 on sub-items, 37/01 typed") << "B07-" << kGeneralSubs << "donghienhanh" << "37/01" << "12"
                                                   << "I/A=0;I/B=0;II/A=0;II/B=22;48/00=-22";
    QTest::newRow("B07 on sub-items, 24/02 typed") << "B07-" << kGeneralSubs << "donghienhanh" << "24/02" << "2"
                                                   << "I/A=38;I/B=43;II/A=0;II/B=0;48/00=43";
    // 25/00 and 25/01 both say 5 and count as 5, not 10. Item 37 has 0 on its item line, so its 4
    // + 3 = 7 comes from the sub-items.
    QTest::newRow("B07 item and sub-items") << "B07-" << "25/00=5;25/01=5;25/02=0;37/00=0;37/01=4;37/02=3;I/A=0;"
                                                         "I/B=0;II/A=0;II/B=0;48/00=0"
                                            << "tatca" << "" << "" << "I/B=5;II/B=7;48/00=-2";
    // Consolidated: items 01-11 roll up only, 12-21 recompute 17 only.
    QTest::newRow("sub-sub-item") << "B08-" << kConsolidated << "donghienhanh" << "05/012" << "4"
                                  << "05/00=17;05/01=7;17/00=99;I/A=5";
    // 17/00 = 1 + 2 + 3 + 4 = 10, from items 18 to 21 with the new 2 on item 19.
    QTest::newRow("officers") << "B08-" << kConsolidated << "donghienhanh" << "19/00" << "2"
                              << "05/00=0;17/00=10;I/A=5";
    // The amount typed on 24/00 does not survive: the line is rebuilt from its sub-items, 30 + 20
    // = 50. This edit does not roll item 22 up, so I/A takes the stored 0 of 22/00 and comes to 50
    // as well.
    QTest::newRow("own line of 24") << "B08-" << kConsolidated << "donghienhanh" << "24/00" << "500"
                                    << "24/00=50;I/A=50;I/B=50;48/00=50;17/00=99";
    // The order of the levels matters: 22/02 = 1 + 2 + 3 = 6 has to be ready before 22/00 = 10 + 6
    // = 16 is summed, and I/A and 48/00 follow from that.
    QTest::newRow("22 under 02") << "B08-" << kConsolidated << "donghienhanh" << "22/022" << "2"
                                 << "22/02=6;22/00=16;I/A=16;I/B=16;48/00=16";
    // 37/00 = 5 + 6 = 11, so 48/00 is the seeded I/B less 11, which is -5.
    QTest::newRow("37 rolled in B15") << "B15-" << kConsolidated << "donghienhanh" << "37/01" << "5"
                                      << "37/00=11;II/B=11;48/00=-5";
    // Here 37/00 keeps its 0 whatever its sub-items hold, so II/B is 0 and 48/00 = 6 - 0.
    QTest::newRow("37 not in B15c") << "B15c" << kConsolidated << "donghienhanh" << "37/01" << "5"
                                    << "37/00=0;II/B=0;48/00=6";
    // The totals chain upward: 22/02 = 1 + 0 + 3 = 4, 22/00 = 10 + 4 = 14, I/A = 14 + 50 = 64 and
    // 48/00 = 64 - 6 = 58.
    QTest::newRow("consolidated whole") << "B08c" << kConsolidated << "tatca" << "" << ""
                                        << "05/01=3;05/02=0;05/00=3;17/00=8;22/02=4;22/00=14;24/00=50;37/00=6;"
                                           "I/A=64;II/B=6;48/00=58";
    // Single subtotal: I and II over their items, each item once (22/00
    // holds the 100 that 22/01 breaks down), empty II is 0.
    QTest::newRow("B08b") << "B08b" << kSingle << "donghienhanh" << "27/00" << "30"
                          << "I/=110;II/=35;48/00=75";
    // There is no expense line, so II is written as 0 over its seeded 7.
    QTest::newRow("B15b empty II") << "B15b" << "22/00=100;I/=1;II/=7;48/00=0" << "donghienhanh" << "22/00" << "100"
                                   << "I/=100;II/=0;48/00=100";
    // Public-service unit: 03 = 01 - 02, 04 = 03 - items 72..76, subtotals left alone.
    QTest::newRow("B09") << "B09-" << kService << "donghienhanh" << "01/02" << "40"
                         << "01/00=100;03/00=70;04/00=60;I/A=8";
    // An edit on item 72 does not roll item 01 up: 03 = 0 - 30 = -30 and 04 = -30 - 15 - 5 = -50.
    QTest::newRow("B17 other line") << "B17-" << kService << "donghienhanh" << "72/00" << "15"
                                    << "01/00=0;03/00=-30;04/00=-50";
}

// Plays an edit as the engine meets it: the new text is in the twin while the number column still
// has the old amount, so the engine must read the twin before it sums.
void TestLineRules::rules()
{
    QFETCH(QString, type);
    QFETCH(QString, lines);
    QFETCH(QString, scope);
    QFETCH(QString, edited);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QVERIFY(putLines(work(), lines));
    qint64 id = 0;
    if (!edited.isEmpty()) {
        id = lineId(work(), edited);
        QVERIFY(id > 0);
        QVERIFY(work().exec("UPDATE chitieuNSCDtemp SET StrSoquyettoan = ? WHERE id = ?", {typed, id}));
    }
    NSCDContext ctx;
    ctx.Txtloaibaocao = tenLoaiTheoMa(type);
    ctx.Txtchedorieng = QStringLiteral("sua");
    ctx.Trangthai = QStringLiteral("tinhlaidong40");
    // The key is split at its first slash into item and sub-item. For a whole-report row both
    // parts are empty and id is 0.
    QVERIFY(chayTinhlaidongtong(ctx, work(), scope, edited.section('/', 0, 0), edited.section('/', 1), id));
    QCOMPARE(ctx.Trangthai, QStringLiteral("datinhlaidong40"));
    const QStringList want = expected.split(';');
    QStringList keys;
    for (const QString &w : want)
        keys << w.section('=', 0, 0);
    QStringList got = readLines(work(), QStringLiteral("Soquyettoan"), keys);
    QStringList sortedWant = want;
    // Both lists are sorted, so the comparison does not depend on the order in which readLines
    // returns the lines.
    got.sort();
    sortedWant.sort();
    QCOMPARE(got, sortedWant);
    // Every amount the rules wrote has its twin.
    QCOMPARE(work().scalar("SELECT count(*) FROM chitieuNSCDtemp WHERE StrSoquyettoan IS NOT "
                           "dinhdangso(Soquyettoan / 1000.0, 0) AND id <> ?",
                           {id})
                 .toInt(),
             0);
}

// The rates are percentages kept as text. A point is read as the decimal sign but a comma ends the
// number, so "1,5" counts as 1: 2% of 1000000 plus 1% of 200000 is 22000 units.
void TestLineRules::item49_data()
{
    QTest::addColumn<QString>("rate22");
    QTest::addColumn<QString>("rate23");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<qint64>("item22");   // stored thousandths
    QTest::addColumn<qint64>("item49");
    QTest::newRow("two rates") << "2" << "1.5" << "sua" << qint64(1000000000) << qint64(23000000);
    QTest::newRow("comma counts to the comma") << "2" << "1,5" << "nap" << qint64(1000000000) << qint64(22000000);
    // With both rates at 0 nothing is written; a computed 0 would have replaced the 777.
    QTest::newRow("no rates keep the old value") << "0" << "0" << "sua" << qint64(1000000000) << qint64(777000);
    QTest::newRow("viewing") << "2" << "1.5" << "xem" << qint64(1000000000) << qint64(777000);
    // Rounding works on thousandths, half to even: 2% of 125 is 2.5 and gives 2, 2% of 175 is 3.5
    // and gives 4. The second rate is 0, so item 23 adds nothing.
    QTest::newRow("half down to even") << "2" << "0" << "sua" << qint64(125) << qint64(2);
    QTest::newRow("half up to even") << "2" << "0" << "sua" << qint64(175) << qint64(4);
}

void TestLineRules::item49()
{
    QFETCH(QString, rate22);
    QFETCH(QString, rate23);
    QFETCH(QString, mode);
    QFETCH(qint64, item22);
    QFETCH(qint64, item49);
    app().Tylemuc22 = rate22;
    app().Tylemuc23 = rate23;
    QVERIFY(putLines(work(), "22/00=0;23/00=200000;49/00=777"));
    // putLines takes whole units, so an amount such as 125 thousandths has to be written straight
    // to the column.
    QVERIFY(work().exec("UPDATE chitieuNSCDtemp SET Soquyettoan = ? WHERE masomuc = '22'", {item22}));
    NSCDContext ctx;
    ctx.Txtchedorieng = mode;
    LineTable lines(work());
    QVERIFY(Tinhmuc49(ctx, lines));
    QCOMPARE(work().scalar("SELECT Soquyettoan FROM chitieuNSCDtemp WHERE masomuc = '49'").toLongLong(), item49);
}

void TestLineRules::item49EachItemOnce_data()
{
    QTest::addColumn<QString>("lines");    // whole units
    QTest::addColumn<qint64>("item49");    // units
    // Rates 2 and 1.5: 2% of 1.000.000 + 1,5% of 200.000 = 23.000 each time.
    QTest::newRow("22 on sub-items only") << "22/00=0;22/01=600000;22/02=400000;23/00=200000;49/00=0" << qint64(23000);
    // The sub-items repeat the 1000000 of the item line; counting both would give 2% of 2000000
    // plus 3000 = 43000.
    QTest::newRow("22 on its item line and sub-items")
        << "22/00=1000000;22/01=600000;22/02=400000;23/00=200000;49/00=0" << qint64(23000);
    // 22/02 is 0 and its 400000 sits one level further down, so item 22 is 600000 + 300000 +
    // 100000.
    QTest::newRow("22/02 on three-digit lines")
        << "22/00=0;22/01=600000;22/02=0;22/021=300000;22/022=100000;23/00=200000;49/00=0" << qint64(23000);
    QTest::newRow("23 on sub-items only") << "22/00=1000000;23/00=0;23/01=150000;23/02=50000;49/00=0" << qint64(23000);
}

// A grassroots B07- typed on sub-item lines: item 49 takes items 22 and 23
// each once, as the subtotals do.
void TestLineRules::item49EachItemOnce()
{
    QFETCH(QString, lines);
    QFETCH(qint64, item49);
    QVERIFY(putLines(work(), lines));
    NSCDContext ctx;
    ctx.Txtloaibaocao = tenLoaiTheoMa("B07-");
    ctx.Txtchedorieng = QStringLiteral("nap");
    ctx.Trangthai = QStringLiteral("tinhlaidong40");
    QVERIFY(chayTinhlaidongtong(ctx, work(), "tatca", "", ""));
    QCOMPARE(readLines(work(), QStringLiteral("Soquyettoan"), {"49/00"}), QStringList{QStringLiteral("49/00=%1").arg(item49)});
}

// A call can return true without recalculating: when the flag is not set, or when there is no line
// to work on. A caller that needs to know whether amounts were rebuilt has to look at the flag.
void TestLineRules::flagGates()
{
    QVERIFY(putLines(work(), kGeneral));
    const qint64 id = lineId(work(), "23/00");
    QVERIFY(work().exec("UPDATE chitieuNSCDtemp SET StrSoquyettoan = '200' WHERE id = ?", {id}));
    // Taken after the edit, with 200 in the twin and the number still 0, so an unwanted read of
    // the twin would show.
    const QStringList before = readLines(work());
    NSCDContext ctx;
    ctx.Txtloaibaocao = tenLoaiTheoMa("B07-");
    ctx.Txtchedorieng = QStringLiteral("sua");
    ctx.Trangthai = QString();
    QVERIFY(chayTinhlaidongtong(ctx, work(), "donghienhanh", "23", "00", id));
    QCOMPARE(readLines(work()), before);                 // not even the edited number
    ctx.Trangthai = QStringLiteral("tinhlaidong40");
    QVERIFY(work().exec("DELETE FROM chitieuNSCDtemp"));
    QVERIFY(chayTinhlaidongtong(ctx, work(), "tatca", "", ""));
    QCOMPARE(ctx.Trangthai, QStringLiteral("tinhlaidong40"));   // no line: the flag stays
}

void TestLineRules::lineKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("written");
    QTest::newRow("I - A") << "I - A" << "I/A";
    QTest::newRow("II- A") << "II- A" << "II/A";
    // The last two characters of the sub-item make the key, so 01/11 is written and 01/011 is left
    // alone.
    QTest::newRow("three digits take the last two") << "01-011" << "01/11";
    // Line order decides here: I/B was seeded before I/A.
    QTest::newRow("no hyphen takes the first of the item") << "I" << "I/B";
    // The same cut gives 01/12, which no seeded line has. The call still succeeds and writes
    // nothing.
    QTest::newRow("not there") << "01-012" << "";
    QTest::newRow("any case") << "i - a" << "I/A";
}

void TestLineRules::lineKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, written);
    QVERIFY(putLines(work(), "I/B=0;I/A=0;II/A=0;01/11=0;01/011=0"));
    LineTable lines(work());
    // The sum holds 4000 in every column, which reads back as 4 units. The lists are compared
    // unsorted, in seeded order.
    SumRow one{};
    one.fill(4000);
    QVERIFY(Ghitongvaodong(lines, key, one, kZeroSums, "tatca"));
    const QStringList got = readLines(work(), "Sodutoan");
    QStringList want{"I/B=0", "I/A=0", "II/A=0", "01/11=0", "01/011=0"};
    if (!written.isEmpty())
        want.replace(want.indexOf(written + "=0"), written + "=4");
    QCOMPARE(got, want);
}

// Passes scope, item, sub-item and id from the context fields. I/A = 1000 + 200 shows that the
// typed text was read before the sum.
void TestLineRules::recalculatesEditedLine()
{
    QVERIFY(putLines(work(), kGeneral));
    NSCDContext ctx;
    ctx.Txtloaibaocao = tenLoaiTheoMa("B07-");
    ctx.Txtchedorieng = QStringLiteral("sua");
    ctx.Trangthai = QStringLiteral("tinhlaidong40");
    ctx.Phamvitinh = QStringLiteral("donghienhanh");
    ctx.Mucsua = QStringLiteral("23");
    ctx.Tieumucsua = QStringLiteral("00");
    ctx.Iddongsua = lineId(work(), "23/00");
    QVERIFY(work().exec("UPDATE chitieuNSCDtemp SET StrSoquyettoan = '200' WHERE id = ?", {ctx.Iddongsua}));
    QVERIFY(chayTinhlaidongtong(ctx, work(), ctx.Phamvitinh, ctx.Mucsua, ctx.Tieumucsua, ctx.Iddongsua));
    QCOMPARE(readLines(work(), "Soquyettoan", {"I/A"}), QStringList{"I/A=1200"});
}

void TestLineRules::failedEditKeepsLines()
{
    // A twin that does not fit an amount: nothing is written, the flag and
    // the lines stay, and the user is told once.
    QVERIFY(putLines(work(), kGeneral));
    const qint64 id = lineId(work(), "23/00");
    // 21 digits are beyond a 64-bit amount, which ends near 9.2 * 10^18, so reading this twin
    // fails.
    QVERIFY(work().exec("UPDATE chitieuNSCDtemp SET StrSoquyettoan = '999999999999999999999' WHERE id = ?", {id}));
    // Taken after the typed text is stored, so that text must still be there after the failed
    // call.
    const QStringList before = DataSetFixture::snapshot({&work()});
    MessageRecorder messages;
    NSCDContext ctx;
    ctx.Txtloaibaocao = tenLoaiTheoMa("B07-");
    ctx.Txtchedorieng = QStringLiteral("sua");
    ctx.Trangthai = QStringLiteral("tinhlaidong40");
    QVERIFY(!chayTinhlaidongtong(ctx, work(), "donghienhanh", "23", "00", id));
    QCOMPARE(ctx.Trangthai, QStringLiteral("tinhlaidong40"));
    QCOMPARE(DataSetFixture::snapshot({&work()}), before);
    QCOMPARE(messages.texts.size(), 1);
    // With an empty detail the function gives the fixed opening of the message, so the check does
    // not depend on the error detail that follows it.
    QVERIFY(messages.texts.first().startsWith(lineEngineMessage(QString()).trimmed()));
}

QTEST_MAIN(TestLineRules)
#include "tst_linerules.moc"
