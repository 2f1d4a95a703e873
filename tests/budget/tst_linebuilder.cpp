/*
 * Checks the engine that turns raw budget lines into finished report lines, on a small chart and
 * category list whose totals can be worked out by hand. The lists and the views over them are set
 * up once; a line test then fills chitieuNSCDtemp, calls an engine function with a context whose
 * report type picks the rules, and reads the table back. init empties that table, but asset and
 * reference rows live on from test to test. putLines and readLines count in thousands: a 7 there
 * is 7000 in the table.
 */
#include "AssetRows.h"
#include "DataSetFixture.h"
#include "ReportLines.h"
#include "TestFolder.h"

#include "budget/NSCDContext.h"
#include "budget/NSCDRegister.h"
#include "budget/ReportTypes.h"
#include "budget/lines/AssetLines.h"
#include "budget/lines/LineEngine.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <QtTest>

// The line builder, the asset lines of "B20-", the staff line, and the
// transaction of every entry point.
class TestLineBuilder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void builder_data();
    void builder();
    void hundredOwnReport();
    void levelSums();
    void assetSummary();
    void assetLines();
    void noAssets();
    void failureKeepsLines();
    void staffLine_data();
    void staffLine();
    void categoryOrderWaitsForItsFile();

private:
    Database &work() { return app().DulieuHT; }
    NSCDContext context(const char *code, const char *mode = "sua");
    DataSetFixture *m_set = nullptr;
};

namespace {
// Chart rows: item, sub-item, name, quyettoan, THdutoan, khoanchi, BCketquaSNCT order columns.
struct ChartRow {
    const char *muc, *tieumuc, *name;
    // 0 keeps the row out of the form that uses the column; another number is its place there.
    // B07- goes by quyettoan, B15- by THdutoan, B05- by khoanchi and B09- by snct.
    int quyettoan, thdutoan, khoanchi, snct;
};
// 22/00 appears twice, with places 2 and 9 in quyettoan: the builder test expects one line, with
// the name and place of the first. 99/00 has 0 in the four columns and so drops out of a regrouped
// form.
const ChartRow kChart[] = {
    {"I", "A", "Thu trong", 1, 1, 0, 0},    {"22", "00", "Thu KPCĐ", 2, 2, 0, 0},
    {"23", "00", "Đoàn phí", 3, 3, 0, 0},   {"30", "00", "Chi đào tạo", 5, 0, 0, 0},
    {"48", "00", "Tồn cuối", 6, 6, 0, 0},   {"99", "00", "Không in", 0, 0, 0, 0},
    {"29", "00", "Chi quản lý", 0, 0, 1, 0}, {"29", "01", "Khoản 1", 0, 0, 2, 0},
    {"29", "02", "Khoản 2", 0, 0, 3, 0},   {"01", "00", "Doanh thu", 0, 0, 0, 1},
    {"01", "01", "Doanh thu A", 0, 0, 0, 2}, {"02", "00", "Chi phí", 0, 0, 0, 3},
    {"03", "00", "Chênh lệch", 0, 0, 0, 4},
    {"17", "00", "Cán bộ", 0, 7, 0, 0},     {"22", "00", "Thu KPCĐ (trùng)", 9, 9, 0, 0}};
} // namespace

void TestLineBuilder::initTestCase()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    AppState &s = app();
    QVERIFY(DataSetFixture::run(s.DulieuHTTK, "DELETE FROM MLNSCD"));
    for (const ChartRow &c : kChart)
        QVERIFY(DataSetFixture::run(s.DulieuHTTK,
                                    "INSERT INTO MLNSCD (muc, tieumuc, chitieu, ploaibc, quyettoan, THdutoan, khoanchi, "
                                    "BCketquaSNCT) VALUES (?,?,?,'T',?,?,?,?)",
                                    {c.muc, c.tieumuc, QString::fromUtf8(c.name), c.quyettoan, c.thdutoan, c.khoanchi,
                                     c.snct}));
    QVERIFY(DataSetFixture::run(s.DulieuHTTK, "DELETE FROM loaits"));
    // The third value is the order number. It skips 9 and ends at 10, which
    // categoryOrderWaitsForItsFile relies on; 104 stands before 102, so display order and code
    // order differ.
    const char *cats[][3] = {{"1", "Nhà cửa", "1"},  {"104", "Nhà khác", "2"}, {"102", "Nhà làm việc", "3"},
                             {"2", "Máy móc", "4"},   {"201", "Máy in", "5"},   {"4", "Thiết bị", "6"},
                             {"404", "Thiết bị VP", "7"}, {"499", "Khác", "8"}, {"301", "Xe", "10"}};
    for (auto &c : cats)
        QVERIFY(DataSetFixture::run(s.DulieuHTTK, "INSERT INTO loaits (maloaits, tenloaits, donvitinh, TSCD) VALUES (?,?,'cái',?)",
                                    {c[0], QString::fromUtf8(c[1]), QString::fromLatin1(c[2]).toInt()}));
    QVERIFY(Taoquerynscd(s.DulieuTCCD, s.DulieuHT, s.FileTCCD, s.FileHTTK));
}

void TestLineBuilder::cleanupTestCase()
{
    Xoaquerynscd(app().DulieuTCCD, app().DulieuHT);
    delete m_set;
}

void TestLineBuilder::init()
{
    QVERIFY(work().exec("DELETE FROM chitieuNSCDtemp"));
    // hundredOwnReport creates this table and leaves it behind. Without main. SQLite would look
    // among the temporary tables first.
    QVERIFY(work().exec("DROP TABLE IF EXISTS main.\"temp\""));
}

NSCDContext TestLineBuilder::context(const char *code, const char *mode)
{
    NSCDContext ctx;
    ctx.Txtloaibaocao = tenLoaiTheoMa(QString::fromLatin1(code));
    ctx.Txtchedorieng = QString::fromLatin1(mode);
    ctx.header.Txtloaidonvi = QStringLiteral("Cơ sở HCSN TW");
    return ctx;
}

// In the B07 row 22/00 becomes 100 + 50 = 150 and I/A 150 + 30 = 180; 30/00 is not part of that
// total. In the B09 row 01/00 is 100 + 20 = 120 and 03/00 is 120 - 30 = 90, while the two 01/01
// lines stay apart.
void TestLineBuilder::builder_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("raw");       // raw lines (settlement column)
    QTest::addColumn<QString>("built");     // the lines after the build, in display order
    // Same item and sub-item summed; no chart row or order 0: the line leaves;
    // the first chart row names; totals follow (48 from absent I-B/II-B is 0).
    QTest::newRow("B07") << "B07-" << "48/00=0;22/00=100;30/00=10;22/00=50;23/00=30;77/00=5;99/00=1;I/A=0"
                         << "I/A=180;22/00=150;23/00=30;30/00=10;48/00=0";
    // B09: no regrouping; 01 from its sub-items, 03 = 01 - 02.
    QTest::newRow("B09") << "B09-" << "01/00=0;01/01=100;01/01=20;02/00=30;03/00=0"
                         << "01/00=120;01/01=100;01/01=20;02/00=30;03/00=90";
    QTest::newRow("empty") << "B07-" << "" << "";
}

void TestLineBuilder::builder()
{
    QFETCH(QString, type);
    QFETCH(QString, raw);
    QFETCH(QString, built);
    QVERIFY(putLines(work(), raw));
    NSCDContext ctx = context(type.toLatin1().constData());
    QVERIFY(chayTaodongchitieu(ctx, work(), ctx.Txtloaibaocao));
    QCOMPARE(readLines(work()).join(';'), built);
    // The text twin shows thousands and is an empty string, not "0", for zero. IS NOT also counts
    // a NULL twin as a mismatch, where <> would let it through.
    QCOMPARE(work().scalar("SELECT count(*) FROM chitieuNSCDtemp WHERE StrSoquyettoan IS NOT "
                           "CASE WHEN Soquyettoan = 0 THEN '' ELSE CAST(Soquyettoan / 1000 AS TEXT) END")
                 .toInt(),
             0);
    if (!raw.isEmpty() && type == QLatin1String("B07-"))
        QCOMPARE(work().scalar("SELECT chitieu || '|' || ploaibc FROM chitieuNSCDtemp WHERE masomuc = '22'").toString(),
                 QStringLiteral("Thu KPCĐ|T"));
}

void TestLineBuilder::hundredOwnReport()
{
    // B05: the hand-entered estimate and lump sum come back; 29 rolls up; soluyke = lump sum - settled.
    QVERIFY(putLines(work(), "29/00=0;29/01=4"));
    QVERIFY(work().exec("CREATE TABLE main.\"temp\" (masomuc TEXT, masotieumuc TEXT, sodutoan INTEGER, soquyettoancqtn INTEGER)"));
    // 29/02 has no raw line, yet it must appear because this table holds amounts for it. They read
    // back as 7 and 9, so Soluyke is 9 - 0 = 9 for 29/02, 0 - 4 = -4 for 29/01 and 9 - 4 = 5 for
    // 29/00, the roll-up of both.
    QVERIFY(work().exec("INSERT INTO main.\"temp\" VALUES ('29', '02', 7000, 9000)"));
    NSCDContext ctx = context("B05-");
    QVERIFY(chayTaodongchitieu(ctx, work(), ctx.Txtloaibaocao));
    QCOMPARE(readLines(work(), "Soquyettoan").join(';'), QStringLiteral("29/00=4;29/01=4;29/02=0"));
    QCOMPARE(readLines(work(), "Sodutoan").join(';'), QStringLiteral("29/00=7;29/01=0;29/02=7"));
    QCOMPARE(readLines(work(), "Soluyke").join(';'), QStringLiteral("29/00=5;29/01=-4;29/02=9"));
    // The zero in the middle must be an empty string: group_concat skips NULL, so a NULL there
    // would give "7,7" with one comma.
    QCOMPARE(work().scalar("SELECT group_concat(StrSodutoan, ',') FROM (SELECT StrSodutoan FROM chitieuNSCDtemp ORDER BY stt)")
                 .toString(),
             QStringLiteral("7,,7"));
}

void TestLineBuilder::levelSums()
{
    QVERIFY(work().exec("INSERT INTO chitieuNSCDtemp (masomuc, masotieumuc, sodutoan, sodutoancoso, sodutoancqqh, soduyetdutoan) "
                        "VALUES ('23','00', 1000, 10000, 20000, NULL), ('17','00', 5000, 1000, 0, 0), ('I','A', 0, 0, 0, 0)"));
    NSCDContext ctx = context("B15-");
    QVERIFY(chayTaodongchitieu(ctx, work(), ctx.Txtloaibaocao));
    QCOMPARE(readLines(work(), "Sodutoan").join(';'), QStringLiteral("I/A=30;23/00=30;17/00=0"));
    QCOMPARE(work().scalar("SELECT StrSodutoan FROM chitieuNSCDtemp WHERE masomuc = '23'").toString(), QStringLiteral("30"));
}

void TestLineBuilder::assetSummary()
{
    // Summaries: the units' lines of one category become one; names and
    // units from the category list; end of year = start + increase - decrease.
    QVERIFY(work().exec("INSERT INTO chitieuNSCDtemp (masomuc, sodutoan, soquyettoan, sodutoancoso, soquyettoancoso, "
                        "sodutoancqqh, soquyettoancqqh, sodutoancqtn) VALUES "
                        "('102', 1000, 50000, 2000, 30000, 1000, 10000, 77), ('102', 1000, 50000, 0, 0, 0, 0, 0), "
                        "('888', 1000, 5000, 0, 0, 0, 0, 0)"));
    NSCDContext ctx = context("B20-");
    ctx.Txtkieudulieu = kTonghopbaocaoNSCD;
    QVERIFY(chayTaodongchitieu(ctx, work(), ctx.Txtloaibaocao));
    QSqlQuery q = work().query("SELECT masomuc, masotieumuc, chitieu, stt, sodutoancqtn, soquyettoancqtn, Strsoquyettoancqtn "
                               "FROM chitieuNSCDtemp ORDER BY masomuc");
    QStringList got;
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < 7; ++i)
            f << q.value(i).toString();
        got << f.join('|');
    }
    // Category 102 has quantity 1000 + 1000 + 2000 - 1000 = 3000 and cost 50000 + 50000 + 30000 -
    // 10000 = 120000, so the 77 put in as end quantity is overwritten. 888 is not in the category
    // list: its line stays, without name or unit and with order 0.
    QCOMPARE(got, (QStringList{"102|cái|Nhà làm việc|3|3000|120000|120", "888|||0|1000|5000|5"}));
}

void TestLineBuilder::assetLines()
{
    const struct {
        qint64 id;
        const char *cat, *day;
        double qty, cost;
    } assets[] = {{1, "10101", "20250201", 1, 1000000}, {2, "102", "20260301", 2, 1000000}, {3, "205", "20240101", 1, 300000},
                  {4, "40401", "20260501", 1, 200000},  {5, "4999", "20250101", 1, 100000}, {6, "701", "20260101", 1, 50000},
                  {7, "301", "20270101", 1, 70000}};
    for (const auto &a : assets) {
        AssetCard c;
        c.id = a.id;
        c.maloaits = QString::fromLatin1(a.cat);
        QVERIFY(addAsset(c));
        QVERIFY(addHistory(a.id, a.day, a.qty, a.cost, a.cost, a.qty, a.cost, QStringLiteral("Ghi tăng TS")));
    }
    QVERIFY(putLines(work(), "1/=0;104/=0;102/=0;2/=0;201/=0;4/=0;404/=0;499/=0;/=0;301/=0"));
    NSCDContext ctx = context("B20-");
    ctx.Txtkybaocao = QStringLiteral("Quý I");
    QVERIFY(chayTrichsolieuTSCD(ctx, work(), app().DulieuVTTS, app().FileVTTS, QStringLiteral("2026")));
    QCOMPARE(ctx.Txtkybaocao, QStringLiteral("Cả năm"));
    // nam10 ends as 1 for an asset counted at the start of the year, 2 for one added during it and
    // 0 for one left out, here 701 and the 2027 asset.
    QCOMPARE(app().DulieuVTTS.scalar("SELECT group_concat(nam10, ',') FROM (SELECT nam10 FROM TSCD ORDER BY id)").toString(),
             QStringLiteral("1,2,1,2,1,0,0"));
    // start cost / increase cost / end cost per layout line, in code order
    QSqlQuery q = work().query("SELECT masomuc, soquyettoan / 1000, soquyettoancoso / 1000, soquyettoancqtn / 1000, "
                               "sodutoancqtn / 1000, chitieu FROM chitieuNSCDtemp ORDER BY masomuc, stt");
    QStringList got;
    while (q.next())
        got << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toString());
    QCOMPARE(got, (QStringList{" 0 0 0 0 ", "1 1000000 1000000 2000000 3 Nhà cửa", "102 0 1000000 1000000 2 Nhà làm việc",
                               "104 1000000 0 1000000 1 Nhà khác", "2 300000 0 300000 1 Máy móc", "201 0 0 0 0 Máy in",
                               "301 0 0 0 0 Xe", "4 100000 200000 300000 2 Thiết bị", "404 0 200000 200000 1 Thiết bị VP",
                               "499 100000 0 100000 1 Khác"}));
    // Again on unchanged data: the same lines.
    const QStringList first = readLines(work());
    QVERIFY(putLines(work(), "1/=0;104/=0;102/=0;2/=0;201/=0;4/=0;404/=0;499/=0;/=0;301/=0"));
    QVERIFY(chayTrichsolieuTSCD(ctx, work(), app().DulieuVTTS, app().FileVTTS, QStringLiteral("2026")));
    QCOMPARE(readLines(work()), first);
    QVERIFY(!work().isAttached(QString::fromLatin1(kAssetSchema)));
}

void TestLineBuilder::noAssets()
{
    // The comparison is on text, so '10101' and '4999' go and '701' stays. An asset that belongs
    // to no line must give the same result as no assets.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, "DELETE FROM TSCD WHERE maloaits < '7'"));
    QVERIFY(putLines(work(), "1/=5"));
    MessageRecorder messages;
    NSCDContext ctx = context("B20-");
    QVERIFY(chayTrichsolieuTSCD(ctx, work(), app().DulieuVTTS, app().FileVTTS, QStringLiteral("2026")));
    // Nothing to extract is not a failure: the call returns true, gives one message and leaves the
    // line at 5.
    QCOMPARE(messages.texts, QStringList{kNoAssetsMessage});
    QCOMPARE(readLines(work()), QStringList{"1/=5"});
}

void TestLineBuilder::failureKeepsLines()
{
    // A statement that fails (here the chart is gone) rolls the whole build
    // back: the lines, the asset marks and the context stay, one message.
    AssetCard c;
    c.id = 50;
    c.maloaits = QStringLiteral("102");
    QVERIFY(addAsset(c));
    QVERIFY(addHistory(50, "20260301", 1, 1000, 1000, 1, 1000, QStringLiteral("Ghi tăng TS")));
    // assetLines shows the extraction leaving 0, 1 or 2 here, so with 9 in place a mark that is
    // not rolled back shows up in the snapshot.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, "UPDATE TSCD SET nam10 = 9"));
    QVERIFY(putLines(work(), "22/00=100;23/00=5;I/A=3"));
    QVERIFY(work().exec("DROP VIEW temp.qrMLNSCD"));
    QVERIFY(work().exec("DROP VIEW temp.QrloaiTS"));
    const QStringList before = DataSetFixture::snapshot({&work(), &app().DulieuVTTS});
    MessageRecorder messages;
    NSCDContext ctx = context("B07-");
    ctx.Trangthai = QStringLiteral("x");
    QVERIFY(!chayTaodongchitieu(ctx, work(), ctx.Txtloaibaocao));
    NSCDContext assets = context("B20-");
    QVERIFY(!chayTrichsolieuTSCD(assets, work(), app().DulieuVTTS, app().FileVTTS, QStringLiteral("2026")));
    QCOMPARE(assets.Txtkybaocao, QString());
    QCOMPARE(ctx.Trangthai, QStringLiteral("x"));
    QCOMPARE(DataSetFixture::snapshot({&work(), &app().DulieuVTTS}), before);
    QCOMPARE(messages.texts.size(), 2);
    for (const QString &m : messages.texts)
        QVERIFY2(m.startsWith(lineEngineMessage(QString()).trimmed()), qPrintable(m));
    // The tests that follow need the views again, and init does not create them.
    QVERIFY(Taoquerynscd(app().DulieuTCCD, app().DulieuHT, app().FileTCCD, app().FileHTTK));
}

// The unit type picks the line: a district office writes 19, a province office and Varonia (Cơ
// quan) 18, each with the total in 17, and Cơ sở HCSN TW writes 17 itself. The form picks the
// column: Sodutoan for B14- and the B15 forms, Soquyettoan for B07- and B08-. The lower-case "cđ
// trường a" must still count as the same unit.
void TestLineBuilder::staffLine_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<QString>("reportUnit");
    QTest::addColumn<QString>("written");   // "line column", "" for none
    // Line 17 of a summary form is the total of lines 18 to 21.
    QTest::newRow("B15 district") << "B15-" << "Cơ quan LĐLĐ quận, huyện" << "cđ trường a" << "17 Sodutoan;19 Sodutoan";
    QTest::newRow("B15 province") << "B15-" << "Cơ quan LĐLĐ tỉnh, thành phố" << "CĐ Trường A" << "17 Sodutoan;18 Sodutoan";
    QTest::newRow("B15c confederation") << "B15c" << "Varonia (Cơ quan)" << "CĐ Trường A" << "17 Sodutoan;18 Sodutoan";
    QTest::newRow("B15 grassroots") << "B15-" << "Cơ sở HCSN TW" << "CĐ Trường A" << "17 Sodutoan";
    QTest::newRow("B08 province") << "B08-" << "Cơ quan LĐLĐ tỉnh, thành phố" << "CĐ Trường A" << "17 Soquyettoan;18 Soquyettoan";
    QTest::newRow("B07") << "B07-" << "Cơ sở HCSN TW" << "CĐ Trường A" << "17 Soquyettoan";
    QTest::newRow("B14") << "B14-" << "Cơ sở HCSN TW" << "CĐ Trường A" << "17 Sodutoan";
    QTest::newRow("B09 none") << "B09-" << "Cơ sở HCSN TW" << "CĐ Trường A" << "";
    QTest::newRow("another unit") << "B07-" << "Cơ sở HCSN TW" << "CĐ Trường B" << "";
}

void TestLineBuilder::staffLine()
{
    QFETCH(QString, type);
    QFETCH(QString, unitType);
    QFETCH(QString, reportUnit);
    QFETCH(QString, written);
    // Khoidonvi is text with a decimal comma: '3,5' has to be stored as 3500, in thousandths, not
    // as 3 or 35.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK,
                                "UPDATE thongtinchung SET tendonvi = 'CĐ Trường A', loaidonvi = ?, Khoidonvi = '3,5', "
                                "tencaptrenTT = 'LĐLĐ Huyện 1', tentinhnganh = 'LĐLĐ Tỉnh X', tenquanhuyen = 'Huyện 1'",
                                {unitType}));
    QVERIFY(putLines(work(), "17/00=0;18/00=0;19/00=0"));
    NSCDContext ctx = context(type.toLatin1().constData(), "nap");
    ctx.Mtxttendonvi = reportUnit;
    QVERIFY(chayKhoitaodongcanbo(ctx, work(), app().DulieuHTTK));
    // For the unit's own report the header is filled from the profile, even in the B09- case where
    // no line is written. Otherwise the names stay empty and the unit type keeps the value from
    // context().
    const bool own = reportUnit.compare(QStringLiteral("CĐ Trường A"), Qt::CaseInsensitive) == 0;
    QCOMPARE(ctx.header.Txttendonvi, own ? QStringLiteral("CĐ Trường A") : QString());
    QCOMPARE(ctx.header.TxtTendonvicap2, own ? QStringLiteral("LĐLĐ Tỉnh X") : QString());
    QCOMPARE(ctx.header.Txtloaidonvi, own ? unitType : QStringLiteral("Cơ sở HCSN TW"));
    QStringList got;
    const QString staffLine = written.section(QLatin1Char(';'), -1).section(QLatin1Char(' '), 0, 0);
    for (const char *col : {"Sodutoan", "Soquyettoan"}) {
        QSqlQuery q = work().query(QStringLiteral("SELECT masomuc, %1, Str%1 FROM chitieuNSCDtemp WHERE %1 <> 0").arg(col));
        while (q.next()) {
            QCOMPARE(q.value(1).toLongLong(), qint64(3500));
            if (q.value(0).toString() == staffLine)
                QCOMPARE(q.value(2).toString(), QStringLiteral("3,5"));   // the twin keeps the profile's text
            got << q.value(0).toString() + QLatin1Char(' ') + QLatin1String(col);
        }
    }
    QCOMPARE(got.join(';'), written);
}

// A category in use gets its order in one write of the reference file: while
// another machine reads that file the write gives way and changes nothing.
void TestLineBuilder::categoryOrderWaitsForItsFile()
{
    Database &reference = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(reference, "INSERT INTO loaits (maloaits, tenloaits, TSCD) VALUES ('302', 'Xe tải', 0)"));
    AssetCard c;
    c.id = 60;
    c.maloaits = QStringLiteral("302");
    QVERIFY(addAsset(c));
    const QString stamp = "SELECT solanupdate FROM thongtinchung";
    const QVariant stamped = reference.scalar(stamp);
    {
        // The reader holds the file until the end of this block; the same call is made again after
        // the brace, when it can get through.
        FileReader reader(reference.path());
        QVERIFY(reader.isValid());
        QString error;
        QVERIFY(!orderCategoriesInUse(reference, app().DulieuVTTS, &error));
        QVERIFY(!error.isEmpty());
    }
    QCOMPARE(reference.scalar("SELECT TSCD FROM loaits WHERE maloaits = '302'").toInt(), 0);
    QCOMPARE(reference.scalar(stamp), stamped);
    QVERIFY(orderCategoriesInUse(reference, app().DulieuVTTS));
    // The new number is the highest one plus one, 10 + 1 = 11. The gap at 9 is not filled, and the
    // next check shows that the other numbers stay.
    QCOMPARE(reference.scalar("SELECT TSCD FROM loaits WHERE maloaits = '302'").toInt(), 11);
    QCOMPARE(reference.scalar("SELECT group_concat(TSCD, ',') FROM (SELECT TSCD FROM loaits WHERE maloaits <> '302' "
                              "ORDER BY id)").toString(),
             QStringLiteral("1,2,3,4,5,6,7,8,10"));
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, "DELETE FROM TSCD WHERE id = 60"));
    QVERIFY(DataSetFixture::run(reference, "DELETE FROM loaits WHERE maloaits = '302'"));
}

QTEST_MAIN(TestLineBuilder)
#include "tst_linebuilder.moc"
