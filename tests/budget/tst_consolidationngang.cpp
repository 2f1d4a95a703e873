/*
 * Covers the summaries whose result is a table of rows, along with the functions that choose a
 * row's columns and a unit's level code. bookMap(), levelCode() and publicServiceMap() call these
 * functions on values built in memory. The other tests store reports with report() and line(),
 * call Tonghopbaocao and compare what it wrote, mostly as whole rows through rows(); ctx.Bangtam
 * names the work table after a run. The fixture and its unit list last for the whole run, while
 * init() empties reports and results before each test.
 */
#include "DataSetFixture.h"
#include "TestFolder.h"

#include "budget/NSCDContext.h"
#include "budget/ReportTypes.h"
#include "budget/consolidation/RowMap.h"
#include "budget/consolidation/Tonghopbaocao.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QSqlRecord>
#include <QtTest>

// "&T.hợp BC" for the horizontal summaries: the summary books, the
// public-service, asset and enterprise tables.
class TestConsolidationNgang : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void bookMap_data();
    void bookMap();
    void levelCode_data();
    void levelCode();
    void publicServiceMap();
    void settlementBook();
    void estimateBookSplitsOffices();
    void sameTwice();
    void blockTwice();
    void assetTable();
    void publicServiceTable();
    void emptyResult();
    void failureKeepsRows();

private:
    Database &work() { return app().DulieuHT; }
    Database &finance() { return app().DulieuTCCD; }
    NSCDContext context(const QString &type, const QString &period = QStringLiteral("Cả năm"));
    qint64 report(const QString &unit, const char *unitType, const char *type, const char *period, int temporary = 0);
    void line(qint64 id, const char *muc, const char *tieumuc, qint64 total, qint64 coso = 0, qint64 cqqh = 0,
              const char *family = "soquyettoan");
    // Prints the recorded messages on failure, so that a plain QVERIFY(run(...)) still shows why
    // the summary was refused.
    bool run(NSCDContext &ctx, MessageRecorder &m)
    {
        const bool ok = Tonghopbaocao(ctx, work(), finance(), app().FileTCCD, app().FileHTTK);
        if (!ok)
            qWarning() << m.texts;
        return ok;
    }
    // Rows of a work table: "stt|tendonvibc|PloaiBC|tendonvi|quanhuyen|" + the given columns.
    QStringList rows(const QString &table, const QString &columns);
    DataSetFixture *m_set = nullptr;
};

namespace {
const char *const kMe = "LĐLĐ tỉnh A";
const char *const kBook = "S84-Sổ tổng hợp quyết toán";
// A goes into the unit list in capitals, yet its rows are expected with the code A01, so names
// must match whatever their case. D is not in the list, and its row falls back on the code and
// block stored with the report.
const QString kA = QStringLiteral("CĐCS Trường A"), kC = QStringLiteral("LĐLĐ huyện C"),
              kD = QStringLiteral("CĐCS Công ty D");
} // namespace

void TestConsolidationNgang::initTestCase()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    // The unit list: A and C are known, D is not.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK,
                                "INSERT INTO phongban (tenphongban, maphongban, matt, khoidonvi) VALUES "
                                "(?, 'A01', 'a-key', 'Khối HC'), (?, 'C01', 'c-key', 'Khối QH')",
                                {kA.toUpper(), kC}));
}

void TestConsolidationNgang::cleanupTestCase()
{
    delete m_set;
}

void TestConsolidationNgang::init()
{
    for (const char *t : {"chitieuNSCD", "baocaoNSCD", "chitietTHSNCT"})
        QVERIFY(finance().exec(QStringLiteral("DELETE FROM ") + t));
    // A result table may not exist yet in the work database, so only those found there are
    // emptied.
    for (const char *t : {"TonghopchitietTHNSCDtemp", "chitietTHSNCTtemp"})
        if (work().hasTable(t))
            QVERIFY(work().exec(QStringLiteral("DELETE FROM ") + t));
}

NSCDContext TestConsolidationNgang::context(const QString &type, const QString &period)
{
    NSCDContext ctx;
    ctx.Txtkieudulieu = kTonghopbaocaoNSCD;
    ctx.Txtloaibaocao = type;
    ctx.Txtkybaocao = period;
    ctx.profile.tendonvi = QString::fromUtf8(kMe);
    ctx.profile.loaidonvi = QStringLiteral("Cơ quan LĐLĐ tỉnh, thành phố, CĐ ngành TW");
    ctx.header.Txttendonvi = ctx.Mtxttendonvi = ctx.profile.tendonvi;
    return ctx;
}

qint64 TestConsolidationNgang::report(const QString &unit, const char *unitType, const char *type, const char *period,
                                      int temporary)
{
    // The lambda gives QVERIFY a void function to return from. A nonzero temporary value, stored
    // in IDphongban, marks a temporary report. The other fixed values come back in the rows: the
    // code is "M-" and the last letter of the name, while 'Tỉnh A' and 'Huyện B' can appear under
    // tinhnganh and quanhuyen.
    [&] {
        QVERIFY(finance().exec("INSERT INTO baocaoNSCD (tendonvi, Madonvi, loaidonvi, loaibaocao, kybaocao, khoidonvi, "
                               "IDphongban, Tendonvicap2, Tendonvicap3) VALUES (?,?,?,?,?,'Khối gốc',?,'Tỉnh A','Huyện B')",
                               {unit, QStringLiteral("M-") + unit.right(1), QString::fromUtf8(unitType),
                                QString::fromUtf8(type), QString::fromUtf8(period), temporary}));
    }();
    return finance().scalar("SELECT max(id) FROM baocaoNSCD").toLongLong();
}

void TestConsolidationNgang::line(qint64 id, const char *muc, const char *tieumuc, qint64 total, qint64 coso,
                                  qint64 cqqh, const char *family)
{
    // The family is the start of three column names, for the total, the grassroots part and the
    // district part. The total isn't worked out from the parts, so a caller that gives parts must
    // make them agree with it, as in 70 = 40 + 30.
    QVERIFY(finance().exec(QStringLiteral("INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc, %1, %1coso, %1cqqh) "
                                          "VALUES (?,?,?,?,?,?)")
                               .arg(QLatin1String(family)),
                           {id, muc, tieumuc, total * 1000, coso * 1000, cqqh * 1000}));
}

QStringList TestConsolidationNgang::rows(const QString &table, const QString &columns)
{
    QStringList out;
    // Sorting by id compares rows in the order they were written, so a wrong order fails as well
    // as a wrong value. NULL and empty text both come out as nothing between the bars.
    QSqlQuery q = work().query(QStringLiteral("SELECT STT, tendonvibc, PloaiBC, tendonvi, quanhuyen, %1 FROM %2 ORDER BY id")
                                   .arg(columns, table));
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i).toString();
        out << r.join(QLatin1Char('|'));
    }
    return out;
}

void TestConsolidationNgang::bookMap_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("real");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("muc");
    QTest::addColumn<QString>("tieumuc");
    QTest::addColumn<QString>("column");   // "" when the line is left out
    QTest::addColumn<qint64>("own");       // what the own row holds there
    const QString b07 = QStringLiteral("B07-Quyết toán"), b08 = QStringLiteral("B08-Tổng hợp"),
                  b08b = QStringLiteral("B08b-Quyết toán"), b07b = QStringLiteral("B07b-Quyết toán");
    // line: total 100 = grassroots 60 + district 40
    QTest::newRow("district item 01 line") << "cqqh" << true << b08 << "01" << "00" << "" << qint64(0);
    // A count of units is not shared out like money: the office's own row keeps the full 100 and
    // the grassroots row gets 0.
    QTest::newRow("district item 01 kind") << "cqqh" << true << b08 << "01" << "011" << "f01011" << qint64(100);
    QTest::newRow("state firm's workers") << "cosocty" << true << b07 << "05" << "00" << "f05021" << qint64(100);
    // Same line as above but from a temporary report: its statistics are left out. Expenses are
    // still taken from such a report, as the "expense item" row shows with 100.
    QTest::newRow("temporary statistics") << "cosocty" << false << b07 << "05" << "00" << "" << qint64(0);
    QTest::newRow("grassroots staff") << "cosohctw" << true << b07 << "18" << "00" << "f20" << qint64(100);
    QTest::newRow("attached unit staff 17") << "dvtt" << true << b08 << "17" << "00" << "f21" << qint64(100);
    // An attached unit's staff is read from item 17, so its item 18 is dropped, whereas for a
    // grassroots union item 18 is the one that fills f20.
    QTest::newRow("attached unit staff 18") << "dvtt" << true << b08 << "18" << "00" << "" << qint64(0);
    QTest::newRow("province 22 line") << "cqtn" << true << b08 << "22" << "00" << "" << qint64(0);
    // The line carries no share for the province itself, so its own row holds 0 although the total
    // is 100; the 60 of the grassroots still has to reach the level row.
    QTest::newRow("province 22 kind") << "cqtn" << true << b08 << "22" << "021" << "f22021" << qint64(0);
    QTest::newRow("state firm's fee") << "cosocty" << true << b07 << "22" << "00" << "f22021" << qint64(100);
    QTest::newRow("public body's fee") << "cosohcdp" << true << b07 << "22" << "01" << "f2201" << qint64(100);
    QTest::newRow("district 24 line") << "cqqh" << true << b08 << "24" << "00" << "" << qint64(0);
    QTest::newRow("district 24/02") << "cqqh" << true << b08 << "24" << "02" << "f2402" << qint64(40);
    QTest::newRow("grassroots 25") << "cosodnk" << true << b07 << "25" << "02" << "f2501" << qint64(100);
    QTest::newRow("attached B08- 25 line") << "dvtt" << true << b08 << "25" << "00" << "" << qint64(0);
    QTest::newRow("attached B08- 25/01") << "dvtt" << true << b08 << "25" << "01" << "f2502" << qint64(100);
    // The report type decides which line counts: a B08- report gives f2502 through 25/01 and has
    // its 25/00 dropped, while a B08b report gives it through 25/00.
    QTest::newRow("attached B08b 25 line") << "dvtt" << true << b08b << "25" << "00" << "f2502" << qint64(100);
    QTest::newRow("attached B07b 37/01") << "dvtt" << true << b07b << "37" << "01" << "" << qint64(0);
    QTest::newRow("expense item") << "cosohctw" << false << b07 << "30" << "00" << "f30" << qint64(100);
    QTest::newRow("expense sub-item") << "cosohctw" << true << b07 << "36" << "01" << "" << qint64(0);
    QTest::newRow("subtotal line") << "cosohctw" << true << b07 << "I" << "00" << "" << qint64(0);
    // Only the flag for the latest report is set below, and item 26 is taken from the earliest
    // one.
    QTest::newRow("item 26 not earliest") << "cosohctw" << true << b07 << "26" << "00" << "" << qint64(0);
}

void TestConsolidationNgang::bookMap()
{
    QFETCH(QString, level);
    QFETCH(bool, real);
    QFETCH(QString, type);
    QFETCH(QString, muc);
    QFETCH(QString, tieumuc);
    QFETCH(QString, column);
    QFETCH(qint64, own);
    // The mapping gets the columns that may be filled. f18, f22, f24, f26 and f36 are listed
    // although no case expects them, so a dropped line such as 18/00 or 36/01 is dropped by rule
    // and not for want of a column.
    static const QStringList known{"f01011", "f05021", "f20", "f21", "f18", "f22021", "f2201", "f2402", "f2501",
                                   "f2502", "f3701", "f3702", "f30", "f36", "f26", "f24", "f22"};
    const QSet<QString> columns(known.cbegin(), known.cend());
    BaocaoVao r;
    r.level = level;
    r.real = real;
    r.cuoi = true;
    r.loaibaocao = type;
    r.tendonvi = QStringLiteral("X");
    DongCap rows;
    anhxaSocai({muc, tieumuc, {100, 60, 40, 0, 0}}, r, rows, columns);
    // An office's line may leave something only for the grassroots row, so that flag counts as
    // mapped too.
    const bool any = !rows.own.f.isEmpty() || rows.flags.coso;
    QCOMPARE(any, !column.isEmpty());
    if (column.isEmpty())
        return;
    // value() gives 0 for an absent column as well, so an expected 0 says that no amount landed
    // there, not that the column was entered.
    QCOMPARE(rows.own.f.value(column), own);
    // An office hands its grassroots part to the level row.
    if (level.startsWith("cq"))
        QCOMPARE(rows.coso.f.value(column), tieumuc.startsWith("0") && muc == "01" ? qint64(0) : qint64(60));
}

void TestConsolidationNgang::levelCode_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("code");
    QTest::newRow("state firm") << "Doanh nghiệp Nhà nước" << "cosocty";
    // The type of a state firm has to match as a whole: two more letters at the end and no code is
    // given.
    QTest::newRow("state firm, longer") << "Doanh nghiệp Nhà nước TW" << "";
    QTest::newRow("foreign firm") << "Doanh nghiệp có VĐT nước ngoài" << "cosovdt";
    QTest::newRow("district office") << "Cơ quan LĐLĐ quận, huyện" << "cqqh";
    QTest::newRow("confederation") << "Varonia (Cơ quan)" << "cqvrn";
    QTest::newRow("attached unit") << "Đơn vị trực thuộc LĐLĐ" << "dvtt";
    QTest::newRow("none") << "Khác" << "";
}

void TestConsolidationNgang::levelCode()
{
    QFETCH(QString, type);
    QFETCH(QString, code);
    QCOMPARE(maCap(type), code);
}

void TestConsolidationNgang::publicServiceMap()
{
    const QSet<QString> columns{"f68", "f67", "chikddv", "f05"};
    DongSocai own;
    // All five lines go into the same row. 05/01 must be dropped although f05 is among the
    // columns, and comparing the whole hash also catches an entry too many.
    for (const auto &[muc, tieumuc, amount] :
         {std::tuple{"75", "00", 1}, {"76", "00", 2}, {"01", "01", 3}, {"05", "01", 4}, {"26", "00", 5}})
        anhxaSNCT({muc, tieumuc, {amount, 0, 0, 0, 0}}, own, columns);
    QCOMPARE(own.f, (QHash<QString, qint64>{{"f68", 1}, {"f67", 2}, {"chikddv", 3}}));
}

void TestConsolidationNgang::settlementBook()
{
    // A: two quarters of a grassroots union of a central body.
    const qint64 a1 = report(kA, "Cơ sở HCSN TW", "B07-Quyết toán", "Quý I");
    const qint64 a2 = report(kA, "Cơ sở HCSN TW", "B07-Quyết toán", "Quý II");
    // Statistics come from the latest quarter, so item 05 gives 30 and not 20 + 30. Item 26 comes
    // from the earliest, 10, while items 22 and 30 are added up to 200 and 100.
    for (const auto &[id, k] : {std::pair{a1, 1}, std::pair{a2, 2}}) {
        line(id, "05", "00", 10 * k + 10);
        line(id, "22", "00", 100);
        line(id, "26", "00", 10 * k);
        line(id, "30", "00", 50);
    }
    // D: a temporary report and a real one, same unit.
    line(report(kD, "Doanh nghiệp khác", "B07-Quyết toán", "Quý III", 5), "30", "00", 5);
    // The two reports of D make one row with 5 + 6 = 11 and one unit counted. Its name carries
    // "(T)- " because a temporary report is among them.
    line(report(kD, "Doanh nghiệp khác", "B07-Quyết toán", "Quý IV"), "30", "00", 6);
    // C: a district office; its grassroots part goes to "CĐCS-C".
    const qint64 c = report(kC, "Cơ quan LĐLĐ quận, huyện", "B08-Tổng hợp", "Quý I");
    line(c, "22", "01", 70, 40, 30);
    // Repeats the 70 of 22/01 as the item's line. If it were taken too, the rows would show more
    // than the 40 and 30 expected.
    line(c, "22", "00", 70, 40, 30);
    MessageRecorder messages;
    NSCDContext ctx = context(QString::fromUtf8(kBook));
    QVERIFY(run(ctx, messages));
    QCOMPARE(ctx.Bangtam, QStringLiteral("TonghopchitietTHNSCDtemp"));
    const QString cols = "f01011, f01023, f05011, f01, f05, f2201, f26, f30, fIA, fIB, fIIB, f48, strf01011, strf2201, "
                         "strf27, strf48, tinhnganh";
    // For A, fIB is 200000 + 10000 = 210000 and f48 is 210000 - 100000 = 110000. The str columns
    // hold the same figures in thousands, with zeros left blank. A negative result is kept: D has
    // spending only, so f48 is -11000 and its text -11. The last column holds the key from the
    // unit list, or for D the 'Tỉnh A' of its report.
    const QStringList expected{
        "1|" + kA + "|11|A01|Khối HC|1000|0|30000|1000|30000|200000|10000|100000|200000|210000|"
            "100000|110000|1|200||110|a-key",
        "2|(T)- " + kD + "|15|M-D|Khối gốc|0|1000|0|1000|0|0|0|11000|0|0|11000|-11000||||-11|Tỉnh A",
        "3|CĐCS-" + kC + "|17|C01|Khối QH|0|0|0|0|0|40000|0|0|40000|40000|0|40000||40||40|c-key",
        "4|" + kC + "|29|C01|Khối QH|0|0|0|0|0|30000|0|0|30000|30000|0|30000||30||30|c-key"};
    QCOMPARE(rows(ctx.Bangtam, cols), expected);
    QVERIFY(messages.kinds.contains("thong bao"));
}

void TestConsolidationNgang::estimateBookSplitsOffices()
{
    // A province office's estimate: grassroots and district parts become level rows.
    const qint64 p = report(QStringLiteral("LĐLĐ tỉnh P"), "Cơ quan LĐLĐ tỉnh, thành phố", "B15-Dự toán", "Cả năm");
    // Written directly because line() has no parameter for the province's own part. The parts
    // 50000, 30000 and 20000 make up the total of 100000.
    QVERIFY(finance().exec("INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc, sodutoan, sodutoancoso, "
                           "sodutoancqqh, sodutoancqtn) VALUES (?, '30', '00', 100000, 50000, 30000, 20000)",
                           {p}));
    MessageRecorder messages;
    NSCDContext ctx = context(QStringLiteral("S83-Sổ tổng hợp dự toán"));
    QVERIFY(run(ctx, messages));
    // The three parts become three rows and the total appears in none, so the sum over the book is
    // still 100000.
    QCOMPARE(rows(ctx.Bangtam, "f30"),
             (QStringList{"1|CĐCS-LĐLĐ tỉnh P|17|||50000", "2|CĐTCS-LĐLĐ tỉnh P|28|M-P||30000",
                          "3|LĐLĐ tỉnh P|46|M-P|Huyện B|20000"}));
}

void TestConsolidationNgang::sameTwice()
{
    const qint64 a = report(kA, "Cơ sở HCSN TW", "B07-Quyết toán", "Quý I");
    line(a, "30", "00", 50);
    const qint64 c = report(kC, "Cơ quan LĐLĐ quận, huyện", "B08-Tổng hợp", "Quý I");
    line(c, "30", "00", 70, 40, 30);
    MessageRecorder messages;
    NSCDContext ctx = context(QString::fromUtf8(kBook), QStringLiteral("Quý I"));
    QVERIFY(run(ctx, messages));
    const QStringList first = rows(ctx.Bangtam, "f30, strf30, fIIA");
    QCOMPARE(first.size(), 3);
    // The work table still holds the rows of the first run; they must be replaced, not joined by
    // three more.
    QVERIFY(run(ctx, messages));
    QCOMPARE(rows(ctx.Bangtam, "f30, strf30, fIIA"), first);
}

void TestConsolidationNgang::blockTwice()
{
    // Another block's unit stays out of the book; a second run keeps the block.
    line(report(kA, "Cơ sở HCSN TW", "B07-Quyết toán", "Quý I"), "30", "00", 50);
    const qint64 other = report(kD, "Doanh nghiệp khác", "B07-Quyết toán", "Quý I");
    line(other, "30", "00", 9);
    // The choice goes by the block stored with the report. A's report says 'Khối gốc' and is
    // taken, although its row then shows 'Khối HC' from the unit list.
    QVERIFY(finance().exec("UPDATE baocaoNSCD SET khoidonvi = 'Khối B' WHERE id = ?", {other}));
    MessageRecorder messages;
    NSCDContext ctx = context(QString::fromUtf8(kBook), QStringLiteral("Quý I"));
    ctx.header.Txtkhoidonvi = QStringLiteral("Khối gốc");
    // The context is used again with the block already in the unit name, which must not grow a
    // second suffix.
    for (int run = 0; run < 2; ++run) {
        QVERIFY(this->run(ctx, messages));
        QCOMPARE(ctx.Mtxttendonvi, QString::fromUtf8(kMe) + "(Khối gốc)");
        QCOMPARE(rows(ctx.Bangtam, "f30"), QStringList{"1|" + kA + "|11|A01|Khối HC|50000"});
    }
}

void TestConsolidationNgang::assetTable()
{
    const qint64 r1 = report(kA, "Cơ sở HCSN TW", "B20-Tài sản", "Cả năm");
    // The lines are stored with item 2 before item 1 so that the result shows the sorting.
    QVERIFY(finance().exec("INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc, sodutoan, soquyettoan, "
                           "soquyettoancqtn) VALUES (?, '2', 'cái', 2000, 5000000, 7000000), (?, '1', 'chiếc', 1000, "
                           "3000, 0)",
                           {r1, r1}));
    report(kD, "Doanh nghiệp khác", "B20-Tài sản", "Cả năm");    // no lines: no row
    // A subordinate's own asset table: its row without a unit takes the report's names.
    const qint64 s = report(kC, "Cơ quan LĐLĐ quận, huyện", "B21-Tổng hợp tài sản", "Cả năm");
    QVERIFY(finance().exec("INSERT INTO chitietTHSNCT (IDdonvi, tendonvi, strtongthuhdtx, f74, strf74) "
                           "VALUES (?, '', '1', 9000, 'x'), (?, 'Z', '3', 0, 'y')",
                           {s, s}));
    MessageRecorder messages;
    NSCDContext ctx = context(QStringLiteral("B21-Tổng hợp tài sản"));
    QVERIFY(run(ctx, messages));
    QCOMPARE(ctx.Bangtam, QStringLiteral("chitietTHSNCTtemp"));
    // Rows from both sources are merged by item number: 1, 1, 2, 3. The texts are made anew from
    // the amounts, so the stored 'x' becomes 9 for 9000 and 'y' becomes blank for 0, while 5000000
    // reads 5.000. In a unit's own table an empty name is filled from the report, and the row of
    // 'Z' keeps its name.
    QCOMPARE(rows(ctx.Bangtam, "strtongthuhdtx, strtongchihdtx, f67, f68, f74, strf68, strf74, tinhnganh"),
             (QStringList{"1||0|" + kC + "|Huyện B|1||0|0|9000||9|Tỉnh A", "2|" + kA + "|0|M-A||1|chiếc|1000|3000|0|3||",
                          "3|" + kA + "|0|M-A||2|cái|2000|5000000|7000000|5.000|7.000|", "4||0|Z||3||0|0|0|||"}));
}

void TestConsolidationNgang::publicServiceTable()
{
    const qint64 r = report(kA, "Đơn vị sự nghiệp", "B09-Kết quả", "Cả năm");
    line(r, "01", "01", 1234);
    line(r, "75", "00", 8);
    // line() stores whole thousands only, so the amount is set here to one with a remainder:
    // 1234560 must read 1.234,56 in thousands, with a dot for groups and a comma for decimals.
    QVERIFY(finance().exec("UPDATE chitieuNSCD SET soquyettoan = 1234560 WHERE masomuc = '01'"));
    MessageRecorder messages;
    NSCDContext ctx = context(QStringLiteral("B12-Tổng hợp kết quả"));
    QVERIFY(run(ctx, messages));
    QCOMPARE(rows(ctx.Bangtam, "chiKDDV, strchiKDDV, f68, strf68, tinhnganh"),
             QStringList{"1|" + kA + "|0|" + kA + "|Huyện B|1234560|1.234,56|8000|8|Tỉnh A"});
}

void TestConsolidationNgang::emptyResult()
{
    // A B13- input without rows: the table comes out empty, without a message.
    report(kA, "Doanh nghiệp khác", "B13-Doanh nghiệp", "Cả năm");
    // A row from an earlier summary: a run that finds nothing to write still succeeds and must
    // clear it.
    QVERIFY(work().exec("INSERT INTO chitietTHSNCTtemp (tendonvi) VALUES ('cũ')"));
    MessageRecorder messages;
    NSCDContext ctx = context(QStringLiteral("B13-Tổng hợp doanh nghiệp"));
    QVERIFY(run(ctx, messages));
    QCOMPARE(work().scalar("SELECT count(*) FROM chitietTHSNCTtemp").toInt(), 0);
    QVERIFY(!messages.kinds.contains("ok"));
}

void TestConsolidationNgang::failureKeepsRows()
{
    const qint64 s = report(kA, "Doanh nghiệp khác", "B13-Doanh nghiệp", "Cả năm");
    QVERIFY(finance().exec("INSERT INTO chitietTHSNCT (IDdonvi, tendonvi, f66) VALUES (?, 'X', 5000)", {s}));
    MessageRecorder messages;
    NSCDContext ctx = context(QStringLiteral("B13-Tổng hợp doanh nghiệp"));
    QVERIFY(run(ctx, messages));
    // Taken after a good run, so that the failed one below has rows to lose.
    const QStringList before = rows(ctx.Bangtam, "f66, strf66");
    QCOMPARE(before, QStringList{"1||0|X||5000|5"});
    // Without IDdonvi the rows can't be traced to their report, so the next run fails.
    QVERIFY(finance().exec("ALTER TABLE chitietTHSNCT RENAME COLUMN IDdonvi TO IDdonvi_x"));
    // Called directly, as run() would print a warning for a failure that is expected here.
    const bool ok = Tonghopbaocao(ctx, work(), finance(), app().FileTCCD, app().FileHTTK);
    // Put back before the outcome is checked, since a failing QVERIFY would leave the function
    // with the column still renamed.
    QVERIFY(finance().exec("ALTER TABLE chitietTHSNCT RENAME COLUMN IDdonvi_x TO IDdonvi"));
    QVERIFY(!ok);
    QCOMPARE(rows(ctx.Bangtam, "f66, strf66"), before);
    QVERIFY(messages.texts.last().contains("số liệu trước đó được giữ nguyên"));
}

QTEST_MAIN(TestConsolidationNgang)
#include "tst_consolidationngang.moc"
