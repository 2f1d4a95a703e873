/*
 * Drives NSCDSession against real work, finance and reference databases and checks what it leaves
 * in the tables, the context and the shown rows. Most tests follow one path: start() seeds
 * chitieuNSCDtemp and opens the session, rowOf() finds a line by its key, acceptCell() types into
 * it, and readLines() reads the table back. The databases hang off the global app() and outlive
 * each test, so a test seeds the lines it needs instead of relying on leftovers. Later tests hold
 * locks from other connections, run the engine steps, and overlap two sessions.
 */
#include "DataSetFixture.h"
#include "FileLock.h"
#include "ReportLines.h"
#include "TestFolder.h"

#include "app/TableCopy.h"
#include "budget/NSCDSession.h"
#include "budget/NSCDWorkTables.h"
#include "budget/ReportTypes.h"
#include "ledger/NumberTextSql.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QtTest>

// The report session without a window: a typed cell goes through the cell
// rules, is written with the roll-up it asks for in one transaction, and a
// failure leaves the lines and the context as they were.
class TestNSCDSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void typedCell_data();
    void typedCell();
    void horizontalRow();
    void viewingTakesNothing();
    void failedRollUpKeepsEverything();
    void commitRefusedByReader();
    void sharedFilesLockedElsewhere();
    void engineStepsShowTheHeader_data();
    void engineStepsShowTheHeader();
    void viewsOutliveAnEarlierSession();

private:
    // Looks the connection up through app() on each call, so the tests and the session under test
    // work on the same database.
    Database &work() { return app().DulieuHT; }
    // A session adding a report of a type over the lines of `spec`.
    void start(NSCDSession &s, const QString &code, const QString &spec, const QString &column);
    int rowOf(const NSCDSession &s, const QString &key) const;
    // Owned here: made in initTestCase() and deleted in cleanupTestCase(), so one data set serves
    // the whole run.
    DataSetFixture *m_set = nullptr;
};

namespace {
// Specs are "item/sub-item=amount" pairs joined by semicolons. The totals start at figures that do
// not match their items (I/A is 5 while item 22 is 1000), so a total that was recomputed can be
// told from one left alone.
const char kGeneral[] = "22/00=1000;23/00=0;24/00=0;25/00=50;26/00=0;44/00=0;27/00=300;30/00=0;36/00=0;37/00=0;"
                        "43/00=0;I/A=5;I/B=6;II/A=7;II/B=9;48/00=1;49/00=0";
// Two levels under item 22: 22/021 to 22/023 add up to 22/02, and 22/01 with 22/02 adds up to
// 22/00.
const char kConsolidated[] = "22/00=0;22/01=10;22/02=0;22/021=1;22/022=0;22/023=3;I/A=5;I/B=6;48/00=0";
const char kService[] = "01/00=0;01/01=60;01/02=40;02/00=30;03/00=0;04/00=0;72/00=5;75/00=5;I/A=8";
// Items 22, 24, 25 and 37 typed into their item lines and again into the
// sub-item lines the layout shows.
const char kSingleOnce[] = "22/00=50;22/02=50;22/021=50;23/00=10;24/00=20;24/01=20;25/00=10;25/01=5;25/02=5;26/00=20;"
                           "I/00=0;27/00=0;37/00=20;37/01=20;II/00=0;48/00=0";
// Asset codes have no sub-item, so the slash ends the key. The parent of a code is a shorter
// prefix of it: 2110101 is under 21101, that under 211, and that under 2.
const char kAssets[] = "2/=0;211/=0;21101/=0;2110101/=0;2110102/=3;21102/=5;212/=20";
} // namespace

void TestNSCDSession::initTestCase()
{
    // The set has to be there and valid before anything is registered on the work connection.
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    QVERIFY(registerNumberText(work()));
}

void TestNSCDSession::cleanupTestCase()
{
    delete m_set;
}

void TestNSCDSession::init()
{
    // Qt Test calls init() before every test function and every data row, so the rates are back at
    // 2 and 1.5 whatever an earlier row did. The expected item 49 in the first typedCell() row
    // depends on both.
    app().Tylemuc22 = QStringLiteral("2");
    app().Tylemuc23 = QStringLiteral("1.5");
}

// The lines go in before the session opens on them. openWork() takes nothing but the error text,
// so the mode and the report type must already be in the context when it is called.
void TestNSCDSession::start(NSCDSession &s, const QString &code, const QString &spec, const QString &column)
{
    QVERIFY(putLines(work(), spec, column));
    NSCDContext &ctx = s.context();
    ctx.setMode(NSCDMode::Nap);
    ctx.Txtloaibaocao = tenLoaiTheoMa(code);
    QString error;
    QVERIFY2(s.openWork(&error), qPrintable(error));
}

// Finds the first shown row whose two code cells, joined by a slash, equal the key, or returns -1.
// The codes sit one cell further right in the DBGridTSCDdoc grid. A missing cell reads as empty
// text, so an asset key such as "2110101/" matches a row with no sub-item.
int TestNSCDSession::rowOf(const NSCDSession &s, const QString &key) const
{
    for (int i = 0; i < s.rows().recordCount(); ++i) {
        const QStringList t = s.rowTexts(i);
        const int at = s.context().Tenluoihientai == QLatin1String("DBGridTSCDdoc") ? 2 : 1;
        if (t.value(at) + QLatin1Char('/') + t.value(at + 1) == key)
            return i;
    }
    return -1;
}

// Each row names the cell to type into and the amount column to read back. The two must belong
// together, because typedCell() compares that cell with the Str column of the same name.
void TestNSCDSession::typedCell_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("column");   // the amount the lines carry and are read back in
    QTest::addColumn<QString>("key");      // the row typed into
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Naming an untouched line here, at its seeded amount, also proves that the roll-up left it
    // alone.
    QTest::addColumn<QString>("expected"); // lines afterwards (only these keys)
    // Typing 200 gives I/A = 1000 + 200 = 1200 and I/B = 1200 + 50 = 1250. Item 48 is 1250 - 9 =
    // 1241, with II/B left as seeded. Item 49 is 2% of 1000 plus 1.5% of 200, so 20 + 3 = 23.
    QTest::newRow("settlement: totals and item 49")
        << "B07-" << kGeneral << "Soquyettoan" << "23/00" << 4 << "200" << ""
        << "23/00=200;I/A=1200;I/B=1250;II/A=7;II/B=9;48/00=1241;49/00=23";
    QTest::newRow("settlement: expression") << "B07-" << kGeneral << "Soquyettoan" << "22/00" << 4 << "1000+2500" << ""
                                            << "22/00=3500;I/A=3500";
    QTest::newRow("lump sum: item 29 from its sub-items")
        << "B05-" << "29/00=0;29/01=0;29/02=300" << "Soquyettoan" << "29/01" << 5 << "1200" << ""
        << "29/00=1500;29/01=1200;29/02=300";
    // The typed row is outside item 29, yet 29/00 still goes from 0 to 4 + 3 = 7.
    QTest::newRow("lump sum: any row written rolls item 29 up")
        << "B05-" << "29/00=0;29/01=4;29/02=3;30/00=0" << "Soquyettoan" << "30/00" << 5 << "1" << ""
        << "29/00=7;29/01=4;29/02=3;30/00=1";
    // Item 29/00 stays 0 although its sub-items add up to 7, which shows that a refused text
    // starts no roll-up either.
    QTest::newRow("a text longer than its column refused")
        << "B05-" << "29/00=0;29/01=4;29/02=3" << "Soquyettoan" << "29/01" << 5 << QString(60, QLatin1Char('a'))
        << "Quyết toán chi dài 60 ký tự, quá độ dài 50 ký tự cho phép. Cần sửa lại cho ngắn hơn!"
        << "29/00=0;29/01=4;29/02=3";
    // The 7 climbs level by level: 21101 = 7 + 3 = 10, 211 = 10 + 5 = 15, 2 = 15 + 20 = 35.
    QTest::newRow("assets: categories from their children")
        << "B20-" << kAssets << "Soquyettoan" << "2110101/" << 5 << "7" << "" << "2/=35;211/=15;21101/=10;2110101/=7";
    // 404 = 5 + 3 = 8 and 4 = 8 + 2 = 10, so 499 counts as a child of 4 though its code skips a
    // level. Code 5 belongs to another tree and keeps its 9.
    QTest::newRow("assets: a sibling category counts, another type stays")
        << "B20-" << "4/=0;404/=0;40401/=0;40402/=3;499/=2;5/=9" << "Sodutoan" << "40401/" << 4 << "5" << ""
        << "4/=10;404/=8;40401/=5;40402/=3;499/=2;5/=9";
    // 22/02 = 4 + 0 + 3 = 7, then 22/00 = 10 + 7 = 17, and I/A follows with 17.
    QTest::newRow("consolidated: a detail row rolls up")
        << "B15-" << kConsolidated << "Sodutoan" << "22/021" << 5 << "4" << ""
        << "22/00=17;22/02=7;22/021=4;I/A=17";
    QTest::newRow("consolidated: a locked total refused")
        << "B15-" << kConsolidated << "Sodutoan" << "22/00" << 4 << "5" << "Phải nhập số liệu vào dòng chi tiết ở dưới."
        << "22/00=0;I/A=5";
    QTest::newRow("estimate") << "B14-" << kGeneral << "Sodutoan" << "22/00" << 4 << "1000+2500" << ""
                              << "22/00=3500";
    // The typed 40 equals the seeded one, so the changes come from the roll-up alone: 01/00 = 60 +
    // 40 = 100, 03/00 = 100 - 30 = 70, 04/00 = 70 - 5 - 5 = 60.
    QTest::newRow("public service: the row's total, then its items")
        << "B09-" << kService << "Soquyettoan" << "01/02" << 4 << "40" << "" << "01/00=100;01/02=40;03/00=70;04/00=60";
    QTest::newRow("consolidated settlement: a level column")
        << "B08-" << kConsolidated << "Soquyettoan" << "22/021" << 5 << "4" << "" << "22/00=17;22/02=7;22/021=4;I/A=17";
    // I/00 = 50 + 10 + 20 + 10 + 20 = 110, taking item 22 once although 50 stands on three of its
    // lines. II/00 = 30 + 20 = 50, and 48/00 = 110 - 50 = 60.
    QTest::newRow("single subtotal: each item once")
        << "B08b" << kSingleOnce << "Soquyettoan" << "27/00" << 4 << "30" << "" << "I/00=110;II/00=50;48/00=60";
    // With no 22/00 line to take, the sub-items count instead: I/00 = 40 + 30 + 10 = 80, and 48/00
    // = 80 - 5 = 75.
    QTest::newRow("single subtotal: sub-items only")
        << "B08b" << "22/01=40;22/021=30;23/00=10;I/00=0;27/00=0;II/00=0;48/00=0" << "Soquyettoan" << "27/00" << 4 << "5"
        << "" << "I/00=80;II/00=5;48/00=75";
    QTest::newRow("an item column refused") << "B07-" << kGeneral << "Soquyettoan" << "22/00" << 1 << "99" << ""
                                            << "22/00=1000;I/A=5";
}

void TestNSCDSession::typedCell()
{
    QFETCH(QString, code);
    QFETCH(QString, lines);
    QFETCH(QString, column);
    QFETCH(QString, key);
    QFETCH(int, cell);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, expected);
    NSCDSession s;
    start(s, code, lines, column);
    const int row = rowOf(s, key);
    QVERIFY(row >= 0);
    // Asks typable() first and types only if it agrees; otherwise the default outcome stands for
    // "nothing happened". A refusal by the cell rules comes back in message with error empty, so
    // the next two checks keep refusals apart from failures.
    const NSCDCellOutcome o = s.typable(cell) ? s.acceptCell(row, cell, typed) : NSCDCellOutcome{};
    QVERIFY2(o.error.isEmpty(), qPrintable(o.error));
    QCOMPARE(o.message, message);
    const QStringList keys = [&] {
        QStringList k;
        for (const QString &e : expected.split(QLatin1Char(';')))
            k << e.section(QLatin1Char('='), 0, 0);
        return k;
    }();
    QStringList got = readLines(work(), column, keys);
    // Both sides are sorted because the expected text need not list the lines in the order they
    // are read.
    got.sort();
    QStringList want = expected.split(QLatin1Char(';'));
    want.sort();
    QCOMPARE(got, want);
    // What the grid shows is what the work table holds.
    QCOMPARE(s.rows().bookmark(), row);
    // The id comes from the current row, so this relies on the bookmark check just before it.
    // Refused cells are skipped, since nothing was stored for them.
    if (o.written)
        QCOMPARE(s.rowTexts(row).value(cell), work().scalar(QStringLiteral("SELECT Str%1 FROM chitieuNSCDtemp WHERE id = ?")
                                                                .arg(column),
                                                            {s.rows().value(QStringLiteral("id"))})
                                                  .toString());
}

void TestNSCDSession::horizontalRow()
{
    // A unit row of a public-service summary: its derived cells follow the typed one.
    NSCDSession s;
    NSCDContext &ctx = s.context();
    ctx.setMode(NSCDMode::Nap);
    ctx.Txtloaibaocao = tenLoaiTheoMa(QStringLiteral("B12-"));
    bangNgang(ctx.Txtkieudulieu, ctx.Txtloaibaocao, ctx.Bangtam, ctx.Banggoc);
    // The horizontal table may not exist in the work file yet; its structure is then copied from
    // the finance file. It is emptied next, so the unit row inserted below is row 0.
    QVERIFY(work().hasTable(ctx.Bangtam) || Copycautrucbang(app().DulieuTCCD, work(), ctx.Banggoc, ctx.Bangtam));
    QVERIFY(work().exec(QStringLiteral("DELETE FROM ") + ctx.Bangtam));
    QVERIFY(work().exec(QStringLiteral("INSERT INTO %1 (STT, tendonvibc, strchiKDDV, strf50, strf55) "
                                       "VALUES (1, 'CĐ A', '100', '50', '30')")
                            .arg(ctx.Bangtam)));
    QString error;
    QVERIFY2(s.openWork(&error), qPrintable(error));
    QCOMPARE(ctx.Tenluoihientai, QStringLiteral("DBGridchitietSNCT"));
    const NSCDCellOutcome o = s.acceptCell(0, 4, QStringLiteral("80"));
    QVERIFY2(o.written, qPrintable(o.error + o.message));
    const QStringList row = s.rowTexts(0);
    // With 80 typed over the 50, cell 5 becomes 100 + 80 = 180, and cells 7 and 12 become 180 - 30
    // = 150.
    QCOMPARE(QStringList({row.value(4), row.value(5), row.value(7), row.value(12)}),
             QStringList({"80", "180", "150", "150"}));
    QCOMPARE(work().scalar(QStringLiteral("SELECT strf52 FROM ") + ctx.Bangtam).toString(), QStringLiteral("180"));
}

void TestNSCDSession::viewingTakesNothing()
{
    NSCDSession s;
    start(s, QStringLiteral("B07-"), QString::fromLatin1(kGeneral), QStringLiteral("Soquyettoan"));
    // Switched only after start(), which opens the session for entry. acceptCell() is then called
    // without heeding typable(), so it has to refuse on its own account.
    s.context().setMode(NSCDMode::Xem);
    const QStringList before = readLines(work());
    QVERIFY(!s.typable(4));
    QVERIFY(!s.acceptCell(rowOf(s, QStringLiteral("23/00")), 4, QStringLiteral("200")).written);
    QCOMPARE(readLines(work()), before);
}

void TestNSCDSession::failedRollUpKeepsEverything()
{
    // Another twin of the row is no amount: the roll-up fails after the write.
    NSCDSession s;
    start(s, QStringLiteral("B07-"), QString::fromLatin1(kGeneral), QStringLiteral("Soquyettoan"));
    QVERIFY(work().exec(QStringLiteral("UPDATE chitieuNSCDtemp SET StrSodutoan = '999999999999999999999' "
                                       "WHERE masomuc = '23'")));
    // A recognisable state set after opening, so that any change the failed cell makes to the
    // context shows up below.
    s.context().Trangthai = QStringLiteral("datinhlaidong40");
    const QStringList before = DataSetFixture::snapshot({&work()});
    const int row = rowOf(s, QStringLiteral("23/00"));
    const QString was = s.rowTexts(row).value(4);
    const NSCDCellOutcome o = s.acceptCell(row, 4, QStringLiteral("200"));
    QVERIFY(!o.written);
    QVERIFY(!o.error.isEmpty());
    QCOMPARE(DataSetFixture::snapshot({&work()}), before);
    QCOMPARE(s.context().Trangthai, QStringLiteral("datinhlaidong40"));
    QCOMPARE(s.context().Iddongsua, qint64(0));
    QCOMPARE(s.rowTexts(row).value(4), was);
}

// Another machine reads the work file: the COMMIT of a typed cell cannot
// take it. Nothing is written, the failure is told, and the row and the
// totals stay as they were.
void TestNSCDSession::commitRefusedByReader()
{
    NSCDSession s;
    start(s, QStringLiteral("B07-"), QString::fromLatin1(kGeneral), QStringLiteral("Soquyettoan"));
    const int row = rowOf(s, QStringLiteral("23/00"));
    const QStringList shown = s.rowTexts(row);
    const QStringList before = readLines(work());
    // Declared outside the block so that it can be checked once the reader has let go of the file.
    NSCDCellOutcome o;
    {
        FileReader reader(work().path());
        QVERIFY(reader.isValid());
        // A short wait lets the refused COMMIT fail quickly. The connection is shared with the
        // other tests, so the longer wait is put back after the block.
        QVERIFY(work().exec(QStringLiteral("PRAGMA busy_timeout = 100")));
        o = s.acceptCell(row, 4, QStringLiteral("200"));
    }
    QVERIFY(work().exec(QStringLiteral("PRAGMA busy_timeout = 5000")));
    QVERIFY(!o.written);
    QVERIFY(!o.error.isEmpty());
    QCOMPARE(s.rowTexts(row), shown);
    QCOMPARE(readLines(work()), before);
    // A second connection sees only what was committed to the file, not changes still pending on
    // the session's own connection.
    Database other;
    QVERIFY(other.open(work().path()));
    QCOMPARE(readLines(other), before);
}

void TestNSCDSession::sharedFilesLockedElsewhere()
{
    // The window's work connection has the finance and reference files
    // attached; another machine holds the finance file's write lock (shutting
    // out even readers) and the reference file's: a figure is typed and rolled
    // up all the same, on the work file alone.
    NSCDSession s;
    QString error;
    // open() comes before start() here so that the cell is typed on a session with the shared
    // files attached.
    QVERIFY2(s.open(&error), qPrintable(error));
    start(s, QStringLiteral("B08-"), QString::fromLatin1(kConsolidated), QStringLiteral("Soquyettoan"));
    const int row = rowOf(s, QStringLiteral("22/021"));
    NSCDCellOutcome o;
    {
        FileLock finance(app().FileTCCD, FileLock::Exclusive, QStringLiteral("INSERT INTO chungtu (soct) VALUES ('PT9');"));
        FileLock reference(app().FileHTTK, FileLock::Write);
        QVERIFY2(finance.isHeld() && reference.isHeld(), qPrintable(finance.error() + reference.error()));
        // Both locks are held throughout this call and released at the end of the block.
        o = s.acceptCell(row, 5, QStringLiteral("4"));
    }
    s.close();
    QVERIFY2(o.written, qPrintable(o.error));
    QCOMPARE(readLines(work(), QStringLiteral("Soquyettoan"), {"22/00", "22/02", "22/021", "I/A"}),
             QStringList({"22/00=17", "22/02=7", "22/021=4", "I/A=17"}));
    // The other machine's change went in after it let go.
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT count(*) FROM chungtu WHERE soct = 'PT9'")).toInt(), 1);
}

// Every engine step tells who shows the header, once, with what the step
// set in the context (the working unit's profile, for the unit's own report).
void TestNSCDSession::engineStepsShowTheHeader_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("profile");   // the step fills the header from the profile
    for (auto [step, profile] : {std::pair{"work lines", false}, std::pair{"total rows", false},
                                 std::pair{"reference columns", false}, std::pair{"staff line", true},
                                 std::pair{"figures from the books", true}, std::pair{"consolidation", false}})
        QTest::newRow(step) << QString::fromLatin1(step) << profile;
}

void TestNSCDSession::engineStepsShowTheHeader()
{
    QFETCH(QString, step);
    QFETCH(bool, profile);
    QVERIFY(DataSetFixture::run(app().DulieuHTTK,
                                "UPDATE thongtinchung SET tendonvi = 'CĐ Trường A', loaidonvi = 'Cơ sở HCSN TW', "
                                "tencaptrenTT = 'LĐLĐ Huyện 1', tentinhnganh = 'Tỉnh X', tenquanhuyen = 'Huyện 1'"));
    MessageRecorder messages;
    NSCDSession s;
    QString error;
    QVERIFY2(s.open(&error), qPrintable(error));
    start(s, QStringLiteral("B07-"), QStringLiteral("17/00=0;22/00=0"), QStringLiteral("Soquyettoan"));
    NSCDContext &ctx = s.context();
    ctx.Txtkybaocao = QStringLiteral("Cả năm");
    ctx.Mtxttendonvi = QStringLiteral("CĐ Trường A");
    int told = 0;
    NSCDHeaderText shown;
    // Registered after start(), so that only the step under test is counted. The header is copied
    // at the moment of the call, which means the step must have filled it before telling.
    s.onHeaderSet([&] { ++told, shown = s.context().header; });
    if (step == QLatin1String("work lines"))
        s.buildLines(0);
    else if (step == QLatin1String("total rows"))
        s.recalcAll();
    else if (step == QLatin1String("reference columns"))
        s.fillReferences(QStringLiteral("luyke"));
    else if (step == QLatin1String("staff line"))
        s.staffLine();
    else if (step == QLatin1String("figures from the books"))
        s.takeFromBooks();
    else
        s.consolidate();
    s.close();
    // A count of 0 would mean the step told nobody, 2 that it told twice. The lone "|" expected of
    // the other steps means both header texts are still empty.
    QCOMPARE(told, 1);
    QCOMPARE(shown.TxttencaptrenTT + QLatin1Char('|') + shown.Txtloaidonvi,
             profile ? QStringLiteral("LĐLĐ Huyện 1|Cơ sở HCSN TW") : QStringLiteral("|"));
}

// A window closed after the next one opened leaves that one its views.
void TestNSCDSession::viewsOutliveAnEarlierSession()
{
    // A select on a view that does not exist fails and leaves the query inactive, so isActive()
    // tells whether the view is there.
    auto viewsThere = [] { return app().DulieuTCCD.query(QStringLiteral("select 1 from QrchitieuNSCD")).isActive(); };
    NSCDSession first, second;
    QVERIFY(first.open());
    QVERIFY(second.open());
    // Closing the first session while the second is still open is the order under test. The views
    // may go only with the last session, which the final check confirms.
    first.close();
    QVERIFY(viewsThere());
    second.context().Txtloaibaocao = tenLoaiTheoMa(QStringLiteral("B07-"));
    QString error;
    QVERIFY2(second.openStored(1, &error), qPrintable(error));
    second.close();
    QVERIFY(!viewsThere());
}

QTEST_MAIN(TestNSCDSession)
#include "tst_nscdsession.moc"
