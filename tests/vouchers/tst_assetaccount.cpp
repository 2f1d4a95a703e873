#include "DataSetFixture.h"
#include "VoucherSaves.h"

#include "common/NumberText.h"
#include "platform/db/Recordset.h"
#include "session/AppState.h"
#include "vouchers/AmountCells.h"
#include "vouchers/CellRules.h"
#include "vouchers/GridLookup.h"
#include "vouchers/LineCatalogs.h"
#include "vouchers/PickFill.h"
#include "vouchers/VoucherEdit.h"
#include "vouchers/VoucherState.h"
#include "vouchers/WorkLines.h"
#include "vouchers/save/VoucherSave.h"

#include <QRandomGenerator>
#include <QtTest>

// Account 211 (and 214) of a card's link against the card, after every
// voucher that moves it: units added, sold, disposed of, depreciated and
// revalued, each line picked from the card and its quantity typed as the
// grid does, and saved through the save. Each line's whole-đồng amount is
// what the card takes or adds, and the last units take all that is left.
class TestAssetAccount : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eachStepKeepsTheAccountWithTheCard_data();
    void eachStepKeepsTheAccountWithTheCard();
    void lastUnitRetypedInAnEdit();
    void randomStepsKeepTheAccountWithTheCard_data();
    void randomStepsKeepTheAccountWithTheCard();

private:
    struct Card {
        qint64 id = 0, key = 0, units = 0, cost = 0, dep = 0;   // figures in thousandths
    };
    // A line of a step: posting kind, debit, credit, and the quantity typed
    // after the pick (0: the pick's) or the amount typed (for depreciation
    // and revaluation).
    struct Part {
        const char *kind, *no, *co;
        qint64 units = 0;
        QString amount;
    };
    qint64 buy(qint64 units, const QString &cost);
    QString save(qint64 editing = 0, const QByteArray &base = {});
    QString step(qint64 cardId, const QList<Part> &parts);
    QString run(qint64 cardId, const QString &step);
    Card card(qint64 id);
    void checkAccounts(qint64 id);
    int m_voucher = 0;
    qint64 m_saved = 0;   // the id of the voucher saved last
    DataSetFixture *m_set = nullptr;
    MessageRecorder *m_messages = nullptr;
};

void TestAssetAccount::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, "
                                                  "tylehaomon, donvitinh, lachitiet) VALUES ('404', 'Máy vi tính', "
                                                  "'20', 20000, 'cái', 'CT')"));
    QVERIFY(startVoucherSaves({"2111", "2141", "4661", "811"}));
    m_messages = new MessageRecorder;
    m_voucher = 0;
}

void TestAssetAccount::cleanup()
{
    delete m_messages;
    delete m_set;
    vouchers() = VoucherState();
}

namespace {
using C = LineColumn;

VoucherLine assetLine(const char *kind, const char *no, const char *co)
{
    VoucherLine l;
    l.cell(C::TKno) = QString::fromUtf8(no);
    l.cell(C::TKco) = QString::fromUtf8(co);
    l.cell(C::Diengiai) = QString::fromUtf8(kind);
    l.cell(C::Loaitien) = QStringLiteral("Đồng Việt Nam");
    l.cell(C::KPno) = l.cell(C::KPco) = QStringLiteral("Kinh phí CĐ");
    l.cell(C::LoaibuttoanTS) = QString::fromUtf8(kind);
    return l;
}

QString thousandths(qint64 v)
{
    return Dinhdangso(double(v) / 1000.0, 0);
}
} // namespace

// Saves a voucher of the lines of the work table, as the grid left them
// (a new one, or the one editing); the save's messages when it did not save.
QString TestAssetAccount::save(qint64 editing, const QByteArray &base)
{
    AppState &s = app();
    ++m_voucher;
    SaveRequest r;
    r.mode = editing ? QStringLiteral("sua") : QStringLiteral("nap");
    r.header.id = editing;
    r.editBase = base;
    r.header.loaict = QStringLiteral("Phiếu chi");
    r.header.sohieuct = QStringLiteral("PC %1").arg(m_voucher);
    r.header.ngayct = QStringLiteral("05/03/2026");
    r.header.Ngaynhap = QStringLiteral("05/03/2026");
    r.soct = QString::number(m_voucher);
    ChannelSaveDialog dialog;
    const SaveResult out = Ghichungtu(r, dialog);
    m_saved = out.id;
    if (!s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp")))
        return s.DulieuHT.lastError();
    return out.outcome == SaveResult::Outcome::Saved ? QString() : m_messages->texts.join(QLatin1Char('\n'));
}

// A new card of the category bought for the cost; its id.
qint64 TestAssetAccount::buy(qint64 units, const QString &cost)
{
    AppState &s = app();
    VoucherLine l = assetLine("Ghi tăng TS", "2111", "1111");
    l.cell(C::MasoVTTS) = QStringLiteral("404");
    l.cell(C::TenVTTS) = QStringLiteral("Máy vi tính");
    takeAssetType(l, QStringLiteral("Máy vi tính"), QStringLiteral("20"));
    l.cell(C::SotienVND) = cost;
    l.cell(C::Soluong) = QString::number(units);
    syncTwins(l);
    if (!writeWorkLine(s.DulieuHT, l))
        return 0;
    const QString refused = save();
    if (!refused.isEmpty()) {
        qWarning("%s", qPrintable(refused));
        return 0;
    }
    return s.DulieuVTTS.scalar(QStringLiteral("SELECT max(id) FROM TSCD")).toLongLong();
}

// One voucher of lines picked from the card, each with its quantity or
// amount typed through the cell rules; the amounts of its lines, joined
// by "+" ("" for a line of no amount), or "refused: ..." when not saved.
QString TestAssetAccount::step(qint64 cardId, const QList<Part> &parts)
{
    AppState &s = app();
    LineCatalogs look;
    QStringList amounts;
    for (const Part &p : parts) {
        const Recordset rs = Recordset::fromQuery(s.DulieuVTTS, QStringLiteral("SELECT * FROM TSCD WHERE id = ?"), {cardId});
        const AssetPick pick = AssetPick::fromRecordset(rs);
        VoucherLine l = assetLine(p.kind, p.no, p.co);
        fillFromAsset(l, pick, l.cell(C::LoaibuttoanTS));
        syncTwins(l);
        const qint64 key = Khoalienketthe(s.DulieuTCCD, s.DulieuVTTS, pick, 0, 100 + m_voucher);
        if (key <= 0 || !writeWorkLine(s.DulieuHT, l)
            || !s.DulieuHT.exec(QStringLiteral("UPDATE chitietcttemp SET IDTSCD = ? WHERE rowid = ?"), {key, l.rowid}))
            return QStringLiteral("refused: no link");
        // What is typed after the pick, through the grid's rules.
        const int column = p.amount.isEmpty() ? int(C::Soluong) : int(C::SotienVND);
        if (p.units > 0 || !p.amount.isEmpty()) {
            l.cell(column) = p.amount.isEmpty() ? QString::number(p.units) : p.amount;
            const CellOutcome out = Kiemtraoluoi(l, column, CellContext(), look);
            if (out.refused || !writeWorkLine(s.DulieuHT, l))
                return QStringLiteral("refused: ") + out.message;
        }
        amounts << l.cell(C::SotienVND);
    }
    const QString refused = save();
    return refused.isEmpty() ? amounts.join(QLatin1Char('+')) : QStringLiteral("refused: ") + refused;
}

// A step written "sell [n]", "add n", "dispose [n]", "dep x", "raise x",
// "lower x" (n units typed, else the pick's; x an amount typed).
QString TestAssetAccount::run(qint64 cardId, const QString &text)
{
    const QStringList w = text.split(QLatin1Char(' '));
    const QString what = w.value(0), arg = w.value(1);
    const qint64 n = arg.toLongLong();
    const Card c = card(cardId);
    if (what == QLatin1String("add"))
        return step(cardId, {{"ĐC tăng số lượng", "2111", "1111", n, {}}});
    if (what == QLatin1String("sell")) {
        QList<Part> parts{{"ĐC giảm số lượng", "1111", "2111", n, {}}};
        // The depreciation of the units sold leaves 214 against another account.
        if (c.dep > 0)
            parts << Part{"Ghi giảm hao mòn", "2141", "811", n, {}};
        return step(cardId, parts);
    }
    if (what == QLatin1String("dispose")) {
        QList<Part> parts{{"Ghi giảm GT còn lại", "4661", "2111", n, {}}};
        if (c.dep > 0)
            parts << Part{"Ghi giảm hao mòn", "2141", "2111", n, {}};
        return step(cardId, parts);
    }
    if (what == QLatin1String("dep"))
        return step(cardId, {{"Ghi tăng hao mòn", "4661", "2141", 0, arg}});
    if (what == QLatin1String("raise"))
        return step(cardId, {{"ĐC tăng nguyên giá", "2111", "4661", 0, arg}});
    if (what == QLatin1String("lower"))
        return step(cardId, {{"ĐC giảm nguyên giá", "4661", "2111", 0, arg}});
    return QStringLiteral("unknown step ") + text;
}

TestAssetAccount::Card TestAssetAccount::card(qint64 id)
{
    QSqlQuery q = app().DulieuVTTS.query(QStringLiteral("SELECT IDCTtang, soluong, Nguyengia, Sotienhaomonluyke "
                                                        "FROM TSCD WHERE id = ?"),
                                         {id});
    Card c;
    if (q.next())
        c = {id, q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong()};
    return c;
}

// 211 and 214 of the card's link against its cost and depreciation; a card
// of no units holds neither.
void TestAssetAccount::checkAccounts(qint64 id)
{
    const Card c = card(id);
    QSqlQuery q = app().DulieuTCCD.query(
        QStringLiteral("SELECT total(CASE WHEN Matkno LIKE '211%' THEN Sotienvnd ELSE 0 END)"
                       " - total(CASE WHEN Matkco LIKE '211%' THEN Sotienvnd ELSE 0 END),"
                       " total(CASE WHEN Matkco LIKE '214%' THEN Sotienvnd ELSE 0 END)"
                       " - total(CASE WHEN Matkno LIKE '214%' THEN Sotienvnd ELSE 0 END)"
                       " FROM chitietct WHERE IDTSCD = ?"),
        {c.key});
    QVERIFY(q.next());
    QCOMPARE(qint64(q.value(0).toDouble()), c.cost);
    QCOMPARE(qint64(q.value(1).toDouble()), c.dep);
    if (c.units == 0) {
        QCOMPARE(c.cost, qint64(0));
        QCOMPARE(c.dep, qint64(0));
    }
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
        QList<qint64> held;
        for (qint64 id : std::as_const(cards))
            if (card(id).units > 0)
                held << id;
        QString s;
        qint64 id = 0;
        if (held.isEmpty() || (cards.size() < 3 && rnd.bounded(6) == 0)) {
            const qint64 units = rnd.bounded(1, 10);
            const qint64 cost = rnd.bounded(1, 60000000);   // đồng
            s = QStringLiteral("buy %1 for %2").arg(units).arg(thousandths(cost * 1000));
            id = buy(units, thousandths(cost * 1000));
            QVERIFY2(id > 0, qPrintable(s));
            cards << id;
        } else {
            id = held.at(rnd.bounded(int(held.size())));
            const Card c = card(id);
            const qint64 left = c.units / 1000, value = (c.cost - c.dep) / 1000;
            const qint64 some = rnd.bounded(1, int(left) + 1);
            // Units typed, all of them typed, or the pick's.
            const QString typed = rnd.bounded(3) == 0 ? QString() : QStringLiteral(" %1").arg(some);
            switch (rnd.bounded(7)) {
            case 0:
                s = QStringLiteral("add %1").arg(rnd.bounded(1, 6));
                break;
            case 1:
            case 2:
                s = QStringLiteral("sell") + typed;
                break;
            case 3:
                s = QStringLiteral("dispose") + typed;
                break;
            case 4:
                s = value > 1 ? QStringLiteral("dep ") + thousandths(qint64(rnd.bounded(1, int(qMin<qint64>(value, 2000000000)))) * 1000)
                              : QStringLiteral("sell") + typed;
                break;
            case 5:
                s = QStringLiteral("raise ") + thousandths(qint64(rnd.bounded(1, 9000000)) * 1000);
                break;
            default:
                s = value > 1 ? QStringLiteral("lower ") + thousandths(qint64(rnd.bounded(1, int(qMin<qint64>(value, 2000000000)))) * 1000)
                              : QStringLiteral("add 1");
                break;
            }
            const QString amounts = run(id, s);
            QVERIFY2(!amounts.startsWith(QLatin1String("refused")), qPrintable(s + QLatin1Char(' ') + amounts));
            s += QStringLiteral(" (") + amounts + QLatin1Char(')');
        }
        done << QStringLiteral("card %1: %2").arg(id).arg(s);
        for (qint64 c : std::as_const(cards)) {
            checkAccounts(c);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("card %1 after:\n").arg(c) + done.join(QLatin1Char('\n'))));
        }
    }
}

QTEST_MAIN(TestAssetAccount)
#include "tst_assetaccount.moc"
