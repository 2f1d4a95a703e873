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
#include "app/FiscalYear.h"
#include "ledger/TinhlaiTSCD.h"
#include "ledger/Xoachungtu.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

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
    void cardOfTheYearBefore_data();
    void cardOfTheYearBefore();
    void earlierVoucherChangedWayOut_data();
    void earlierVoucherChangedWayOut();
    void randomStepsKeepTheAccountWithTheCard_data();
    void randomStepsKeepTheAccountWithTheCard();
    void randomEditsDeletesAndYearsKeepTheAccountWithTheCard_data();
    void randomEditsDeletesAndYearsKeepTheAccountWithTheCard();
    void backDatedSaleWayOut();
    void refusalWayOuts_data();
    void refusalWayOuts();
    void rowsApartBeforeNameTheirVouchers();
    void voucherMovedEarlierWayOut_data();
    void voucherMovedEarlierWayOut();
    void randomStepsEachRowTakesItsLine_data();
    void randomStepsEachRowTakesItsLine();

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
    QString save(qint64 editing = 0, const QByteArray &base = {}, const VoucherHeader *stored = nullptr);
    // over: what is typed in the amount cell of each line after its
    // quantity (nullopt: nothing, "" empties it).
    QString step(qint64 cardId, const QList<Part> &parts, const QList<std::optional<QString>> &over = {});
    QString run(qint64 cardId, const QString &step);
    static QList<Part> twoInOne(bool dispose, qint64 a, qint64 b, bool depreciated);
    QString edit(qint64 voucher, QRandomGenerator &rnd, QString *what);
    struct Editing {
        QByteArray base;
        VoucherHeader header;
        QVector<VoucherLine> lines;
    };
    bool openForEdit(qint64 voucher, Editing *e);
    QString typeAndSave(qint64 voucher, Editing &e, VoucherLine &l, int column, const QString &text);
    QString remove(qint64 voucher);
    bool switchYear();
    Card card(qint64 id);
    void checkAccounts(qint64 id);
    void checkEveryYear(qint64 id);
    int m_voucher = 0;
    qint64 m_saved = 0;   // the id of the voucher saved last
    QString m_year = QStringLiteral("2026");
    bool m_daily = false;   // each voucher a day after the one before
    QString m_date;         // the date of the vouchers saved, when set (before m_daily)
    // A change tried as a user makes it: a new voucher of lines picked from
    // a card, an edit of a saved voucher's lines, a delete.
    struct Attempt {
        enum Kind { New, Edit, Delete } kind = New;
        qint64 card = 0, voucher = 0;
        QList<Part> parts;
        QList<std::optional<QString>> over;
        QString date;
        QMap<qint64, QPair<int, QString>> typed;   // edit: chitietctid -> column, text
        bool dropLine = false;                     // edit: the typed line deleted instead
        bool redate = false;                       // edit: the voucher moved to the date
        bool again = false;                        // new: a deleted voucher entered again
        QList<qint64> lines;                       // again: the chitietctid each part was read from
        QString what;
    };
    // A saved voucher of one card as a user enters it again after its
    // delete: its date, each line picked from the card, its quantity and
    // amount retyped.
    bool retyped(qint64 voucher, Attempt *a);
    // The deleted vouchers entered again in their order, each refusal's way
    // out followed; "" once all went in.
    QString enterAgain(QList<Attempt> vouchers, int depth, QStringList *log);
    QString attempt(const Attempt &a);
    // The refusal's way out followed, then the change tried again and the
    // vouchers the way out deleted entered again where it says so; "" once
    // all went through, else what stopped it (a way out that did not work).
    QString follow(Attempt a, const QString &refusal, int depth, QStringList *log);
    QString deleteFollowing(qint64 voucher, int depth, QStringList *log);
    qint64 voucherOf(const QString &reference);
    void checkRows(qint64 id);
    QList<Part> partsOf(qint64 cardId, const QString &step);
    QStringList m_years;    // the finance files of the years opened
    QStringList m_beforeSave;    // the files as the last save found them
    bool m_storedRefused = false;   // a refused save changed the files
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
    m_year = QStringLiteral("2026");
    m_daily = false;
    m_date.clear();
    m_years.clear();
    m_storedRefused = false;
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

// A step forward on a card of the value left (đồng) as run() reads it:
// 0 add, 1-2 sell, 3 dispose, 4 depreciate, 5 raise, 6 lower; typed: the
// units typed (" n") or none (the pick's).
QString forwardStep(int which, QRandomGenerator &rnd, qint64 value, const QString &typed)
{
    const auto upTo = [&](qint64 most) { return thousandths(qint64(rnd.bounded(1, int(qMin<qint64>(most, 2000000000)))) * 1000); };
    switch (which) {
    case 0:
        return QStringLiteral("add %1").arg(rnd.bounded(1, 6));
    case 1:
    case 2:
        return QStringLiteral("sell") + typed;
    case 3:
        return QStringLiteral("dispose") + typed;
    case 4:
        return value > 1 ? QStringLiteral("dep ") + upTo(value) : QStringLiteral("sell") + typed;
    case 5:
        return QStringLiteral("raise ") + thousandths(qint64(rnd.bounded(1, 9000000)) * 1000);
    default:
        return value > 1 ? QStringLiteral("lower ") + upTo(value) : QStringLiteral("add 1");
    }
}
} // namespace

// Saves a voucher of the lines of the work table, as the grid left them
// (a new one, or the one editing); the save's messages when it did not save.
QString TestAssetAccount::save(qint64 editing, const QByteArray &base, const VoucherHeader *stored)
{
    AppState &s = app();
    ++m_voucher;
    SaveRequest r;
    r.mode = editing ? QStringLiteral("sua") : QStringLiteral("nap");
    if (stored) {
        r.header = *stored;
        r.soct = QString::number(stored->soct);
    } else {
        // Each voucher a day later, in the year open.
        const QString day = !m_date.isEmpty() ? m_date
            : !m_daily ? QStringLiteral("05/03/2026")
            : QDate(m_year.toInt(), 1, 1).addDays(m_voucher % 300).toString(QStringLiteral("dd/MM/yyyy"));
        r.header.loaict = QStringLiteral("Phiếu chi");
        r.header.sohieuct = QStringLiteral("PC %1").arg(m_voucher);
        r.header.ngayct = day;
        r.header.Ngaynhap = day;
        r.soct = QString::number(m_voucher);
    }
    r.header.id = editing;
    r.editBase = base;
    m_messages->texts.clear();
    m_beforeSave = DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS});
    ChannelSaveDialog dialog;
    const SaveResult out = Ghichungtu(r, dialog);
    m_saved = out.id;
    if (out.outcome != SaveResult::Outcome::Saved
        && DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS}) != m_beforeSave)
        m_storedRefused = true;
    if (!s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp")))
        return s.DulieuHT.lastError();
    if (out.outcome == SaveResult::Outcome::Saved)
        return {};
    return m_messages->texts.isEmpty() ? QStringLiteral("not saved") : m_messages->texts.join(QLatin1Char('\n'));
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
QString TestAssetAccount::step(qint64 cardId, const QList<Part> &parts, const QList<std::optional<QString>> &over)
{
    AppState &s = app();
    LineCatalogs look;
    QStringList amounts;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const Part &p = parts.at(i);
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
            if (out.refused || !writeWorkLine(s.DulieuHT, l)) {
                s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp"));
                return QStringLiteral("refused: ") + out.message;
            }
        }
        if (const std::optional<QString> typed = over.value(i); typed) {
            l.cell(C::SotienVND) = *typed;
            Kiemtraoluoi(l, int(C::SotienVND), CellContext(), look);
            if (!writeWorkLine(s.DulieuHT, l))
                return QStringLiteral("refused: not written");
        }
        amounts << l.cell(C::SotienVND);
    }
    const QString refused = save();
    return refused.isEmpty() ? amounts.join(QLatin1Char('+')) : QStringLiteral("refused: ") + refused;
}

// Two sales (or disposals) of one card in one voucher, of a and b units,
// each followed by its depreciation line when the card holds depreciation.
QList<TestAssetAccount::Part> TestAssetAccount::twoInOne(bool dispose, qint64 a, qint64 b, bool depreciated)
{
    QList<Part> parts;
    for (qint64 units : {a, b}) {
        parts << (dispose ? Part{"Ghi giảm GT còn lại", "4661", "2111", units, {}}
                          : Part{"ĐC giảm số lượng", "1111", "2111", units, {}});
        if (depreciated)
            parts << Part{"Ghi giảm hao mòn", "2141", dispose ? "2111" : "811", units, {}};
    }
    return parts;
}

// A step written "sell [n]", "sell a+b" (two in one voucher), "add n",
// "dispose [n]", "dispose a+b", "dep x", "raise x", "lower x" (n units
// typed, else the pick's; x an amount typed).
QString TestAssetAccount::run(qint64 cardId, const QString &text)
{
    const QList<Part> parts = partsOf(cardId, text);
    return parts.isEmpty() ? QStringLiteral("unknown step ") + text : step(cardId, parts);
}

// The lines of a step (see run).
QList<TestAssetAccount::Part> TestAssetAccount::partsOf(qint64 cardId, const QString &text)
{
    const QStringList w = text.split(QLatin1Char(' '));
    const QString what = w.value(0), arg = w.value(1);
    const qint64 n = arg.toLongLong();
    const Card c = card(cardId);
    if (arg.contains(QLatin1Char('+')))
        return twoInOne(what == QLatin1String("dispose"), arg.section('+', 0, 0).toLongLong(),
                        arg.section('+', 1).toLongLong(), c.dep > 0);
    if (what == QLatin1String("add"))
        return {{"ĐC tăng số lượng", "2111", "1111", n, {}}};
    if (what == QLatin1String("sell")) {
        QList<Part> parts{{"ĐC giảm số lượng", "1111", "2111", n, {}}};
        // The depreciation of the units sold leaves 214 against another account.
        if (c.dep > 0)
            parts << Part{"Ghi giảm hao mòn", "2141", "811", n, {}};
        return parts;
    }
    if (what == QLatin1String("dispose")) {
        QList<Part> parts{{"Ghi giảm GT còn lại", "4661", "2111", n, {}}};
        if (c.dep > 0)
            parts << Part{"Ghi giảm hao mòn", "2141", "2111", n, {}};
        return parts;
    }
    if (what == QLatin1String("dep"))
        return {{"Ghi tăng hao mòn", "4661", "2141", 0, arg}};
    if (what == QLatin1String("raise"))
        return {{"ĐC tăng nguyên giá", "2111", "4661", 0, arg}};
    if (what == QLatin1String("lower"))
        return {{"ĐC giảm nguyên giá", "4661", "2111", 0, arg}};
    return {};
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

// 211 and 214 of the card's link over the finance files of every year
// opened, against the card; its units and every row of its history not
// below 0.
void TestAssetAccount::checkEveryYear(qint64 id)
{
    AppState &s = app();
    const Card c = card(id);
    qint64 cost = 0, dep = 0;
    for (const QString &file : std::as_const(m_years)) {
        Database other;
        const bool open = file == s.DulieuTCCD.path();
        if (!open)
            QVERIFY(other.open(file));
        Database &db = open ? s.DulieuTCCD : other;
        QSqlQuery q = db.query(
            QStringLiteral("SELECT ifnull(sum(CASE WHEN substr(Matkno, 1, 3) IN ('211', '213', '005') THEN Sotienvnd END), 0)"
                           " - ifnull(sum(CASE WHEN substr(Matkco, 1, 3) IN ('211', '213', '005') THEN Sotienvnd END), 0),"
                           " ifnull(sum(CASE WHEN Matkco LIKE '214%' THEN Sotienvnd END), 0)"
                           " - ifnull(sum(CASE WHEN Matkno LIKE '214%' THEN Sotienvnd END), 0)"
                           " FROM chitietct WHERE IDTSCD = ?"),
            {c.key});
        QVERIFY(q.next());
        cost += q.value(0).toLongLong();
        dep += q.value(1).toLongLong();
    }
    QCOMPARE(cost, c.cost);
    QCOMPARE(dep, c.dep);
    QVERIFY(c.units >= 0);
    QCOMPARE(s.DulieuVTTS.scalar(QStringLiteral("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = ? AND soluongcuoinam < 0"),
                                 {id}).toInt(),
             0);
    if (c.units == 0) {
        QCOMPARE(c.cost, qint64(0));
        QCOMPARE(c.dep, qint64(0));
    }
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

bool TestAssetAccount::openForEdit(qint64 voucher, Editing *e)
{
    AppState &s = app();
    return copyLinesForEdit(s.DulieuTCCD, s.DulieuHT, voucher, false, nullptr, &e->base, &e->header)
        && readWorkLines(s.DulieuHT, &e->lines) && !e->lines.isEmpty();
}

// The line's cell typed through the grid's rules and the voucher saved
// again; "" when saved.
QString TestAssetAccount::typeAndSave(qint64 voucher, Editing &e, VoucherLine &l, int column, const QString &text)
{
    AppState &s = app();
    LineCatalogs look;
    l.cell(column) = text;
    if (Kiemtraoluoi(l, column, CellContext(), look).refused) {
        s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp"));
        return QStringLiteral("refused in the cell");
    }
    writeWorkLine(s.DulieuHT, l);
    --m_voucher;   // the voucher keeps its number
    return save(voucher, e.base, &e.header);
}

// Deletes a saved voucher as its command does; "" when deleted.
QString TestAssetAccount::remove(qint64 voucher)
{
    AppState &s = app();
    const QStringList before = DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS});
    QString message;
    if (Xoachungtu(s.DulieuTCCD, s.FileVTTS, voucher, false, s.Niendo, &message))
        return {};
    if (DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS}) != before)
        m_storedRefused = true;
    return message.isEmpty() ? QStringLiteral("not deleted") : message;
}

// The other of two years: the voucher window works on its finance file.
bool TestAssetAccount::switchYear()
{
    AppState &s = app();
    const QString year = m_year == QLatin1String("2026") ? QStringLiteral("2027") : QStringLiteral("2026");
    s.FileTCCDgoc = s.Thumucdata + QStringLiteral("/TCCDgoc.MDB");   // as the start sets it
    if (Thaydoiniendo(year) != FiscalYearResult::Finished || s.Niendo != year)
        return false;
    m_year = year;
    if (!m_years.contains(s.DulieuTCCD.path()))
        m_years << s.DulieuTCCD.path();
    return startVoucherSaves();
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
            s = forwardStep(rnd.bounded(7), rnd, value, typed);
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
        QList<qint64> held;
        for (qint64 id : std::as_const(cards))
            if (card(id).units > 0)
                held << id;
        const int draw = rnd.bounded(15);
        const auto ids = [&](const char *sql) {
            QList<qint64> out;
            QSqlQuery q = s.DulieuTCCD.query(QString::fromLatin1(sql));
            while (q.next())
                out << q.value(0).toLongLong();
            return out;
        };
        // Every voucher, or those of two lines or more (a line of them deleted).
        const QList<qint64> vouchers = ids(draw == 13 ? "SELECT idct FROM chitietct GROUP BY idct HAVING count(*) > 1"
                                                      : "SELECT id FROM chungtu ORDER BY id");
        QString what, out;
        bool mustSave = false;   // a right voucher: refusing it fails the test
        if (held.isEmpty() || (cards.size() < 3 && rnd.bounded(5) == 0)) {
            const qint64 units = rnd.bounded(1, 10);
            const QString cost = thousandths(qint64(rnd.bounded(1, 60000000)) * 1000);
            what = QStringLiteral("buy %1 for %2").arg(units).arg(cost);
            const qint64 id = buy(units, cost);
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
            const qint64 id = from.at(rnd.bounded(int(from.size())));
            const Card c = card(id);
            const qint64 left = c.units / 1000, value = (c.cost - c.dep) / 1000;
            const qint64 some = rnd.bounded(1, int(left) + 1);
            const QString typed = rnd.bounded(3) == 0 ? QString() : QStringLiteral(" %1").arg(some);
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
        for (qint64 c : std::as_const(cards)) {
            if (!s.DulieuVTTS.scalar(QStringLiteral("SELECT 1 FROM TSCD WHERE id = ?"), {c}).isValid())
                continue;   // gone with its purchase
            checkEveryYear(c);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("card %1 after:\n").arg(c) + done.join(QLatin1Char('\n'))));
        }
    }
    qDebug("%d saved, %d refused", saved, refused);
    if (qEnvironmentVariableIsSet("ASSET_STEPS"))
        qDebug("%s", qPrintable(done.join(QLatin1Char('\n'))));
}

namespace {
// A text of a message kept for the lines it names (accounts).
const char *interned(const QString &text)
{
    static std::set<std::string> held;
    return held.insert(text.toStdString()).first->c_str();
}

// The vouchers a sentence of a refusal lists, "PC 3 (05/03/2026), PC 4 (...)".
QStringList listed(const QString &message, const QString &lead)
{
    QStringList out;
    qsizetype at = 0;
    while ((at = message.indexOf(lead, at)) >= 0) {
        at += lead.size();
        const qsizetype end = message.indexOf(QStringLiteral(")."), at);
        for (const QString &ref : message.mid(at, end - at + 1).split(QStringLiteral("), ")))
            out << (ref.endsWith(QLatin1Char(')')) ? ref : ref + QLatin1Char(')'));
    }
    return out;
}
} // namespace

// Each history row of the card with a link takes what the lines of its
// link post (units, cost on 211, depreciation on 214), and no running
// figure is below 0.
void TestAssetAccount::checkRows(qint64 id)
{
    AppState &s = app();
    QSqlQuery r = s.DulieuVTTS.query(QStringLiteral("SELECT linkCTTS, ifnull(soluongtang, 0) - ifnull(Soluonggiam, 0),"
                                                    " ifnull(Nguyengiatang, 0) - ifnull(Nguyengiagiam, 0),"
                                                    " ifnull(Sohaomontang, 0) - ifnull(Sohaomongiam, 0), soluongcuoinam,"
                                                    " Nguyengiacuoinam, Sohaomonluyke, sohieuct FROM chitietNGHM"
                                                    " WHERE IDTSCD = ? ORDER BY ngayctchuan, id"),
                                     {id});
    while (r.next()) {
        const QString row = r.value(7).toString() + QLatin1Char(' ') + r.value(0).toString();
        QVERIFY2(r.value(4).toLongLong() >= 0 && r.value(5).toLongLong() >= 0 && r.value(6).toLongLong() >= 0,
                 qPrintable(QStringLiteral("below 0: ") + row));
        if (r.value(0).toString().isEmpty())
            continue;
        QSqlQuery l = s.DulieuTCCD.query(
            QStringLiteral("SELECT total(CASE WHEN LoaibuttoanTS LIKE '%số lượng' AND Matkno LIKE '21%' THEN soluong"
                           " WHEN LoaibuttoanTS LIKE '%số lượng' AND Matkco LIKE '21%' THEN -soluong"
                           " WHEN LoaibuttoanTS = 'Ghi tăng TS' THEN soluong WHEN LoaibuttoanTS = 'Ghi giảm GT còn lại'"
                           " THEN -soluong ELSE 0 END),"
                           " total(CASE WHEN Matkno LIKE '211%' THEN Sotienvnd ELSE 0 END)"
                           " - total(CASE WHEN Matkco LIKE '211%' THEN Sotienvnd ELSE 0 END),"
                           " total(CASE WHEN Matkco LIKE '214%' THEN Sotienvnd ELSE 0 END)"
                           " - total(CASE WHEN Matkno LIKE '214%' THEN Sotienvnd ELSE 0 END), count(*)"
                           " FROM chitietct WHERE linkCTTS = ?"),
            {r.value(0)});
        QVERIFY(l.next());
        QVERIFY2(l.value(3).toInt() > 0, qPrintable(QStringLiteral("no line: ") + row));
        QVERIFY2(qint64(l.value(0).toDouble()) == r.value(1).toLongLong()
                     && qint64(l.value(1).toDouble()) == r.value(2).toLongLong()
                     && qint64(l.value(2).toDouble()) == r.value(3).toLongLong(),
                 qPrintable(QStringLiteral("row %1 takes %2/%3/%4, its lines post %5/%6/%7")
                                .arg(row)
                                .arg(r.value(1).toLongLong())
                                .arg(r.value(2).toLongLong())
                                .arg(r.value(3).toLongLong())
                                .arg(qint64(l.value(0).toDouble()))
                                .arg(qint64(l.value(1).toDouble()))
                                .arg(qint64(l.value(2).toDouble()))));
    }
}

qint64 TestAssetAccount::voucherOf(const QString &reference)
{
    const QString code = reference.section(QStringLiteral(" ("), 0, 0);
    const QString date = reference.section(QStringLiteral(" ("), 1).chopped(1);
    return app().DulieuTCCD.scalar(QStringLiteral("SELECT id FROM chungtu WHERE sohieuct = ? AND ngayct = ?"), {code, date})
        .toLongLong();
}

// The change made; "" when it went through, else the refusal.
QString TestAssetAccount::attempt(const Attempt &a)
{
    AppState &s = app();
    if (a.kind == Attempt::Delete)
        return remove(a.voucher);
    if (a.kind == Attempt::New) {
        m_date = a.date;
        const QString out = step(a.card, a.parts, a.over);
        return out.startsWith(QLatin1String("refused: ")) ? out.mid(9) : QString();
    }
    if (!s.DulieuTCCD.scalar(QStringLiteral("SELECT 1 FROM chungtu WHERE id = ?"), {a.voucher}).isValid())
        return {};   // gone on a way out followed
    Editing e;
    if (!openForEdit(a.voucher, &e))
        return QStringLiteral("not opened");
    LineCatalogs look;
    for (auto it = a.typed.begin(); it != a.typed.end(); ++it)
        for (VoucherLine &l : e.lines) {
            if (l.chitietctid != it.key())
                continue;
            if (a.dropLine) {
                s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp WHERE rowid = ?"), {l.rowid});
                continue;
            }
            l.cell(it.value().first) = it.value().second;
            if (Kiemtraoluoi(l, it.value().first, CellContext(), look).refused) {
                s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp"));
                return QStringLiteral("refused in the cell");
            }
            writeWorkLine(s.DulieuHT, l);
        }
    if (a.redate)
        e.header.ngayct = a.date;
    --m_voucher;   // the voucher keeps its number
    return save(a.voucher, e.base, &e.header);
}

QString TestAssetAccount::deleteFollowing(qint64 voucher, int depth, QStringList *log)
{
    Attempt d;
    d.kind = Attempt::Delete;
    d.voucher = voucher;
    d.what = QStringLiteral("delete %1").arg(voucher);
    const QString refused = attempt(d);
    return refused.isEmpty() ? QString() : follow(d, refused, depth + 1, log);
}

QString TestAssetAccount::follow(Attempt a, const QString &refusal, int depth, QStringList *log)
{
    *log << QStringLiteral("  %1 refused: %2").arg(a.what, refusal);
    // A purchase deleted while other vouchers posted to its card: those first.
    static const QRegularExpression others(QStringLiteral("còn có bút toán của các chứng từ khác: (.*)\\. Cần xoá các bút "
                                                          "toán đó trước"));
    if (const auto hit = others.match(refusal); hit.hasMatch() && depth <= 10) {
        const QStringList refs = hit.captured(1).split(QStringLiteral("; "));
        for (qsizetype i = refs.size() - 1; i >= 0; --i)
            if (const qint64 id = voucherOf(refs.at(i)); id > 0) {
                *log << QStringLiteral("  way out: voucher %1 deleted").arg(id);
                if (const QString stuck = deleteFollowing(id, depth, log); !stuck.isEmpty())
                    return stuck;
            }
        const QString again = attempt(a);
        return again.isEmpty() ? QString() : follow(a, again, depth + 1, log);
    }
    // Refused before the asset check (a cell, a line's card): nothing stored,
    // nothing to follow; a deleted voucher must go in again, though.
    if (!refusal.contains(QStringLiteral("sổ tài sản sẽ không khớp")))
        return a.again ? QStringLiteral("not entered again: ") + refusal : QString();
    if (!refusal.contains(QStringLiteral("\nCần ")))
        return QStringLiteral("no way out named");
    if (depth > 10)
        return QStringLiteral("the way outs did not end");
    const auto setAmount = [&](qint64 line, const QString &amount) {
        if (a.kind == Attempt::New) {
            while (a.over.size() < line)
                a.over << std::nullopt;
            a.over[line - 1] = amount;
        } else {
            a.typed[line] = {int(C::SotienVND), amount};
            a.dropLine = false;
        }
    };
    bool followed = false;
    // A line of units taken: the amount it may take (the low end).
    static const QRegularExpression range(QStringLiteral("dòng (\\d+): số tiền -?[\\d.]+, [\\d.,]+ đơn vị (?:bán|ghi giảm) chỉ "
                                                         "ghi giảm được (?:từ )?(-?\\d+(?:\\.\\d{3})*(?:,\\d+)?)"));
    for (auto m = range.globalMatch(refusal); m.hasNext();) {
        const auto hit = m.next();
        setAmount(hit.captured(1).toLongLong(), hit.captured(2));
        followed = true;
    }
    // Lines that together take units: the first takes what the others leave of the low end.
    static const QRegularExpression together(QStringLiteral("dòng (\\d+) số tiền (-?\\d+(?:\\.\\d{3})*(?:,\\d+)?)((?:, dòng \\d+ số tiền -?[\\d.]+)+) "
                                                            "ghi giảm nguyên giá [\\d.]+, [\\d.,]+ đơn vị (?:bán|ghi giảm) "
                                                            "chỉ ghi giảm được (?:từ )?(-?\\d+(?:\\.\\d{3})*(?:,\\d+)?)"));
    for (auto m = together.globalMatch(refusal); m.hasNext();) {
        const auto hit = m.next();
        qint64 others = 0;
        static const QRegularExpression each(QStringLiteral("số tiền (-?\\d+(?:\\.\\d{3})*(?:,\\d+)?)"));
        for (auto o = each.globalMatch(hit.captured(3)); o.hasNext();)
            others += wholeThousandths(o.next().captured(1));
        setAmount(hit.captured(1).toLongLong(), thousandths(wholeThousandths(hit.captured(4)) - others));
        followed = true;
    }
    // A depreciation line to add, or to correct.
    // Added after the line it goes with, of the same quantity, so that it pairs with it.
    static const QRegularExpression add(QStringLiteral("dòng (\\d+) ghi giảm [^;]*?cần thêm dòng \"Ghi giảm hao mòn\" ghi Nợ "
                                                       "214(?:, Có (\\d+)| \\(Có một tài khoản ngoài 211, 213, 005\\)) số tiền "
                                                       "(-?\\d+(?:\\.\\d{3})*(?:,\\d+)?)"));
    QList<std::pair<qsizetype, Part>> added;
    for (auto m = add.globalMatch(refusal); m.hasNext();) {
        const auto hit = m.next();
        if (a.kind == Attempt::Edit) {
            // The line the edit deleted goes back; else the edit is typed back.
            *log << QStringLiteral("  way out: the edit typed back");
            return {};
        }
        if (a.kind != Attempt::New)
            return QStringLiteral("a line to add in a delete");
        const qsizetype after = qBound<qsizetype>(0, hit.captured(1).toLongLong(), a.parts.size());
        added.prepend({after, Part{"Ghi giảm hao mòn", "2141", hit.captured(2).isEmpty() ? "811" : interned(hit.captured(2)),
                                   after > 0 ? a.parts.at(after - 1).units : 0, hit.captured(3)}});
        followed = true;
    }
    std::sort(added.begin(), added.end(), [](const auto &x, const auto &y) { return x.first > y.first; });
    for (const auto &[after, p] : std::as_const(added)) {
        // Its quantity typed, then its amount.
        Part dep = p;
        const QString amount = dep.amount;
        dep.amount.clear();
        a.parts.insert(after, dep);
        while (a.over.size() < after)
            a.over << std::nullopt;
        a.over.insert(after, amount);
    }
    static const QRegularExpression due(QStringLiteral("dòng (\\d+) \\(\"Ghi giảm hao mòn\" của dòng \\d+\\) ghi Nợ 214 [\\d.]+, "
                                                       "hao mòn của số lượng ghi giảm là (-?\\d+(?:\\.\\d{3})*(?:,\\d+)?)"));
    for (auto m = due.globalMatch(refusal); m.hasNext();) {
        const auto hit = m.next();
        setAmount(hit.captured(1).toLongLong(), hit.captured(2));
        followed = true;
    }
    // Lines that write the cost or the depreciation back beyond what the
    // card holds at the voucher's date: they take what it holds, in order.
    static const QRegularExpression capped(QStringLiteral("((?:dòng \\d+ ghi giảm (?:hao mòn|nguyên giá) [\\d.]+, )+)ngày "
                                                          "\\d\\d/\\d\\d/\\d{4} tài sản chỉ còn (?:hao mòn luỹ kế|nguyên "
                                                          "giá) (-?\\d+(?:\\.\\d{3})*(?:,\\d+)?)"));
    for (auto m = capped.globalMatch(refusal); m.hasNext();) {
        const auto hit = m.next();
        qint64 left = wholeThousandths(hit.captured(2));
        QList<qint64> gone;
        static const QRegularExpression each(QStringLiteral("dòng (\\d+) ghi giảm (?:hao mòn|nguyên giá) (-?\\d+(?:\\.\\d{3})*(?:,\\d+)?)"));
        for (auto o = each.globalMatch(hit.captured(1)); o.hasNext();) {
            const auto line = o.next();
            const qint64 takes = qMin(left, wholeThousandths(line.captured(2)));
            left -= takes;
            if (takes > 0)
                setAmount(line.captured(1).toLongLong(), thousandths(takes));
            else
                gone << line.captured(1).toLongLong();
        }
        // Nothing left for it: a depreciation line goes, another takes 0.
        for (qsizetype i = gone.size() - 1; i >= 0; --i) {
            const qsizetype at = gone.at(i) - 1;
            if (a.kind == Attempt::New && at < a.parts.size()
                && QString::fromUtf8(a.parts.at(at).kind).startsWith(QStringLiteral("Ghi giảm hao"))) {
                a.parts.removeAt(at);
                if (at < a.over.size())
                    a.over.removeAt(at);
            } else {
                setAmount(gone.at(i), QStringLiteral("0"));
            }
        }
        followed = true;
    }
    // One line against what the card takes for it: the line takes that.
    static const QRegularExpression takes(QStringLiteral("(?:^|; |: )dòng (\\d+) ghi nguyên giá (-?[\\d.,]+), hao mòn (-?[\\d.,]+); thẻ tài "
                                                         "sản sẽ ghi nguyên giá (-?[\\d.,]+), hao mòn (-?[\\d.,]*\\d)"));
    for (auto m = takes.globalMatch(refusal); m.hasNext();) {
        const auto hit = m.next();
        if (refusal.mid(hit.capturedEnd(), 6) == QStringLiteral(" (ngày"))
            continue;   // no units at its date: see below
        const bool cost = hit.captured(2) != hit.captured(4);
        setAmount(hit.captured(1).toLongLong(), cost ? hit.captured(4) : hit.captured(5));
        followed = true;
    }
    // A disposal's two lines: what each takes.
    static const QRegularExpression pair(QStringLiteral("dòng (\\d+) cần ghi số tiền (-?\\d+(?:\\.\\d{3})*(?:,\\d+)?), dòng (\\d+) "
                                                        "\\(\"Ghi giảm hao mòn\"\\) số tiền (-?\\d+(?:\\.\\d{3})*(?:,\\d+)?)"));
    for (auto m = pair.globalMatch(refusal); m.hasNext();) {
        const auto hit = m.next();
        setAmount(hit.captured(1).toLongLong(), hit.captured(2));
        setAmount(hit.captured(3).toLongLong(), hit.captured(4));
        followed = true;
    }
    // Lines on a card that holds no units at their date: they cannot stand there.
    if (refusal.contains(QStringLiteral("tài sản không còn số lượng nào để điều chỉnh")) && !followed
        && a.kind != Attempt::Delete) {
        *log << QStringLiteral("  way out: %1 left out, the card holds no units at its date").arg(a.what);
        return {};
    }
    static const QRegularExpression credit(QStringLiteral("dòng \"Ghi giảm hao mòn\" của dòng (\\d+) cần ghi Có (\\d+)"));
    for (auto m = credit.globalMatch(refusal); m.hasNext();) {
        const auto hit = m.next();
        if (a.kind != Attempt::New)
            return QStringLiteral("a credit to change in an edit");
        for (qsizetype i = hit.captured(1).toLongLong(); i < a.parts.size(); ++i)
            if (QString::fromUtf8(a.parts.at(i).kind).startsWith(QStringLiteral("Ghi giảm hao"))) {
                a.parts[i].co = interned(hit.captured(2));
                break;
            }
        followed = true;
    }
    // No more units than the card holds at the date.
    static const QRegularExpression held(QStringLiteral("ngày \\d\\d/\\d\\d/\\d{4} tài sản chỉ còn (\\d+) đơn vị"));
    const auto heldHit = held.match(refusal);
    if (heldHit.hasMatch() && heldHit.captured(1).toLongLong() == 0 && a.kind != Attempt::Delete) {
        // None held at its date: the card's lines go, and with them the voucher (or the edit).
        *log << QStringLiteral("  way out: %1 left out, the card holds no units at its date").arg(a.what);
        return {};
    }
    if (heldHit.hasMatch() && a.kind == Attempt::Edit) {
        // The typed line takes what the voucher's other lines of the card leave.
        QMap<qint64, qint64> taking;
        static const QRegularExpression each(QStringLiteral("dòng (\\d+) ghi giảm (\\d+) đơn vị"));
        for (auto o = each.globalMatch(refusal); o.hasNext();) {
            const auto line = o.next();
            taking.insert(line.captured(1).toLongLong(), line.captured(2).toLongLong());
        }
        bool typedUnits = false;
        for (auto it = a.typed.begin(); it != a.typed.end(); ++it)
            if (it.value().first == int(C::Soluong) && !a.dropLine) {
                qint64 left = heldHit.captured(1).toLongLong();
                for (auto t = taking.cbegin(); t != taking.cend(); ++t)
                    if (t.key() != it.key())
                        left -= t.value();
                if (left <= 0)
                    break;
                it.value().second = QString::number(left);
                typedUnits = true;
            }
        if (!typedUnits) {
            *log << QStringLiteral("  way out: the edit typed back");
            return {};
        }
        followed = true;
    }
    if (const auto hit = heldHit; hit.hasMatch() && a.kind == Attempt::New && hit.captured(1).toLongLong() > 0) {
        // One line of units takes what is held, with one depreciation line.
        QList<Part> kept;
        bool units = false, dep = false;
        for (Part p : std::as_const(a.parts)) {
            const bool isDep = QString::fromUtf8(p.kind).startsWith(QStringLiteral("Ghi giảm hao"));
            if ((isDep && dep) || (!isDep && units))
                continue;
            (isDep ? dep : units) = true;
            p.units = hit.captured(1).toLongLong();
            p.amount.clear();
            kept << p;
        }
        a.parts = kept;
        a.over.clear();
        followed = true;
    }
    // A date: not before the purchase, or after the card's last voucher.
    static const QRegularExpression purchase(QStringLiteral("trước ngày ghi tăng tài sản (\\d\\d/\\d\\d/\\d{4})"));
    static const QRegularExpression after(QStringLiteral("ghi chứng từ này với ngày từ (\\d\\d/\\d\\d/\\d{4}) trở đi"));
    if (const auto hit = after.match(refusal); hit.hasMatch() && !followed) {
        a.date = hit.captured(1);
        a.redate = a.kind == Attempt::Edit;
        followed = true;
    } else if (const auto p = purchase.match(refusal); p.hasMatch() && (a.kind == Attempt::New || a.redate)) {
        a.date = p.captured(1);
        followed = true;
    }
    // The vouchers to delete first, the last one first.
    QStringList first = listed(refusal, QStringLiteral("Các chứng từ sau đã ghi tài sản này theo chứng từ này: "));
    first << listed(refusal, QStringLiteral("Các chứng từ sau ghi vào thẻ tài sản khác với các dòng của chúng: "));
    first << listed(refusal, QStringLiteral("Các chứng từ sau sẽ ghi vào thẻ tài sản khác với các dòng của chúng: "));
    // Those the way out enters again once the change went through.
    QList<Attempt> deleted;
    if (!followed && !first.isEmpty() && refusal.contains(QStringLiteral("xoá"))) {
        const bool back = refusal.contains(QStringLiteral("nhập lại các chứng từ đã xoá"));
        // An edit told to go with them: deleted in its place, entered first as edited.
        const bool withThis = a.kind == Attempt::Edit && refusal.contains(QStringLiteral("xoá chứng từ này cùng các chứng từ sau nó"));
        QList<qint64> ids;
        for (const QString &ref : std::as_const(first))
            if (const qint64 id = voucherOf(ref); id > 0 && !ids.contains(id))
                ids << id;
        if (withThis) {
            ids << a.voucher;
            std::sort(ids.begin(), ids.end(), [&](qint64 x, qint64 y) {
                const auto at = [&](qint64 v) {
                    return app().DulieuTCCD.scalar(QStringLiteral("SELECT ngayctchuan FROM chungtu WHERE id = ?"), {v}).toString();
                };
                return at(x) != at(y) ? at(x) < at(y) : x < y;
            });
        }
        Attempt edited;
        for (qsizetype i = ids.size() - 1; i >= 0; --i) {
            Attempt kept;
            if (!retyped(ids.at(i), &kept))
                continue;   // gone with a voucher deleted before it
            if (withThis && ids.at(i) == a.voucher) {
                kept.date = a.redate ? a.date : kept.date;
                for (auto it = a.typed.cbegin(); it != a.typed.cend(); ++it) {
                    const qsizetype at = kept.lines.indexOf(it.key());
                    if (at < 0 || it.value().first == int(C::Diengiai))
                        continue;
                    if (a.dropLine) {
                        kept.parts.removeAt(at);
                        kept.over.removeAt(at);
                        kept.lines.removeAt(at);
                    } else if (it.value().first == int(C::Soluong)) {
                        kept.parts[at].units = it.value().second.toLongLong();
                    } else if (!kept.parts.at(at).amount.isEmpty()) {
                        kept.parts[at].amount = it.value().second;
                    } else {
                        kept.over[at] = it.value().second;
                    }
                }
                kept.what += QStringLiteral(" as edited");
                edited = kept;
            } else if (back) {
                deleted.prepend(kept);
            }
            *log << QStringLiteral("  way out: voucher %1 deleted").arg(ids.at(i));
            if (const QString stuck = deleteFollowing(ids.at(i), depth, log); !stuck.isEmpty())
                return stuck;
            checkAccounts(a.card);
        }
        if (withThis)
            deleted.prepend(edited);
        followed = true;
    }
    // An edit that would leave later vouchers on units the card no longer
    // holds: its lines typed back as they were, nothing saved.
    // So too a voucher moved to a date where its lines no longer stand.
    if (!followed && a.kind == Attempt::Edit && refusal.endsWith(QStringLiteral("\nCần sửa lại các dòng của chứng từ."))
        && (a.redate || refusal.contains(QStringLiteral("Các chứng từ sau đã ghi tài sản này theo chứng từ này: ")))) {
        *log << QStringLiteral("  way out: the edit typed back");
        return enterAgain(deleted, depth, log);
    }
    if (!followed)
        return QStringLiteral("no way out followed");
    const QString again = attempt(a);
    if (!again.isEmpty())
        if (const QString stuck = follow(a, again, depth + 1, log); !stuck.isEmpty())
            return stuck;
    return enterAgain(deleted, depth, log);
}

bool TestAssetAccount::retyped(qint64 voucher, Attempt *a)
{
    AppState &s = app();
    QSqlQuery h = s.DulieuTCCD.query(QStringLiteral("SELECT ngayct, sohieuct FROM chungtu WHERE id = ?"), {voucher});
    if (!h.next())
        return false;
    *a = Attempt();
    a->again = true;
    a->date = h.value(0).toString().trimmed();
    a->what = QStringLiteral("%1 (%2)").arg(h.value(1).toString().trimmed(), a->date);
    QSqlQuery q = s.DulieuTCCD.query(QStringLiteral("SELECT LoaibuttoanTS, Matkno, Matkco, ifnull(soluong, 0), ifnull(Sotienvnd, 0),"
                                                    " IDTSCD, chitietctid FROM chitietct WHERE idct = ? ORDER BY chitietctid"),
                                     {voucher});
    static const QStringList typedAmounts{QStringLiteral("Ghi tăng hao mòn"), QStringLiteral("ĐC tăng nguyên giá"),
                                          QStringLiteral("ĐC giảm nguyên giá")};
    while (q.next()) {
        Part p{interned(q.value(0).toString()), interned(q.value(1).toString()), interned(q.value(2).toString()), 0, {}};
        a->lines << q.value(6).toLongLong();
        const QString amount = thousandths(qint64(q.value(4).toDouble()));
        const qint64 units = qint64(q.value(3).toDouble()) / 1000;
        if (typedAmounts.contains(q.value(0).toString()) || units <= 0) {
            p.amount = amount;
            a->over << std::nullopt;
        } else {
            p.units = units;
            a->over << amount;
        }
        a->parts << p;
        a->card = s.DulieuVTTS.scalar(QStringLiteral("SELECT id FROM TSCD WHERE IDCTtang = ?"), {q.value(5)}).toLongLong();
        if (q.value(0).toString() == QLatin1String("Ghi tăng TS"))
            a->card = 0;   // a purchase: its card goes with it
    }
    return true;
}

QString TestAssetAccount::enterAgain(QList<Attempt> vouchers, int depth, QStringList *log)
{
    for (const Attempt &r : std::as_const(vouchers)) {
        if (r.card <= 0)
            return QStringLiteral("%1 deleted with its card, not to be entered again").arg(r.what);
        const QString out = attempt(r);
        *log << QStringLiteral("  way out: %1 entered again%2").arg(r.what, out.isEmpty() ? QString() : QStringLiteral(" -- refused"));
        if (!out.isEmpty())
            if (const QString stuck = follow(r, out, depth + 1, log); !stuck.isEmpty())
                return stuck;
        checkAccounts(r.card);
        checkRows(r.card);
        if (QTest::currentTestFailed())
            return QStringLiteral("%1 entered again parts the card from its lines").arg(r.what);
    }
    return {};
}

// Bought 3 for 9.000.000 on the 5th, revalued by 3.000.000 on the 19th,
// then all 3 sold by the pick on the 14th: the sale takes the 9.000.000 the
// card held then, not the 12.000.000 its line posts, and the revaluation
// would act on no units: refused at that change. Each refusal's way out
// followed leads on, and ends with the card and every row with its lines;
// the revaluation deleted after that sale is refused until the sale goes.
void TestAssetAccount::backDatedSaleWayOut()
{
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(3, QStringLiteral("9.000.000"));
    QVERIFY(id > 0);
    m_date = QStringLiteral("19/03/2026");
    QCOMPARE(run(id, QStringLiteral("raise 3.000.000")), QStringLiteral("3.000.000"));
    const qint64 revaluation = m_saved;
    const QStringList before = DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS});
    Attempt sale;
    sale.card = id;
    sale.parts = {{"ĐC giảm số lượng", "1111", "2111", 0, {}}};
    sale.date = QStringLiteral("14/03/2026");
    sale.what = QStringLiteral("all sold on the 14th");
    const QString refused = attempt(sale);
    QVERIFY2(refused.contains(QStringLiteral("dòng 1: số tiền 12.000.000, 3 đơn vị bán chỉ ghi giảm được 9.000.000 đồng")),
             qPrintable(refused));
    QVERIFY2(refused.contains(QStringLiteral("\nCần sửa lại các dòng của chứng từ; hoặc ghi chứng từ này với ngày từ 19/03/2026 "
                                             "trở đi")),
             qPrintable(refused));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS}), before);
    // Typed at 9.000.000, the revaluation would act on no units.
    Attempt typed = sale;
    typed.over = {QStringLiteral("9.000.000")};
    const QString later = attempt(typed);
    QVERIFY2(later.contains(QStringLiteral("sẽ ghi vào thẻ nguyên giá 0, các dòng của nó ghi 3.000.000")), qPrintable(later));
    QVERIFY2(later.contains(QStringLiteral("Cần ghi chứng từ này với ngày từ 19/03/2026 trở đi")), qPrintable(later));
    QStringList log;
    QCOMPARE(follow(sale, refused, 0, &log), QString());
    checkAccounts(id);
    checkRows(id);
    QCOMPARE(card(id).units, qint64(0));
    // The revaluation before the sale: deleting it leaves the sale taking
    // what its line does not post; the way out deletes the sale first.
    if (app().DulieuTCCD.scalar(QStringLiteral("SELECT 1 FROM chungtu WHERE id = ?"), {revaluation}).isValid()) {
        const QString stuck = remove(revaluation);
        QVERIFY2(stuck.contains(QStringLiteral("\nCần xoá các chứng từ sau nó trước")), qPrintable(stuck));
        Attempt d;
        d.kind = Attempt::Delete;
        d.voucher = revaluation;
        QCOMPARE(follow(d, stuck, 0, &log), QString());
        checkAccounts(id);
        checkRows(id);
    }
}

// Books that an earlier version left with a sale dated back before a
// revaluation (the sale's row takes 9.000.000 while its line posts
// 12.000.000; the revaluation's takes nothing): deleting the revaluation is
// refused naming the sale, and deleting the sale first, as told, lets the
// revaluation go with every row and the card with their lines.
void TestAssetAccount::rowsApartBeforeNameTheirVouchers()
{
    AppState &s = app();
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(3, QStringLiteral("9.000.000"));
    QVERIFY(id > 0);
    m_date = QStringLiteral("19/03/2026");
    QCOMPARE(run(id, QStringLiteral("raise 3.000.000")), QStringLiteral("3.000.000"));
    const qint64 revaluation = m_saved;
    QCOMPARE(run(id, QStringLiteral("sell")), QStringLiteral("12.000.000"));
    const qint64 sale = m_saved;
    QVERIFY(s.DulieuTCCD.exec(QStringLiteral("UPDATE chungtu SET ngayct = '14/03/2026', ngayctchuan = '20260314' WHERE id = ?"),
                              {sale}));
    const QString link = s.DulieuTCCD.scalar(QStringLiteral("SELECT linkCTTS FROM chitietct WHERE idct = ?"), {sale}).toString();
    QVERIFY(s.DulieuVTTS.exec(QStringLiteral("UPDATE chitietNGHM SET ngayct = '14/03/2026', ngayctchuan = '20260314' WHERE "
                                             "linkCTTS = ?"),
                              {link}));
    QCOMPARE(TinhlaiTSCD(s.DulieuVTTS, id).status, AssetRecompute::Ok);
    QCOMPARE(card(id).cost, qint64(0));
    const QString refused = remove(revaluation);
    QVERIFY2(refused.contains(QStringLiteral("Các chứng từ sau ghi vào thẻ tài sản khác với các dòng của chúng: PC 3 "
                                             "(14/03/2026).\nCần xoá các chứng từ đó trước")),
             qPrintable(refused));
    QVERIFY(!m_storedRefused);
    Attempt d;
    d.kind = Attempt::Delete;
    d.voucher = revaluation;
    QStringList log;
    const QString stuck = follow(d, refused, 0, &log);
    QVERIFY2(stuck.isEmpty(), qPrintable(stuck + QLatin1Char('\n') + log.join(QLatin1Char('\n'))));
    QVERIFY(!s.DulieuTCCD.scalar(QStringLiteral("SELECT 1 FROM chungtu WHERE id IN (?, ?)"), {sale, revaluation}).isValid());
    checkAccounts(id);
    checkRows(id);
    QCOMPARE(card(id).cost, qint64(9000000000));
}

// 3 bought for 9.000.000 on the 5th, then two vouchers; the one of the
// 25th moved to the 14th. A sale of all 3 moved before a revaluation would
// leave it acting on no units, so it could not be entered again after a
// delete: the way out keeps the sale after it (or its lines mended), and
// followed, the sale itself stays. A revaluation moved before a sale of 1,
// the sale takes a share of it that its line does not post; the
// revaluation as stored comes after the sale: the way out deletes it with
// the sale and enters it again as edited, and says so. Followed, every row
// and the card are with their lines.
void TestAssetAccount::voucherMovedEarlierWayOut_data()
{
    QTest::addColumn<QString>("between");   // the voucher of the 19th
    QTest::addColumn<QString>("moved");     // the voucher of the 25th
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("notTold");
    QTest::newRow("all sold, the revaluation left on no units")
        << "raise 3.000.000" << "sell" << "Cần sửa lại các dòng của chứng từ; hoặc ghi chứng từ này với ngày từ 19/03/2026 trở đi."
        << "xoá các chứng từ sau nó";
    QTest::newRow("revaluation before a sale")
        << "sell 1" << "raise 3.000.000" << "hoặc xoá chứng từ này cùng các chứng từ sau nó (từ chứng từ sau cùng), nhập lại chứng từ "
                                          "này như đã sửa rồi nhập lại các chứng từ đã xoá."
        << "ngày từ";
}

void TestAssetAccount::voucherMovedEarlierWayOut()
{
    QFETCH(QString, between);
    QFETCH(QString, moved);
    QFETCH(QString, told);
    QFETCH(QString, notTold);
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(3, QStringLiteral("9.000.000"));
    QVERIFY(id > 0);
    m_date = QStringLiteral("19/03/2026");
    QVERIFY(!run(id, between).startsWith(QLatin1String("refused")));
    m_date = QStringLiteral("25/03/2026");
    QVERIFY(!run(id, moved).startsWith(QLatin1String("refused")));
    const qint64 sale = m_saved;
    Attempt move;
    move.kind = Attempt::Edit;
    move.voucher = sale;
    move.card = id;
    move.date = QStringLiteral("14/03/2026");
    move.redate = true;
    move.what = moved + QStringLiteral(" moved to the 14th");
    const QString refused = attempt(move);
    QVERIFY(!refused.isEmpty());
    QVERIFY(!m_storedRefused);
    QStringList log;
    const QString stuck = follow(move, refused, 0, &log);
    const QString told_ = log.join(QLatin1Char('\n'));
    if (!stuck.isEmpty())
        qWarning("%s", qPrintable(told_));
    QVERIFY2(stuck.isEmpty(), qPrintable(stuck));
    if (!told_.contains(told))
        qWarning("%s", qPrintable(told_));
    QVERIFY2(told_.contains(told), qPrintable(told_));
    QVERIFY2(!told_.contains(notTold), qPrintable(told_));
    checkAccounts(id);
    checkRows(id);
    // Both vouchers are there; the one moved deleted only where the message said so.
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT count(*) FROM chungtu")).toInt(), 3);
    const bool again = told.contains(QStringLiteral("nhập lại chứng từ này"));
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT 1 FROM chungtu WHERE id = ?"), {sale}).isValid(), !again);
    if (again)
        QVERIFY(app().DulieuTCCD.scalar(QStringLiteral("SELECT 1 FROM chungtu WHERE ngayct = '14/03/2026'")).isValid());
}

void TestAssetAccount::refusalWayOuts_data()
{
    QTest::addColumn<QStringList>("setup");   // "date step" lines before the change
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("change");      // a step: sell, dispose, ... (see run), "alone" without a depreciation line
    QTest::addColumn<QString>("told");        // a part of the refusal
    QTest::addColumn<QString>("notTold");
    // 2 bought on the 5th, one sold on the 1st.
    QTest::newRow("sale dated before the purchase")
        << QStringList{} << "01/03/2026" << "sell 1"
        << "chứng từ này ghi ngày 01/03/2026, trước ngày ghi tăng tài sản 05/03/2026" << "Các chứng từ sau";
    // 1 of 3 for 10.000.000 sold on the 10th; one sold on the 7th over its share.
    QTest::newRow("amount out of its range before a later sale")
        << QStringList{"10/03/2026 sell 1"} << "07/03/2026" << "sell 1 4.000.000"
        << "1 đơn vị bán chỉ ghi giảm được từ 3.333.332 đến 3.333.334 đồng" << "xoá các chứng từ sau";
    QTest::newRow("more units than held at its date")
        << QStringList{"10/03/2026 add 2"} << "07/03/2026" << "sell 4"
        << "ngày 07/03/2026 tài sản chỉ còn 3 đơn vị" << "xoá các chứng từ sau";
    // The disposal's depreciation line against 811 takes none of the cost off 211.
    QTest::newRow("disposal's depreciation line against 811")
        << QStringList{"06/03/2026 dep 1.000.000"} << "08/03/2026" << "dispose811"
        << "cần ghi Có 2111" << "xoá các chứng từ sau";
    QTest::newRow("disposal of all without its depreciation line")
        << QStringList{"06/03/2026 dep 1.000.000"} << "08/03/2026" << "alone dispose"
        << "ghi Nợ 214, Có 2111 số tiền 1.000.000" << "xoá các chứng từ sau";
    QTest::newRow("disposal of some without its depreciation line")
        << QStringList{"06/03/2026 dep 1.000.000"} << "08/03/2026" << "alone dispose 1"
        << "cần thêm dòng \"Ghi giảm hao mòn\" ghi Nợ 214, Có 2111 số tiền 333.333" << "xoá các chứng từ sau";
    QTest::newRow("sale of all without its depreciation line")
        << QStringList{"06/03/2026 dep 1.000.000"} << "08/03/2026" << "alone sell"
        << "ghi Nợ 214 (Có một tài khoản ngoài 211, 213, 005) số tiền 1.000.000" << "xoá các chứng từ sau";
    // A line typed over what the card holds at the voucher's date: the
    // figure held is quoted ("|" parts the amounts typed after each line).
    QTest::newRow("depreciation written back beyond what is held")
        << QStringList{"06/03/2026 dep 1.000.000"} << "08/03/2026" << "sell 1|-|2.000.000"
        << "dòng 2 ghi giảm hao mòn 2.000.000, ngày 08/03/2026 tài sản chỉ còn hao mòn luỹ kế 1.000.000" << "xoá các chứng từ sau";
    QTest::newRow("disposal's depreciation line off its share")
        << QStringList{"06/03/2026 dep 1.000.000"} << "08/03/2026" << "dispose 1|-|500.000"
        << "hao mòn của chúng là 333.333: dòng 1 cần ghi số tiền 2.999.999, dòng 2 (\"Ghi giảm hao mòn\") số tiền 333.333"
        << "xoá các chứng từ sau";
    QTest::newRow("two lines taking more units than held")
        << QStringList{} << "08/03/2026" << "sell 2+2"
        << "dòng 1 ghi giảm 2 đơn vị, dòng 2 ghi giảm 2 đơn vị, ngày 08/03/2026 tài sản chỉ còn 3 đơn vị" << "xoá các chứng từ sau";
    // A sale typed within its range leaves the price and the cost held apart;
    // then revalued and one sold over its share in one voucher.
    QTest::newRow("sale after a revaluation in the same voucher")
        << QStringList{"06/03/2026 sell 1 3.333.334"} << "08/03/2026" << "raise+sell 1 9.000.000"
        << "1 đơn vị bán chỉ ghi giảm được từ" << "xoá các chứng từ sau";
}

// Each refusal names what fails on its own with a way out of its own (no
// later voucher to delete where the change fails by itself), and that way
// out, followed, saves with the card and every row with its lines.
void TestAssetAccount::refusalWayOuts()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, date);
    QFETCH(QString, change);
    QFETCH(QString, told);
    QFETCH(QString, notTold);
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(3, QStringLiteral("10.000.000"));
    QVERIFY(id > 0);
    for (const QString &s : std::as_const(setup)) {
        m_date = s.section(' ', 0, 0);
        const QStringList w = s.split(' ');
        const QString out = w.size() > 3 ? step(id, partsOf(id, w.mid(1, 2).join(' ')), {w.at(3)})
                                         : run(id, s.section(' ', 1));
        QVERIFY2(!out.startsWith(QLatin1String("refused")), qPrintable(out));
    }
    Attempt a;
    a.card = id;
    a.date = date;
    a.what = change;
    if (change == QLatin1String("dispose811")) {
        a.parts = {{"Ghi giảm GT còn lại", "4661", "2111", 0, {}}, {"Ghi giảm hao mòn", "2141", "811", 0, {}}};
    } else if (change.startsWith(QLatin1String("alone "))) {
        a.parts = partsOf(id, change.mid(6)).mid(0, 1);
    } else if (change.contains(QLatin1Char('|'))) {
        const QStringList typed = change.split(QLatin1Char('|'));
        a.parts = partsOf(id, typed.first());
        for (const QString &t : typed.mid(1))
            a.over << (t == QLatin1String("-") ? std::nullopt : std::optional<QString>(t));
    } else if (change.startsWith(QLatin1String("raise+"))) {
        a.parts = {{"ĐC tăng nguyên giá", "2111", "4661", 0, QStringLiteral("1.000.000")},
                   {"ĐC giảm số lượng", "1111", "2111", 1, {}}};
        a.over = {std::nullopt, change.section(' ', 2)};
    } else {
        a.parts = partsOf(id, change.section(' ', 0, 1));
        if (change.count(' ') > 1)
            a.over = {change.section(' ', 2)};
    }
    const QStringList before = DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS});
    const QString refused = attempt(a);
    QVERIFY2(refused.contains(told), qPrintable(refused));
    QVERIFY2(!refused.contains(notTold), qPrintable(refused));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS}), before);
    QStringList log;
    const QString stuck = follow(a, refused, 0, &log);
    QVERIFY2(stuck.isEmpty(), qPrintable(stuck + QLatin1Char('\n') + log.join(QLatin1Char('\n'))));
    checkAccounts(id);
    checkRows(id);
    // A range quoted is kept at its other end too.
    static const QRegularExpression range(QStringLiteral("từ (-?\\d+(?:\\.\\d{3})*(?:,\\d+)?) đến (-?\\d+(?:\\.\\d{3})*(?:,\\d+)?) đồng"));
    if (const auto hit = range.match(refused); hit.hasMatch()) {
        QVERIFY(remove(m_saved).isEmpty());
        // A disposal's line takes that end less the depreciation line.
        static const QRegularExpression pair(QStringLiteral("dòng (\\d+) cần ghi số tiền [\\d.]+, dòng (\\d+) \\(\"Ghi giảm "
                                                            "hao mòn\"\\) số tiền ([\\d.]+)"));
        if (const auto p = pair.match(refused); p.hasMatch()) {
            while (a.over.size() < a.parts.size())
                a.over << std::nullopt;
            a.over[p.captured(1).toInt() - 1] = thousandths(wholeThousandths(hit.captured(2)) - wholeThousandths(p.captured(3)));
            a.over[p.captured(2).toInt() - 1] = p.captured(3);
        } else {
            a.over.last() = hit.captured(2);
        }
        QCOMPARE(attempt(a), QString());
        checkAccounts(id);
        checkRows(id);
    }
}

void TestAssetAccount::randomStepsEachRowTakesItsLine_data()
{
    QTest::addColumn<quint32>("seed");
    QList<quint32> seeds{5u, 157u, 2026u, 42u, 314u, 7u, 1000u, 30u, 108u, 39u, 66u};
    if (qEnvironmentVariableIsSet("ASSET_SEEDS")) {   // "1,2,3": those seeds instead
        seeds.clear();
        for (const QString &x : qEnvironmentVariable("ASSET_SEEDS").split(','))
            seeds << x.toUInt();
    }
    for (quint32 seed : seeds)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Purchases, sales and disposals (one or two of a card in one voucher,
// their depreciation lines alternated or grouped), depreciation,
// revaluations, amounts typed over the proposal, edits of earlier vouchers
// (an amount, a quantity, the text retyped, a line deleted) and deletes,
// each dated at random within the year (so many are back-dated). After
// every step each row of every card takes what its lines post, no running
// figure is below 0 and each card equals its accounts; a refused step
// stored nothing, named a way out, and that way out followed goes through,
// the vouchers it deletes entered again with their lines (each check made
// after every re-entry, its own refusals followed in turn).
void TestAssetAccount::randomStepsEachRowTakesItsLine()
{
    QFETCH(quint32, seed);
    AppState &s = app();
    QRandomGenerator rnd(seed);
    QList<qint64> cards;
    QStringList log;
    int refused = 0, followed = 0;
    const auto someDate = [&] {
        return QDate(2026, 3, 1).addDays(rnd.bounded(240)).toString(QStringLiteral("dd/MM/yyyy"));
    };
    for (int i = 0; i < 70; ++i) {
        QList<qint64> held;
        for (qint64 id : std::as_const(cards))
            if (s.DulieuVTTS.scalar(QStringLiteral("SELECT 1 FROM TSCD WHERE id = ? AND soluong > 0"), {id}).isValid())
                held << id;
        QList<qint64> vouchers;
        QSqlQuery q = s.DulieuTCCD.query(QStringLiteral("SELECT id FROM chungtu ORDER BY id"));
        while (q.next())
            vouchers << q.value(0).toLongLong();
        const int draw = rnd.bounded(10);
        Attempt a;
        a.date = someDate();
        if (held.isEmpty() || (cards.size() < 3 && draw == 0)) {
            m_date = a.date;
            const qint64 units = rnd.bounded(1, 10);
            const QString cost = thousandths(qint64(rnd.bounded(1, 60000000)) * 1000);
            const qint64 id = buy(units, cost);
            QVERIFY2(id > 0, qPrintable(log.join(QLatin1Char('\n'))));
            cards << id;
            log << QStringLiteral("%1. %2 card %3 bought: %4 for %5").arg(i).arg(a.date).arg(id).arg(units).arg(cost);
        } else {
            if ((draw == 7 || draw == 8) && !vouchers.isEmpty()) {
                a.voucher = vouchers.at(rnd.bounded(int(vouchers.size())));
                a.kind = draw == 8 ? Attempt::Delete : Attempt::Edit;
                if (a.kind == Attempt::Edit) {
                    Editing e;
                    if (!openForEdit(a.voucher, &e))
                        continue;
                    s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp"));
                    const VoucherLine &l = e.lines.at(rnd.bounded(int(e.lines.size())));
                    const int how = rnd.bounded(5);
                    if (how == 4 || (how == 3 && e.lines.size() < 2)) {
                        // The voucher moved to another date.
                        a.redate = true;
                        a.what = QStringLiteral("voucher %1 moved").arg(a.voucher);
                    }
                    const qint64 was = wholeThousandths(l.cell(how == 0 ? C::SotienVND : C::Soluong)) / 1000;
                    if (a.redate)
                        a.typed[l.chitietctid] = {int(C::Diengiai), l.cell(C::Diengiai)};
                    else if (how == 0)
                        a.typed[l.chitietctid] = {int(C::SotienVND), thousandths(qMax<qint64>(1, was + rnd.bounded(-2, 3)) * 1000)};
                    else if (how == 1)
                        a.typed[l.chitietctid] = {int(C::Soluong), QString::number(qMax<qint64>(1, was + rnd.bounded(-1, 2)))};
                    else
                        a.typed[l.chitietctid] = {int(C::Diengiai), l.cell(C::Diengiai)};
                    a.dropLine = how == 3 && !a.redate;
                    if (!a.redate)
                        a.what = QStringLiteral("voucher %1 line %2 %3").arg(a.voucher).arg(l.chitietctid)
                                 .arg(QStringList{"amount", "quantity", "text retyped", "deleted"}.at(how));
                } else {
                    a.what = QStringLiteral("voucher %1 deleted").arg(a.voucher);
                }
            } else {
                a.card = held.at(rnd.bounded(int(held.size())));
                const Card c = card(a.card);
                const qint64 left = c.units / 1000, value = (c.cost - c.dep) / 1000;
                const qint64 some = rnd.bounded(1, int(left) + 1);
                if (draw == 5 || draw == 6) {
                    // Two of the card in one voucher, their depreciation lines grouped after or before.
                    const qint64 first = rnd.bounded(1, int(left) + 1);
                    const qint64 second = qMax<qint64>(1, left - first);
                    const bool dispose = rnd.bounded(2);
                    a.parts = twoInOne(dispose, first, second, c.dep > 0);
                    if (c.dep > 0) {
                        QList<Part> grouped{a.parts.at(0), a.parts.at(2), a.parts.at(1), a.parts.at(3)};
                        if (draw == 6)
                            grouped = {a.parts.at(1), a.parts.at(3), a.parts.at(0), a.parts.at(2)};
                        a.parts = grouped;
                    }
                    a.what = QStringLiteral("card %1: %2 %3 and %4, grouped").arg(a.card).arg(dispose ? "dispose" : "sell")
                                 .arg(first).arg(second);
                } else if (draw == 9) {
                    a.parts = partsOf(a.card, QStringLiteral("sell %1").arg(some));
                    const qint64 amount = qMax<qint64>(1, c.cost / 1000 * some / qMax<qint64>(left, 1) + rnd.bounded(-3, 4) * 1000);
                    a.over = {thousandths(amount * 1000)};
                    a.what = QStringLiteral("card %1: sell %2 typed at %3").arg(a.card).arg(some).arg(*a.over.first());
                } else {
                    const QString typed = rnd.bounded(3) == 0 ? QString() : QStringLiteral(" %1").arg(some);
                    const QString step = forwardStep(draw % 7, rnd, value, typed);
                    a.parts = partsOf(a.card, step);
                    a.what = QStringLiteral("card %1: %2").arg(a.card).arg(step);
                }
            }
            a.what = QStringLiteral("%1. %2 %3").arg(i).arg(a.date, a.what);
            const QString out = attempt(a);
            log << a.what + (out.isEmpty() ? QString() : QStringLiteral(" -- refused"));
            QVERIFY2(!m_storedRefused, qPrintable(QStringLiteral("a refused step stored:\n") + log.join(QLatin1Char('\n'))));
            if (!out.isEmpty()) {
                ++refused;
                const QString stuck = follow(a, out, 0, &log);
                if (!stuck.isEmpty()) {
                    qWarning("%s", qPrintable(log.join(QLatin1Char('\n'))));
                    QFAIL(qPrintable(QStringLiteral("a way out did not work: ") + stuck));
                }
                if (out.contains(QStringLiteral("sổ tài sản sẽ không khớp")))
                    ++followed;
                QVERIFY2(!m_storedRefused, qPrintable(QStringLiteral("a refused step stored:\n") + log.join(QLatin1Char('\n'))));
            }
        }
        for (qint64 c : std::as_const(cards)) {
            if (!s.DulieuVTTS.scalar(QStringLiteral("SELECT 1 FROM TSCD WHERE id = ?"), {c}).isValid())
                continue;   // gone with its purchase
            checkAccounts(c);
            checkRows(c);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("card %1 after:\n").arg(c) + log.join(QLatin1Char('\n'))));
        }
    }
    qDebug("%d refused, %d way outs followed", refused, followed);
    if (qEnvironmentVariableIsSet("ASSET_STEPS"))
        qDebug("%s", qPrintable(log.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestAssetAccount)
#include "tst_assetaccount.moc"
