/*
 * Feeds damaged asset cards and history rows to the asset check and reads the tables back to see
 * what was mended, marked or left alone. Before a test runs, init() builds a scratch data set with
 * two categories and one card that has one history row; the test then spoils or adds rows through
 * SQL. Kiemtradulieutaisan is mostly called directly, and its result carries the success flag, the
 * error text and the ids of faulty assets. Two tests go through the menu command mnuktraTS_Click
 * instead, because they look at messages and windows. Rows must be in place before the check is
 * called, and the data set must outlive any window the command opened.
 */
#include "AssetRows.h"
#include "DataSetFixture.h"
#include "MainWindowDrawings.h"

#include "assets/ui/FrmTSCD.h"
#include "balances/AssetCheck.h"
#include "balances/ui/MaterialsCommands.h"
#include "session/AppState.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest>

// The asset data check: its repairs, the recomputation with the fault
// marks, the faulty assets marked and shown, and a failure that keeps all.
class TestAssetCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void repairsTheHistoryAndCards();
    void marksAndShowsFaultyAssets();
    void failureKeepsEverything();
    void secondRunWritesNothing();
    void mendedDateReordersTheRows();
    void repairsReachEveryRow();
    // Qt Test pairs a slot with the one of the same name plus _data, so the two must be renamed
    // together.
    void cardColumnPutBack_data();
    void cardColumnPutBack();
    void noticeNamesTheAssetChecked_data();
    void noticeNamesTheAssetChecked();

private:
    // Looked up again at each call, so it reaches the database of the data set that init() has
    // just made.
    Database &vtts() { return app().DulieuVTTS; }
    QVariant value(const QString &sql, const QVariantList &p = {}) { return vtts().scalar(sql, p); }
    // Owns the scratch data set for one test run; made in init() and dropped in cleanup().
    std::unique_ptr<DataSetFixture> m_set;
};

// Runs before each test function, and again before each row of a test with a data table, so no
// test sees rows written by another.
void TestAssetCheck::init()
{
    // Must come first: the databases reached through app() below are used for the inserts only
    // once the fixture reports itself valid.
    m_set = std::make_unique<DataSetFixture>();
    QVERIFY(m_set->isValid());
    // The numeric rate is a thousand times its text: 10000 goes with '10'. Category 213 has rate 0
    // and an empty text, so a card under it has no rate to take over.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO loaits (maloaits, tenloaits, tylehaomon, strtylehaomon)"
                                                  " VALUES ('211', 'Máy móc', 10000, '10'), ('213', 'Nhà cửa', 0, '')"));
    AssetCard a;
    a.id = 1;
    a.sohieuts = QStringLiteral("211-0001");
    a.tents = QStringLiteral("Máy in");
    // Differs on purpose from the category's name, 'Máy móc', so the card starts with a name that
    // is out of step with its category.
    a.tenloaits = QStringLiteral("Tên cũ");
    a.nguyengia = 1000000;
    a.giatriconlai = 1000000;
    QVERIFY(addAsset(a));
    // The row already ends in the fault mark "(L)" although it increases the quantity, so the
    // check starts with an outdated mark to take off.
    QVERIFY(addHistory(1, QStringLiteral("20260105"), 1, 1000000, 1000000, 1, 1000000, QStringLiteral("Ghi tăng TS (L)"),
                       QString()));
}

// The window goes before the data set it shows. Deleting a null pointer does nothing, so tests
// that opened no window need no special case.
void TestAssetCheck::cleanup()
{
    delete FrmTSCD::current();
    m_set.reset();
}

// Spoils four cards in different ways, runs the check once and then compares column by column.
// Values that must stay as they are matter here as much as the repaired ones.
void TestAssetCheck::repairsTheHistoryAndCards()
{
    // A category of its own under 211: the card follows it, then its code is cut.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO loaits (maloaits, tenloaits, tylehaomon, strtylehaomon)"
                                                  " VALUES ('211-01', 'Nhà làm việc', 4000, '4')"));
    // The specification gets 300 letters so that it must be cut, and the accessories text gets
    // double quotes that must go. The voucher number and date on the card are what the history row
    // can be mended from.
    QVERIFY(DataSetFixture::run(vtts(), "UPDATE TSCD SET maloaiTS = '211-01', sohieucttang = 'PN 3', ngaycttang = '05/01/2026',"
                                        " ngaycttangchuan = '20260105', quycach = ?, phukien = 'Dây \"nguồn\"' WHERE id = 1",
                                {QString(300, QLatin1Char('x'))}));
    // Empty strings, not Null: the check fills the first and leaves the second. The date key
    // stays, so day and year can still be worked out. No WHERE is needed while the table holds a
    // single row.
    QVERIFY(DataSetFixture::run(vtts(), "UPDATE chitietNGHM SET ngayct = '', nam = '', ngayctchuan = '20260105',"
                                        " LoaichitietNGHM = 'Ghi tăng TS'"));
    // A marked row with no increase, dated after the first one. It is right where it stands, so
    // only its mark should go.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, ngayctchuan, LoaichitietNGHM, soluongtang)"
                                        " VALUES (1, '20260301', 'ĐC tăng nguyên giá (L)', 0)"));
    // Three edge cases: a code that begins with the dash, a card whose rate and category rate are
    // both 0, and a card with a rate of its own, 5000, against its category's 10000.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, maloaiTS, tylehaomon) VALUES (2, '-X', 0), (3, '213', 0),"
                                        " (4, '211', 5000)"));
    QVERIFY(DataSetFixture::run(vtts(), "UPDATE TSCD SET tenloaiTS = 'NHÀ CỬA' WHERE id = 3"));
    // Null dates on purpose, to be told apart from the empty ones of card 1.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, ngayctchuan, ngayct, nam, LoaichitietNGHM)"
                                        " VALUES (4, '20120315', NULL, NULL, 'ĐC tăng nguyên giá')"));
    const AssetCheckResult r = Kiemtradulieutaisan(vtts(), app().DulieuHTTK);
    QVERIFY2(r.ok, qPrintable(r.error));
    // Key 20260105 becomes day text 05/01/2026, and the year column below becomes 2026.
    QCOMPARE(value("SELECT ngayct FROM chitietNGHM WHERE IDTSCD = 1 AND ngayctchuan = '20260105'").toString(),
             QStringLiteral("05/01/2026"));
    QCOMPARE(value("SELECT nam FROM chitietNGHM WHERE IDTSCD = 1 AND ngayctchuan = '20260105'").toString(),
             QStringLiteral("2026"));
    // The number comes from the card's increase voucher, set to 'PN 3' above.
    QCOMPARE(value("SELECT sohieuct FROM chitietNGHM WHERE IDTSCD = 1 AND ngayctchuan = '20260105'").toString(),
             QStringLiteral("PN 3"));
    QVERIFY(value("SELECT ngayct FROM chitietNGHM WHERE IDTSCD = 4").isNull());   // null stays null
    // The code 211-01 is cut at the dash to 211. Name and rate further down still come from
    // 211-01, so they have to be looked up before the cut; the other order would give 'Máy móc'
    // and 10000.
    QCOMPARE(value("SELECT maloaiTS FROM TSCD WHERE id = 1").toString(), QStringLiteral("211"));
    // Cutting at a dash in first place would leave an empty code, so this one stays whole.
    QCOMPARE(value("SELECT maloaiTS FROM TSCD WHERE id = 2").toString(), QStringLiteral("-X"));
    QCOMPARE(value("SELECT tenloaiTS FROM TSCD WHERE id = 1").toString(), QStringLiteral("Nhà làm việc"));
    // The rate of category 211-01, with its text '4' checked next to it.
    QCOMPARE(value("SELECT tylehaomon FROM TSCD WHERE id = 1").toLongLong(), 4000LL);
    QCOMPARE(value("SELECT strtylehaomon FROM TSCD WHERE id = 1").toString(), QStringLiteral("4"));
    QCOMPARE(value("SELECT tenloaiTS FROM TSCD WHERE id = 4").toString(), QStringLiteral("Máy móc"));
    QCOMPARE(value("SELECT tenloaiTS FROM TSCD WHERE id = 3").toString(), QStringLiteral("Nhà cửa"));   // its letter case too
    QCOMPARE(value("SELECT tylehaomon FROM TSCD WHERE id = 3").toLongLong(), 0LL);
    // A rate other than 0 on the card wins over the category's 10000; only the name is taken over.
    QCOMPARE(value("SELECT tylehaomon FROM TSCD WHERE id = 4").toLongLong(), 5000LL);
    // 300 letters went in and 253 remain.
    QCOMPARE(value("SELECT length(quycach) FROM TSCD WHERE id = 1").toInt(), 253);
    QCOMPARE(value("SELECT phukien FROM TSCD WHERE id = 1").toString(), QStringLiteral("Dây nguồn"));
    // The old mark is gone from the asset that is right.
    QCOMPARE(value("SELECT LoaichitietNGHM FROM chitietNGHM WHERE IDTSCD = 1 AND ngayctchuan = '20260301'").toString(),
             QStringLiteral("ĐC tăng nguyên giá "));
    // The row of 20260301 also increases nothing, yet the asset is not faulty, because its first
    // row, of 20260105, does.
    QVERIFY(!r.faulty.contains(1));
}

// Goes through the menu command with one right and one faulty asset, and checks the message, the
// mark in the history, the selection flag and the window that opens.
void TestAssetCheck::marksAndShowsFaultyAssets()
{
    AssetCard b;
    b.id = 2;
    b.sohieuts = QStringLiteral("211-0002");
    b.tents = QStringLiteral("Máy chiếu");
    QVERIFY(addAsset(b));
    // Its first row increases nothing: faulty.
    QVERIFY(addHistory(2, QStringLiteral("20260201"), 0, 500000, 500000, 0, 500000, QStringLiteral("ĐC tăng nguyên giá"),
                       QStringLiteral("PK 1")));
    // A selection left from earlier on the right asset. Without it the test could not show that
    // the check clears old flags before it sets new ones.
    QVERIFY(DataSetFixture::run(vtts(), "UPDATE TSCD SET idcu = 1 WHERE id = 1"));
    // Has to exist before the command runs, so that its messages are recorded here.
    MessageRecorder messages;
    mnuktraTS_Click();
    // value() gives an empty string when the list is empty, so a command that said nothing fails
    // the check instead of reading outside the list.
    QVERIFY(messages.texts.value(messages.texts.size() - 1).startsWith(QStringLiteral("Có 1 tài sản bị sai thứ tự")));
    QVERIFY(value("SELECT LoaichitietNGHM FROM chitietNGHM WHERE IDTSCD = 2").toString().endsWith(QStringLiteral("(L)")));
    // Exactly "2" means two things at once: card 2 was flagged and card 1 lost its old flag. With
    // both flagged the text would hold two ids.
    QCOMPARE(value("SELECT group_concat(id) FROM TSCD WHERE idcu = 1").toString(), QStringLiteral("2"));
    FrmTSCD *w = FrmTSCD::current();
    QVERIFY(w);
    QVERIFY(app().DangmoTSCD);
    QCOMPARE(w->stateLabel()->text(), QStringLiteral("Xem tài sản đã chọn"));
    // One row out of two cards: the window lists the flagged asset alone.
    QCOMPARE(w->list().count(), 1);
}

// Makes the check fail at its write to idcu and compares the whole asset database with its state
// before the call.
void TestAssetCheck::failureKeepsEverything()
{
    // Gives the check a date to mend, so there is other work that must not remain after the
    // failure.
    QVERIFY(DataSetFixture::run(vtts(), "UPDATE chitietNGHM SET ngayct = ''"));
    // The trigger aborts an update that sets idcu on a card row, and its text is looked for in the
    // error afterwards.
    QVERIFY(DataSetFixture::run(vtts(), "CREATE TRIGGER stop BEFORE UPDATE OF idcu ON TSCD BEGIN "
                                        "SELECT RAISE(ABORT, 'hỏng'); END"));
    QVERIFY(DataSetFixture::run(vtts(), "UPDATE chitietNGHM SET soluongtang = 0"));   // faulty: idcu gets written
    // Taken after all the spoiling, just before the call, so that a difference can only come from
    // the check itself.
    const QStringList before = DataSetFixture::snapshot({&vtts()});
    const AssetCheckResult r = Kiemtradulieutaisan(vtts(), app().DulieuHTTK);
    QVERIFY(!r.ok);
    QVERIFY(r.error.contains(QStringLiteral("hỏng")));
    QCOMPARE(DataSetFixture::snapshot({&vtts()}), before);
}

// A check over data it left right rewrites no history row and no card.
void TestAssetCheck::secondRunWritesNothing()
{
    // This kind ends in a lower-case "(l)" where the check writes "(L)", a spelling that could be
    // rewritten at each run if it were not settled by the first.
    QVERIFY(addHistory(1, QStringLiteral("20260601"), 0, 0, 0, 0, 0, QStringLiteral("ĐC tăng nguyên giá(l)"), QString()));
    QVERIFY(Kiemtradulieutaisan(vtts(), app().DulieuHTTK).ok);
    // SQLite's LIKE ignores the case of ASCII letters by default, so a count of 0 covers "(l)" as
    // well as "(L)".
    QCOMPARE(value("SELECT count(*) FROM chitietNGHM WHERE LoaichitietNGHM LIKE '%(L)'").toInt(), 0);
    // Kept in the temp schema, so counting adds nothing to the data file. A trigger can write here
    // from a table in main only when it is a temp trigger itself.
    QVERIFY(DataSetFixture::run(vtts(), "CREATE TEMP TABLE writes (n INTEGER)"));
    // An update trigger fires for each row an UPDATE reaches, even if the new values equal the
    // old. The count therefore catches needless rewriting, not only changed values.
    QVERIFY(DataSetFixture::run(vtts(), "CREATE TEMP TRIGGER h AFTER UPDATE ON main.chitietNGHM BEGIN "
                                        "INSERT INTO writes VALUES (1); END"));
    QVERIFY(DataSetFixture::run(vtts(), "CREATE TEMP TRIGGER c AFTER UPDATE ON main.TSCD BEGIN "
                                        "INSERT INTO writes VALUES (2); END"));
    QVERIFY(Kiemtradulieutaisan(vtts(), app().DulieuHTTK).ok);
    // A 1 in this table would come from the history and a 2 from the cards; no row means neither
    // was rewritten.
    QCOMPARE(value("SELECT count(*) FROM temp.writes").toInt(), 0);
}

// An increase row that takes the card's voucher date comes after a row
// dated before it, which is then the first row and faulty.
void TestAssetCheck::mendedDateReordersTheRows()
{
    // The card knows the date the increase row lacks: 20/03/2026, key 20260320.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, Sohieucttang, Ngaycttang, Ngaycttangchuan)"
                                        " VALUES (5, 'PN 9', '20/03/2026', '20260320')"));
    // While its key is empty, the increase row sorts before 20260301 and looks like the first.
    // With the key 20260320 it falls behind the depreciation row, which increases nothing.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, sohieuct, ngayct, ngayctchuan,"
                                        " LoaichitietNGHM, soluongtang) VALUES (5, '', '', '', 'Ghi tăng TS', 1000),"
                                        " (5, 'HM', '01/03/2026', '20260301', 'Ghi tăng hao mòn', 0)"));
    const AssetCheckResult r = Kiemtradulieutaisan(vtts(), app().DulieuHTTK);
    QVERIFY2(r.ok, qPrintable(r.error));
    // Asset 5 counts as faulty only if the rows are put in order after the dates are mended, not
    // before.
    QCOMPARE(r.faulty, QList<qint64>{5});
    // The inner query sorts by date key, so the joined text shows the new order. The mark sits on
    // the row 'HM' alone, and 'PN 9' has come over from the card.
    QCOMPARE(value("SELECT group_concat(sohieuct || ' ' || LoaichitietNGHM, '|') FROM"
                   " (SELECT * FROM chitietNGHM WHERE IDTSCD = 5 ORDER BY ngayctchuan)").toString(),
             QStringLiteral("HM Ghi tăng hao mòn(L)|PN 9 Ghi tăng TS"));
}

// Rows past a negative quantity, and rows of no asset, are mended too.
void TestAssetCheck::repairsReachEveryRow()
{
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id) VALUES (6)"));
    // The second row takes away 2000 where only 1000 came in, which leaves -1000. Two more rows of
    // the asset follow it, and the last row belongs to no asset.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, sohieuct, ngayct, ngayctchuan, nam,"
                                        " LoaichitietNGHM, soluongtang, Soluonggiam) VALUES"
                                        " (6, 'PN', '01/01/2026', '20260101', '2026', 'Ghi tăng TS', 1000, 0),"
                                        " (6, 'PX', '01/02/2026', '20260201', '2026', 'ĐC giảm số lượng', 0, 2000),"
                                        " (6, 'DC', '', '20260301', '', 'ĐC tăng nguyên giá(L)', 0, 0),"
                                        " (6, 'HM', '01/04/2026', '20260401', '2026', 'Ghi tăng hao mòn', 0, 0),"
                                        " (NULL, 'X', '', '20260505', '', 'x', 0, 0)"));
    QVERIFY(Kiemtradulieutaisan(vtts(), app().DulieuHTTK).ok);
    // Joining with || gives Null as soon as one part is Null, so this also proves that all three
    // are filled. Key 20260301 gives 01/03/2026 and 2026, and the old mark is cut.
    QCOMPARE(value("SELECT ngayct || ' ' || nam || ' ' || LoaichitietNGHM FROM chitietNGHM WHERE sohieuct = 'DC'")
                 .toString(),
             QStringLiteral("01/03/2026 2026 ĐC tăng nguyên giá"));
    QCOMPARE(value("SELECT ngayct || ' ' || nam FROM chitietNGHM WHERE sohieuct = 'X'").toString(),
             QStringLiteral("05/05/2026 2026"));
    // The mark belongs on the row that brought the quantity below zero.
    QVERIFY(value("SELECT LoaichitietNGHM FROM chitietNGHM WHERE sohieuct = 'PX'").toString().endsWith("(L)"));
}

// Each row names one card column and a wrong value for it. The value is pasted into the UPDATE as
// SQL text, which is why strings carry their own quotes and Null is written as a word.
void TestAssetCheck::cardColumnPutBack_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("wrong");
    QTest::newRow("increase voucher") << "Sohieucttang" << "'PN 0'";
    QTest::newRow("increase date key") << "Ngaycttangchuan" << "NULL";
    QTest::newRow("decrease id") << "IDchitietctgiam" << "0";
    QTest::newRow("decrease voucher") << "Sohieuctgiam" << "''";
    QTest::newRow("decrease reason") << "Lydogiam" << "'x'";
    QTest::newRow("quantity") << "soluong" << "9";
    QTest::newRow("quantity text") << "Strsoluong" << "'9'";
    QTest::newRow("cost text") << "Strnguyengia" << "'1.000.001'";
    QTest::newRow("opening depreciation") << "Sotienhaomondauso" << "5";
    QTest::newRow("residual") << "Giatriconlai" << "-1";
    // SQLite keeps text in a numeric column when it cannot be converted, so a number may have to
    // be compared with letters.
    QTest::newRow("residual as text") << "Giatriconlai" << "'abc'";
    QTest::newRow("decrease value") << "Giatrigiam" << "7";
    QTest::newRow("decrease value text") << "StrGiatrigiam" << "'x'";
}

// A card that differs from its history in any one column the check writes
// is written again.
void TestAssetCheck::cardColumnPutBack()
{
    QFETCH(QString, column);
    QFETCH(QString, wrong);
    QVERIFY(DataSetFixture::run(vtts(), "UPDATE chitietNGHM SET sohieuct = 'PN 1', ngayct = '05/01/2026',"
                                        " LoaichitietNGHM = 'Ghi tăng TS' WHERE IDTSCD = 1"));
    // The decrease copies the quantity of the increase, so the asset is given up completely and
    // the card's decrease columns get values to compare.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, sohieuct, ngayct, ngayctchuan, nam,"
                                        " LoaichitietNGHM, lydotanggiam, Soluonggiam) SELECT 1, 'PX 4', '01/07/2026',"
                                        " '20260701', '2026', 'Ghi giảm GT còn lại', 'Thanh lý', soluongtang"
                                        " FROM chitietNGHM WHERE IDTSCD = 1"));
    // quote() writes Null, an empty string and 0 differently and does not return Null itself, so
    // one Null column cannot blank the joined text.
    const QString card = QStringLiteral(
        "SELECT quote(Sohieucttang) || quote(Ngaycttang) || quote(Ngaycttangchuan) || quote(IDchitietctgiam)"
        " || quote(Sohieuctgiam) || quote(Ngayctgiam) || quote(Ngayctgiamchuan) || quote(Lydogiam) || quote(soluong)"
        " || quote(Strsoluong) || quote(Nguyengia) || quote(Strnguyengia) || quote(dongia) || quote(Strdongia)"
        " || quote(Sotienhaomondauso) || quote(Strsotienhaomondauso) || quote(Sotienhaomonluyke)"
        " || quote(Strsotienhaomonluyke) || quote(Giatriconlai) || quote(StrGiatriconlai) || quote(Soluonggiam)"
        " || quote(Strsoluonggiam) || quote(Giatrigiam) || quote(StrGiatrigiam) FROM TSCD WHERE id = 1");
    // The first run brings the card in line with its history; what it leaves is the standard for
    // the second.
    QVERIFY(Kiemtradulieutaisan(vtts(), app().DulieuHTTK).ok);
    const QString right = value(card).toString();
    // Makes sure the decrease reached the card. Otherwise the rows that spoil decrease columns
    // would compare against empty values.
    QVERIFY2(right.contains(QStringLiteral("'PX 4'")) && right.contains(QStringLiteral("'Thanh lý'")), qPrintable(right));
    // A column name cannot be bound as a parameter, so the statement is put together from the data
    // row.
    QVERIFY(DataSetFixture::run(vtts(), "UPDATE TSCD SET " + column + " = " + wrong + " WHERE id = 1"));
    // Proves the spoiling changed something, since a wrong value equal to the right one would let
    // the test pass without a repair.
    QVERIFY(value(card).toString() != right);
    QVERIFY(Kiemtradulieutaisan(vtts(), app().DulieuHTTK).ok);
    QCOMPARE(value(card).toString(), right);
}

// The sizes 101 and 201 end exactly on a card that must be named, so an error of one in the
// counting shows at the end of the list.
void TestAssetCheck::noticeNamesTheAssetChecked_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<bool>("gaps");   // card 1 and every third card without history
    QTest::addColumn<QStringList>("hundreds");
    QTest::newRow("201, each with history") << 201 << false << QStringList{"1", "101", "201"};
    QTest::newRow("101, some without history") << 101 << true << QStringList{"1", "101"};
    QTest::newRow("201, some without history") << 201 << true << QStringList{"1", "101", "201"};
}

// The notice counts every card in id order, with or without history, as
// the check reaches it: at the 1st, 101st and 201st the notice is closed,
// the main window drawn again and the notice shown again naming that card.
void TestAssetCheck::noticeNamesTheAssetChecked()
{
    QFETCH(int, cards);
    QFETCH(bool, gaps);
    QFETCH(QStringList, hundreds);
    // Starts at 2 because init() made card 1. The ids then run without a gap up to the wanted
    // number, so a card's position equals its id.
    QVERIFY(DataSetFixture::run(vtts(), "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                        "INSERT INTO TSCD (id, sohieuts, tents) SELECT i, 'TS' || i, 'Tài sản' FROM n",
                                {cards}));
    // One increase of 1 for each added card keeps them all free of faults, so the command ends
    // with its plain message.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, ngayctchuan, LoaichitietNGHM, soluongtang) "
                                        "SELECT id, '20260105', 'Ghi tăng TS', 1 FROM TSCD WHERE id > 1"));
    // Card 201 is 3 times 67 and so loses its history, yet it must still be counted and named;
    // card 101 keeps its history.
    if (gaps)
        QVERIFY(DataSetFixture::run(vtts(), "DELETE FROM chitietNGHM WHERE IDTSCD = 1 OR IDTSCD % 3 = 0"));
    QList<int> positions;
    int counted = 0;
    // The direct call checks the counting on its own, before the command turns positions into
    // notices.
    QVERIFY(Kiemtradulieutaisan(vtts(), app().DulieuHTTK, [&](int position, int count) {
                positions << position;
                counted = count;
            }).ok);
    // As many calls as cards, the first at 1 and the last at the total: cards without history were
    // not passed over.
    QCOMPARE(positions.size(), cards);
    QCOMPARE(positions.first(), 1);
    QCOMPARE(positions.last(), cards);
    QCOMPARE(counted, cards);

    MessageRecorder messages;
    MainWindowDrawings main(messages);
    QVERIFY(main.isValid());
    mnuktraTS_Click();
    QCOMPARE(messages.texts.last(), QStringLiteral("Đã kiểm tra xong dữ liệu tài sản !"));
    const QString checking = QStringLiteral("Đang kiểm tra sửa lỗi dữ liệu tài sản...");
    // Between the notice closed and shown again, the main window drawn.
    QStringList expected{checking};
    // Each named card adds two entries, the drawing and the notice. For 201 cards this makes 1 + 3
    // * 2 = 7 entries, in this order.
    for (const QString &n : hundreds)
        expected << MainWindowDrawings::kDrawn << checking + QStringLiteral("\r\n\r\nTài sản ") + n + QStringLiteral("...");
    QCOMPARE(main.noticesAndDrawings(), expected);
}

// The tests open widgets, so they need the QApplication that this macro creates in a build with
// the widgets module.
QTEST_MAIN(TestAssetCheck)
#include "tst_assetcheck.moc"
