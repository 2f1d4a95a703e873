/*
 * Saves vouchers that buy or sell fixed assets in a fixture data set, then queries the databases
 * to see what the save wrote. A test builds a VoucherLine in memory, writeWorkLine puts it in
 * chitietcttemp of DulieuHT and Ghichungtu saves from there, so the work line has to be written
 * before the save is called. Results are read from TSCD in DulieuVTTS and from chitietct in
 * DulieuTCCD. The databases behind app(), the vouchers() state and the recorded messages are
 * shared by the steps of a test; init and cleanup set them up and drop them around each data row.
 */
#include "DataSetFixture.h"
#include "VoucherSaves.h"

#include "assets/Depreciation.h"
#include "common/NumberText.h"
#include "session/AppState.h"
#include "platform/db/Recordset.h"
#include "vouchers/AmountCells.h"
#include "vouchers/GridLookup.h"
#include "vouchers/PickFill.h"
#include "vouchers/VoucherEdit.h"
#include "vouchers/VoucherState.h"
#include "vouchers/WorkLines.h"
#include "vouchers/save/VoucherSave.h"

#include <QtTest>

// A payment that buys an asset of a category: whether the category was
// picked with F5 or its code typed, the save makes one card of that
// category, and saving again or editing the amount makes no other.
class TestNewAssetSave : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneCardOfTheCategory_data();
    void oneCardOfTheCategory();
    void unknownCodeIsSentToTheCategoryList();
    void unitsSoldByPicksToNone_data();
    void unitsSoldByPicksToNone();

private:
    static VoucherLine purchase(const QString &code, const QString &name);
    static SaveRequest request();
    // An empty amount saves the line as it was stored; other text replaces its SotienVND before
    // the save.
    static SaveResult saveAgain(qint64 id, const QString &amount = {});
    DataSetFixture *m_set = nullptr;
    MessageRecorder *m_messages = nullptr;
};

namespace {
// A NULL value reads as 0 here, so a comparison with 0 does not tell an empty column from a stored
// zero.
qint64 num(Database &db, const QString &sql, const QVariantList &p = {})
{
    return db.scalar(sql, p).toLongLong();
}
} // namespace

void TestNewAssetSave::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    // The rate is stored twice, as text with a decimal comma and as a whole number of thousandths:
    // '12,5' beside 12500. The code 1-01 has a hyphen of its own, which the card number made from
    // it must keep.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, "
                                                  "tylehaomon, donvitinh, lachitiet) VALUES ('404', 'Máy vi tính', "
                                                  "'20', 20000, 'cái', 'CT'), ('1-01', 'Máy photocopy', '12,5', "
                                                  "12500, 'chiếc', 'CT')"));
    // 2111 is the asset account that purchase() debits and the sales credit.
    QVERIFY(startVoucherSaves({"2111"}));
    m_messages = new MessageRecorder;
}

void TestNewAssetSave::cleanup()
{
    delete m_messages;
    delete m_set;
    // This state is global and outlives the fixture, so it is put back to its defaults before the
    // next data row runs.
    vouchers() = VoucherState();
}

// A payment of 15.000.000 for one asset, debit 2111, credit 1111.
VoucherLine TestNewAssetSave::purchase(const QString &code, const QString &name)
{
    VoucherLine l;
    l.cell(LineColumn::TKno) = QStringLiteral("2111");
    l.cell(LineColumn::TKco) = QStringLiteral("1111");
    l.cell(LineColumn::SotienVND) = QStringLiteral("15.000.000");
    l.cell(LineColumn::Diengiai) = QStringLiteral("Mua tài sản");
    l.cell(LineColumn::Loaitien) = QStringLiteral("Đồng Việt Nam");
    l.cell(LineColumn::KPno) = l.cell(LineColumn::KPco) = QStringLiteral("Kinh phí CĐ");
    l.cell(LineColumn::LoaibuttoanTS) = QStringLiteral("Ghi tăng TS");
    // The category's code goes in here; after a save the stored line holds the number of the new
    // card in its place.
    l.cell(LineColumn::MasoVTTS) = code;
    l.cell(LineColumn::TenVTTS) = name;
    l.cell(LineColumn::Soluong) = QStringLiteral("1");
    return l;
}

SaveRequest TestNewAssetSave::request()
{
    SaveRequest r;
    // "nap" saves a new voucher; saveAgain turns the same request into "sua" and adds the id of
    // the saved one. The header is otherwise equal, so an edit differs only in its lines.
    r.mode = QStringLiteral("nap");
    r.header.loaict = QStringLiteral("Phiếu chi");
    r.header.sohieuct = QStringLiteral("PC 1");
    r.header.ngayct = QStringLiteral("05/03/2026");
    r.header.Ngaynhap = QStringLiteral("05/03/2026");
    r.soct = QStringLiteral("1");
    return r;
}

// The voucher edited as the window does: its lines into the work table,
// the amount retyped when one is given, and saved.
SaveResult TestNewAssetSave::saveAgain(qint64 id, const QString &amount)
{
    AppState &s = app();
    SaveRequest r = request();
    r.mode = QStringLiteral("sua");
    r.header.id = id;
    SaveResult failed;
    // Set before the first step so that each early return reports a failure, with the message of
    // the step that stopped.
    failed.outcome = SaveResult::Outcome::Failed;
    QVector<VoucherLine> lines;
    // The order matters: the stored lines must be in the work table before they are read back, and
    // the same copy fills r.editBase, which the save receives with the request. A voucher of these
    // tests has one line, so another count is a failure too.
    if (!copyLinesForEdit(s.DulieuTCCD, s.DulieuHT, id, false, &failed.message, &r.editBase)
        || !readWorkLines(s.DulieuHT, &lines, &failed.message) || lines.size() != 1)
        return failed;
    if (!amount.isEmpty()) {
        // Only the amount changes; the line read back keeps its other cells, among them the card
        // number that the first save put in MasoVTTS.
        lines[0].cell(LineColumn::SotienVND) = amount;
        if (!writeWorkLine(s.DulieuHT, lines[0], &failed.message))
            return failed;
    }
    ChannelSaveDialog dialog;
    return Ghichungtu(r, dialog);
}

void TestNewAssetSave::oneCardOfTheCategory_data()
{
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("category");
    QTest::addColumn<qint64>("rate");
    QTest::addColumn<qint64>("yearAmount");
    // yearAmount is in thousandths, like the rate: 15.000.000 x 20% = 3.000.000, stored as
    // 3000000000, and 15.000.000 x 12,5% = 1.875.000, stored as 1875000000.
    QTest::newRow("F5 404") << true << "404" << "Máy vi tính" << qint64(20000) << qint64(3000000000);
    QTest::newRow("F5 1-01") << true << "1-01" << "Máy photocopy" << qint64(12500) << qint64(1875000000);
    QTest::newRow("typed 404") << false << "404" << "Máy vi tính" << qint64(20000) << qint64(3000000000);
    QTest::newRow("typed 1-01") << false << "1-01" << "Máy photocopy" << qint64(12500) << qint64(1875000000);
}

void TestNewAssetSave::oneCardOfTheCategory()
{
    QFETCH(bool, picked);
    QFETCH(QString, code);
    QFETCH(QString, category);
    QFETCH(qint64, rate);
    QFETCH(qint64, yearAmount);
    AppState &s = app();
    // A typed line gets a name that is no category, so the code alone can lead the save to the
    // right one.
    VoucherLine l = purchase(code, picked ? category : QStringLiteral("Máy mua mới"));
    if (picked) {   // what F5 adds to the cells the category list wrote
        // The rate goes back from thousandths to the text form of the category list: 12500 /
        // 1000.0 = 12.5.
        takeAssetType(l, category, Dinhdangso(rate / 1000.0, 103));
        QCOMPARE(l.IDloaitien, qint64(6666));
    }
    QVERIFY(writeWorkLine(s.DulieuHT, l));
    // The mark set by the pick has to reach the work table, as the save reads the line from there
    // and not from l. A typed line carries no mark.
    QCOMPARE(num(s.DulieuHT, "SELECT IDloaitien FROM chitietcttemp"), picked ? 6666 : 0);

    ChannelSaveDialog dialog;
    const SaveResult first = Ghichungtu(request(), dialog);
    QVERIFY2(first.outcome == SaveResult::Outcome::Saved, qPrintable(m_messages->texts.join('\n')));
    Database &tc = s.DulieuTCCD, &vtts = s.DulieuVTTS;
    // No order is given because one row is expected; the second card.next() further down fails the
    // test if the save made another.
    QSqlQuery card = vtts.query("SELECT id, SohieuTS, MaloaiTS, TenloaiTS, Tylehaomon, Strnguyengia, IDCTtang FROM TSCD");
    QVERIFY(card.next());
    const qint64 id = card.value(0).toLongLong();
    // The number is the category code plus a four-digit counter, so 1-01 gives 1-01-0001.
    QCOMPARE(card.value(1).toString(), code + QStringLiteral("-0001"));
    QCOMPARE(card.value(2).toString(), code);
    QCOMPARE(card.value(3).toString(), category);
    QCOMPARE(card.value(4).toLongLong(), rate);
    QCOMPARE(card.value(5).toString(), QStringLiteral("15.000.000"));
    // Voucher line and card are tied by a shared key: IDTSCD of the line equals IDCTtang of the
    // card, not the card's id.
    QCOMPARE(num(tc, "SELECT IDTSCD FROM chitietct"), card.value(6).toLongLong());
    QVERIFY(!card.next());
    QCOMPARE(tc.scalar("SELECT MasoVTTS FROM chitietct").toString(), code + QStringLiteral("-0001"));
    QCOMPARE(num(tc, "SELECT IDloaitien FROM chitietct"), 0);   // the save acted on the mark

    // Builds the depreciation table from the saved card, which shows that cost and rate were
    // stored as numbers fit for calculation and not just as matching text.
    const DepreciationBuild built = Taobanghaomon(vtts, s.DulieuHT, s.Niendo);
    QVERIFY2(built.ok, qPrintable(built.error));
    QCOMPARE(num(s.DulieuHT, "SELECT sohaomonnam FROM haomontscdtemp WHERE idtscd = ?", {id}), yearAmount);

    // Saved again unchanged: nothing added.
    QCOMPARE(int(saveAgain(first.id).outcome), int(SaveResult::Outcome::Saved));
    QCOMPARE(num(vtts, "SELECT count(*) FROM TSCD"), 1);
    QCOMPARE(num(vtts, "SELECT count(*) FROM chitietNGHM"), 1);
    // The number stays at -0001: an edit that dropped the card and made a new one could keep the
    // count at 1, but might move the counter on.
    QCOMPARE(vtts.scalar("SELECT SohieuTS FROM TSCD").toString(), code + QStringLiteral("-0001"));

    // Another amount: the card's cost follows.
    QCOMPARE(int(saveAgain(first.id, QStringLiteral("20.000.000")).outcome), int(SaveResult::Outcome::Saved));
    QCOMPARE(num(vtts, "SELECT count(*) FROM TSCD"), 1);
    QCOMPARE(num(vtts, "SELECT count(*) FROM chitietNGHM"), 1);
    QCOMPARE(vtts.scalar("SELECT Strnguyengia FROM TSCD").toString(), QStringLiteral("20.000.000"));
    // The messages are not cleared during this test, so this covers the first save and both edits.
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
}

// A code that names neither a category nor an asset: the save is refused
// and sends the user to F5 on the name, which lists the categories; the
// category chosen there makes the card.
void TestNewAssetSave::unknownCodeIsSentToTheCategoryList()
{
    AppState &s = app();
    // The code has the form of a category code, but init stored no 1-99.
    VoucherLine l = purchase(QStringLiteral("1-99"), QStringLiteral("Máy photocopy Ricoh"));
    QVERIFY(writeWorkLine(s.DulieuHT, l));
    ChannelSaveDialog dialog;
    m_messages->answers = {QStringLiteral("no")};   // not to choose an asset in use
    QCOMPARE(int(Ghichungtu(request(), dialog).outcome), int(SaveResult::Outcome::Refused));
    // Only the end of the message is compared, so the test does not depend on the text before it.
    QVERIFY2(m_messages->texts.last().endsWith(
                 QStringLiteral("Cần chọn lại loại tài sản cho dòng này (F5 ở cột tên tài sản).")),
             qPrintable(m_messages->texts.last()));
    // A refused save must leave no card behind, or the successful save below would give 1-01-0002.
    QCOMPARE(num(s.DulieuVTTS, "SELECT count(*) FROM TSCD"), 0);

    // On such a line F5 in the name column has to open the category list and ask for a new asset
    // type.
    const GridLookupPlan plan = gridLookup(l, int(LineColumn::TenVTTS));
    QCOMPARE(plan.key, QStringLiteral("BangloaiTS"));
    QVERIFY(plan.newAssetType);
    // Stands for the list writing its name and code into the cells; takeAssetType then adds the
    // mark, as in the picked rows above.
    l.cell(LineColumn::TenVTTS) = QStringLiteral("Máy photocopy");
    l.cell(LineColumn::MasoVTTS) = QStringLiteral("1-01");
    takeAssetType(l, QStringLiteral("Máy photocopy"), QStringLiteral("12,5"));
    QVERIFY(writeWorkLine(s.DulieuHT, l));
    // Drops the messages of the refused save, so that the last check speaks for the second save
    // alone.
    m_messages->texts.clear();
    QCOMPARE(int(Ghichungtu(request(), dialog).outcome), int(SaveResult::Outcome::Saved));
    QCOMPARE(s.DulieuVTTS.scalar("SELECT SohieuTS FROM TSCD").toString(), QStringLiteral("1-01-0001"));
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
}

// An asset bought for a cost, its units sold by decrease-of-quantity lines
// picked from its card, each saved as a voucher: fewer units typed than the
// pick proposes go at units x the card's price, the pick of the last units
// at the cost the card has left. Account 211 of the card and the card end
// at 0 together.
void TestNewAssetSave::unitsSoldByPicksToNone_data()
{
    // sales and amounts run in parallel, one entry per voucher, and the sales of a row add up to
    // its units. The card's price is rounded to a whole đồng before it is multiplied: 10.000.000 /
    // 7 gives 1.428.571, so 2 units go at 2.857.142 and not at 2.857.143.
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QList<int>>("sales");
    QTest::addColumn<QStringList>("amounts");
    // 10.000.000 - 3.333.333 - 3.333.333 = 3.333.334
    QTest::newRow("3 for 10.000.000, 1+1+1") << 3 << "10.000.000" << QList<int>{1, 1, 1}
                                             << QStringList{"3.333.333", "3.333.333", "3.333.334"};
    // 20.000.000 - 6.666.667 - 6.666.667 = 6.666.666
    QTest::newRow("3 for 20.000.000, 1+1+1") << 3 << "20.000.000" << QList<int>{1, 1, 1}
                                             << QStringList{"6.666.667", "6.666.667", "6.666.666"};
    // 10.000.000 - 2.857.142 - 2.857.142 = 4.285.716
    QTest::newRow("7 for 10.000.000, 2+2+3") << 7 << "10.000.000" << QList<int>{2, 2, 3}
                                             << QStringList{"2.857.142", "2.857.142", "4.285.716"};
    // 3 x 1.428.571 = 4.285.713; 10.000.000 - 4.285.713 = 5.714.287
    QTest::newRow("7 for 10.000.000, 3+4") << 7 << "10.000.000" << QList<int>{3, 4}
                                           << QStringList{"4.285.713", "5.714.287"};
}

void TestNewAssetSave::unitsSoldByPicksToNone()
{
    QFETCH(int, units);
    QFETCH(QString, cost);
    QFETCH(QList<int>, sales);
    QFETCH(QStringList, amounts);
    AppState &s = app();
    Database &tc = s.DulieuTCCD, &vtts = s.DulieuVTTS;
    VoucherLine buy = purchase(QStringLiteral("404"), QStringLiteral("Máy vi tính"));
    takeAssetType(buy, QStringLiteral("Máy vi tính"), QStringLiteral("20"));
    // Cost and quantity replace the defaults of purchase(): 15.000.000 for one unit.
    buy.cell(LineColumn::SotienVND) = cost;
    buy.cell(LineColumn::Soluong) = QString::number(units);
    QVERIFY(writeWorkLine(s.DulieuHT, buy));
    ChannelSaveDialog dialog;
    QVERIFY2(Ghichungtu(request(), dialog).outcome == SaveResult::Outcome::Saved, qPrintable(m_messages->texts.join('\n')));
    const qint64 cardId = num(vtts, "SELECT id FROM TSCD");

    QStringList taken;
    int left = units;
    for (int i = 0; i < sales.size(); ++i) {
        // The card is read anew for each sale, because the save before it lowered the quantity and
        // cost that the pick proposes.
        const Recordset card = Recordset::fromQuery(vtts, QStringLiteral("SELECT * FROM TSCD WHERE id = ?"), {cardId});
        const AssetPick pick = AssetPick::fromRecordset(card);
        VoucherLine l;
        l.cell(LineColumn::TKno) = QStringLiteral("1111");
        l.cell(LineColumn::TKco) = QStringLiteral("2111");
        l.cell(LineColumn::Diengiai) = QStringLiteral("Bán tài sản");
        l.cell(LineColumn::Loaitien) = QStringLiteral("Đồng Việt Nam");
        l.cell(LineColumn::KPno) = l.cell(LineColumn::KPco) = QStringLiteral("Kinh phí CĐ");
        l.cell(LineColumn::LoaibuttoanTS) = QStringLiteral("ĐC giảm số lượng");
        fillFromAsset(l, pick, QStringLiteral("ĐC giảm số lượng"));
        QCOMPARE(l.cell(LineColumn::Soluong), QString::number(left));
        // Taking all that is left keeps the pick's own amount, which carries the rounding
        // remainder. With 7 units sold as 3+4, the first round computes 3 x 1.428.571, while the
        // second leaves 5.714.287 as proposed.
        if (sales[i] < left) {   // fewer units typed than the pick proposes
            l.cell(LineColumn::Soluong) = QString::number(sales[i]);
            amountCompute(l, int(LineColumn::Soluong));
        }
        const qint64 link = Khoalienketthe(tc, vtts, pick, 0, 100 + i);
        QVERIFY(link > 0);
        taken << l.cell(LineColumn::SotienVND);
        // The work table must hold this line alone, since the UPDATE below sets the link on every
        // row.
        QVERIFY(DataSetFixture::run(s.DulieuHT, "DELETE FROM chitietcttemp"));
        QVERIFY(writeWorkLine(s.DulieuHT, l));
        QVERIFY(DataSetFixture::run(s.DulieuHT, "UPDATE chitietcttemp SET IDTSCD = ?", {link}));
        SaveRequest r = request();
        r.header.sohieuct = QStringLiteral("PT %1").arg(i + 1);
        r.soct = QString::number(i + 1);
        QVERIFY2(Ghichungtu(r, dialog).outcome == SaveResult::Outcome::Saved, qPrintable(m_messages->texts.join('\n')));
        left -= sales[i];
    }
    QCOMPARE(taken, amounts);
    // The purchase and its sales share this key, so three sales give four lines.
    const qint64 key = num(vtts, "SELECT IDCTtang FROM TSCD WHERE id = ?", {cardId});
    QCOMPARE(num(tc, "SELECT count(*) FROM chitietct WHERE IDTSCD = ?", {key}), qint64(sales.size() + 1));
    // Debits less credits of the asset account: 10.000.000 - (3.333.333 + 3.333.333 + 3.333.334) =
    // 0. A remainder lost in rounding would show here.
    QCOMPARE(num(tc, "SELECT sum(CASE WHEN Matkno LIKE '211%' THEN Sotienvnd ELSE 0 END) - "
                     "sum(CASE WHEN Matkco LIKE '211%' THEN Sotienvnd ELSE 0 END) FROM chitietct WHERE IDTSCD = ?",
                 {key}),
             qint64(0));
    // The cost text may be NULL, and joining NULL with || would make the whole result NULL, hence
    // the coalesce.
    QCOMPARE(vtts.scalar("SELECT soluong || '|' || nguyengia || '|' || coalesce(Strnguyengia, '') FROM TSCD WHERE id = ?",
                         {cardId})
                 .toString(),
             QStringLiteral("0|0|"));
}

// The moc file is included at the end because the Q_OBJECT class is declared in this source file
// and not in a header.
QTEST_MAIN(TestNewAssetSave)
#include "tst_newassetsave.moc"
