#include "AssetVoucherSteps.h"
#include "DataSetFixture.h"
#include "TestFolder.h"

#include "common/NumberText.h"
#include "session/AppState.h"
#include "vouchers/CellRules.h"
#include "vouchers/LineCatalogs.h"
#include "vouchers/AmountCells.h"
#include "vouchers/PickFill.h"
#include "platform/db/Recordset.h"
#include "vouchers/VoucherEdit.h"
#include "vouchers/WorkLines.h"
#include "ledger/TinhlaiTSCD.h"
#include "platform/db/Database.h"
#include "assets/AssetList.h"
#include "assets/CardSave.h"
#include "assets/CardWork.h"
#include "assets/Depreciation.h"
#include "assets/DepreciationSave.h"

#include <QDate>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>

// Each history row of a card against the voucher line that wrote it, after
// every save, edit and delete, back-dated vouchers among them; each refusal
// names a way out, and that way out, followed as a user would, goes through
// with every row and the card with their lines.
class TestAssetRowWays : public QObject, protected AssetVoucherSteps {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void backDatedSaleWayOut();
    void refusalWayOuts_data();
    void refusalWayOuts();
    void rowsApartBeforeNameTheirVouchers();
    void voucherMovedEarlierWayOut_data();
    void voucherMovedEarlierWayOut();
    void purchaseMovedAfterItsVouchersWayOut();
    void deletedAdditionLeavesALaterSaleShort();
    void saleBeforeANextYearsSaleWayOut();
    void lineOfNoLinkNumberLeavesTheCardAlone();
    void tableSavedAgainAfterAVoucherOfItsDate();
    // The seeds in groups of three, so each function keeps well inside
    // QtTest's watchdog on a busy machine.
    void randomStepsEachRowTakesItsLine_data();
    void randomStepsEachRowTakesItsLine();
    void randomStepsEachRowTakesItsLine2_data();
    void randomStepsEachRowTakesItsLine2();
    void randomStepsEachRowTakesItsLine3_data();
    void randomStepsEachRowTakesItsLine3();
    void randomStepsEachRowTakesItsLine4_data();
    void randomStepsEachRowTakesItsLine4();
    void randomStepsEachRowTakesItsLine5_data();
    void randomStepsEachRowTakesItsLine5();
    // The same steps with the year's depreciation table built, saved,
    // saved again as held and deleted between them, then sales of the
    // next year after its rows and the table saved again over them.
    void randomStepsWithTheYearsTable_data();
    void randomStepsWithTheYearsTable();
    void randomStepsWithTheYearsTable2_data();
    void randomStepsWithTheYearsTable2();
    // Besides: work in the next year between the steps (its file opened,
    // the carry run again, a voucher there, its table saved or deleted),
    // a table computed, then a voucher saved, then the table saved, and
    // depreciation added in a voucher that sells or disposes of units, and
    // edits of a card in the asset window.
    void randomStepsOverTwoYears_data();
    void randomStepsOverTwoYears();
    // Besides: vouchers whose 211 line is linked to no card (the card's
    // link dropped, as in data entered before links), saved, edited and
    // deleted in either year.
    void randomStepsWithLinesOfNoCard_data();
    void randomStepsWithLinesOfNoCard();

private:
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
    // The voucher named ("PC n (dd/mm/yyyy)") deleted in its year, its
    // refusals followed; the open year opened again after.
    QString deleteInItsYear(const QString &named, int depth, QStringList *log);
    // The open year's table deleted; refused, its way out followed: the
    // vouchers named deleted in their year (the last first), the table
    // deleted, those vouchers entered again with what the pick proposes.
    QString deleteTableFollowing(int depth, QStringList *log);
    // The vouchers named ("PC n (dd/mm/yyyy)") deleted in their years, the
    // last first, then write() (a table's save or delete: "" when done),
    // then each entered again with what the pick proposes.
    QString setAside(const QStringList &named, const std::function<QString()> &write, int depth, QStringList *log);
    // A table's save refused, its way out followed; "" once saved.
    QString followSaveRefusal(const QString &refused, QStringList *log, int depth = 0);
    qint64 voucherOf(const QString &reference);
    // Group `group` of the seeds (all of ASSET_SEEDS in the first of
    // each kind).
    static void seedRows(int group);
    void randomSteps(quint32 seed, bool withTable = false);
    bool m_twoYears = false;   // work in the next year, and a table computed before a voucher
    // The card against its accounts and its rows against their lines
    // (with the year's tables in a run that saves them).
    void checkCard(qint64 id);
    bool m_withTable = false;
    // A step on the year's depreciation table; false when it failed.
    bool tableStep(QRandomGenerator &rnd, QStringList *log);
    // A voucher on a card of the run (a sale, a revaluation, or depreciation
    // added beside a sale or disposal) dated drawn within the open year,
    // its refusal's way out followed; "" once through.
    QString oneVoucher(QRandomGenerator &rnd, QStringList *log, const QString &what);
    QString betweenComputeAndSave(QRandomGenerator &rnd, QStringList *log)
    {
        return oneVoucher(rnd, log, QStringLiteral("between the compute and the save"));
    }
    // Work in the next year: its file opened (the carry run again), a
    // voucher there, back to the year.
    QString nextYearStep(QRandomGenerator &rnd, QStringList *log);
    // A card of the run edited in the asset window and saved: as it is, a
    // text of the card changed, or a row a voucher or the year's table
    // wrote typed over. A refused edit stored nothing and named the rows;
    // followed (the edit given up, the card saved again as it is), it
    // saves. "" once through.
    QString cardWindowStep(QRandomGenerator &rnd, QStringList *log, qint64 only = 0);
    QList<qint64> m_cards;   // the cards of the run
    // The register (the cards' rows up to the year's end) against 211
    // (213, 005) and 214 of the open year's file, opening balances and lines.
    struct Books {
        qint64 cardCost = 0, cardDep = 0, accountCost = 0, accountDep = 0;
    };
    static Books books();
    // "" when each total that agreed in was still agrees in now.
    static QString booksKept(const Books &was, const Books &now);
    // A voucher of the open year whose 211 line no card is linked to, and
    // the card it bought (its link dropped).
    struct NoCard {
        QString year;
        qint64 voucher = 0, card = 0;
    };
    QList<NoCard> m_noCards;
    bool m_noCard = false;   // such vouchers drawn
    // One such voucher bought, edited or deleted, in the open year or the
    // other; each refusal's way out followed. "" once through.
    QString noCardStep(QRandomGenerator &rnd, QStringList *log);
    // A delete or edit of such a voucher refused for the register: its way
    // out as written (the card deleted in the asset window, then the
    // voucher; or the edit given up). "" once through.
    QString followBooks(const Attempt &a, const QString &refusal, int depth, QStringList *log);
    // Some cards sold whole in the next year, after the table's rows; back
    // in the year, one card's amount typed lower in the table and the table
    // saved again: the sales it would move are deleted as told, the table
    // saved, the sales entered again. Every card checked over both years
    // after each step; false when a step failed.
    bool nextYearSales(const QList<qint64> &cards, QRandomGenerator &rnd, QStringList *log);
    // A voucher of one line that carries the link text of a card's row but
    // no link number, as an imported line waiting for its card.
    struct LoneLine {
        QString year;
        qint64 voucher = 0, card = 0;
    };
    QList<LoneLine> m_lone;
    bool m_loneLines = false;   // such vouchers drawn
    // One such voucher added (a line of a card of the run copied alone into
    // a new voucher of the open year or the other), edited or deleted, or
    // its card's rows edited in the asset window. A change that goes
    // through leaves every card's rows as they were; a refused one stored
    // nothing and its way out, followed, goes through. "" once through;
    // added: the voucher added (the register then differs from 211/214 by
    // its line, as after an import).
    QString loneLineStep(QRandomGenerator &rnd, QStringList *log, bool *added);
    // Every card's rows and figures, to compare.
    static QString cardRows();
    // The line (chitietctid, idct) copied alone into a new voucher of its
    // voucher's header, its link number 0; the new voucher's id (0: not
    // copied) and number. kept: recorded as waiting for its card, as the
    // import keeps such a line.
    qint64 lineAlone(qint64 line, qint64 from, QString *number, bool kept = false);
};

namespace {
using C = LineColumn;
// A line as the import's record of a line waiting for its card names it.
const QString kKeptLineKey = QStringLiteral(
    "coalesce(Matkno, '') || '/' || coalesce(Matkco, '') || '/' || coalesce(Sotienvnd, 0)");
} // namespace

void TestAssetRowWays::init()
{
    m_withTable = false;
    m_twoYears = m_noCard = m_loneLines = false;
    startSteps();
}

void TestAssetRowWays::cleanup()
{
    finishSteps();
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

qint64 TestAssetRowWays::voucherOf(const QString &reference)
{
    const QString code = reference.section(QStringLiteral(" ("), 0, 0);
    const QString date = reference.section(QStringLiteral(" ("), 1).chopped(1);
    return app().DulieuTCCD.scalar(QStringLiteral("SELECT id FROM chungtu WHERE sohieuct = ? AND ngayct = ?"), {code, date})
        .toLongLong();
}

// The change made; "" when it went through, else the refusal.
QString TestAssetRowWays::attempt(const Attempt &a)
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

QString TestAssetRowWays::deleteFollowing(qint64 voucher, int depth, QStringList *log)
{
    Attempt d;
    d.kind = Attempt::Delete;
    d.voucher = voucher;
    d.what = QStringLiteral("delete %1").arg(voucher);
    const QString refused = attempt(d);
    return refused.isEmpty() ? QString() : follow(d, refused, depth + 1, log);
}

QString TestAssetRowWays::deleteInItsYear(const QString &named, int depth, QStringList *log)
{
    const QString year = m_year;
    if (named.chopped(1).right(4) != m_year && !switchYear())
        return QStringLiteral("the year of ") + named + QStringLiteral(" not opened");
    const qint64 id = voucherOf(named);
    *log << QStringLiteral("  way out: voucher %1 deleted").arg(named);
    if (const QString stuck = id > 0 ? deleteFollowing(id, depth, log) : QString(); !stuck.isEmpty())
        return stuck;
    if (m_year != year && !switchYear())
        return QStringLiteral("the year not opened again");
    return {};
}

QString TestAssetRowWays::oneVoucher(QRandomGenerator &rnd, QStringList *log, const QString &what)
{
    const QList<qint64> held = holding(m_cards);
    if (held.isEmpty())
        return {};
    const auto [id, c, left, value, some] = drawCard(held, rnd);
    Attempt a;
    a.card = id;
    const int year = m_year.toInt();
    a.date = QDate(year, 1, 15).addDays(rnd.bounded(300)).toString(QStringLiteral("dd/MM/yyyy"));
    const int kind = rnd.bounded(4);
    if (kind == 0) {
        a.parts = partsOf(id, QStringLiteral("sell %1").arg(some));
        a.what = QStringLiteral("card %1: sell %2").arg(id).arg(some);
    } else if (kind == 1) {
        const QString step = value > 1 ? QStringLiteral("lower ") + thousandths(qMax<qint64>(1, value / 3) * 1000)
                                       : QStringLiteral("raise 1.000.000");
        a.parts = partsOf(id, step);
        a.what = QStringLiteral("card %1: %2").arg(id).arg(step);
    } else {
        // Depreciation added in the voucher that sells or disposes of units.
        const bool dispose = kind == 3;
        const QString dep = thousandths(qMax<qint64>(1, value / 10) * 1000);
        a.parts = {{"Ghi tăng hao mòn", "4661", "2141", 0, dep}};
        a.parts << (dispose ? Part{"Ghi giảm GT còn lại", "4661", "2111", some, {}}
                            : Part{"ĐC giảm số lượng", "1111", "2111", some, {}});
        a.parts << Part{"Ghi giảm hao mòn", "2141", dispose ? "2111" : "811", some, {}};
        a.what = QStringLiteral("card %1: depreciation %2 added, %3 %4").arg(id).arg(dep, dispose ? "dispose" : "sell").arg(some);
    }
    a.what = QStringLiteral("  %1, %2 %3").arg(what, a.date, a.what);
    const QString out = attempt(a);
    *log << a.what + (out.isEmpty() ? QString() : QStringLiteral(" -- refused"));
    if (m_storedRefused)
        return QStringLiteral("a refused voucher stored");
    return out.isEmpty() ? QString() : follow(a, out, 0, log);
}

QString TestAssetRowWays::nextYearStep(QRandomGenerator &rnd, QStringList *log)
{
    const QString year = m_year;
    if (!switchYear())
        return QStringLiteral("the other year not opened");
    *log << QStringLiteral("  year %1 opened").arg(m_year);
    QString stuck = oneVoucher(rnd, log, QStringLiteral("in ") + m_year);
    if (stuck.isEmpty() && rnd.bounded(3) == 0)
        stuck = tableStep(rnd, log) ? QString() : QStringLiteral("a table step of ") + m_year;
    if (m_year != year && !switchYear())
        return QStringLiteral("the year not opened again");
    *log << QStringLiteral("  year %1 opened again").arg(m_year);
    return stuck;
}

QString TestAssetRowWays::cardWindowStep(QRandomGenerator &rnd, QStringList *log, qint64 only)
{
    AppState &s = app();
    QList<qint64> onFile;
    for (qint64 c : std::as_const(m_cards))
        if ((only == 0 || c == only) && s.DulieuVTTS.scalar(QStringLiteral("SELECT 1 FROM TSCD WHERE id = ?"), {c}).isValid())
            onFile << c;
    if (onFile.isEmpty())
        return {};
    const qint64 id = onFile.at(rnd.bounded(int(onFile.size())));
    // "&Sửa", the lines typed, "&Ghi đĩa", as the window runs them.
    const auto edit = [&](const std::function<bool()> &typed, QString *refused) {
        QString error;
        QVariantMap card = readAssetCard(s.DulieuVTTS, id, &error);
        if (card.isEmpty() || !startCardWork(s.DulieuHT, s.DulieuVTTS, id, QStringLiteral("ChitietNGHM"),
                                             QStringLiteral("ChitietNGHMtemp"), &error))
            return QStringLiteral("not opened: ") + error;
        if (card.value(QStringLiteral("donvitinh")).toString().isEmpty())
            card[QStringLiteral("donvitinh")] = QStringLiteral("Cái");   // the unit the card's check asks for
        if (!typed())
            return QStringLiteral("not typed: ") + s.DulieuHT.lastError();
        if (recomputeWorkCard(s.DulieuHT, card, id).status == AssetRecompute::Failed)
            return QStringLiteral("the work lines not recomputed");
        if (const QString problems = Kiemtrathetscd(card, false); !problems.isEmpty())
            return QStringLiteral("the card refused: ") + problems;
        Chuanbithetscd(card, false);
        const QStringList before = DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS});
        const CardWrite w = Ghithetscd(s.DulieuVTTS, s.DulieuHT.path(), card, id, QStringLiteral("ChitietNGHM"),
                                       QStringLiteral("ChitietNGHMtemp"));
        if (!w.ok && DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS}) != before)
            m_storedRefused = true;
        *refused = w.refused;
        return w.ok || !w.refused.isEmpty() ? QString() : QStringLiteral("error: ") + w.error;
    };
    // A row of the card a voucher or the year's table wrote, to type over.
    QSqlQuery r = s.DulieuVTTS.query(QStringLiteral("SELECT id, ifnull(soluongtang, 0), ifnull(Soluonggiam, 0),"
                                                    " ifnull(Nguyengiatang, 0), ifnull(Sohaomontang, 0),"
                                                    " LoaichitietNGHM LIKE 'haomonnam%' FROM chitietNGHM WHERE IDTSCD = ?"
                                                    " AND (ifnull(linkCTTS, '') <> '' OR LoaichitietNGHM LIKE 'haomonnam%')"
                                                    " ORDER BY ngayctchuan, id"),
                                     {id});
    struct Row {
        qint64 id, units, taken, cost, dep;
        bool yearly;
    };
    QList<Row> rows;
    while (r.next())
        rows << Row{r.value(0).toLongLong(), r.value(1).toLongLong(), r.value(2).toLongLong(), r.value(3).toLongLong(),
                    r.value(4).toLongLong(), r.value(5).toBool()};
    r.finish();
    const int draw = rows.isEmpty() ? 0 : rnd.bounded(4);
    std::function<bool()> typed = [] { return true; };
    QString what = QStringLiteral("card %1 saved as it is").arg(id);
    if (draw == 1) {
        typed = [&] {
            return s.DulieuHT.exec(QStringLiteral("UPDATE TSCDtemp SET quycach = 'Quy cách mới'"));
        };
        what = QStringLiteral("card %1: a text of the card changed").arg(id);
    } else if (draw >= 2) {
        const Row &row = rows.at(rnd.bounded(int(rows.size())));
        QString set;
        if (row.yearly)
            set = QStringLiteral("Sohaomontang = %1, Strsohaomontang = '%2'").arg(row.dep + 1000000).arg(thousandths(row.dep + 1000000));
        else if (row.taken > 0)
            set = QStringLiteral("Soluonggiam = %1, Strsoluonggiam = '%2'").arg(row.taken + 1000).arg((row.taken + 1000) / 1000);
        else if (row.units > 0)
            set = QStringLiteral("Nguyengiatang = %1, Strnguyengiatang = '%2'").arg(row.cost + 1000000).arg(thousandths(row.cost + 1000000));
        else
            set = QStringLiteral("Sohaomontang = %1, Strsohaomontang = '%2'").arg(row.dep + 1000000).arg(thousandths(row.dep + 1000000));
        typed = [&s, set, row] {
            return s.DulieuHT.exec(QStringLiteral("UPDATE ChitietNGHMtemp SET %1 WHERE id = ?").arg(set), {row.id});
        };
        what = QStringLiteral("card %1: row %2 typed over (%3)").arg(id).arg(row.id).arg(set);
    }
    QString refused;
    if (const QString out = edit(typed, &refused); !out.isEmpty())
        return out;
    *log << QStringLiteral("  ") + what + (refused.isEmpty() ? QString() : QStringLiteral(" -- refused: ") + refused);
    if (refused.isEmpty())
        return {};
    if (!refused.contains(QStringLiteral("\nCần huỷ sửa, hoặc trả lại")))
        return QStringLiteral("no way out named");
    // Followed: the edit given up; the card edited again as it is saves.
    if (const QString out = edit([] { return true; }, &refused); !out.isEmpty() || !refused.isEmpty())
        return QStringLiteral("the card as it is refused: ") + out + refused;
    *log << QStringLiteral("  way out: the edit given up, the card saved as it is");
    return {};
}

QString TestAssetRowWays::deleteTableFollowing(int depth, QStringList *log)
{
    const QString refused = deleteTable();
    if (refused.isEmpty() || m_storedRefused)
        return m_storedRefused ? QStringLiteral("a refused delete stored") : QString();
    *log << QStringLiteral("  table delete refused: ") + refused;
    const QStringList named = vouchersListed(refused, QStringLiteral("theo số hao mòn của bảng này: "));
    if (named.isEmpty() || depth > 10)
        return refused;
    return setAside(named, [this] { return deleteTable(); }, depth, log);
}

QString TestAssetRowWays::setAside(const QStringList &named, const std::function<QString()> &write, int depth, QStringList *log)
{
    const QString year = m_year;
    QList<Attempt> again;
    for (qsizetype i = named.size() - 1; i >= 0; --i) {
        const QString date = named.at(i).section(QStringLiteral(" ("), 1).chopped(1);
        if (date.right(4) != m_year && !switchYear())
            return QStringLiteral("the year of ") + named.at(i) + QStringLiteral(" not opened");
        Attempt kept;
        const qint64 id = voucherOf(named.at(i));
        if (id <= 0 || !retyped(id, &kept)) {
            // Gone on a way out followed for one named before it.
            if (m_year != year && !switchYear())
                return QStringLiteral("the year not opened again");
            continue;
        }
        // Entered again with what the card holds then: the pick's figures.
        kept.over.clear();
        again.prepend(kept);
        *log << QStringLiteral("  way out: voucher %1 deleted").arg(named.at(i));
        if (const QString stuck = deleteFollowing(id, depth, log); !stuck.isEmpty())
            return stuck;
        if (m_year != year && !switchYear())
            return QStringLiteral("the year not opened again");
    }
    if (const QString out = write(); !out.isEmpty())
        return QStringLiteral("refused again: ") + out;
    *log << QStringLiteral("  written after them");
    for (const Attempt &r : std::as_const(again)) {
        if (r.date.right(4) != m_year && !switchYear())
            return QStringLiteral("the year of ") + r.what + QStringLiteral(" not opened");
        if (const QString stuck = enterAgain({r}, depth + 1, log); !stuck.isEmpty())
            return stuck;
    }
    if (m_year != year && !switchYear())
        return QStringLiteral("the year not opened again");
    return {};
}

QString TestAssetRowWays::follow(Attempt a, const QString &refusal, int depth, QStringList *log)
{
    *log << QStringLiteral("  %1 refused: %2").arg(a.what, refusal);
    if (refusal.contains(QStringLiteral("không liên kết với thẻ tài sản nào")))
        return followBooks(a, refusal, depth, log);
    // A card the year's table holds: the table goes first.
    if (refusal.contains(QStringLiteral("cần phải xoá bảng tính hao mòn năm")) && depth <= 10) {
        // Each table named, the latest first, in its year.
        static const QRegularExpression tables(QStringLiteral("cần phải xoá bảng tính hao mòn năm ([\\d, năm]+) trước đã"));
        const QString year = m_year;
        QStringList years;
        for (auto m = tables.globalMatch(refusal); m.hasNext();)
            for (const QString &y : m.next().captured(1).split(QStringLiteral(", năm ")))
                if (!years.contains(y.trimmed()))
                    years << y.trimmed();
        std::sort(years.begin(), years.end(), std::greater<QString>());
        for (const QString &y : std::as_const(years)) {
            if (y != m_year && !switchYear())
                return QStringLiteral("the year %1 not opened").arg(y);
            *log << QStringLiteral("  way out: the table of %1 deleted").arg(y);
            if (hasSavedTable(app().DulieuVTTS, y))
                if (const QString stuck = deleteTableFollowing(depth, log); !stuck.isEmpty())
                    return QStringLiteral("the table not deleted: ") + stuck;
        }
        if (m_year != year && !switchYear())
            return QStringLiteral("the year not opened again");
        const QString again = attempt(a);
        return again.isEmpty() ? QString() : follow(a, again, depth + 1, log);
    }
    // Later vouchers a delete leaves short of units: deleted for good, the last first.
    if (const QStringList gone = listed(refusal, QStringLiteral("Các chứng từ sau sẽ không còn đủ số lượng tài sản: "));
        !gone.isEmpty() && depth <= 10) {
        for (qsizetype i = gone.size() - 1; i >= 0; --i) {
            *log << QStringLiteral("  way out: voucher %1 deleted for good").arg(gone.at(i));
            if (const QString stuck = deleteInItsYear(gone.at(i), depth, log); !stuck.isEmpty())
                return stuck;
        }
        const QString again = attempt(a);
        return again.isEmpty() ? QString() : follow(a, again, depth + 1, log);
    }
    // A purchase deleted while other vouchers posted to its card: those first.
    static const QRegularExpression others(QStringLiteral("còn có bút toán của các chứng từ khác: (.*)\\. Cần xoá các bút "
                                                          "toán đó trước"));
    if (const auto hit = others.match(refusal); hit.hasMatch() && depth <= 10) {
        const QStringList refs = hit.captured(1).split(QStringLiteral("; "));
        for (qsizetype i = refs.size() - 1; i >= 0; --i)
            if (const QString stuck = deleteInItsYear(refs.at(i), depth, log); !stuck.isEmpty())
                return stuck;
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
    static const QRegularExpression due(QStringLiteral("dòng (\\d+) \\(\"Ghi giảm hao mòn\" của dòng \\d+\\) ghi Nợ 214 -?[\\d.,]+, "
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
        if (a.parts.isEmpty() && a.kind == Attempt::New) {
            *log << QStringLiteral("  way out: %1 left out, nothing of it left to write back").arg(a.what);
            return {};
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
    // A purchase moved: not after the card's other vouchers.
    static const QRegularExpression late(QStringLiteral("ghi tăng tài sản ngày \\d\\d/\\d\\d/\\d{4}, sau chứng từ [^(]*\\("
                                                        "(\\d\\d/\\d\\d/\\d{4})\\)"));
    if (const auto hit = late.match(refusal); hit.hasMatch() && a.kind == Attempt::Edit) {
        a.date = hit.captured(1);
        a.redate = true;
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
    first << listed(refusal, QStringLiteral("Các chứng từ sau ghi giảm hết số lượng tài sản nhưng để lại nguyên giá, hao mòn trên thẻ: "));
    // Vouchers of a later year: set aside in their year, this one saved
    // with the pick's figures, they entered again.
    if (!followed && refusal.contains(QStringLiteral("nhập lại các chứng từ đã xoá"))
        && !refusal.contains(QStringLiteral("xoá chứng từ này cùng các chứng từ sau nó"))
        && std::any_of(first.cbegin(), first.cend(), [&](const QString &r) { return r.chopped(1).right(4) != m_year; })) {
        if (refusal.contains(QStringLiteral("với số chọn từ thẻ tài sản")))
            a.over.clear();
        return setAside(first, [&] {
            const QString again = attempt(a);
            return again.isEmpty() ? QString() : follow(a, again, depth + 1, log);
        }, depth, log);
    }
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
            checkCard(a.card);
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

bool TestAssetRowWays::retyped(qint64 voucher, Attempt *a)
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

QString TestAssetRowWays::enterAgain(QList<Attempt> vouchers, int depth, QStringList *log)
{
    for (const Attempt &r : std::as_const(vouchers)) {
        if (r.card <= 0)
            return QStringLiteral("%1 deleted with its card, not to be entered again").arg(r.what);
        const QString out = attempt(r);
        *log << QStringLiteral("  way out: %1 entered again%2").arg(r.what, out.isEmpty() ? QString() : QStringLiteral(" -- refused"));
        if (!out.isEmpty())
            if (const QString stuck = follow(r, out, depth + 1, log); !stuck.isEmpty())
                return stuck;
        checkCard(r.card);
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
void TestAssetRowWays::backDatedSaleWayOut()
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
    // Its lines mended at this date would still leave the revaluation on
    // no units: only the date is told.
    QVERIFY2(refused.contains(QStringLiteral("chứng từ PC 2 (19/03/2026) sẽ ghi vào thẻ nguyên giá 0, các dòng của nó ghi "
                                             "3.000.000")),
             qPrintable(refused));
    QVERIFY2(refused.contains(QStringLiteral("\nCần ghi chứng từ này với ngày từ 19/03/2026 trở đi")), qPrintable(refused));
    QVERIFY2(!refused.contains(QStringLiteral("Cần sửa lại")) && !refused.contains(QStringLiteral("chỉ ghi giảm được")),
             qPrintable(refused));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS}), before);
    // Typed at the 9.000.000 it held then, the revaluation would still act on no units.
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
void TestAssetRowWays::rowsApartBeforeNameTheirVouchers()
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
void TestAssetRowWays::voucherMovedEarlierWayOut_data()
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

void TestAssetRowWays::voucherMovedEarlierWayOut()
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

// 3 bought on the 5th, 1 sold on the 10th, then the purchase moved to the
// 20th: the sale would come before the card's purchase. Refused naming the
// sale, nothing stored; moved to the sale's date as told, it saves.
void TestAssetRowWays::purchaseMovedAfterItsVouchersWayOut()
{
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(3, QStringLiteral("9.000.000"));
    QVERIFY(id > 0);
    const qint64 purchase = m_saved;
    m_date = QStringLiteral("10/03/2026");
    QVERIFY(!run(id, QStringLiteral("sell 1")).startsWith(QLatin1String("refused")));
    const QStringList before = DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS});
    Attempt move;
    move.kind = Attempt::Edit;
    move.voucher = purchase;
    move.card = id;
    move.date = QStringLiteral("20/03/2026");
    move.redate = true;
    move.what = QStringLiteral("the purchase moved to the 20th");
    const QString refused = attempt(move);
    QVERIFY2(refused.contains(QStringLiteral("chứng từ này ghi tăng tài sản ngày 20/03/2026, sau chứng từ PC 2 (10/03/2026) của "
                                             "tài sản này")),
             qPrintable(refused));
    QVERIFY2(refused.endsWith(QStringLiteral("\nCần sửa lại ngày chứng từ (không sau ngày các chứng từ khác của tài sản này).")),
             qPrintable(refused));
    QVERIFY(!m_storedRefused);
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS}), before);
    QStringList log;
    const QString stuck = follow(move, refused, 0, &log);
    QVERIFY2(stuck.isEmpty(), qPrintable(stuck + QLatin1Char('\n') + log.join(QLatin1Char('\n'))));
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT ngayct FROM chungtu WHERE id = ?"), {purchase}).toString().trimmed(),
             QStringLiteral("10/03/2026"));
    checkAccounts(id);
    checkRows(id);
}

// Bought 3, 4 added on the 10th, 5 sold on the 15th: deleting the
// addition would leave the sale taking 5 of 3, and that sale could never
// go in again, so it is named to mend or delete for good; followed so,
// the addition goes.
void TestAssetRowWays::deletedAdditionLeavesALaterSaleShort()
{
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(3, QStringLiteral("9.000.000"));
    QVERIFY(id > 0);
    m_date = QStringLiteral("10/03/2026");
    QVERIFY(!run(id, QStringLiteral("add 4")).startsWith(QLatin1String("refused")));
    const qint64 addition = m_saved;
    m_date = QStringLiteral("15/03/2026");
    QVERIFY(!run(id, QStringLiteral("sell 5")).startsWith(QLatin1String("refused")));
    const qint64 sale = m_saved;
    const QStringList before = DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS});
    const QString refused = remove(addition);
    QVERIFY2(refused.contains(QStringLiteral("Các chứng từ sau sẽ không còn đủ số lượng tài sản: PC 3 (15/03/2026).")),
             qPrintable(refused));
    QVERIFY2(refused.contains(QStringLiteral("\nCần sửa lại số lượng hoặc xoá hẳn các chứng từ đó")), qPrintable(refused));
    QVERIFY2(!refused.contains(QStringLiteral("nhập lại các chứng từ đã xoá")), qPrintable(refused));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS}), before);
    Attempt d;
    d.kind = Attempt::Delete;
    d.voucher = addition;
    QStringList log;
    QCOMPARE(follow(d, refused, 0, &log), QString());
    QVERIFY(!app().DulieuTCCD.scalar(QStringLiteral("SELECT 1 FROM chungtu WHERE id IN (?, ?)"), {addition, sale}).isValid());
    checkAccounts(id);
    checkRows(id);
    QCOMPARE(card(id).units, qint64(3000));
}

// Bought 7 in 2026, 6 sold in 2027; back in 2026, 2 more sold: the date
// box of 2026 takes no 2027 date, so the refusal names the 2027 sale to set
// aside in its year, and that followed saves, the 2027 sale entered again
// with what the card holds.
void TestAssetRowWays::saleBeforeANextYearsSaleWayOut()
{
    m_withTable = true;   // checked over both years' files
    m_years = QStringList{app().DulieuTCCD.path()};
    m_date = QStringLiteral("12/07/2026");
    const qint64 id = buy(7, QStringLiteral("41.708.814"));
    QVERIFY(id > 0);
    QVERIFY(switchYear());
    m_date = QStringLiteral("26/08/2027");
    QVERIFY(!run(id, QStringLiteral("sell 6")).startsWith(QLatin1String("refused")));
    const QString later = app().DulieuTCCD.scalar(QStringLiteral("SELECT sohieuct FROM chungtu WHERE id = ?"), {m_saved}).toString()
        + QStringLiteral(" (26/08/2027)");
    QVERIFY(switchYear());
    const QStringList before = DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS});
    Attempt a;
    a.card = id;
    a.date = QStringLiteral("01/10/2026");
    a.parts = partsOf(id, QStringLiteral("sell 2"));
    a.what = QStringLiteral("2 sold in 2026");
    const QString refused = attempt(a);
    QVERIFY2(refused.contains(QStringLiteral("Các chứng từ sau đã ghi tài sản này theo chứng từ này: ") + later), qPrintable(refused));
    QVERIFY2(refused.contains(QStringLiteral("\nCần xoá các chứng từ sau nó trước (từ chứng từ sau cùng, ở năm của chứng từ)")),
             qPrintable(refused));
    QVERIFY2(!refused.contains(QStringLiteral("/2027 trở đi")), qPrintable(refused));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS}), before);
    QStringList log;
    QVERIFY2(follow(a, refused, 0, &log).isEmpty(), qPrintable(log.join(QLatin1Char('\n'))));
    QCOMPARE(m_year, QStringLiteral("2026"));
    checkWithTables(id);
    QCOMPARE(card(id).units, qint64(0));
}

// A voucher of one line carrying the purchase's link text but no link
// number, as an imported line waiting for its card: the purchase is edited
// as if that line were not there; the line's own edit asks for its card and
// stores nothing, and its delete leaves the card's rows as they were.
void TestAssetRowWays::lineOfNoLinkNumberLeavesTheCardAlone()
{
    AppState &s = app();
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(2, thousandths(qint64(10000000) * 1000));
    QVERIFY(id > 0);
    const qint64 purchase = m_saved;
    const qint64 line = s.DulieuTCCD.scalar(QStringLiteral("SELECT chitietctid FROM chitietct WHERE idct = ?"), {purchase}).toLongLong();
    QString number;
    const qint64 lone = lineAlone(line, purchase, &number);
    QVERIFY(lone > 0);

    Editing e;
    QVERIFY(openForEdit(purchase, &e));
    QCOMPARE(typeAndSave(purchase, e, e.lines.first(), int(C::SotienVND), QStringLiteral("12.000.000")), QString());
    QCOMPARE(card(id).cost, qint64(12000000) * 1000);
    checkRows(id);
    checkAccounts(id);

    const QString rows = cardRows();
    Editing other;
    QVERIFY(openForEdit(lone, &other));
    const QString edited = typeAndSave(lone, other, other.lines.first(), int(C::SotienVND), QStringLiteral("9.000.000"));
    // The line's card is asked for before anything is stored.
    QVERIFY2(edited.startsWith(QStringLiteral("Không tìm thấy tài sản liên quan tới bút toán này!")), qPrintable(edited));
    QVERIFY(!m_storedRefused);
    QCOMPARE(cardRows(), rows);
    QCOMPARE(remove(lone), QString());
    QCOMPARE(cardRows(), rows);
    checkRows(id);
    checkAccounts(id);
}

// A voucher dated on the table's own date, after its rows: the table
// computed again is saved again, as computed from what the cards hold.
void TestAssetRowWays::tableSavedAgainAfterAVoucherOfItsDate()
{
    AppState &s = app();
    m_years = QStringList{s.DulieuTCCD.path()};
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(2, thousandths(qint64(10000000) * 1000));
    QVERIFY(id > 0);
    QCOMPARE(saveTable(true), QString());
    m_date = QStringLiteral("31/12/2026");
    const QString sold = run(id, QStringLiteral("dep 500.000"));
    QVERIFY2(!sold.startsWith(QStringLiteral("refused")), qPrintable(sold + m_messages->texts.join(QLatin1Char(10))));
    QCOMPARE(saveTable(true), QString());
    QVERIFY(!m_storedRefused);
    checkWithTables(id);
}

void TestAssetRowWays::refusalWayOuts_data()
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
        << "hao mòn của chúng là 333.333: dòng 1 cần ghi số tiền 3.000.000, dòng 2 (\"Ghi giảm hao mòn\") số tiền 333.333"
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
void TestAssetRowWays::refusalWayOuts()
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

void TestAssetRowWays::seedRows(int group)
{
    // Rows of one function run back to back under one watchdog period, and
    // a function started at once after another may share it too: a pause
    // lets the watchdog see the last one end.
    QThread::msleep(200);
    QTest::addColumn<quint32>("seed");
    const QList<QList<quint32>> groups{{5u, 157u, 2026u}, {42u, 314u, 7u}, {1000u, 30u, 108u},
                                       {39u, 66u, 166u}, {76u, 15u, 325u}, {34u, 25u, 23u},
                                       // (1113: a voucher dated on the table's date, then the
                                       // table computed and saved again.)
                                       {12u, 48u, 31u, 1113u},
                                       // Over two years: seeds that take every path (a table's
                                       // delete refused, one computed before a voucher, a voucher set
                                       // aside in the next year, depreciation beside a disposal; and,
                                       // from 130, edits in the asset window refused and a tabled
                                       // card's refusal naming the other faults with it).
                                       {67u, 132u, 140u, 130u, 47u, 34u},
                                       // With vouchers of lines linked to no card.
                                       // (1002: a line of a card's link text and no link number
                                       // beside its voucher, that voucher edited; 1065: such a
                                       // line's card deleted before its voucher is edited.)
                                       {103u, 141u, 1002u, 1065u}};
    QList<quint32> seeds = groups.at(group);
    if (qEnvironmentVariableIsSet("ASSET_SEEDS")) {   // "1,2,3": those seeds instead
        seeds.clear();
        if (group == 0 || group == 5 || group == 7 || group == 8)   // with the table or without, over two years, lines of no card
            for (const QString &x : qEnvironmentVariable("ASSET_SEEDS").split(','))
                seeds << x.toUInt();
    }
    for (quint32 seed : seeds)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    if (seeds.isEmpty())
        QTest::newRow("no seed") << 0u;
}

void TestAssetRowWays::randomStepsEachRowTakesItsLine_data() { seedRows(0); }
void TestAssetRowWays::randomStepsEachRowTakesItsLine2_data() { seedRows(1); }
void TestAssetRowWays::randomStepsEachRowTakesItsLine3_data() { seedRows(2); }
void TestAssetRowWays::randomStepsEachRowTakesItsLine4_data() { seedRows(3); }
void TestAssetRowWays::randomStepsEachRowTakesItsLine5_data() { seedRows(4); }
void TestAssetRowWays::randomStepsWithTheYearsTable_data() { seedRows(5); }
void TestAssetRowWays::randomStepsWithTheYearsTable2_data() { seedRows(6); }
void TestAssetRowWays::randomStepsOverTwoYears_data() { seedRows(7); }
void TestAssetRowWays::randomStepsWithLinesOfNoCard_data() { seedRows(8); }

void TestAssetRowWays::randomStepsEachRowTakesItsLine()
{
    QFETCH(quint32, seed);
    randomSteps(seed);
}

void TestAssetRowWays::randomStepsEachRowTakesItsLine2()
{
    QFETCH(quint32, seed);
    randomSteps(seed);
}

void TestAssetRowWays::randomStepsEachRowTakesItsLine3()
{
    QFETCH(quint32, seed);
    randomSteps(seed);
}

void TestAssetRowWays::randomStepsEachRowTakesItsLine4()
{
    QFETCH(quint32, seed);
    randomSteps(seed);
}

void TestAssetRowWays::randomStepsEachRowTakesItsLine5()
{
    QFETCH(quint32, seed);
    randomSteps(seed);
}

void TestAssetRowWays::randomStepsWithTheYearsTable()
{
    QFETCH(quint32, seed);
    randomSteps(seed, true);
}

void TestAssetRowWays::randomStepsWithTheYearsTable2()
{
    QFETCH(quint32, seed);
    randomSteps(seed, true);
}

void TestAssetRowWays::randomStepsOverTwoYears()
{
    QFETCH(quint32, seed);
    m_twoYears = true;
    randomSteps(seed, true);
}

void TestAssetRowWays::randomStepsWithLinesOfNoCard()
{
    QFETCH(quint32, seed);
    m_twoYears = true;
    m_noCard = true;
    m_loneLines = true;
    randomSteps(seed, true);
}

bool TestAssetRowWays::nextYearSales(const QList<qint64> &cards, QRandomGenerator &rnd, QStringList *log)
{
    AppState &s = app();
    const auto fail = [&](const QString &what) {
        *log << QStringLiteral("  ") + what;
        return false;
    };
    const auto checked = [&] {
        checkCards(cards, [this](qint64 c) { checkCard(c); }, *log);
        return !QTest::currentTestFailed();
    };
    if (!hasSavedTable(s.DulieuVTTS, s.Niendo))
        if (const QString refused = saveTable(true); !refused.isEmpty()) {
            *log << QStringLiteral("  the year's table refused: ") + refused;
            if (const QString stuck = followSaveRefusal(refused, log); !stuck.isEmpty())
                return fail(QStringLiteral("no table to start the next year from: ") + stuck);
        }
    m_years = QStringList{s.DulieuTCCD.path()};
    QList<qint64> held = holding(cards);
    if (!switchYear())
        return fail(QStringLiteral("the next year not opened"));
    m_date = QStringLiteral("10/02/2027");
    QMap<QString, qint64> sales;   // "PC n (10/02/2027)" -> its card
    // Each refusal's way out followed; a sale that went in as drawn kept
    // for the table's edit below.
    const auto sell = [&](qint64 c) {
        Attempt a;
        a.card = c;
        a.date = QStringLiteral("10/02/2027");
        a.parts = partsOf(c, QStringLiteral("sell"));
        a.what = QStringLiteral("2027: card %1 sold whole").arg(c);
        const QString out = attempt(a);
        *log << a.what + (out.isEmpty() ? QString() : QStringLiteral(" -- refused"));
        if (m_storedRefused || (!out.isEmpty() && !follow(a, out, 0, log).isEmpty()))
            return false;
        if (out.isEmpty())
            sales.insert(s.DulieuTCCD.scalar(QStringLiteral("SELECT sohieuct FROM chungtu WHERE id = ?"), {m_saved}).toString()
                             + QStringLiteral(" (10/02/2027)"),
                         c);
        return true;
    };
    for (qint64 c : std::as_const(held))
        if (rnd.bounded(2) && !sell(c))
            return fail(QStringLiteral("a sale of the next year refused"));
    if (!checked() || !switchYear())
        return fail(QStringLiteral("back to the year"));
    if (sales.isEmpty())
        return true;
    // One sold card's amount typed lower, the table saved again.
    const qint64 lowered = sales.first();
    if (!Saobanghaomon(s.DulieuHT, s.FileVTTS, s.Niendo)
        || !s.DulieuHT.exec(QStringLiteral("UPDATE haomontscdtemp SET sohaomonnam = sohaomonnam / 2000 * 1000 WHERE idtscd = ?"),
                            {lowered})
        || !s.DulieuHT.exec(QStringLiteral("UPDATE haomontscdtemp SET strsohaomonnam = CASE WHEN sohaomonnam = 0 THEN '' ELSE "
                                           "CAST(sohaomonnam / 1000 AS TEXT) END WHERE idtscd = ?"),
                            {lowered}))
        return fail(QStringLiteral("the table not edited"));
    const QString refused = saveTable(false);
    *log << QStringLiteral("  table saved again, card %1 lower").arg(lowered)
            + (refused.isEmpty() ? QString() : QStringLiteral(" -- refused: ") + refused);
    if (m_storedRefused)
        return fail(QStringLiteral("a refused table stored"));
    if (!checked())
        return false;
    if (refused.isEmpty())
        return true;
    // The way out: the sales named go (the last first), the table is saved, they come back.
    if (const QString stuck = followSaveRefusal(refused, log); !stuck.isEmpty())
        return fail(QStringLiteral("the table's way out did not work: ") + stuck);
    return checked();
}

void TestAssetRowWays::checkCard(qint64 id)
{
    if (m_withTable) {
        checkWithTables(id);
        return;
    }
    checkAccounts(id);
    checkRows(id);
}

bool TestAssetRowWays::tableStep(QRandomGenerator &rnd, QStringList *log)
{
    AppState &s = app();
    const bool saved = hasSavedTable(s.DulieuVTTS, s.Niendo);
    // The work file is one for every year: a table held there is this year's
    // only when computed or opened for it (the window computes or opens
    // the year it shows before its save).
    const bool held = s.DulieuHT.scalar(QStringLiteral("SELECT 1 FROM haomontscdtemp WHERE namhaomon = ? LIMIT 1"), {s.Niendo})
                          .isValid();
    const int draw = rnd.bounded(3);
    if (draw == 2 && saved) {
        *log << QStringLiteral("  table deleted");
        const QString stuck = deleteTableFollowing(0, log);
        if (!stuck.isEmpty())
            *log << QStringLiteral("  the table's delete did not go through: ") + stuck;
        return stuck.isEmpty();
    }
    if (m_twoYears && draw == 1 && held && rnd.bounded(2)) {
        // Computed, then a voucher saved (as on another machine), then saved.
        const DepreciationBuild b = Taobanghaomon(s.DulieuVTTS, s.DulieuHT, s.Niendo);
        if (!b.ok)
            return false;
        if (const QString out = betweenComputeAndSave(rnd, log); !out.isEmpty()) {
            *log << QStringLiteral("  the voucher between: ") + out;
            return false;
        }
        const QString refused = saveTable(false);
        *log << QStringLiteral("  table computed before it, saved after")
                + (refused.isEmpty() ? QString() : QStringLiteral(" -- refused: ") + refused);
        const QString stuck = refused.isEmpty() ? QString() : followSaveRefusal(refused, log);
        if (!stuck.isEmpty())
            *log << QStringLiteral("  the table's way out did not work: ") + stuck;
        return stuck.isEmpty();
    }
    const bool rebuild = draw == 0 || !held;
    const QString refused = saveTable(rebuild);
    *log << QStringLiteral("  table %1").arg(rebuild ? "built and saved" : "saved again as held")
            + (refused.isEmpty() ? QString() : QStringLiteral(" -- refused: ") + refused);
    if (refused.isEmpty())
        return true;
    const QString stuck = followSaveRefusal(refused, log);
    if (!stuck.isEmpty())
        *log << QStringLiteral("  the table's way out did not work: ") + stuck;
    return stuck.isEmpty();
}

QString TestAssetRowWays::followSaveRefusal(const QString &refused, QStringList *log, int depth)
{
    static const QString lead = QStringLiteral("Các chứng từ sau sẽ ghi vào thẻ tài sản khác với các dòng của chúng: ");
    const QStringList named = vouchersListed(refused, lead);
    if (named.isEmpty()) {
        // The table's own faults mended (computed again, rows of no units
        // left out); the table so saved may name vouchers in turn.
        const QString again = followTableRefusal(refused);
        if (again.isEmpty() || depth > 5 || vouchersListed(again, lead).isEmpty())
            return again;
        *log << QStringLiteral("  table refused as computed again: ") + again;
        return followSaveRefusal(again, log, depth + 1);
    }
    // A later year's table named goes first and is computed and saved
    // again once the vouchers are back.
    static const QRegularExpression laterTable(QStringLiteral("Cần xoá bảng hao mòn năm (\\d{4}) và các chứng từ đó"));
    const QString later = laterTable.match(refused).captured(1);
    const QString year = m_year;
    if (!later.isEmpty()) {
        if (later != m_year && !switchYear())
            return QStringLiteral("the year %1 not opened").arg(later);
        *log << QStringLiteral("  way out: the table of %1 deleted").arg(later);
        if (const QString stuck = deleteTableFollowing(depth, log); !stuck.isEmpty())
            return QStringLiteral("the later table not deleted: ") + stuck;
        if (m_year != year && !switchYear())
            return QStringLiteral("the year not opened again");
    }
    if (const QString stuck = setAside(named, [this, log, depth] {
            const QString out = saveTable(false);
            return out.isEmpty() || depth > 5 ? out : followSaveRefusal(out, log, depth + 1);
        }, 0, log);
        !stuck.isEmpty() || later.isEmpty())
        return stuck;
    if (later != m_year && !switchYear())
        return QStringLiteral("the year %1 not opened").arg(later);
    *log << QStringLiteral("  way out: the table of %1 computed and saved again").arg(later);
    QString stuck = saveTable(true);
    if (!stuck.isEmpty() && depth <= 5)
        stuck = followSaveRefusal(stuck, log, depth + 1);
    if (m_year != year && !switchYear())
        return QStringLiteral("the year not opened again");
    return stuck;
}

// Purchases, sales and disposals (one or two of a card in one voucher,
// their depreciation lines alternated or grouped), depreciation,
// revaluations, amounts typed over the proposal, edits of earlier vouchers
// (an amount, a quantity, the text retyped, a line deleted) and deletes
// (not of the year's depreciation voucher: it goes with its table), each
// dated at random within the year (so many are back-dated). After
// every step each row of every card takes what its lines post, no running
// figure is below 0 and each card equals its accounts; a refused step
// stored nothing, named a way out, and that way out followed goes through,
// the vouchers it deletes entered again with their lines (each check made
// after every re-entry, its own refusals followed in turn).
void TestAssetRowWays::randomSteps(quint32 seed, bool withTable)
{
    AppState &s = app();
    QRandomGenerator rnd(seed);
    QList<qint64> cards;
    QStringList log;
    int refused = 0, followed = 0;
    const auto someDate = [&] {
        return QDate(2026, 3, 1).addDays(rnd.bounded(240)).toString(QStringLiteral("dd/MM/yyyy"));
    };
    m_withTable = withTable;
    const auto check = [&](qint64 c) { checkCard(c); };
    if (withTable)
        m_years = QStringList{s.DulieuTCCD.path()};
    m_noCards.clear();
    m_lone.clear();
    QRandomGenerator noCards(seed ^ 0x5eedu);   // its own draws, so the others keep theirs
    QRandomGenerator lone(seed ^ 0x10e1u);
    Books was = books();
    const auto booksHeld = [&] {
        const Books now = books();
        const QString apart = m_twoYears ? booksKept(was, now) : QString();
        was = now;
        if (apart.isEmpty())
            return true;
        qWarning("%s", qPrintable(log.join(QLatin1Char('\n'))));
        QTest::qFail(qPrintable(QStringLiteral("the register no longer equals the accounts: ") + apart), __FILE__, __LINE__);
        return false;
    };
    for (int i = 0; i < 70; ++i) {
        m_cards = cards;
        if (!booksHeld())
            return;
        if (m_loneLines && !cards.isEmpty() && lone.bounded(7) == 0) {
            log << QStringLiteral("%1. a voucher of a line waiting for its card").arg(i);
            bool added = false;
            if (const QString stuck = loneLineStep(lone, &log, &added); !stuck.isEmpty()) {
                qWarning("%s", qPrintable(log.join(QLatin1Char('\n'))));
                QFAIL(qPrintable(QStringLiteral("a line waiting for its card: ") + stuck));
            }
            QVERIFY2(!m_storedRefused, qPrintable(QStringLiteral("a refused step stored:\n") + log.join(QLatin1Char('\n'))));
            if (added)
                was = books();
            if (!checkCards(cards, check, log))
                return;
            continue;
        }
        if (m_noCard && !cards.isEmpty() && noCards.bounded(6) == 0) {
            log << QStringLiteral("%1. a voucher of no card").arg(i);
            if (const QString stuck = noCardStep(noCards, &log); !stuck.isEmpty()) {
                qWarning("%s", qPrintable(log.join(QLatin1Char('\n'))));
                QFAIL(qPrintable(QStringLiteral("a voucher of no card: ") + stuck));
            }
            QVERIFY2(!m_storedRefused, qPrintable(QStringLiteral("a refused step stored:\n") + log.join(QLatin1Char('\n'))));
            if (!checkCards(cards, check, log))
                return;
            continue;
        }
        if (m_twoYears && !cards.isEmpty() && rnd.bounded(8) == 0) {
            log << QStringLiteral("%1. work in the next year").arg(i);
            const QString stuck = nextYearStep(rnd, &log);
            QVERIFY2(stuck.isEmpty(), qPrintable(log.join(QLatin1Char('\n')) + QStringLiteral("\n") + stuck));
            QVERIFY2(!m_storedRefused, qPrintable(QStringLiteral("a refused step stored:\n") + log.join(QLatin1Char('\n'))));
            if (!checkCards(cards, check, log))
                return;
            continue;
        }
        if (m_twoYears && !cards.isEmpty() && rnd.bounded(10) == 0) {
            log << QStringLiteral("%1. a card edited in the asset window").arg(i);
            const QString stuck = cardWindowStep(rnd, &log);
            QVERIFY2(stuck.isEmpty(), qPrintable(log.join(QLatin1Char('\n')) + QStringLiteral("\n") + stuck));
            QVERIFY2(!m_storedRefused, qPrintable(QStringLiteral("a refused step stored:\n") + log.join(QLatin1Char('\n'))));
            if (!checkCards(cards, check, log))
                return;
            continue;
        }
        if (withTable && !cards.isEmpty() && rnd.bounded(6) == 0) {
            log << QStringLiteral("%1. the year's table").arg(i);
            if (!tableStep(rnd, &log)) {
                qWarning("%s", qPrintable(log.join(QLatin1Char('\n'))));
                QFAIL("a step on the year's table did not end with sound books");
            }
            QVERIFY2(!m_storedRefused, qPrintable(QStringLiteral("a refused step stored:\n") + log.join(QLatin1Char('\n'))));
            if (!checkCards(cards, check, log))
                return;
            continue;
        }
        const QList<qint64> held = holding(cards);
        const QList<qint64> vouchers = ids("SELECT id FROM chungtu WHERE ifnull(sohieuct, '') <> 'HM 1' ORDER BY id");
        const int draw = rnd.bounded(10);
        Attempt a;
        a.date = someDate();
        if (held.isEmpty() || (cards.size() < 3 && draw == 0)) {
            m_date = a.date;
            QString what;
            const qint64 id = buyDrawn(rnd, &what);
            QVERIFY2(id > 0, qPrintable(log.join(QLatin1Char('\n'))));
            cards << id;
            log << QStringLiteral("%1. %2 card %3: %4").arg(i).arg(a.date).arg(id).arg(what);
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
                const auto [id, c, left, value, some] = drawCard(held, rnd);
                a.card = id;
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
                    const QString typed = unitsTyped(rnd, some);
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
        if (!checkCards(cards, check, log))
            return;
    }
    if (!booksHeld())
        return;
    if (withTable) {
        if (!nextYearSales(cards, rnd, &log)) {
            qWarning("%s", qPrintable(log.join(QLatin1Char('\n'))));
            QFAIL("the next year's sales did not end with sound books");
        }
        if (!checkCards(cards, check, log))
            return;
    }
    if (!booksHeld())
        return;
    qDebug("%d refused, %d way outs followed", refused, followed);
    if (withTable) {
        const auto count = [&](const char *what) {
            return int(std::count_if(log.cbegin(), log.cend(), [&](const QString &l) { return l.contains(QString::fromUtf8(what)); }));
        };
        qDebug("table: %d saved, %d refused; %d deleted for a change; %d vouchers deleted for good; %d told only a date",
               count("table built and saved") + count("table saved again"), count("-- refused: Không ghi được bảng"),
               count("way out: the table of"), count("deleted for good"), count("Cần ghi chứng từ này với ngày từ"));
        qDebug("asset window: %d cards edited, %d refused", count("a card edited in the asset window"),
               count("-- refused: Không ghi được tài sản này"));
        if (m_noCard)
            qDebug("no card: %d bought, %d deletes refused, %d edits refused, %d in the next year, %d cards of a table "
                   "refused, %d tables computed from old figures refused",
                   count("bought, its link dropped"), count("delete refused for the register"),
                   count("edit refused for the register"), count("of no card in 2027"), count("đã tính hao mòn tài sản này"),
                   count("(đã có chứng từ ghi sau khi tính bảng)"));
    }
    if (qEnvironmentVariableIsSet("ASSET_STEPS"))
        qDebug("%s", qPrintable(log.join(QLatin1Char('\n'))));
}

TestAssetRowWays::Books TestAssetRowWays::books()
{
    AppState &s = app();
    Books b;
    QSqlQuery r = s.DulieuVTTS.query(
        QStringLiteral("SELECT total(ifnull(Nguyengiatang, 0) - ifnull(Nguyengiagiam, 0)),"
                       " total(ifnull(Sohaomontang, 0) - ifnull(Sohaomongiam, 0)) FROM chitietNGHM"
                       " WHERE IDTSCD IN (SELECT id FROM TSCD) AND ifnull(ngayctchuan, '') <= ?"),
        {s.Niendo + QStringLiteral("1231")});
    if (r.next()) {
        b.cardCost = qRound64(r.value(0).toDouble());
        b.cardDep = qRound64(r.value(1).toDouble());
    }
    QSqlQuery a = s.DulieuTCCD.query(
        QStringLiteral("SELECT (SELECT total(CASE WHEN substr(matk, 1, 3) IN ('211', '213', '005')"
                       " THEN ifnull(sodudaunamvndno, 0) - ifnull(sodudaunamvndco, 0) END) FROM sodudaunam)"
                       " + total(CASE WHEN substr(Matkno, 1, 3) IN ('211', '213', '005') THEN Sotienvnd ELSE 0 END)"
                       " - total(CASE WHEN substr(Matkco, 1, 3) IN ('211', '213', '005') THEN Sotienvnd ELSE 0 END),"
                       " (SELECT total(CASE WHEN substr(matk, 1, 3) = '214'"
                       " THEN ifnull(sodudaunamvndco, 0) - ifnull(sodudaunamvndno, 0) END) FROM sodudaunam)"
                       " + total(CASE WHEN substr(Matkco, 1, 3) = '214' THEN Sotienvnd ELSE 0 END)"
                       " - total(CASE WHEN substr(Matkno, 1, 3) = '214' THEN Sotienvnd ELSE 0 END) FROM chitietct l")
        // A line kept waiting for its card (linked to none) is no card's line yet.
        + (s.DulieuTCCD.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'pendingassetlinks'")).isValid()
               ? QStringLiteral(" WHERE ifnull(l.IDTSCD, 0) IN (%2)"
                                " OR NOT EXISTS (SELECT 1 FROM pendingassetlinks p WHERE p.tablename = 'chitietct'"
                                " AND p.idct = l.idct AND p.chitietctid = l.chitietctid AND p.linekey = %1)")
                     .arg(QString(kKeptLineKey).replace(QStringLiteral("coalesce("), QStringLiteral("coalesce(l.")),
                          s.DulieuVTTS.scalar(QStringLiteral("SELECT group_concat(IDCTtang) FROM TSCD WHERE ifnull(IDCTtang, 0) > 0"))
                              .toString())
               : QString()));
    if (a.next()) {
        b.accountCost = qRound64(a.value(0).toDouble());
        b.accountDep = qRound64(a.value(1).toDouble());
    }
    return b;
}

QString TestAssetRowWays::booksKept(const Books &was, const Books &now)
{
    QStringList apart;
    if (was.cardCost == was.accountCost && now.cardCost != now.accountCost)
        apart << QStringLiteral("211 (213, 005) %1, the cards' cost %2").arg(now.accountCost).arg(now.cardCost);
    if (was.cardDep == was.accountDep && now.cardDep != now.accountDep)
        apart << QStringLiteral("214 %1, the cards' depreciation %2").arg(now.accountDep).arg(now.cardDep);
    return apart.isEmpty() ? QString() : QStringLiteral("at the end of %1: ").arg(app().Niendo) + apart.join(QStringLiteral("; "));
}

QString TestAssetRowWays::noCardStep(QRandomGenerator &rnd, QStringList *log)
{
    AppState &s = app();
    const QString year = m_year;
    if (rnd.bounded(3) == 0) {
        if (!switchYear())
            return QStringLiteral("the other year not opened");
        *log << QStringLiteral("  a voucher of no card in %1").arg(m_year);
    }
    const Books was = books();
    QList<NoCard> here;
    for (const NoCard &n : std::as_const(m_noCards))
        if (n.year == m_year && s.DulieuTCCD.scalar(QStringLiteral("SELECT 1 FROM chungtu WHERE id = ?"), {n.voucher}).isValid())
            here << n;
    const int draw = here.isEmpty() ? 0 : rnd.bounded(4);
    QString stuck;
    if (draw == 0) {
        // Bought by a voucher, then its line and card unlinked, as data
        // entered before links were; the line keeps its link text or not.
        m_date = QDate(m_year.toInt(), 3, 1).addDays(rnd.bounded(240)).toString(QStringLiteral("dd/MM/yyyy"));
        const qint64 card = buy(rnd.bounded(1, 4), thousandths(qint64(rnd.bounded(1000, 9000)) * 1000000));
        const qint64 voucher = m_saved;
        const bool text = rnd.bounded(2);
        if (card <= 0
            || !s.DulieuTCCD.exec(QStringLiteral("UPDATE chitietct SET IDTSCD = 0, LoaibuttoanTS = '', MasoVTTS = '', TenVTTS = ''%1"
                                                 " WHERE idct = ?")
                                      .arg(text ? QString() : QStringLiteral(", linkCTTS = ''")),
                                  {voucher})
            || !s.DulieuVTTS.exec(QStringLiteral("UPDATE TSCD SET IDCTtang = 0 WHERE id = ?"), {card}))
            return QStringLiteral("the card of no link not made");
        m_noCards << NoCard{m_year, voucher, card};
        *log << QStringLiteral("  %1: card %2 bought, its link dropped (voucher %3%4)")
                    .arg(m_date).arg(card).arg(voucher).arg(text ? QStringLiteral(", its link text kept") : QString());
    } else {
        const NoCard n = here.at(rnd.bounded(int(here.size())));
        Attempt a;
        a.voucher = n.voucher;
        if (draw == 1) {
            a.kind = Attempt::Delete;
            a.what = QStringLiteral("  voucher %1 of no card deleted").arg(n.voucher);
        } else {
            a.kind = Attempt::Edit;
            Editing e;
            if (!openForEdit(n.voucher, &e) || e.lines.isEmpty())
                return QStringLiteral("voucher %1 not opened").arg(n.voucher);
            s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp"));
            const VoucherLine &l = e.lines.first();
            if (draw == 2) {
                const qint64 amount = wholeThousandths(l.cell(C::SotienVND)) / 1000 + rnd.bounded(-500, 500) * 1000;
                a.typed[l.chitietctid] = {int(C::SotienVND), thousandths(qMax<qint64>(1000, amount) * 1000)};
                a.what = QStringLiteral("  voucher %1 of no card: amount %2").arg(n.voucher).arg(a.typed.first().second);
            } else {
                a.redate = true;
                a.date = QDate(m_year.toInt(), 1, 2).addDays(rnd.bounded(360)).toString(QStringLiteral("dd/MM/yyyy"));
                a.typed[l.chitietctid] = {int(C::Diengiai), l.cell(C::Diengiai)};
                a.what = QStringLiteral("  voucher %1 of no card moved to %2").arg(n.voucher).arg(a.date);
            }
        }
        const QString out = attempt(a);
        *log << a.what + (out.isEmpty() ? QString() : QStringLiteral(" -- refused"));
        if (m_storedRefused)
            return QStringLiteral("a refused change stored");
        if (!out.isEmpty())
            stuck = follow(a, out, 0, log);
    }
    if (stuck.isEmpty())
        stuck = booksKept(was, books());
    if (m_year != year && !switchYear())
        return QStringLiteral("the year not opened again");
    return stuck;
}

QString TestAssetRowWays::followBooks(const Attempt &a, const QString &refusal, int depth, QStringList *log)
{
    AppState &s = app();
    if (!refusal.contains(QStringLiteral("\nCần ")))
        return QStringLiteral("no way out named");
    if (a.kind == Attempt::Edit) {
        if (!refusal.contains(QStringLiteral("Cần trả lại số tiền các dòng đó như trước")))
            return QStringLiteral("the edit's way out not named");
        // The amounts as they were: the voucher saved again unchanged.
        *log << QStringLiteral("  edit refused for the register; way out: the amounts put back");
        Attempt back = a;
        back.typed.clear();
        back.dropLine = back.redate = false;
        const QString again = attempt(back);
        return again.isEmpty() ? QString() : QStringLiteral("the amounts put back refused: ") + again;
    }
    if (a.kind != Attempt::Delete)
        return QStringLiteral("a new voucher refused for the register");
    if (!refusal.contains(QStringLiteral("Cần xoá trước thẻ của tài sản mà chứng từ này đã ghi")))
        return QStringLiteral("the delete's way out not named");
    qint64 card = 0;
    for (const NoCard &n : std::as_const(m_noCards))
        if (n.year == m_year && n.voucher == a.voucher)
            card = n.card;
    if (card <= 0 || depth > 10)
        return QStringLiteral("no card of the run bought by voucher %1").arg(a.voucher);
    *log << QStringLiteral("  delete refused for the register; way out: card %1 deleted in the asset window").arg(card);
    QString error, why;
    const QStringList before = DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS});
    if (!XoaTSCD(s.DulieuVTTS, card, &error, &why)) {
        if (DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS}) != before)
            m_storedRefused = true;
        *log << QStringLiteral("  the card's delete refused: ") + why + error;
        // Tables that hold it: they go first, the latest first, as told.
        static const QRegularExpression tables(QStringLiteral("bảng hao mòn năm ([\\d, năm]+) đã tính hao mòn tài sản này"));
        const QRegularExpressionMatch hit = tables.match(why);
        if (!hit.hasMatch() || !why.contains(QStringLiteral("Cần xoá các bảng hao mòn đó trước")))
            return QStringLiteral("the card not deleted: ") + why + error;
        QStringList years = hit.captured(1).split(QStringLiteral(", năm "));
        std::sort(years.begin(), years.end(), std::greater<QString>());
        const QString year = m_year;
        for (const QString &y : std::as_const(years)) {
            if (y != m_year && !switchYear())
                return QStringLiteral("the year %1 not opened").arg(y);
            *log << QStringLiteral("  way out: the table of %1 deleted").arg(y);
            if (const QString stuck = deleteTableFollowing(depth + 1, log); !stuck.isEmpty())
                return QStringLiteral("the table not deleted: ") + stuck;
        }
        if (m_year != year && !switchYear())
            return QStringLiteral("the year not opened again");
        why.clear();
        if (!XoaTSCD(s.DulieuVTTS, card, &error, &why))
            return QStringLiteral("the card not deleted: ") + why + error;
    }
    const QString again = attempt(a);
    return again.isEmpty() ? QString() : follow(a, again, depth + 1, log);
}

QString TestAssetRowWays::cardRows()
{
    AppState &s = app();
    QStringList rows;
    for (const char *sql : {"SELECT * FROM TSCD ORDER BY id", "SELECT * FROM chitietNGHM ORDER BY id"}) {
        QSqlQuery q = s.DulieuVTTS.query(QString::fromLatin1(sql));
        while (q.next()) {
            QStringList values;
            for (int c = 0; c < q.record().count(); ++c)
                values << q.value(c).toString();
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows.join(QLatin1Char('\n'));
}

qint64 TestAssetRowWays::lineAlone(qint64 line, qint64 from, QString *number, bool kept)
{
    AppState &s = app();
    const auto columns = [&](const char *table, const QStringList &skip) {
        QStringList names;
        QSqlQuery q = s.DulieuTCCD.query(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(QLatin1String(table)));
        while (q.next())
            if (!skip.contains(q.value(0).toString(), Qt::CaseInsensitive))
                names << q.value(0).toString();
        return names.join(QStringLiteral(", "));
    };
    const QString head = columns("chungtu", {QStringLiteral("id"), QStringLiteral("sohieuct")});
    const QString body = columns("chitietct", {QStringLiteral("idct"), QStringLiteral("chitietctid"), QStringLiteral("IDTSCD")});
    ++m_voucher;
    *number = QStringLiteral("NK %1").arg(m_voucher);
    if (!s.DulieuTCCD.exec(QStringLiteral("INSERT INTO chungtu (sohieuct, %1) SELECT ?, %1 FROM chungtu WHERE id = ?").arg(head),
                           {*number, from}))
        return 0;
    const qint64 voucher = s.DulieuTCCD.scalar(QStringLiteral("SELECT max(id) FROM chungtu")).toLongLong();
    if (!s.DulieuTCCD.exec(QStringLiteral("INSERT INTO chitietct (idct, chitietctid, IDTSCD, %1) SELECT ?,"
                                          " (SELECT max(chitietctid) + 1 FROM chitietct), 0, %1 FROM chitietct"
                                          " WHERE chitietctid = ? AND idct = ?")
                               .arg(body),
                           {voucher, line, from}))
        return 0;
    if (kept
        && (!s.DulieuTCCD.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pendingassetlinks (tablename VARCHAR(20), idct INTEGER,"
                                              " chitietctid INTEGER, linekey TEXT, source VARCHAR(40), oldid INTEGER, card TEXT"
                                              " DEFAULT '', why TEXT DEFAULT '', looseid VARCHAR(40) DEFAULT '', PRIMARY KEY"
                                              " (tablename, idct, chitietctid, linekey))"))
            || !s.DulieuTCCD.exec(QStringLiteral("INSERT INTO pendingassetlinks (tablename, idct, chitietctid, linekey, oldid)"
                                                 " SELECT 'chitietct', idct, chitietctid, %1, 0 FROM chitietct WHERE idct = ?")
                                      .arg(kKeptLineKey),
                                  {voucher})))
        return 0;
    return voucher;
}

QString TestAssetRowWays::loneLineStep(QRandomGenerator &rnd, QStringList *log, bool *added)
{
    AppState &s = app();
    const QString year = m_year;
    if (rnd.bounded(3) == 0) {
        if (!switchYear())
            return QStringLiteral("the other year not opened");
        *log << QStringLiteral("  in %1").arg(m_year);
    }
    const auto back = [&](const QString &stuck) {
        if (m_year != year && !switchYear())
            return QStringLiteral("the year not opened again");
        return stuck;
    };
    QList<LoneLine> here;
    for (const LoneLine &n : std::as_const(m_lone))
        if (n.year == m_year && s.DulieuTCCD.scalar(QStringLiteral("SELECT 1 FROM chungtu WHERE id = ?"), {n.voucher}).isValid())
            here << n;
    const int draw = here.isEmpty() ? 0 : rnd.bounded(4);
    if (draw == 0) {
        // A line of a card of the run, its voucher's header and the line
        // copied into a new voucher, its link number 0.
        QStringList keys;
        for (qint64 c : std::as_const(m_cards))
            if (const qint64 key = card(c).key; key > 0)
                keys << QString::number(key);
        QList<QPair<qint64, qint64>> lines;   // chitietctid, idct
        if (!keys.isEmpty()) {
            QSqlQuery q = s.DulieuTCCD.query(
                QStringLiteral("SELECT l.chitietctid, l.idct FROM chitietct l JOIN chungtu v ON v.id = l.idct"
                               " WHERE l.IDTSCD IN (%1) AND ifnull(l.linkCTTS, '') <> ''"
                               " AND trim(ifnull(l.LoaibuttoanTS, '')) <> '' AND ifnull(v.sohieuct, '') <> ?"
                               " ORDER BY l.chitietctid")
                    .arg(keys.join(QLatin1Char(','))),
                {kSohieuCTHaomon});
            while (q.next())
                lines << qMakePair(q.value(0).toLongLong(), q.value(1).toLongLong());
        }
        if (lines.isEmpty())
            return back({});
        const auto [line, from] = lines.at(rnd.bounded(int(lines.size())));
        QString number;
        const qint64 voucher = lineAlone(line, from, &number, true);
        if (voucher <= 0)
            return back(QStringLiteral("the line not copied: ") + s.DulieuTCCD.lastError());
        const qint64 key = s.DulieuTCCD.scalar(QStringLiteral("SELECT IDTSCD FROM chitietct WHERE chitietctid = ? AND idct = ?"),
                                               {line, from}).toLongLong();
        const qint64 owner = s.DulieuVTTS.scalar(QStringLiteral("SELECT id FROM TSCD WHERE IDCTtang = ?"), {key}).toLongLong();
        m_lone << LoneLine{m_year, voucher, owner};
        *added = true;
        *log << QStringLiteral("  %1 (voucher %2): line %3 of voucher %4 (card %5) alone, its link number 0")
                    .arg(number).arg(voucher).arg(line).arg(from).arg(owner);
        return back({});
    }
    const LoneLine n = here.at(rnd.bounded(int(here.size())));
    const QString rows = cardRows();
    if (draw == 3) {
        // The card's own rows edited in the asset window.
        *log << QStringLiteral("  card %1 of voucher %2's line edited in the asset window").arg(n.card).arg(n.voucher);
        return back(cardWindowStep(rnd, log, n.card));
    }
    Attempt a;
    a.voucher = n.voucher;
    if (draw == 1) {
        a.kind = Attempt::Delete;
        a.what = QStringLiteral("  voucher %1 deleted").arg(n.voucher);
    } else {
        a.kind = Attempt::Edit;
        Editing e;
        if (!openForEdit(n.voucher, &e) || e.lines.isEmpty())
            return back(QStringLiteral("voucher %1 not opened").arg(n.voucher));
        s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp"));
        const VoucherLine &l = e.lines.first();
        if (rnd.bounded(2)) {
            const qint64 amount = wholeThousandths(l.cell(C::SotienVND)) / 1000 + rnd.bounded(-500, 500) * 1000;
            a.typed[l.chitietctid] = {int(C::SotienVND), thousandths(qMax<qint64>(1000, amount) * 1000)};
            a.what = QStringLiteral("  voucher %1: amount %2").arg(n.voucher).arg(a.typed.first().second);
        } else {
            a.redate = true;
            a.date = QDate(m_year.toInt(), 1, 2).addDays(rnd.bounded(360)).toString(QStringLiteral("dd/MM/yyyy"));
            a.typed[l.chitietctid] = {int(C::Diengiai), l.cell(C::Diengiai)};
            a.what = QStringLiteral("  voucher %1 moved to %2").arg(n.voucher).arg(a.date);
        }
    }
    const QString out = attempt(a);
    *log << a.what + (out.isEmpty() ? QString() : QStringLiteral(" -- refused: ") + out);
    if (m_storedRefused)
        return back(QStringLiteral("a refused change stored"));
    if (out == QLatin1String("refused in the cell"))
        return back({});   // not typed: nothing to save
    if (out.startsWith(QStringLiteral("Không tìm thấy tài sản liên quan tới bút toán này!"))) {
        // Its way out: the line's card picked again (F5), what was typed
        // typed again, the voucher saved; the line then posts to the card.
        if (!out.contains(QStringLiteral("Cần chọn lại")) || !out.contains(QStringLiteral("F5")))
            return back(QStringLiteral("no way out named"));
        // A card deleted since (a way out taken before) is not in the list
        // to pick: the edit is given up.
        if (!s.DulieuVTTS.scalar(QStringLiteral("SELECT 1 FROM TSCD WHERE id = ?"), {n.card}).isValid()) {
            *log << QStringLiteral("  way out: card %1 is gone, the edit given up").arg(n.card);
            return back({});
        }
        Editing e;
        if (!openForEdit(n.voucher, &e))
            return back(QStringLiteral("voucher %1 not opened").arg(n.voucher));
        VoucherLine &l = e.lines.first();
        // What the line holds, typed again after the pick.
        QList<QPair<int, QString>> typed{{int(C::Soluong), l.cell(C::Soluong)}, {int(C::SotienVND), l.cell(C::SotienVND)}};
        for (auto it = a.typed.cbegin(); it != a.typed.cend(); ++it)
            typed << it.value();
        const AssetPick pick = AssetPick::fromRecordset(
            Recordset::fromQuery(s.DulieuVTTS, QStringLiteral("SELECT * FROM TSCD WHERE id = ?"), {n.card}));
        fillFromAsset(l, pick, l.cell(C::LoaibuttoanTS));
        syncTwins(l);
        const qint64 key = Khoalienketthe(s.DulieuTCCD, s.DulieuVTTS, pick, n.voucher, 100 + m_voucher);
        LineCatalogs look;
        for (const auto &[column, text] : std::as_const(typed))
            if (!text.isEmpty()) {
                l.cell(column) = text;
                Kiemtraoluoi(l, column, CellContext(), look);
            }
        if (key <= 0 || !writeWorkLine(s.DulieuHT, l)
            || !s.DulieuHT.exec(QStringLiteral("UPDATE chitietcttemp SET IDTSCD = ? WHERE rowid = ?"), {key, l.rowid}))
            return back(QStringLiteral("the card not picked"));
        if (a.redate)
            e.header.ngayct = a.date;
        --m_voucher;   // the voucher keeps its number
        const QString again = save(n.voucher, e.base, &e.header);
        *log << QStringLiteral("  way out: card %1 picked for the line").arg(n.card)
                    + (again.isEmpty() ? QString() : QStringLiteral(" -- refused: ") + again);
        if (m_storedRefused)
            return back(QStringLiteral("a refused change stored"));
        // A copy of a line the card already took, once picked, posts to the
        // card twice: refused by the card's check, with its way out; the
        // user then gives up the pick.
        if (!again.isEmpty())
            return back(again.contains(QStringLiteral("sổ tài sản sẽ không khớp")) && again.contains(QStringLiteral("\nCần "))
                            ? QString()
                            : QStringLiteral("the card picked refused: ") + again);
        m_lone.removeIf([&](const LoneLine &x) { return x.year == n.year && x.voucher == n.voucher; });
        return back({});
    }
    if (out.isEmpty()) {
        if (const QString now = cardRows(); now != rows)
            return back(QStringLiteral("a line of no link number changed a card's rows"));
        return back({});
    }
    return back(follow(a, out, 0, log));
}

QTEST_MAIN(TestAssetRowWays)
#include "tst_assetrowways.moc"
