#include "AssetVoucherSteps.h"
#include "DataSetFixture.h"
#include "TestFolder.h"

#include "common/NumberText.h"
#include "ledger/CardGuard.h"
#include "ledger/TinhlaiTSCD.h"
#include "session/AppState.h"
#include "vouchers/CellRules.h"
#include "vouchers/LineCatalogs.h"
#include "vouchers/VoucherEdit.h"
#include "vouchers/WorkLines.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QRandomGenerator>
#include <QtTest>

#include <optional>

// Account 211 (and 214) of a card's link against the card, after every
// voucher that moves it: units added, sold, disposed of, depreciated and
// revalued, each line picked from the card and its quantity typed as the
// grid does, and saved through the save. Each line's whole-đồng amount is
// what the card takes or adds, and the last units take all that is left.
class TestAssetAccount : public QObject, protected AssetVoucherSteps {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eachStepKeepsTheAccountWithTheCard_data();
    void eachStepKeepsTheAccountWithTheCard();
    void lastUnitRetypedInAnEdit();
    void depreciationAddedBesideADisposal();
    void cardOfTheYearBefore_data();
    void cardOfTheYearBefore();
    void earlierVoucherChangedWayOut_data();
    void earlierVoucherChangedWayOut();
    void unitsAddedAfterAnEmptyingDisposalDeleted();
    void cardRowEmptyingTheCardUnderLaterUnitsRefused();
    void randomStepsKeepTheAccountWithTheCard_data();
    void randomStepsKeepTheAccountWithTheCard();
    void randomEditsDeletesAndYearsKeepTheAccountWithTheCard_data();
    void randomEditsDeletesAndYearsKeepTheAccountWithTheCard();

private:
    QString edit(qint64 voucher, QRandomGenerator &rnd, QString *what);
};

namespace {
using C = LineColumn;
} // namespace

void TestAssetAccount::init()
{
    startSteps();
}

void TestAssetAccount::cleanup()
{
    finishSteps();
}

// A saved voucher opened for editing, one line changed as typed (its
// amount, its quantity) or deleted, and saved again; "" when saved.
QString TestAssetAccount::edit(qint64 voucher, QRandomGenerator &rnd, QString *what)
{
    AppState &s = app();
    Editing e;
    if (!openForEdit(voucher, &e))
        return QStringLiteral("not opened");
    VoucherLine &l = e.lines[rnd.bounded(int(e.lines.size()))];
    // A line deleted where the voucher keeps another.
    const int kind = rnd.bounded(e.lines.size() > 1 ? 3 : 2);
    if (kind == 2) {
        *what = QStringLiteral("line %1 deleted").arg(l.chitietctid);
        s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp WHERE rowid = ?"), {l.rowid});
        --m_voucher;   // the voucher keeps its number
        return save(voucher, e.base, &e.header);
    }
    const qint64 was = wholeThousandths(l.cell(kind == 0 ? C::SotienVND : C::Soluong)) / 1000;
    const qint64 now = kind == 0 ? qMax<qint64>(1, was + rnd.bounded(-3, 4) * (rnd.bounded(2) ? 1 : 1000000))
                                 : qMax<qint64>(1, was + rnd.bounded(-3, 3));
    const int column = int(kind == 0 ? C::SotienVND : C::Soluong);
    *what = QStringLiteral("line %1 %2 typed %3").arg(l.chitietctid).arg(kind == 0 ? "amount" : "quantity", thousandths(now * 1000));
    return typeAndSave(voucher, e, l, column, thousandths(now * 1000));
}

void TestAssetAccount::eachStepKeepsTheAccountWithTheCard_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("amounts");
    // 10.000.001 / 7 shows 1.428.572: 7 x 1.428.572 = 10.000.004 added; all
    // 14 go at 10.000.001 + 10.000.004.
    QTest::newRow("added units, all taken") << 7 << "10.000.001" << QStringList{"add 7", "sell"}
                                            << QStringList{"10.000.004", "20.000.005"};
    // 20.000.005 / 14 shows 1.428.572: 3 x 1.428.572 = 4.285.716; the 11
    // typed are all left: 20.000.005 - 4.285.716 = 15.714.289.
    QTest::newRow("added units, 3 then 11 typed") << 7 << "10.000.001" << QStringList{"add 7", "sell 3", "sell 11"}
                                                  << QStringList{"10.000.004", "4.285.716", "15.714.289"};
    // 10.000.000 - 3.333.333 - 3.333.333 = 3.333.334 for the last one typed.
    QTest::newRow("sold 1, 1, 1 typed") << 3 << "10.000.000" << QStringList{"sell 1", "sell 1", "sell 1"}
                                        << QStringList{"3.333.333", "3.333.333", "3.333.334"};
    // A price under a đồng: lines of no amount, the last unit takes the 1 đồng.
    QTest::newRow("3 for 1 dong, 1, 1, 1 typed") << 3 << "1" << QStringList{"sell 1", "sell 1", "sell 1"}
                                                 << QStringList{"", "", "1"};
    // Remaining 8.999.999: 2 x 2.999.999,67 = 5.999.999; depreciation
    // 2 x 333.333,67 = 666.667; the last one typed takes 3.000.000 and 333.334.
    QTest::newRow("disposed 2, then 1 typed") << 3 << "10.000.000" << QStringList{"dep 1.000.001", "dispose 2", "dispose 1"}
                                              << QStringList{"1.000.001", "5.999.999+666.667", "3.000.000+333.334"};
    // Sold at 3.333.333 a unit with their depreciation written off against
    // 811: 2 x 3.333.333 = 6.666.666 and 2 x 333.333,67 = 666.667; the pick
    // of the last one takes 3.333.334 and 333.334.
    QTest::newRow("depreciated, sold 2 then the pick") << 3 << "10.000.000"
                                                       << QStringList{"dep 1.000.001", "sell 2", "sell"}
                                                       << QStringList{"1.000.001", "6.666.666+666.667",
                                                                      "3.333.334+333.334"};
    // Revalued by 1.000.000 over 3 (+333.333,33 a unit): 13.333.333 shown
    // 4.444.444 a unit; the last 2 typed take 13.333.333 - 4.444.444.
    QTest::newRow("revalued, 1 then 2 typed") << 3 << "12.333.333" << QStringList{"raise 1.000.000", "sell 1", "sell 2"}
                                              << QStringList{"1.000.000", "4.444.444", "8.888.889"};
    // Two sales of one unit in one voucher, each with its depreciation:
    // 10.000.000 / 4 and 2.000.000 / 4 a unit; then two disposals of the 2
    // left at (5.000.000 - 1.000.000) / 2 and 1.000.000 / 2.
    QTest::newRow("two sales, then two disposals, in one voucher each")
        << 4 << "10.000.000" << QStringList{"dep 2.000.000", "sell 1+1", "dispose 1+1"}
        << QStringList{"2.000.000", "2.500.000+500.000+2.500.000+500.000", "2.000.000+500.000+2.000.000+500.000"};
    // 10.000.001 / 3 = 3.333.333,67 and 1.000.001 / 3 = 333.333,67 a unit:
    // the first sale takes 3.333.334 and 333.334; the 2 left take
    // 10.000.001 - 3.333.334 = 6.666.667 and 1.000.001 - 333.334 = 666.667.
    QTest::newRow("two sales in one voucher, the second all that is left")
        << 3 << "10.000.001" << QStringList{"dep 1.000.001", "sell 1+2"}
        << QStringList{"1.000.001", "3.333.334+333.334+6.666.667+666.667"};
    // Remaining (10.000.001 - 1.000.001) / 3 = 3.000.000 a unit: 2 disposed
    // of take 6.000.000 and 2 x 333.333,67 = 666.667; the last one
    // 3.000.000 and 1.000.001 - 666.667 = 333.334.
    QTest::newRow("two disposals in one voucher, the second all that is left")
        << 3 << "10.000.001" << QStringList{"dep 1.000.001", "dispose 2+1"}
        << QStringList{"1.000.001", "6.000.000+666.667+3.000.000+333.334"};
}

void TestAssetAccount::eachStepKeepsTheAccountWithTheCard()
{
    QFETCH(int, units);
    QFETCH(QString, cost);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, amounts);
    const qint64 id = buy(units, cost);
    QVERIFY(id > 0);
    checkAccounts(id);
    QStringList taken;
    for (const QString &s : steps) {
        taken << run(id, s);
        QVERIFY2(!taken.last().startsWith(QLatin1String("refused")), qPrintable(taken.last()));
        checkAccounts(id);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after ") + s));
    }
    QCOMPARE(taken, amounts);
    QCOMPARE(card(id).units, qint64(0));
}

// The last unit's sale opened again and its quantity typed again: it
// still takes the cost left before it, not 1 x the price shown.
void TestAssetAccount::lastUnitRetypedInAnEdit()
{
    const qint64 id = buy(3, QStringLiteral("10.000.000"));
    QVERIFY(id > 0);
    for (const char *s : {"sell 1", "sell 1", "sell"})
        QVERIFY(!run(id, QString::fromLatin1(s)).startsWith(QLatin1String("refused")));
    AppState &s = app();
    QVector<VoucherLine> lines;
    QByteArray base;
    QVERIFY(copyLinesForEdit(s.DulieuTCCD, s.DulieuHT, m_saved, false, nullptr, &base));
    QVERIFY(readWorkLines(s.DulieuHT, &lines) && lines.size() == 1);
    VoucherLine &l = lines[0];
    QCOMPARE(l.cell(C::SotienVND), QStringLiteral("3.333.334"));
    l.cell(C::Soluong) = QStringLiteral("1");
    LineCatalogs look;
    QVERIFY(!Kiemtraoluoi(l, int(C::Soluong), CellContext(), look).refused);
    QCOMPARE(l.cell(C::SotienVND), QStringLiteral("3.333.334"));
    QVERIFY(writeWorkLine(s.DulieuHT, l));
    const qint64 voucher = m_saved;
    const QString refused = save(voucher, base);
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
    checkAccounts(id);
    QCOMPARE(card(id).units, qint64(0));
}

// A card of 1 unit for 10.000.000 depreciated by 1.000.000; one voucher
// adds 400.000 of depreciation and disposes of the card, its depreciation
// line as the pick proposes it (1.000.000): the increase keeps a row of
// its own, so 214 would hold 400.000 for a card of no units.
// Refused quoting what the disposal's two lines must take; typed as told,
// the voucher saves and the card is empty.
void TestAssetAccount::depreciationAddedBesideADisposal()
{
    const qint64 id = buy(1, QStringLiteral("10.000.000"));
    QVERIFY(id > 0);
    QCOMPARE(run(id, QStringLiteral("dep 1.000.000")), QStringLiteral("1.000.000"));
    const QList<Part> parts{{"Ghi tăng hao mòn", "4661", "2141", 0, QStringLiteral("400.000")},
                            {"Ghi giảm GT còn lại", "4661", "2111", 0, {}},
                            {"Ghi giảm hao mòn", "2141", "2111", 0, {}}};
    const QString refused = step(id, parts);
    QVERIFY2(refused.contains(QStringLiteral("dòng 2 cần ghi số tiền 8.600.000, dòng 3 (\"Ghi giảm hao mòn\") số tiền "
                                             "1.400.000.\nCần sửa lại các dòng của chứng từ.")),
             qPrintable(refused));
    QVERIFY(!m_storedRefused);
    checkAccounts(id);
    checkRows(id);
    const QString saved = step(id, parts, {std::nullopt, QStringLiteral("8.600.000"), QStringLiteral("1.400.000")});
    QVERIFY2(!saved.startsWith(QStringLiteral("refused")), qPrintable(saved));
    checkAccounts(id);
    checkRows(id);
    const Card c = card(id);
    QCOMPARE(c.units, qint64(0));
    QCOMPARE(c.cost, qint64(0));
    QCOMPARE(c.dep, qint64(0));
}

void TestAssetAccount::cardOfTheYearBefore_data()
{
    QTest::addColumn<QString>("depreciation");   // typed in the year before, "" for none
    QTest::addColumn<bool>("withoutDepreciation");   // all sold without the depreciation line, else 1 typed at 4.000.000
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("right");   // the step that then saves
    // 2 bought for 5.000.000 in 2026: one sold in 2027 at 4.000.000 leaves
    // 211 at 1.000.000 over both years while the card takes 2.500.000.
    QTest::newRow("sold over the proposal")
        << "" << false
        << "Tài sản 404-0001 Máy vi tính: nguyên giá trên thẻ 2.500.000, trên tài khoản 211 (213, 005) 1.000.000 "
           "(năm 2026: 5.000.000, năm 2027: -4.000.000); dòng 1: số tiền 4.000.000, 1 đơn vị bán chỉ ghi giảm được từ "
           "2.499.999 đến 2.500.001 đồng."
        << "sell 1";
    // All sold without the depreciation line: 214 keeps the 1.000.000 of 2026.
    QTest::newRow("all sold without the depreciation line")
        << "1.000.000" << true
        << "Tài sản 404-0001 Máy vi tính: hao mòn trên thẻ 0, trên tài khoản 214 1.000.000 (năm 2026: 1.000.000, năm "
           "2027: 0); dòng 1 ghi giảm hết số lượng còn lại nhưng không có dòng \"Ghi giảm hao mòn\" của tài sản này: "
           "cần thêm dòng \"Ghi giảm hao mòn\" ghi Nợ 214 (Có một tài khoản ngoài 211, 213, 005) số tiền 1.000.000."
        << "sell";
}

// A card bought (and depreciated) in 2026 and sold in 2027: a refusal
// quotes its accounts over both years' files, each year beside; the right
// sale then saves and the card equals its accounts over the years.
void TestAssetAccount::cardOfTheYearBefore()
{
    QFETCH(QString, depreciation);
    QFETCH(bool, withoutDepreciation);
    QFETCH(QString, message);
    QFETCH(QString, right);
    AppState &s = app();
    m_daily = true;
    m_years = QStringList{s.DulieuTCCD.path()};
    const qint64 id = buy(2, QStringLiteral("5.000.000"));
    QVERIFY(id > 0);
    if (!depreciation.isEmpty())
        QVERIFY(run(id, QStringLiteral("dep ") + depreciation) == depreciation);
    // What the 2026 file holds for the card, as the message quotes it.
    const qint64 key = card(id).key;
    QCOMPARE(s.DulieuTCCD.scalar(QStringLiteral("SELECT total(Sotienvnd) FROM chitietct WHERE IDTSCD = ? AND Matkno LIKE "
                                                "'211%'"),
                                 {key}).toLongLong(),
             qint64(5000000000));
    QCOMPARE(s.DulieuTCCD.scalar(QStringLiteral("SELECT total(Sotienvnd) FROM chitietct WHERE IDTSCD = ? AND Matkco LIKE "
                                                "'214%'"),
                                 {key}).toLongLong(),
             wholeThousandths(depreciation));
    QVERIFY(switchYear());
    QCOMPARE(m_year, QStringLiteral("2027"));
    const QStringList before = DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS});
    const QString refused = withoutDepreciation ? step(id, {{"ĐC giảm số lượng", "1111", "2111", 0, {}}})
                                                : step(id, {{"ĐC giảm số lượng", "1111", "2111", 1, {}}},
                                                       {QStringLiteral("4.000.000")});
    QVERIFY2(refused.contains(message), qPrintable(refused));
    QVERIFY(!m_storedRefused);
    QCOMPARE(DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS}), before);
    const QString saved = run(id, right);
    QVERIFY2(!saved.startsWith(QLatin1String("refused")), qPrintable(saved));
    checkEveryYear(id);
}

void TestAssetAccount::earlierVoucherChangedWayOut_data()
{
    QTest::addColumn<bool>("deleted");   // the revaluation deleted, else the purchase amount corrected
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("sold");   // the sale entered again
    // 2 for 58.361.062, all sold: corrected to 58.361.061, 211 would hold -1.
    QTest::newRow("purchase amount corrected after all were sold")
        << false
        << "Tài sản 404-0001 Máy vi tính: nguyên giá trên thẻ 0, trên tài khoản 211 (213, 005) -1; chứng từ PC 3 (05/03/2026) "
           "sẽ ghi giảm nguyên giá trên thẻ 58.361.061, các dòng của nó ghi giảm 58.361.062. Các chứng từ sau đã ghi "
           "tài sản này theo chứng từ này: PC 3 (05/03/2026).\nCần sửa lại các dòng của chứng từ; hoặc xoá các chứng từ sau "
           "nó (từ chứng từ sau cùng), ghi lại chứng từ này rồi nhập lại các chứng từ đã xoá."
        << "58.361.061";
    // Lowered by 2.230.536 and all sold for 56.130.526: without the
    // revaluation 211 keeps 2.230.536.
    QTest::newRow("revaluation deleted after all were sold")
        << true
        << "Tài sản 404-0001 Máy vi tính: nguyên giá trên thẻ 0, trên tài khoản 211 (213, 005) 2.230.536; chứng từ PC 3 "
           "(05/03/2026) sẽ ghi giảm nguyên giá trên thẻ 58.361.062, các dòng của nó ghi giảm 56.130.526. Các chứng từ sau "
           "đã ghi tài sản này theo chứng từ này: PC 3 (05/03/2026).\nCần xoá các chứng từ sau nó trước (từ chứng từ sau "
           "cùng), rồi xoá chứng từ này và nhập lại các chứng từ đã xoá."
        << "58.361.062";
}

// An earlier voucher changed after all the units were sold is refused,
// naming the sale; an edit of the sale is refused too, and the way out the
// message gives works: the sale deleted, the change made, the sale entered
// again.
void TestAssetAccount::earlierVoucherChangedWayOut()
{
    QFETCH(bool, deleted);
    QFETCH(QString, message);
    QFETCH(QString, sold);
    const qint64 id = buy(2, QStringLiteral("58.361.062"));
    QVERIFY(id > 0);
    const qint64 purchase = m_saved;
    qint64 revaluation = 0;
    if (deleted) {
        QCOMPARE(run(id, QStringLiteral("lower 2.230.536")), QStringLiteral("2.230.536"));
        revaluation = m_saved;
    } else {
        ++m_voucher;   // the sale is PC 3 either way
    }
    QCOMPARE(run(id, QStringLiteral("sell")), deleted ? QStringLiteral("56.130.526") : QStringLiteral("58.361.062"));
    const qint64 sale = m_saved;
    const auto change = [&] {
        if (deleted)
            return remove(revaluation);
        Editing e;
        return openForEdit(purchase, &e) ? typeAndSave(purchase, e, e.lines[0], int(C::SotienVND), QStringLiteral("58.361.061"))
                                         : QStringLiteral("not opened");
    };
    const QString refused = change();
    QVERIFY2(refused.endsWith(message), qPrintable(refused));
    QVERIFY(!m_storedRefused);
    // The sale edited first is refused while the earlier voucher stands as it is.
    Editing e;
    QVERIFY(openForEdit(sale, &e));
    QVERIFY(!typeAndSave(sale, e, e.lines[0], int(C::SotienVND), sold).isEmpty());
    QCOMPARE(remove(sale), QString());
    QCOMPARE(change(), QString());
    QCOMPARE(run(id, QStringLiteral("sell")), sold);
    checkAccounts(id);
    QCOMPARE(card(id).units, qint64(0));
}

// A disposal dated before units were added, picked from the card as it
// stands, takes the card's last units at its date but only their share of
// its depreciation: the card would hold depreciation with no units at that
// date, hidden by the units added. The save is refused with the amounts its
// lines must take, and typed as told, it saves; the units added then go
// and the card stays with its accounts.
void TestAssetAccount::unitsAddedAfterAnEmptyingDisposalDeleted()
{
    AppState &s = app();
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(2, QStringLiteral("10.000.000"));
    QVERIFY(id > 0);
    QCOMPARE(run(id, QStringLiteral("dep 1.000.000")), QStringLiteral("1.000.000"));
    m_date = QStringLiteral("20/03/2026");
    QCOMPARE(run(id, QStringLiteral("add 3")), QStringLiteral("15.000.000"));
    const qint64 added = m_saved;
    QCOMPARE(run(id, QStringLiteral("lower 0")), QStringLiteral("0"));
    // Picked from the card as it stands (5 units): 400.000 of its depreciation.
    m_date = QStringLiteral("10/03/2026");
    const QStringList before = DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS});
    const QString refused = run(id, QStringLiteral("dispose 2"));
    QVERIFY2(refused.contains(QStringLiteral(
                 "Tài sản 404-0001 Máy vi tính: ngày 10/03/2026 tài sản không còn số lượng nào nhưng thẻ còn nguyên giá 0, "
                 "hao mòn luỹ kế 600.000; dòng 1 cần ghi số tiền 9.000.000, dòng 2 (\"Ghi giảm hao mòn\") số tiền "
                 "1.000.000.")),
             qPrintable(refused));
    QVERIFY(!m_storedRefused);
    QCOMPARE(DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS}), before);
    // Followed as written.
    QCOMPARE(step(id, partsOf(id, QStringLiteral("dispose 2")), {QStringLiteral("9.000.000"), QStringLiteral("1.000.000")}),
             QStringLiteral("9.000.000+1.000.000"));
    checkAccounts(id);
    checkRows(id);
    QCOMPARE(remove(added), QString());
    checkAccounts(id);
    checkRows(id);
    QCOMPARE(card(id).units, qint64(0));
    QCOMPARE(card(id).dep, qint64(0));
}

// The asset window's card save, through the one guard: a row of no voucher
// that takes the card's last units at a date, units added later, would leave
// the card of no units holding depreciation there. Refused, naming the date
// and the figures; given up, nothing is stored.
void TestAssetAccount::cardRowEmptyingTheCardUnderLaterUnitsRefused()
{
    AppState &s = app();
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(2, QStringLiteral("10.000.000"));
    QVERIFY(id > 0);
    QCOMPARE(run(id, QStringLiteral("dep 1.000.000")), QStringLiteral("1.000.000"));
    m_date = QStringLiteral("20/03/2026");
    QCOMPARE(run(id, QStringLiteral("add 3")), QStringLiteral("15.000.000"));
    const QStringList before = DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS});
    Database &vtts = s.DulieuVTTS;
    QString why, error;
    {
        Transaction tr(vtts);
        CardGuard guard(vtts, CardGuard::Writer::CardSave);
        QVERIFY(tr.isActive() && guard.before({id}, &error));
        QVERIFY(vtts.exec(QStringLiteral("INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, nam, LoaichitietNGHM, "
                                         "Soluonggiam) VALUES (?, '10/03/2026', '20260310', 2026, 'Giảm khác', 2000)"),
                          {id}));
        QVERIFY(TinhlaiTSCD(vtts, id, 0, QStringLiteral("tructiep")).status != AssetRecompute::Failed);
        QVERIFY2(guard.refusal(&why, &error), qPrintable(error));
    }   // given up
    QVERIFY2(why.contains(QStringLiteral("Tài sản 404-0001 Máy vi tính: ngày 10/03/2026 tài sản không còn số lượng nào "
                                         "nhưng thẻ còn nguyên giá 0, hao mòn luỹ kế 1.000.000;")),
             qPrintable(why));
    QCOMPARE(DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS}), before);
    checkAccounts(id);
}

void TestAssetAccount::randomStepsKeepTheAccountWithTheCard_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 7u, 42u, 2026u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Cards bought for costs that do not divide, then units added, sold and
// disposed of in steps of any size (typed, all left typed, or the pick's),
// depreciated and revalued, in a seeded order; after every step each card
// and its accounts agree.
void TestAssetAccount::randomStepsKeepTheAccountWithTheCard()
{
    QFETCH(quint32, seed);
    QRandomGenerator rnd(seed);
    QList<qint64> cards;
    QStringList done;
    for (int i = 0; i < 30; ++i) {
        const QList<qint64> held = holding(cards);
        QString s;
        qint64 id = 0;
        if (held.isEmpty() || (cards.size() < 3 && rnd.bounded(6) == 0)) {
            id = buyDrawn(rnd, &s);
            QVERIFY2(id > 0, qPrintable(s));
            cards << id;
        } else {
            const Drawn d = drawCard(held, rnd);
            id = d.id;
            // Units typed, all of them typed, or the pick's.
            const QString typed = unitsTyped(rnd, d.some);
            s = forwardStep(rnd.bounded(7), rnd, d.value, typed);
            const QString amounts = run(id, s);
            QVERIFY2(!amounts.startsWith(QLatin1String("refused")), qPrintable(s + QLatin1Char(' ') + amounts));
            s += QStringLiteral(" (") + amounts + QLatin1Char(')');
        }
        done << QStringLiteral("card %1: %2").arg(id).arg(s);
        if (!checkCards(cards, [&](qint64 c) { checkAccounts(c); }, done))
            return;
    }
}

void TestAssetAccount::randomEditsDeletesAndYearsKeepTheAccountWithTheCard_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {3u, 11u, 99u, 2027u, 31337u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Besides the steps forward: an earlier voucher edited (an amount, a
// quantity, a line deleted) or deleted, two sales or disposals of one card
// in one voucher (each with its depreciation line, saved when within the
// units held), an amount typed over the proposal, an amount emptied, a
// disposal without its depreciation line, the other year opened, and a
// card bought and depreciated in 2026 carried into 2027.
// After every step each card equals 211/214 of its link over both years
// and holds no units below 0, or the step was refused with nothing stored.
void TestAssetAccount::randomEditsDeletesAndYearsKeepTheAccountWithTheCard()
{
    QFETCH(quint32, seed);
    AppState &s = app();
    QRandomGenerator rnd(seed);
    m_daily = true;
    m_years = QStringList{s.DulieuTCCD.path()};
    QList<qint64> cards;
    QStringList done;
    int refused = 0, saved = 0;
    for (int i = 0; i < 60; ++i) {
        const QList<qint64> held = holding(cards);
        const int draw = rnd.bounded(15);
        // Every voucher, or those of two lines or more (a line of them deleted).
        const QList<qint64> vouchers = ids(draw == 13 ? "SELECT idct FROM chitietct GROUP BY idct HAVING count(*) > 1"
                                                      : "SELECT id FROM chungtu ORDER BY id");
        QString what, out;
        bool mustSave = false;   // a right voucher: refusing it fails the test
        if (held.isEmpty() || (cards.size() < 3 && rnd.bounded(5) == 0)) {
            const qint64 id = buyDrawn(rnd, &what);
            if (id > 0)
                cards << id;
            out = id > 0 ? QString() : QStringLiteral("not bought");
        } else if ((draw == 7 || draw == 13) && !vouchers.isEmpty()) {
            const qint64 v = vouchers.at(rnd.bounded(int(vouchers.size())));
            QString how;
            out = edit(v, rnd, &how);
            what = QStringLiteral("voucher %1 edited, %2").arg(v).arg(how);
        } else if (draw == 8 && !vouchers.isEmpty()) {
            const qint64 v = vouchers.at(rnd.bounded(int(vouchers.size())));
            what = QStringLiteral("voucher %1 deleted").arg(v);
            out = remove(v);
        } else if (draw == 14 && rnd.bounded(2) == 0) {
            what = QStringLiteral("year switched");
            QVERIFY2(switchYear(), qPrintable(m_messages->texts.join(QLatin1Char('\n'))));
        } else if (draw == 14) {
            // A card bought and depreciated in 2026, carried into 2027.
            if (m_year == QLatin1String("2027"))
                QVERIFY(switchYear());
            const qint64 units = rnd.bounded(1, 10);
            const QString cost = thousandths(qint64(rnd.bounded(2, 60000000)) * 1000);
            const qint64 id = buy(units, cost);
            QVERIFY2(id > 0, qPrintable(done.join(QLatin1Char('\n'))));
            cards << id;
            const QString dep = thousandths(qint64(rnd.bounded(1, int(wholeThousandths(cost) / 1000))) * 1000);
            out = run(id, QStringLiteral("dep ") + dep) == dep ? QString() : QStringLiteral("not depreciated");
            QVERIFY(switchYear());
            what = QStringLiteral("card %1 bought for %2, depreciated by %3 in 2026, carried into 2027").arg(id).arg(cost, dep);
        } else {
            // Two in one voucher on a depreciated card where there is one:
            // each line then has its depreciation line.
            QList<qint64> depreciated;
            for (qint64 h : std::as_const(held))
                if (card(h).dep > 0)
                    depreciated << h;
            const QList<qint64> &from = draw == 9 && !depreciated.isEmpty() ? depreciated : held;
            const auto [id, c, left, value, some] = drawCard(from, rnd);
            const QString typed = unitsTyped(rnd, some);
            QList<Part> parts;
            QList<std::optional<QString>> over;
            switch (draw) {
            case 9: {
                // Two sales or disposals of the card in one voucher, each
                // with its depreciation line; the second may be all that the
                // first leaves, or more than it leaves.
                const qint64 first = rnd.bounded(1, int(left) + 1);
                const qint64 second = rnd.bounded(3) ? qMax<qint64>(left - first, 1) : rnd.bounded(1, int(left) + 1);
                const bool dispose = rnd.bounded(2);
                parts = twoInOne(dispose, first, second, c.dep > 0);
                what = QStringLiteral("%1 %2 and %3 in one voucher").arg(dispose ? "dispose" : "sell").arg(first).arg(second);
                // Within the units held, each line as proposed, after every
                // row of the card (not in the year before its purchase): a
                // right voucher.
                const QString day = QDate(m_year.toInt(), 1, 1).addDays((m_voucher + 1) % 300).toString(QStringLiteral("yyyyMMdd"));
                mustSave = first + second <= left
                    && s.DulieuVTTS.scalar(QStringLiteral("SELECT max(ngayctchuan) FROM chitietNGHM WHERE IDTSCD = ?"), {id})
                               .toString() <= day;
                break;
            }
            case 10: {
                // An amount typed over what the sale proposes.
                const qint64 amount = qMax<qint64>(1, c.cost / 1000 * some / qMax<qint64>(left, 1)
                                                           + rnd.bounded(-2, 3) * (rnd.bounded(2) ? 1 : 100000));
                parts << Part{"ĐC giảm số lượng", "1111", "2111", some, {}};
                over << thousandths(amount * 1000);
                if (c.dep > 0)
                    parts << Part{"Ghi giảm hao mòn", "2141", "811", some, {}};
                what = QStringLiteral("sell %1 typed at %2").arg(some).arg(*over.first());
                break;
            }
            case 11:
                // A line whose amount is emptied.
                if (rnd.bounded(2)) {
                    parts << Part{"ĐC tăng số lượng", "2111", "1111", some, {}};
                    what = QStringLiteral("add %1 with no amount").arg(some);
                } else {
                    parts << Part{"ĐC giảm số lượng", "1111", "2111", some, {}};
                    what = QStringLiteral("sell %1 with no amount").arg(some);
                }
                over << QString(QStringLiteral(""));
                break;
            case 12:
                parts << Part{"Ghi giảm GT còn lại", "4661", "2111", some, {}};
                what = QStringLiteral("dispose %1 without the depreciation line").arg(some);
                break;
            default:
                what = forwardStep(draw % 7, rnd, value, typed);
                break;
            }
            out = parts.isEmpty() ? run(id, what) : step(id, parts, over);
            what = QStringLiteral("card %1: %2").arg(id).arg(what);
            if (out.startsWith(QLatin1String("refused: ")))
                out = out.mid(9);
            else
                out.clear();
        }
        (out.isEmpty() ? saved : refused) += 1;
        done << QStringLiteral("%1. %2%3").arg(i).arg(what, out.isEmpty() ? QString() : QStringLiteral(" -- refused: ") + out);
        if (mustSave && !out.isEmpty()) {
            qWarning("%s", qPrintable(done.join(QLatin1Char('\n'))));
            QFAIL("a right voucher refused (the steps above)");
        }
        QVERIFY2(!m_storedRefused, qPrintable(QStringLiteral("a refused step stored:\n") + done.join(QLatin1Char('\n'))));
        if (!checkCards(cards, [&](qint64 c) { checkEveryYear(c); }, done))
            return;
    }
    qDebug("%d saved, %d refused", saved, refused);
    if (qEnvironmentVariableIsSet("ASSET_STEPS"))
        qDebug("%s", qPrintable(done.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestAssetAccount)
#include "tst_assetaccount.moc"
