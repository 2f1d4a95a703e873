/*
 * Runs the budget line builder, the extraction from the books, the consolidation and the print
 * table against a temporary data set and compares the resulting lines with figures worked out by
 * hand. Most tests go the same way: put vouchers or stored reports into finance(), build the
 * form's empty lines in work() with Taobangtamchitieu, let one step fill them, then read the lines
 * back. The lines have to be built before a filling step runs. Amounts go into the database
 * multiplied by 1000 and are compared in plain units. All tests share one fixture, and init()
 * empties the finance tables between them.
 */
#include "DataSetFixture.h"
#include "ReportLines.h"
#include "TestFolder.h"

#include "budget/NSCDContext.h"
#include "budget/NSCDRegister.h"
#include "budget/NSCDWorkTables.h"
#include "budget/ReportTypes.h"
#include "budget/consolidation/Tonghopbaocao.h"
#include "budget/lines/LineBuilder.h"
#include "budget/lines/LineEngine.h"
#include "budget/lines/LineTable.h"
#include "budget/print/NSCDPrintTable.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <QtTest>

// The budget-item chart a new data set ships with: the lines of every
// vertical form, the items vouchers may use, the own report from the books
// and a consolidation over it, and the lines no chart names.
class TestBudgetChart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void newReportLines_data();
    void newReportLines();
    void voucherItems_data();
    void voucherItems();
    void ownSettlementFromBooks();
    void openingBalanceBySource_data();
    void openingBalanceBySource();
    void consolidationOfThreeUnions();
    void figuresWithoutLineAreTold();
    void receivedReportShowsEveryLine();

private:
    // The working side: the temporary lines in chitieuNSCDtemp that are built, filled and read
    // back here.
    Database &work() { return app().DulieuHT; }
    // The stored side: vouchers, opening balances and saved reports. The item chart itself,
    // MLNSCD, is in neither of these two but in app().DulieuHTTK.
    Database &finance() { return app().DulieuTCCD; }
    QStringList keys();
    qint64 report(const char *unit, const char *unitType, const QString &type, const char *period);
    // Owned by the class: created in initTestCase() and deleted in cleanupTestCase(), so every
    // test and data row works on the same data set.
    DataSetFixture *m_set = nullptr;
};

namespace {
const char *const kProvince = "Cơ quan LĐLĐ tỉnh, thành phố, CĐ ngành TW";

// Cuts at spaces and drops empty parts, so a trailing space between joined literals does no harm.
// No single key or "key=amount" entry may contain a space itself.
QStringList split(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A context for the whole year ("Cả năm") with no unit set. Tests that need a quarter, a unit name
// or a unit type overwrite those fields before building lines. The code, such as "B08-", is turned
// into the full report type text, since that is what Txtloaibaocao holds.
NSCDContext context(const char *code, const char *mode, const QString &book = kBaocaoNSCD)
{
    NSCDContext c;
    c.Txtloaibaocao = tenLoaiTheoMa(QString::fromLatin1(code));
    c.Txtchedorieng = QLatin1String(mode);
    c.Txtkieudulieu = book;
    c.Txtkybaocao = QStringLiteral("Cả năm");
    return c;
}

// The forms' lines, item.sub-item in their order.
const char *const kSummary =
    "01.00 01.01 01.011 01.012 01.02 01.021 01.022 01.023 05.00 05.01 05.011 05.012 05.02 05.021 05.022 05.023 "
    "11.00 11.01 11.011 11.012 11.02 11.021 11.022 11.023 17.00 18.00 19.00 20.00 21.00 "
    "22.00 22.01 22.02 22.021 22.022 22.023 23.00 24.00 24.01 24.02 I.A 25.00 25.01 25.02 44.00 45.00 46.00 26.00 I.B "
    "27.00 28.00 29.00 30.00 31.00 32.00 33.00 34.00 35.00 II.A 36.00 37.00 37.01 37.02 43.00 47.00 II.B 48.00 49.00";
// Same as kSummary from 22.00 on; only the opening block is shorter, with 05 and 11 not broken
// down. The order counts as well: I.A stands after 24.02, and 44 to 46 come between 25.02 and 26.
const char *const kUnion =
    "05.00 11.00 13.00 17.00 "
    "22.00 22.01 22.02 22.021 22.022 22.023 23.00 24.00 24.01 24.02 I.A 25.00 25.01 25.02 44.00 45.00 46.00 26.00 I.B "
    "27.00 28.00 29.00 30.00 31.00 32.00 33.00 34.00 35.00 II.A 36.00 37.00 37.01 37.02 43.00 47.00 II.B 48.00 49.00";
// Has single total lines I.00 and II.00 where kUnion has I.A, I.B, II.A and II.B, and leaves out
// items 43 to 47 and 49.
const char *const kServiceUnion =
    "05.00 11.00 13.00 17.00 22.00 22.01 22.02 22.021 22.022 22.023 23.00 24.00 24.01 24.02 25.00 25.01 25.02 26.00 "
    "I.00 27.00 28.00 29.00 30.00 31.00 32.00 33.00 34.00 35.00 36.00 37.00 37.01 37.02 II.00 48.00";
// The one form here that breaks item 29 into 29.01 and 29.02; it has no receipt items and no total
// lines.
const char *const kAutonomy = "05.00 11.00 13.00 17.00 27.00 28.00 29.00 29.01 29.02 30.00 31.00 32.00 33.00 34.00 35.00";
// The order is not numeric: 01.01 and 01.02 precede 01.00, and 04.00 comes after 75.00. A
// comparison sorted by item number would therefore miss a misplaced line.
const char *const kServiceUnit = "05.00 01.01 01.02 01.00 02.00 03.00 72.00 73.00 76.00 75.00 04.00 77.00";
} // namespace

void TestBudgetChart::initTestCase()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    // The same year as the 20260315 voucher dates and the "2026" passed to chayTrichdulieuketoan;
    // change all three together.
    app().Niendo = QStringLiteral("2026");
    QVERIFY(Taoquerynscd(finance(), work(), app().FileTCCD, app().FileHTTK));
}

void TestBudgetChart::cleanupTestCase()
{
    // Counterpart of Taoquerynscd in initTestCase(), called while the fixture still exists.
    Xoaquerynscd(finance(), work());
    delete m_set;
}

// Qt Test calls this before each test function and again before each data row. The tests number
// their vouchers from 1 every time, so rows left from an earlier run would clash or be added to
// the figures. The working lines in chitieuNSCDtemp are not cleared here.
void TestBudgetChart::init()
{
    for (const char *t : {"chitietct", "chungtu", "chitieuNSCD", "baocaoNSCD", "sodudaunam"})
        QVERIFY(finance().exec(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
}

// The built lines as "item.sub-item" in display order, with id deciding between equal STT values.
// A line without a name adds an extra "(no name)" entry after its key, so a comparison with an
// expected list fails and shows which line lacks its name.
QStringList TestBudgetChart::keys()
{
    QStringList out;
    QSqlQuery q = work().query("SELECT masomuc || '.' || masotieumuc, chitieu FROM ChitieuNSCDtemp ORDER BY STT, id");
    while (q.next()) {
        out << q.value(0).toString();
        if (q.value(1).toString().trimmed().isEmpty())
            out << QStringLiteral("(no name)");
    }
    return out;
}

// Stores a report header without lines and returns its id, which callers use as IDdonvi of the
// lines they add. The id is read back as the highest one in the table, so it must be fetched
// before another report is inserted.
qint64 TestBudgetChart::report(const char *unit, const char *unitType, const QString &type, const char *period)
{
    // QVERIFY leaves the enclosing function with a plain return, which does not compile in a
    // function returning a value; the lambda gives it a void one. After a failed insert the
    // failure is recorded, but the code below still runs.
    [&] {
        QVERIFY(finance().exec("INSERT INTO baocaoNSCD (tendonvi, loaidonvi, loaibaocao, kybaocao, khoidonvi) "
                               "VALUES (?,?,?,?,'')",
                               {QString::fromUtf8(unit), QString::fromUtf8(unitType), type, QString::fromUtf8(period)}));
    }();
    return finance().scalar("SELECT max(id) FROM baocaoNSCD").toLongLong();
}

void TestBudgetChart::newReportLines_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("lines");
    // Codes in one loop must give the identical line list. Each code is also the row name, so a
    // failure names the form.
    for (const char *code : {"B08-", "B08c", "B15-", "B15c"})
        QTest::newRow(code) << code << split(kSummary);
    for (const char *code : {"B07-", "B25-", "B07b", "B14-"})
        QTest::newRow(code) << code << split(kUnion);
    for (const char *code : {"B08b", "B15b"})
        QTest::newRow(code) << code << split(kServiceUnion);
    QTest::newRow("B05-") << "B05-" << split(kAutonomy);
    for (const char *code : {"B09-", "B17-"})
        QTest::newRow(code) << code << split(kServiceUnit);
}

void TestBudgetChart::newReportLines()
{
    QFETCH(QString, code);
    QFETCH(QStringList, lines);
    NSCDContext c = context(code.toLatin1().constData(), "nap");
    const WorkTablesResult r = Taobangtamchitieu(finance(), work(), c, 0);
    // Compared as text, so a failed build reports its reason before the line lists are compared.
    QCOMPARE(r.error, QString());
    QCOMPARE(keys(), lines);
}

void TestBudgetChart::voucherItems_data()
{
    // The items a voucher line may pick: receipts from 22 to 24, payments from
    // 27 to 35; items 22 and 24 "00" only for enterprise and administrative
    // units (the line check refuses them for the others), never item 29 "00".
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("items");
    // 22.02 is not among the items although 22.021 to 22.023 are: an amount is booked on the lines
    // under it.
    QTest::newRow("receipt") << "muc>='22' AND muc<='24' AND ketoan>0"
                             << split("22.00 22.01 22.021 22.022 22.023 23.00 24.00 24.01 24.02");
    QTest::newRow("payment") << "muc>='27' AND muc<='35' AND ketoan>0"
                             << split("27.00 28.00 29.01 29.02 30.00 31.00 32.00 33.00 34.00 35.00");
    // Service units are governed by the column ketoansnct instead of ketoan. Item 29 again appears
    // only through 29.01 and 29.02, while 25 and 37 appear only as item lines.
    QTest::newRow("service unit") << "ketoansnct>0 AND muc>='25' AND muc<='37'"
                                  << split("25.00 26.00 27.00 28.00 29.01 29.02 30.00 31.00 32.00 33.00 34.00 35.00 "
                                           "36.00 37.00");
    QTest::newRow("totals and statistics") << "ketoan>0 AND (muc<'22' OR muc>='48' OR muc IN ('I','II'))"
                                           << QStringList{};
}

void TestBudgetChart::voucherItems()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, items);
    QStringList found;
    QSqlQuery q = app().DulieuHTTK.query("SELECT muc || '.' || tieumuc FROM MLNSCD WHERE cothesua = 'K' AND " + sql
                                         + " ORDER BY muc, tieumuc");
    while (q.next())
        found << q.value(0).toString();
    QCOMPARE(found, items);
}

void TestBudgetChart::ownSettlementFromBooks()
{
    // A province office's own B08- from six vouchers of the year: every figure
    // lands in a line of the shipped chart, and the totals follow.
    const char *vouchers[][3] = {{"22", "01", "30000000"}, {"22", "021", "60000000"}, {"23", "00", "5000000"},
                                 {"25", "00", "2000000"},  {"30", "00", "8000000"},   {"37", "00", "4000000"}};
    int id = 0;
    for (const auto &v : vouchers) {
        ++id;
        QVERIFY(finance().exec("INSERT INTO chungtu (id, soct, ngayctchuan, loaict) VALUES (?, ?, '20260315', 'PC')",
                               {id, QString::number(id)}));
        // Every entry has the same accounts, 6612 against 1111, for receipts and payments alike,
        // so only the item and sub-item can decide the line a figure lands in. idct ties the entry
        // to the voucher inserted just before it.
        QVERIFY(finance().exec("INSERT INTO chitietct (idct, Matkno, Matkco, Loaitien, Sotienvnd, MucNSCD, TieumucNSCD, "
                               "ChitieuNSCD, idNSCD, IDnganhangno) VALUES (?, '6612', '1111', 'Đồng Việt Nam', ?, ?, ?, "
                               "'', 0, 0)",
                               {id, QString::fromLatin1(v[2]).toLongLong() * 1000, v[0], v[1]}));
    }
    NSCDContext ctx = context("B08-", "nap");
    ctx.header.Txtloaidonvi = ctx.profile.loaidonvi = QString::fromUtf8(kProvince);
    QCOMPARE(Taobangtamchitieu(finance(), work(), ctx, 0).error, QString());
    MessageRecorder messages;
    QVERIFY2(chayTrichdulieuketoan(ctx, work(), QStringLiteral("2026")), qPrintable(messages.texts.join(" | ")));
    // No message is allowed at all here: one naming a figure without a line would mean that the
    // chart lacks an item used by these vouchers.
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(" | ")));
    // In millions: 22/00 = 30 + 60 = 90, I/A = 90 + 5 = 95, I/B = 95 + 2 = 97, II/B = 8 + 4 = 12
    // and 48 = 97 - 12 = 85. The amounts booked on 25/00 and 37/00 also show on 25/01 and 37/01,
    // the sub-item lines for the unit's own figures.
    QCOMPARE(readLines(work(), QStringLiteral("Soquyettoan"),
                       split("22/00 22/01 22/02 22/021 23/00 I/A 25/00 25/01 I/B 30/00 II/A 37/00 37/01 II/B 48/00")),
             split("22/00=90000000 22/01=30000000 22/02=60000000 22/021=60000000 23/00=5000000 I/A=95000000 "
                   "25/00=2000000 25/01=2000000 I/B=97000000 30/00=8000000 II/A=8000000 37/00=4000000 "
                   "37/01=4000000 II/B=12000000 48/00=85000000"));
    // Filling in the figures must neither add nor remove a line, nor leave one without a name.
    QCOMPARE(keys().size(), split(kSummary).size());
}

void TestBudgetChart::openingBalanceBySource_data()
{
    // The year's opening credit of item 26, one row per funding source, less
    // the debits on the 341 accounts; with receipts of 5.000.000 and payments
    // of 8.000.000 in the quarter, 48 is 26 less 3.000.000.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<QString>("credits");    // item-26 rows, in order
    QTest::addColumn<qint64>("debit341");
    QTest::addColumn<QString>("quarter1");   // 26, I/B and 48 of "Quý I"
    QTest::addColumn<QString>("quarter2");   // 26 and 48 of "Quý II"
    const QString coso = QStringLiteral("Cơ sở HCSN TW");
    const QString province = QString::fromUtf8(kProvince);
    for (const QString &code : {QStringLiteral("B07-"), QStringLiteral("B08-")}) {
        const QString type = code == QLatin1String("B07-") ? coso : province;
        const QByteArray c = code.toLatin1();
        // I/B = 52 + 5 = 57 million and 48 = 57 - 8 = 49. The second quarter has no vouchers, so
        // it opens and closes at 49; opening at 52 would mean that the year's balance was taken
        // again instead of the first quarter's closing one.
        QTest::newRow(c + " one source") << code << type << "52000000" << qint64(0)
                                         << "26/00=52000000 I/B=57000000 48/00=49000000"
                                         << "26/00=49000000 48/00=49000000";
        QTest::newRow(c + " two sources") << code << type << "52000000;10000000" << qint64(0)
                                          << "26/00=62000000 I/B=67000000 48/00=59000000"
                                          << "26/00=59000000 48/00=59000000";
        // 52 + 10 + 3.5 - 2 = 63.5 million: the debit is taken once from the sum of the sources,
        // not once for each source.
        QTest::newRow(c + " three sources, 341") << code << type << "52000000;10000000;3500000" << qint64(2000000)
                                                 << "26/00=63500000 I/B=68500000 48/00=60500000"
                                                 << "26/00=60500000 48/00=60500000";
        // Sources that cancel out: no opening balance.
        QTest::newRow(c + " summing to 0") << code << type << "5000000;-5000000" << qint64(0)
                                           << "26/00=0 I/B=5000000 48/00=-3000000"
                                           << "26/00=-3000000 48/00=-3000000";
    }
}

void TestBudgetChart::openingBalanceBySource()
{
    QFETCH(QString, code);
    QFETCH(QString, unitType);
    QFETCH(QString, credits);
    QFETCH(qint64, debit341);
    QFETCH(QString, quarter1);
    QFETCH(QString, quarter2);
    // One opening row for each source, named after its own amount, so two equal amounts in one
    // data row would share a source name.
    for (const QString &c : credits.split(QLatin1Char(';')))
        QVERIFY(finance().exec("INSERT INTO sodudaunam (matk, tennguonkinhphi, mucNSCD, sodudaunamvndno, "
                               "sodudaunamvndco) VALUES ('4612', ?, '26', 0, ?)",
                               {QStringLiteral("Nguồn %1").arg(c), c.toLongLong() * 1000}));
    // The debit sits on account 3411 and not on item 26, so it has to be found by its account. The
    // row is inserted with 0 when the case has no debit.
    QVERIFY(finance().exec("INSERT INTO sodudaunam (matk, mucNSCD, sodudaunamvndno, sodudaunamvndco) "
                           "VALUES ('3411', '', ?, 0)",
                           {debit341 * 1000}));
    const char *vouchers[][3] = {{"23", "00", "5000000"}, {"30", "00", "8000000"}};
    int id = 0;
    for (const auto &v : vouchers) {
        ++id;
        QVERIFY(finance().exec("INSERT INTO chungtu (id, soct, ngayctchuan, loaict) VALUES (?, ?, '20260315', 'PC')",
                               {id, QString::number(id)}));
        QVERIFY(finance().exec("INSERT INTO chitietct (idct, Matkno, Matkco, Loaitien, Sotienvnd, MucNSCD, TieumucNSCD, "
                               "ChitieuNSCD, idNSCD, IDnganhangno) VALUES (?, '6612', '1111', 'Đồng Việt Nam', ?, ?, ?, "
                               "'', 0, 0)",
                               {id, QString::fromLatin1(v[2]).toLongLong() * 1000, v[0], v[1]}));
    }
    // Gives each quarter a fresh context, so nothing set during the first run reaches the second.
    // The unit name must stay the one the "Quý I" report is stored under below, or the second
    // quarter would belong to another unit.
    auto own = [&](const char *period) {
        NSCDContext ctx = context(code.toLatin1().constData(), "nap");
        ctx.Txtkybaocao = QString::fromUtf8(period);
        ctx.header.Txtloaidonvi = ctx.profile.loaidonvi = unitType;
        ctx.profile.tendonvi = ctx.header.Txttendonvi = ctx.Mtxttendonvi = QStringLiteral("Đơn vị A");
        return ctx;
    };
    const QStringList keys = split("26/00 I/B 48/00");
    NSCDContext first = own("Quý I");
    QCOMPARE(Taobangtamchitieu(finance(), work(), first, 0).error, QString());
    MessageRecorder messages;
    QVERIFY2(chayTrichdulieuketoan(first, work(), QStringLiteral("2026")), qPrintable(messages.texts.join(" | ")));
    QCOMPARE(readLines(work(), QStringLiteral("Soquyettoan"), keys).join(' '), quarter1);

    // "Quý I" stored; "Quý II" carries its 48 into 26.
    const qint64 stored = report("Đơn vị A", unitType.toUtf8().constData(), first.Txtloaibaocao, "Quý I");
    // The filled lines are copied into the stored report before the second build replaces them.
    // Values are bound by position: the report id first, then these eleven columns in the order of
    // the INSERT below. Amounts are copied as they are, already multiplied by 1000.
    QSqlQuery q = work().query("SELECT masomuc, masotieumuc, STT, Soquyettoan, StrSoquyettoan, Soquyettoancoso, "
                               "StrSoquyettoancoso, Soquyettoancqqh, StrSoquyettoancqqh, Soquyettoancqtn, "
                               "StrSoquyettoancqtn FROM chitieuNSCDtemp ORDER BY STT");
    while (q.next()) {
        QVariantList v{stored};
        for (int i = 0; i < 11; ++i)
            v << q.value(i);
        QVERIFY(finance().exec("INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc, STT, Soquyettoan, "
                               "StrSoquyettoan, Soquyettoancoso, StrSoquyettoancoso, Soquyettoancqqh, "
                               "StrSoquyettoancqqh, Soquyettoancqtn, StrSoquyettoancqtn) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               v));
    }
    NSCDContext second = own("Quý II");
    QCOMPARE(Taobangtamchitieu(finance(), work(), second, 0).error, QString());
    QVERIFY2(chayTrichdulieuketoan(second, work(), QStringLiteral("2026")), qPrintable(messages.texts.join(" | ")));
    // Both vouchers are dated in March, so "Quý II" has no movement and 48 must equal the balance
    // brought into 26.
    QCOMPARE(readLines(work(), QStringLiteral("Soquyettoan"), split("26/00 48/00")).join(' '), quarter2);
}

void TestBudgetChart::consolidationOfThreeUnions()
{
    // Three grassroots unions of three kinds send their settlements; the
    // province office's B08- shows each figure under its kind, checked by hand.
    struct Union {
        // The numbers go to items 22, 23, 05 and 30 in the order of the fields; workers is a head
        // count, the others are money.
        const char *name, *type;
        qint64 dues22, dues23, workers, spent30;
    };
    const Union unions[] = {{"CĐCS Trường A", "Cơ sở HCSN TW", 30000000, 3000000, 100, 5000000},
                            {"CĐCS Công ty B", "Doanh nghiệp Nhà nước", 40000000, 3000000, 120, 5000000},
                            {"CĐCS Công ty C", "Doanh nghiệp khác", 20000000, 3000000, 80, 5000000}};
    for (const Union &u : unions) {
        const qint64 id = report(u.name, u.type, tenLoaiTheoMa(QStringLiteral("B07-")), "Cả năm");
        // All figures are typed on the item line, sub-item 00, so the split by kind in the result
        // can come only from the unit type of each report. The head count is multiplied by 1000
        // like the money.
        for (auto [muc, amount] : {std::pair{"22", u.dues22}, std::pair{"23", u.dues23}, std::pair{"05", u.workers},
                                   std::pair{"30", u.spent30}})
            QVERIFY(finance().exec("INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc, soquyettoan) "
                                   "VALUES (?, ?, '00', ?)",
                                   {id, muc, amount * 1000}));
    }
    NSCDContext ctx = context("B08-", "nap", kTonghopbaocaoNSCD);
    ctx.profile.tendonvi = QStringLiteral("LĐLĐ tỉnh A");
    ctx.profile.loaidonvi = QString::fromUtf8(kProvince);
    ctx.header.Txttendonvi = ctx.Mtxttendonvi = ctx.profile.tendonvi;
    QCOMPARE(Taobangtamchitieu(finance(), work(), ctx, 0).error, QString());
    MessageRecorder messages;
    QVERIFY2(Tonghopbaocao(ctx, work(), finance(), app().FileTCCD, app().FileHTTK),
             qPrintable(messages.texts.join(" | ")));
    // Other messages may appear during a consolidation; only one with this phrase, about figures
    // that have no line, fails the test.
    QVERIFY2(!messages.texts.join(' ').contains(QStringLiteral("không có dòng")), qPrintable(messages.texts.join(" | ")));
    // The first union counts under 01/011, the second under 01/021 and the third under 01/023, and
    // their workers and item 22 follow the same split: 22/02 = 40 + 20 = 60 million and 22/00 = 30
    // + 60 = 90. Then I/A = 90 + 9 = 99, and 48 = 99 - 15 = 84, since no union has items 25, 26 or
    // 37.
    QCOMPARE(readLines(work(), QStringLiteral("Soquyettoan"),
                       split("01/00 01/01 01/011 01/02 01/021 01/023 05/00 05/01 05/011 05/02 05/021 05/023 "
                             "22/00 22/01 22/02 22/021 22/023 23/00 I/A I/B 30/00 II/A II/B 48/00")),
             split("01/00=3 01/01=1 01/011=1 01/02=2 01/021=1 01/023=1 05/00=300 05/01=100 05/011=100 05/02=200 "
                   "05/021=120 05/023=80 22/00=90000000 22/01=30000000 22/02=60000000 22/021=40000000 "
                   "22/023=20000000 23/00=9000000 I/A=99000000 I/B=99000000 30/00=15000000 II/A=15000000 "
                   "II/B=15000000 48/00=84000000"));
}

void TestBudgetChart::figuresWithoutLineAreTold()
{
    // Sub-item 05 of item 25 is in no chart: the builder names it and its
    // figure in one message and the totals stay those of the named lines
    // (item 22 by its sub-item 01).
    QVERIFY(work().exec("DELETE FROM chitieuNSCDtemp"));
    QVERIFY(putLines(work(), QStringLiteral("22/00=0;22/01=1000;25/00=0;25/05=2000000;30/00=300;I/A=0;I/B=0;II/A=0;"
                                            "II/B=0;48/00=0")));
    NSCDContext ctx = context("B07-", "nap");
    QStringList dropped;
    LineTable lines(work(), false);
    // Recomputes the totals from the lines in the table and collects in dropped the figures that
    // have no line in the form.
    QVERIFY(Taodongchitieu(ctx, lines, ctx.Txtloaibaocao, &dropped));
    QCOMPARE(dropped, QStringList{QStringLiteral("Mục 25, tiểu mục 05: 2.000.000")});
    QVERIFY(droppedFiguresMessage(dropped).endsWith(QStringLiteral("\nMục 25, tiểu mục 05: 2.000.000")));
    // With nothing dropped the message is empty, so a caller can tell that there is nothing to
    // show.
    QCOMPARE(droppedFiguresMessage({}), QString());
    // The 2,000,000 of 25/05 reaches neither 25/00 nor the totals: I/B stays 1000 and 48 = 1000 -
    // 300 = 700. The expected lines stand in the form's order, with I/B ahead of 30/00, not in the
    // order the keys are given.
    QCOMPARE(readLines(work(), QStringLiteral("Soquyettoan"), split("22/01 25/00 30/00 I/B II/B 48/00")),
             split("22/01=1000 25/00=0 I/B=1000 30/00=300 II/B=300 48/00=700"));
    // The unknown line must also be gone from the table, not merely left out of the sums.
    QCOMPARE(work().scalar("SELECT count(*) FROM chitieuNSCDtemp WHERE masotieumuc = '05'").toInt(), 0);
}

void TestBudgetChart::receivedReportShowsEveryLine()
{
    // A report received from a unit whose chart has items this one lacks:
    // every stored line shows and prints, the unknown ones last under their code.
    const qint64 id = report("CĐCS Trường A", "Cơ sở HCSN TW", tenLoaiTheoMa(QStringLiteral("B07-")), "Cả năm");
    // Item, sub-item, stored position and amount. 99/01 is stored second and 31/00 last, after the
    // closing balance, so the order shown tells whether stored positions are followed and unknown
    // items moved to the end.
    const char *stored[][4] = {{"22", "00", "1", "7000000"}, {"99", "01", "2", "5000000"}, {"23", "00", "3", "300"},
                               {"30", "00", "4", "200"},     {"I", "A", "5", "7000300"},  {"48", "00", "6", "0"},
                               {"31", "00", "7", "100"}};
    for (const auto &l : stored)
        QVERIFY(finance().exec("INSERT INTO chitieuNSCD (IDdonvi, ploaibc, masomuc, masotieumuc, STT, soquyettoan, "
                               "strSoquyettoan) VALUES (?, 'X', ?, ?, ?, ?, ?)",
                               {id, l[0], l[1], QString::fromLatin1(l[2]).toInt(), QString::fromLatin1(l[3]).toLongLong() * 1000,
                                QString::fromLatin1(l[3])}));
    const BoundQuery view = dongBaocao(kBaocaoNSCD, tenLoaiTheoMa(QStringLiteral("B07-")), id, false);
    QSqlQuery q = finance().query(view.sql, view.values);
    QStringList shown;
    while (q.next())
        shown << q.value(QStringLiteral("masomuc")).toString() + QLatin1Char(':')
                     + q.value(QStringLiteral("chitieu")).toString();
    // Known lines keep their stored order, so 31 stays behind 48, and 99 moves from second place
    // to last. The extra brackets keep the commas of the braced list from being read as further
    // macro arguments.
    QCOMPARE(shown, (QStringList{"22:Thu KP CĐ", "23:Đoàn phí CĐ", "30:Chi huấn luyện đào tạo", "I:Cộng thu NSCĐ",
                                 "48:Số dư cuối kỳ", "31:Chi hoạt động phong trào",
                                 tenDongNgoaiMucluc(QStringLiteral("99"), QStringLiteral("01")).prepend("99:")}));

    QString error;
    // Taobangin reads the stored report and the chart through the schema names "fin" and "ref", so
    // both files must be attached to the working database first.
    QVERIFY(work().attach(app().FileTCCD, QStringLiteral("fin")));
    QVERIFY(work().attach(app().FileHTTK, QStringLiteral("ref")));
    const bool built = Taobangin(work(), QStringLiteral("fin"), QStringLiteral("ref"),
                                 tenLoaiTheoMa(QStringLiteral("B07-")), true, id, &error);
    // The results are read and both files detached before anything is checked: a failing check
    // returns at once and would leave the files attached for whatever runs next.
    const qint64 printed = work().scalar("SELECT count(*) FROM ChitieuNSCDtemp").toLongLong();
    const QString last = work().scalar("SELECT chitieu FROM ChitieuNSCDtemp ORDER BY STT DESC LIMIT 1").toString();
    work().detach(QStringLiteral("fin"));
    work().detach(QStringLiteral("ref"));
    QVERIFY2(built, qPrintable(error));
    // All seven stored lines are printed, the one with the unknown item included.
    QCOMPARE(printed, qint64(7));
    QCOMPARE(last, tenDongNgoaiMucluc(QStringLiteral("99"), QStringLiteral("01")));
}

// Runs without a GUI application object. The generated moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBudgetChart)
#include "tst_budgetchart.moc"
