/*
 * Exercises the saving and deleting of an asset card against a data set built anew for each data
 * row. The save tests start from the texts of newCard(), have Chuanbithetscd turn them into stored
 * numbers, pass the map to Ghithetscd and read the tables back with SQL; Kiemtrathetscd is tested
 * on the raw texts alone. Detail lines travel from working tables in app().DulieuHT to their
 * counterparts in app().DulieuVTTS. Quantities, amounts and rates are stored as integers in
 * thousandths, so 3.000.000 becomes 3000000000. Failures are provoked with SQLite triggers, and
 * snapshots from before and after must then match.
 */
#include "AssetRows.h"
#include "DataSetFixture.h"

#include "assets/CardSave.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <QtTest>

// Saving an asset card: the five checks, the numbers from the texts, the
// write with its detail lines, opening line, recompute and stamp, all or
// nothing.
class TestCardSave : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around each data row, so rows do not see one another's
    // cards. The _data slots run before init(), when no fixture exists yet, so they have to stick
    // to literals.
    void init();
    void cleanup();
    void checks_data();
    void checks();
    void numbersFromTexts_data();
    void numbersFromTexts();
    void newCardGetsOpeningLineRecomputeAndStamp();
    void newCardKeepsItsCost_data();
    void newCardKeepsItsCost();
    void editReplacesOnlyTheDetailInUse();
    void deleteIsAllOrNothing_data();
    void deleteIsAllOrNothing();
    void failedStepChangesNothing_data();
    void failedStepChangesNothing();
    void takenNumber_data();
    void takenNumber();

private:
    static QVariantMap newCard();
    // Card 3 with an opening line and a repair.
    static bool addSavedCard();
    static qint64 stamp();
    // Owned from init() to cleanup(). The tests themselves reach the databases through app().
    DataSetFixture *m_data = nullptr;
};

void TestCardSave::init()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    // The working tables must start empty: a line left in chitietNGHMtemp would take the place of
    // a new card's opening line, and one in ChuyengiaoTSCDtemp would be saved as a transfer.
    QVERIFY(DataSetFixture::run(app().DulieuHT, QStringLiteral("DELETE FROM chitietNGHMtemp")));
    QVERIFY(DataSetFixture::run(app().DulieuHT, QStringLiteral("DELETE FROM ChuyengiaoTSCDtemp")));
}

void TestCardSave::cleanup()
{
    delete m_data;
    m_data = nullptr;
}

// A valid new card that tests vary by replacing single keys. Texts use dots for thousands and a
// comma for decimals, and dates are day first. Two units for 3.000.000 give a unit price of
// 1.500.000. The map holds no key of its own; that is a separate argument of Ghithetscd.
QVariantMap TestCardSave::newCard()
{
    return {{"maloaits", "211"},          {"tenloaits", "Máy móc thiết bị"}, {"tents", "Máy phát điện"},
            {"donvitinh", "Cái"},         {"strsoluong", "2"},                {"strnguyengia", "3.000.000"},
            {"strtylehaomon", "10"},      {"strsotienhaomondauso", ""},       {"strgiatriconlai", "3.000.000"},
            {"sohieuts", "211-0001"},     {"sots", 1},                        {"sohieucttang", "PC 5"},
            {"ngaycttang", "05/03/2026"}, {"tenphongban", "Văn phòng"},       {"bophan", QString()}};
}

// Stops at the first insert that fails and returns false, so callers wrap it in QVERIFY. It adds
// no transfer; tests that need one call addTransfer() with the same key 3.
bool TestCardSave::addSavedCard()
{
    AssetCard c;
    c.id = 3;
    c.tents = "Cũ";
    return addAsset(c) && addHistory(3, "20200101", 1, 1000000, 1000000, 1, 1000000, "Ghi tăng TS")
           && addRepair(3, "20210101", "Bảo dưỡng");
}

// Reads the change counter of the data file. Tests compare it with a value read just before the
// call, so the starting count does not matter: one save or delete adds exactly 1, however many
// tables it touches.
qint64 TestCardSave::stamp()
{
    return app().DulieuVTTS.scalar(QStringLiteral("SELECT solanupdate FROM khoa")).toLongLong();
}

void TestCardSave::checks_data()
{
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("message");
    // The messages come joined in this fixed order, each starting with a line break. The rate
    // message alone has no closing semicolon, so the text has to match to the character.
    const QString all = "\r\n - Phải dùng F5 để nhập đủ tên loại TS và mã loại TS;\r\n - Phải nhập tên TS;"
                        "\r\n - Phải nhập tỷ lệ hao mòn là một số từ 1 đến 100\r\n - Phải nhập nguyên giá của tài sản;"
                        "\r\n - Phải nhập đơn vị tính tài sản;";
    const QString rate = "\r\n - Phải nhập tỷ lệ hao mòn là một số từ 1 đến 100";
    QTest::newRow("valid") << QVariantMap{} << true << "";
    QTest::newRow("all five") << QVariantMap{{"tenloaits", ""}, {"tents", ""}, {"strtylehaomon", "150"},
                                             {"strnguyengia", ""}, {"donvitinh", ""}}
                              << true << all;
    // The cost is required only while adding; the same empty text passes when an existing card is
    // edited.
    QTest::newRow("cost may be empty when editing") << QVariantMap{{"strnguyengia", ""}} << false << "";
    QTest::newRow("rate 150") << QVariantMap{{"strtylehaomon", "150"}} << true << rate;
    // The 150 refused in the row above passes here, so the limit on the rate depends on the type
    // code.
    QTest::newRow("rate 150 on a tool") << QVariantMap{{"strtylehaomon", "150"}, {"maloaits", "711"}} << true << "";
    // Only the part before the decimal comma is held against the range 1 to 100: 12,5 counts as 12
    // and passes, while 0,5 counts as 0 and is refused. An empty rate is not checked at all.
    QTest::newRow("rate 12,5 reads 12") << QVariantMap{{"strtylehaomon", "12,5"}} << true << "";
    QTest::newRow("rate 0,5 reads 0") << QVariantMap{{"strtylehaomon", "0,5"}} << true << rate;
    QTest::newRow("empty rate") << QVariantMap{{"strtylehaomon", ""}} << true << "";
    QTest::newRow("blank name is a name") << QVariantMap{{"tents", " "}} << true << "";
}

void TestCardSave::checks()
{
    QFETCH(QVariantMap, changes);
    QFETCH(bool, adding);
    QFETCH(QString, message);
    QVariantMap card = newCard();
    // Inserting a map overwrites the keys both maps have, so each row lists only what differs from
    // the valid card.
    card.insert(changes);
    QCOMPARE(Kiemtrathetscd(card, adding), message);
}

void TestCardSave::numbersFromTexts_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("quantityAfter");
    QTest::addColumn<qint64>("soluong");
    QTest::addColumn<QString>("price");
    // A new card needs a positive quantity, so an empty or negative one becomes 1 and the unit
    // price equals the whole cost.
    QTest::newRow("empty quantity") << true << "" << "1" << qint64(1000) << "3.000.000";
    QTest::newRow("negative quantity") << true << "-2" << "1" << qint64(1000) << "3.000.000";
    // 2,5 is stored as 2500, and 3.000.000 / 2,5 gives the price 1.200.000.
    QTest::newRow("two and a half") << true << "2,5" << "2,5" << qint64(2500) << "1.200.000";
    // An edited card may keep the quantity 0. There is then nothing to divide the cost by, and the
    // price text is empty.
    QTest::newRow("edited keeps 0") << false << "0" << "0" << qint64(0) << "";
}

void TestCardSave::numbersFromTexts()
{
    QFETCH(bool, adding);
    QFETCH(QString, quantity);
    QFETCH(QString, quantityAfter);
    QFETCH(qint64, soluong);
    QFETCH(QString, price);
    QVariantMap card = newCard();
    card["strsoluong"] = quantity;
    // The map is changed in place: the quantity text is corrected and the numbers are added beside
    // the texts. Cost and rate do not depend on the quantity, so their expected values are the
    // same in all rows, with the rate 10 becoming 10000.
    Chuanbithetscd(card, adding);
    QCOMPARE(card.value("strsoluong").toString(), quantityAfter);
    QCOMPARE(card.value("soluong").toLongLong(), soluong);
    QCOMPARE(card.value("nguyengia").toLongLong(), qint64(3000000000));
    QCOMPARE(card.value("tylehaomon").toLongLong(), qint64(10000));
    QCOMPARE(card.value("strdongia").toString(), price);
}

void TestCardSave::newCardGetsOpeningLineRecomputeAndStamp()
{
    // Another card exists with a higher key than a new one would get elsewhere.
    AssetCard other;
    other.id = 7;
    other.tents = "Khác";
    QVERIFY(addAsset(other));
    // With card 7 gone the table is empty, yet its key must not be given out again: the new card
    // gets 8, neither 1 nor 7.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("DELETE FROM TSCD WHERE id = 7")));
    const qint64 before = stamp();
    QVariantMap card = newCard();
    Chuanbithetscd(card, true);
    // The key 0 asks for a new card, and the result carries the key it was given. The last two
    // arguments name the detail table to write and the working table its lines come from.
    const CardWrite w = Ghithetscd(app().DulieuVTTS, app().DulieuHT.path(), card, 0, "chitietNGHM", "chitietNGHMtemp");
    QVERIFY2(w.ok, qPrintable(w.error));
    QCOMPARE(w.id, qint64(8));
    QCOMPARE(stamp(), before + 1);
    QSqlQuery line = app().DulieuVTTS.query(
        QStringLiteral("SELECT LoaichitietNGHM, sohieuct, ngayctchuan, soluongtang, dongiatang, nguyengiatang, "
                       "giatriconlai FROM chitietNGHM WHERE IDTSCD = ?"),
        {w.id});
    // The opening line is derived from the card: the document number from sohieucttang, the date
    // 05/03/2026 turned into the sortable 20260305, and the quantity 2 as 2000.
    QVERIFY(line.next());
    QCOMPARE(line.value(0).toString(), QStringLiteral("Ghi tăng TS"));
    QCOMPARE(line.value(1).toString(), QStringLiteral("PC 5"));
    QCOMPARE(line.value(2).toString(), QStringLiteral("20260305"));
    QCOMPARE(line.value(3).toLongLong(), qint64(2000));
    QCOMPARE(line.value(4).toLongLong(), qint64(1500000000));
    QCOMPARE(line.value(5).toLongLong(), qint64(3000000000));   // by the recompute
    QVERIFY(!line.next());
    QSqlQuery saved = app().DulieuVTTS.query(
        QStringLiteral("SELECT tents, Strdongia, Nguyengia, bophan, typeof(bophan) FROM TSCD WHERE id = ?"), {w.id});
    QVERIFY(saved.next());
    QCOMPARE(saved.value(0).toString(), QStringLiteral("Máy phát điện"));
    QCOMPARE(saved.value(1).toString(), QStringLiteral("1.500.000"));
    QCOMPARE(saved.value(2).toLongLong(), qint64(3000000000));
    // The card's bophan was a null QString. It must arrive as text and not as SQL NULL.
    QCOMPARE(saved.value(4).toString(), QStringLiteral("text"));

    // A typed history line takes the opening line's place.
    QVERIFY(DataSetFixture::run(app().DulieuHT,
                                QStringLiteral("INSERT INTO chitietNGHMtemp (IDTSCD, sohieuct, ngayctchuan, "
                                               "soluongtang, nguyengiatang) VALUES (0, 'typed', '20260101', 1000, "
                                               "5000000)")));
    // The typed line was stored with key 0, as the card had none yet, and must end up under the
    // key of the saved card. Since group_concat joins the numbers of all its lines, an opening
    // line written as well would show up as PC 5 beside typed.
    const CardWrite second =
        Ghithetscd(app().DulieuVTTS, app().DulieuHT.path(), card, 0, "chitietNGHM", "chitietNGHMtemp");
    QVERIFY2(second.ok, qPrintable(second.error));
    QCOMPARE(app().DulieuVTTS.scalar("SELECT group_concat(sohieuct) FROM chitietNGHM WHERE IDTSCD = ?",
                                     {second.id}).toString(),
             QStringLiteral("typed"));
}

void TestCardSave::newCardKeepsItsCost_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<qint64>("typed");   // the cost, stored thousandths
    QTest::addColumn<qint64>("price");   // stored thousandths, rounded
    // 1.000.000 / 3.000 = 333,333...; 100.000.000 / 3 = 33.333.333,333...
    QTest::newRow("1.000.000 for 3.000") << "3.000" << "1.000.000" << qint64(1000000000) << qint64(333333);
    QTest::newRow("100.000.000 for 3") << "3" << "100.000.000" << qint64(100000000000) << qint64(33333333333);
}

// A new card's cost stays as typed when its unit price does not divide it.
void TestCardSave::newCardKeepsItsCost()
{
    QFETCH(QString, quantity);
    QFETCH(QString, cost);
    QFETCH(qint64, typed);
    QFETCH(qint64, price);
    QVariantMap card = newCard();
    card["strsoluong"] = quantity;
    card["strnguyengia"] = cost;
    card["strgiatriconlai"] = cost;
    Chuanbithetscd(card, true);
    const CardWrite w = Ghithetscd(app().DulieuVTTS, app().DulieuHT.path(), card, 0, "chitietNGHM", "chitietNGHMtemp");
    QVERIFY2(w.ok, qPrintable(w.error));
    QSqlQuery q = app().DulieuVTTS.query(
        QStringLiteral("SELECT c.Nguyengia, c.Strnguyengia, c.dongia, c.giatriconlai, h.nguyengiatang, h.Nguyengiacuoinam "
                       "FROM TSCD c JOIN chitietNGHM h ON h.IDTSCD = c.id WHERE c.id = ?"),
        {w.id});
    QVERIFY(q.next());
    // Working back from the rounded price would change the cost: 333,333 x 3.000 is 999.999, and
    // 33.333.333,333 x 3 is 99.999.999,999. The recompute must therefore leave the typed cost
    // alone on the card, in the history line and in both residual figures.
    QCOMPARE(q.value(0).toLongLong(), typed);
    QCOMPARE(q.value(1).toString(), cost);
    QCOMPARE(q.value(2).toLongLong(), price);
    QCOMPARE(q.value(3).toLongLong(), typed);
    QCOMPARE(q.value(4).toLongLong(), typed);
    QCOMPARE(q.value(5).toLongLong(), typed);
}

void TestCardSave::editReplacesOnlyTheDetailInUse()
{
    QVERIFY(addSavedCard());
    QVERIFY(addTransfer(3, "20220101", "A", "B"));
    QVariantMap card = newCard();
    card["tents"] = "Mới";
    Chuanbithetscd(card, false);
    // The working table is empty, so this save must leave card 3 without transfers. Its repair and
    // history line belong to tables the call does not name and have to survive.
    const CardWrite w = Ghithetscd(app().DulieuVTTS, app().DulieuHT.path(), card, 3, "ChuyengiaoTSCD",
                                   "ChuyengiaoTSCDtemp");
    QVERIFY2(w.ok, qPrintable(w.error));
    Database &v = app().DulieuVTTS;
    QCOMPARE(v.scalar("SELECT tents FROM TSCD WHERE id = 3").toString(), QStringLiteral("Mới"));
    QCOMPARE(v.scalar("SELECT count(*) FROM ChuyengiaoTSCD WHERE IDTSCD = 3").toInt(), 0);
    QCOMPARE(v.scalar("SELECT count(*) FROM SuachuaTSCD WHERE IDTSCD = 3").toInt(), 1);
    QCOMPARE(v.scalar("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = 3").toInt(), 1);
    // Still one card: the key 3 made the save update the row instead of adding another.
    QCOMPARE(v.scalar("SELECT count(*) FROM TSCD").toInt(), 1);
}

void TestCardSave::deleteIsAllOrNothing_data()
{
    // The value is the middle of a CREATE TRIGGER statement that the test completes, so it has to
    // give the timing, the event and the table.
    QTest::addColumn<QString>("trigger");   // the step the file refuses
    QTest::newRow("card") << "BEFORE DELETE ON TSCD";
    QTest::newRow("history") << "BEFORE DELETE ON chitietNGHM";
    QTest::newRow("stamp") << "BEFORE UPDATE ON khoa";
}

// A card goes with its repairs, transfers and history, and the file counts
// the change; when any step is refused nothing is deleted.
void TestCardSave::deleteIsAllOrNothing()
{
    QFETCH(QString, trigger);
    Database &v = app().DulieuVTTS;
    QVERIFY(addSavedCard());
    QVERIFY(addTransfer(3, "20220101", "Phòng A", "Phòng B"));
    // A second card with its own history and repair shows that the deletes are limited to the
    // requested key.
    AssetCard other;
    other.id = 4;
    other.tents = "Khác";
    QVERIFY(addAsset(other) && addHistory(4, "20200101", 1, 1000000, 1000000, 1, 1000000, "Ghi tăng TS")
            && addRepair(4, "20210101", "Sơn"));
    // RAISE(ABORT) undoes only the refused statement; what earlier statements of the same
    // transaction did stays until a rollback. Equal snapshots after a late step is refused, such
    // as the stamp, thus show that XoaTSCD takes back everything.
    QVERIFY(DataSetFixture::run(v, "CREATE TRIGGER refuse " + trigger + " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList before = DataSetFixture::snapshot({&v});
    QString error;
    QVERIFY(!XoaTSCD(v, 3, &error));
    QVERIFY2(error.contains("refused"), qPrintable(error));
    QCOMPARE(DataSetFixture::snapshot({&v}), before);
    // The same call now has to succeed, which shows that the trigger alone caused the refusal and
    // that the failed attempt left nothing behind to block a second one.
    QVERIFY(DataSetFixture::run(v, QStringLiteral("DROP TRIGGER refuse")));
    const qint64 counted = stamp();
    QVERIFY2(XoaTSCD(v, 3, &error), qPrintable(error));
    for (const char *table : {"TSCD", "SuachuaTSCD", "ChuyengiaoTSCD", "chitietNGHM"}) {
        const QString key = QLatin1String(table) == QLatin1String("TSCD") ? QStringLiteral("id") : QStringLiteral("IDTSCD");
        QCOMPARE(v.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 3").arg(QLatin1String(table), key)).toInt(), 0);
        // Card 4 keeps its single row in each table except the transfers, where it never had one.
        QCOMPARE(v.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 4").arg(QLatin1String(table), key)).toInt(),
                 QLatin1String(table) == QLatin1String("ChuyengiaoTSCD") ? 0 : 1);
    }
    QCOMPARE(stamp(), counted + 1);
}

void TestCardSave::failedStepChangesNothing_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("trigger");
    QTest::newRow("card") << true << "BEFORE INSERT ON TSCD";
    QTest::newRow("opening line") << true << "BEFORE INSERT ON chitietNGHM";
    // The recompute updates a history line that is already inserted, so at this point the new card
    // and its opening line both have to be undone.
    QTest::newRow("recompute") << true << "BEFORE UPDATE ON chitietNGHM";
    QTest::newRow("edited card") << false << "BEFORE UPDATE ON TSCD";
    QTest::newRow("old lines") << false << "BEFORE DELETE ON chitietNGHM";
    QTest::newRow("new lines") << false << "BEFORE INSERT ON chitietNGHM";
    QTest::newRow("stamp") << true << "BEFORE UPDATE ON khoa";
    QTest::newRow("edited card's stamp") << false << "BEFORE UPDATE ON khoa";
}

void TestCardSave::failedStepChangesNothing()
{
    QFETCH(bool, adding);
    QFETCH(QString, trigger);
    QVERIFY(addSavedCard());
    // An edit needs a working line to copy. Without one nothing would be inserted after the old
    // lines are deleted, and the trigger of the "new lines" row would never fire. A new card
    // starts with the table empty instead, so that it gets its opening line.
    QVERIFY(DataSetFixture::run(app().DulieuHT,
                                QStringLiteral("INSERT INTO chitietNGHMtemp (IDTSCD, LoaichitietNGHM, ngayctchuan) "
                                               "VALUES (3, 'tang', '20200101')")));
    if (adding)
        QVERIFY(DataSetFixture::run(app().DulieuHT, QStringLiteral("DELETE FROM chitietNGHMtemp")));
    QVERIFY(DataSetFixture::run(app().DulieuVTTS,
                                "CREATE TRIGGER refuse " + trigger + " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Taken after all the set-up, the trigger included, so that only the save can cause a
    // difference.
    const QStringList before = DataSetFixture::snapshot({&app().DulieuVTTS});
    QVariantMap card = newCard();
    Chuanbithetscd(card, adding);
    const CardWrite w = Ghithetscd(app().DulieuVTTS, app().DulieuHT.path(), card, adding ? 0 : 3, "chitietNGHM",
                                   "chitietNGHMtemp");
    QVERIFY(!w.ok);
    // A failed save reports key 0, even when an existing card was being edited.
    QCOMPARE(w.id, qint64(0));
    QVERIFY2(w.error.contains("refused"), qPrintable(w.error));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuVTTS}), before);
}

void TestCardSave::takenNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<qint64>("sots");
    QTest::addColumn<bool>("olderName");   // a card of the type kept under an older name holds the number
    QTest::addColumn<QString>("stored");
    QTest::addColumn<qint64>("storedSots");
    QTest::addColumn<QString>("warning");
    QTest::newRow("free") << "211-0003" << qint64(3) << false << "211-0003" << qint64(3) << "";
    // The next number continues from the highest SoTS of the type and not from the number texts.
    // The test sets SoTS to 9 on the card numbered A-1, so 9 + 1 gives 211-0010, although the only
    // 211 number in use is 211-0001.
    QTest::newRow("taken: the next of the type")
        << "211-0001" << qint64(1) << false << "211-0010" << qint64(10)
        << "Số hiệu tài sản 211-0001 đã được dùng cho tài sản khác, tài sản này được ghi với số hiệu 211-0010.";
    // A number that does not follow the pattern of the type is kept as typed, along with its SoTS,
    // even though another card has it. The warning is the only sign of the duplicate.
    QTest::newRow("taken, typed: kept") << "A-1" << qint64(1) << false << "A-1" << qint64(1)
                                        << "Số hiệu tài sản A-1 đã có ở tài sản khác.";
    // Card 7 holds 211-0010 under another type name and so does not raise the count: the next
    // number is again 10, the very one that is taken. Renumbering would change nothing, so the
    // number is kept and the duplicate reported.
    QTest::newRow("taken, the next of the type is this one: kept")
        << "211-0010" << qint64(10) << true << "211-0010" << qint64(10) << "Số hiệu tài sản 211-0010 đã có ở tài sản khác.";
    QTest::newRow("no number") << "" << qint64(0) << false << "" << qint64(0) << "";
}

void TestCardSave::takenNumber()
{
    QFETCH(QString, number);
    QFETCH(qint64, sots);
    QFETCH(bool, olderName);
    QFETCH(QString, stored);
    QFETCH(qint64, storedSots);
    QFETCH(QString, warning);
    // Another machine saved cards of the type meanwhile.
    AssetCard other;
    other.id = 5;
    other.sohieuts = "211-0001";
    QVERIFY(addAsset(other));
    // The same struct is reused, so the second card differs from the first only in key and number
    // and shares its type.
    other.id = 6;
    other.sohieuts = "A-1";
    QVERIFY(addAsset(other));
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, "UPDATE TSCD SET SoTS = 9 WHERE id = 6"));
    if (olderName) {
        other.id = 7;
        other.sohieuts = "211-0010";
        other.tenloaits = "Máy móc";
        QVERIFY(addAsset(other));
    }
    QVariantMap card = newCard();
    card["sohieuts"] = number;
    card["sots"] = sots;
    Chuanbithetscd(card, true);
    const CardWrite w = Ghithetscd(app().DulieuVTTS, app().DulieuHT.path(), card, 0, "chitietNGHM", "chitietNGHMtemp");
    QVERIFY2(w.ok, qPrintable(w.error));
    QCOMPARE(app().DulieuVTTS.scalar("SELECT SohieuTS FROM TSCD WHERE id = ?", {w.id}).toString(), stored);
    QCOMPARE(app().DulieuVTTS.scalar("SELECT SoTS FROM TSCD WHERE id = ?", {w.id}).toLongLong(), storedSots);
    // The result must name the number really stored, since it can differ from the one the caller
    // passed in.
    QCOMPARE(w.sohieuts, stored);
    QCOMPARE(w.warning, warning);
}

// The generated moc file has to be included after this, because the class with Q_OBJECT is defined
// in a .cpp file and not in a header.
QTEST_MAIN(TestCardSave)
#include "tst_cardsave.moc"
