/*
 * Decides whether a change to the asset register may stand by comparing what was read before it
 * with what is found after it. The caller runs the before methods on unchanged data, makes its
 * change, reports further cards through touched and then asks refusal, which leaves the message
 * empty when nothing speaks against the change. The snapshots and the card list m_order tie these
 * steps together. A second route, beforeLinesOnly with linesOnlyRefusal and linesOnlyAccounts,
 * judges voucher lines against the cards' rows. A false return means a read failed, not that the
 * change is refused.
 */
#include "ledger/CardGuard.h"

#include "ledger/AssetAccountText.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"

#include <QSqlQuery>

using namespace assetaccount;

namespace {

// Has one placeholder, the year, and begins with a bare column name because tableRefusal puts "h."
// directly before it.
const QString kYearLines = QStringLiteral("nam = ? AND LoaichitietNGHM LIKE 'haomonnam%'");

// What a history row moves, and whether a running figure is below 0 or a
// card of no units keeps cost or depreciation after it: an SQL expression.
QString rowMoves(const QString &h)
{
    // A row adding 1000 to the units and 5000000 to the cost, with sound figures after it, gives
    // "1000/5000000/0/0". The running totals are not in the text, only whether they have gone
    // wrong, so a row whose totals merely shift along with an earlier one still compares equal.
    return QStringLiteral("(ifnull(%1.soluongtang, 0) - ifnull(%1.Soluonggiam, 0)) || '/' || (ifnull(%1.Nguyengiatang, 0)"
                          " - ifnull(%1.Nguyengiagiam, 0)) || '/' || (ifnull(%1.Sohaomontang, 0) - ifnull(%1.Sohaomongiam, 0))"
                          " || '/' || (ifnull(%1.Soluongcuoinam, 0) < 0 OR ifnull(%1.Nguyengiacuoinam, 0) < 0"
                          " OR ifnull(%1.Sohaomonluyke, 0) < 0 OR (ifnull(%1.Soluongcuoinam, 0) = 0"
                          " AND (ifnull(%1.Nguyengiacuoinam, 0) <> 0 OR ifnull(%1.Sohaomonluyke, 0) <> 0)))")
        .arg(h);
}

} // namespace

CardGuard::CardGuard(Database &db, Writer writer, const QString &assets, qint64 voucher)
    : m_db(db), m_writer(writer), m_assets(assets), m_voucherId(voucher)
{
    // Other writers start without the voucher check, and many steps below test m_voucher for that;
    // the methods for lines only create it when they need it.
    if (writer == Writer::Voucher)
        m_voucher = std::make_unique<AssetAccountCheck>(db, assets, voucher);
}

// Defined here because the unique_ptr member needs the whole type of AssetAccountCheck to delete
// it.
CardGuard::~CardGuard() = default;

void CardGuard::setVoucher(qint64 voucher)
{
    // The guard reads the unlinked lines by this id and the check has its own reading to do, so
    // both must be moved to the same voucher together.
    m_voucherId = voucher;
    if (m_voucher)
        m_voucher->setVoucher(voucher);
}

bool CardGuard::beforeLines(const QString &keysSql, const QVariantList &values, QString *error)
{
    if (!m_voucher || !m_voucher->before(keysSql, values, error))
        return false;
    // The check finds the cards behind the lines; their states then go into the same snapshots
    // that the other writers fill.
    const QList<qint64> cards = m_voucher->cards();
    return before(QSet<qint64>(cards.begin(), cards.end()), error);
}

bool CardGuard::beforeBooks(QString *error)
{
    const auto failed = [&] {
        if (error)
            *error = m_db.lastError();
        return false;
    };
    // A voucher without an id has no saved lines to compare with later.
    if (m_voucherId <= 0)
        return true;
    // Decided once, before the change, and held for the judgement after it.
    if (!unrecordedWaitingCancel(m_db, m_assets, &m_unrecordedAside)
        || !readUnlinkedPosting(m_db, m_assets, m_voucherId, &m_unlinkedBefore, m_unrecordedAside))
        return failed();
    // With no unlinked line, booksRefusal returns at once, so the year and the totals need not be
    // read.
    if (!m_unlinkedBefore.any)
        return true;
    QSqlQuery d = m_db.query(QStringLiteral("SELECT substr(ifnull(ngayctchuan, ''), 1, 4), ifnull(loaict, ''),"
                                            " trim(ifnull(sohieuct, '')) FROM main.chungtu WHERE id = ?"),
                             {m_voucherId});
    if (!d.isActive())
        return failed();
    // The year comes from the first four characters of the normalised date. It is kept in m_year,
    // so the judgement after the change reads the same year end even if the voucher's date was
    // edited or the voucher is gone.
    const bool found = d.next();
    m_year = found ? d.value(0).toString() : QString();
    // The voucher a saved year's table wrote goes with that table.
    const bool tableVoucher = found && matchesPattern(d.value(1).toString(), QStringLiteral("Ch?ng t? t?nh hao m?n TSC?"))
        && d.value(2).toString() == QLatin1String("HM 1");
    d.finish();
    if (m_year.size() != 4) {
        // Clearing the posting also clears its any flag, which switches booksRefusal off for this
        // voucher.
        m_unlinkedBefore = UnlinkedPosting();   // no year to read the register at
        return true;
    }
    if (tableVoucher) {
        // It counts as the table's voucher only while the year still has rows in haomonTSCD. The
        // answer changes the way out that refusal names, not whether it refuses.
        QSqlQuery t = m_db.query(QStringLiteral("SELECT 1 FROM %1.haomonTSCD WHERE CAST(namhaomon AS TEXT) = ? LIMIT 1")
                                     .arg(m_assets),
                                 {m_year});
        if (!t.isActive())
            return failed();
        m_tableVoucher = t.next();
    }
    return readAssetBooks(m_db, m_assets, m_year, &m_booksBefore, m_unrecordedAside) || failed();
}

bool CardGuard::booksRefusal(AssetChange change, QStringList *faults)
{
    // The comparison needs unlinked lines from before the change, which a new voucher does not
    // have.
    if (!m_unlinkedBefore.any || change == AssetChange::NewVoucher)
        return true;
    UnlinkedPosting now;
    if (!readUnlinkedPosting(m_db, m_assets, m_voucherId, &now, m_unrecordedAside))
        return false;
    // Equality looks at the two sums, not at single lines: replacing lines of 3000 and 2000 on the
    // cost account by one of 5000 passes without reading the register again.
    if (now == m_unlinkedBefore)
        return true;
    AssetBooks books;
    if (!readAssetBooks(m_db, m_assets, m_year, &books, m_unrecordedAside))
        return false;
    // Only a total that held before and no longer does is held against it:
    // a register already apart may be mended in any order.
    const QString done = change == AssetChange::Delete ? QStringLiteral("xoá chứng từ") : QStringLiteral("sửa chứng từ");
    // With cards and account both at 100 before, an account of 80 afterwards is a fault. With 100
    // against 90 before, 80 afterwards is let through. Cost and depreciation are judged apart, so
    // one change can bring both faults.
    if (m_booksBefore.costMatches() && !books.costMatches())
        *faults << QStringLiteral("%1 thì cuối năm %2 tài khoản 211 (213, 005) là %3 mà nguyên giá các thẻ tài sản cộng lại "
                                  "là %4 (nay hai số này bằng nhau)")
                       .arg(done, m_year, shown(books.accountCost), shown(books.cardCost));
    if (m_booksBefore.depMatches() && !books.depMatches())
        *faults << QStringLiteral("%1 thì cuối năm %2 tài khoản 214 là %3 mà hao mòn luỹ kế các thẻ tài sản cộng lại là %4 "
                                  "(nay hai số này bằng nhau)")
                       .arg(done, m_year, shown(books.accountDep), shown(books.cardDep));
    return true;
}

bool CardGuard::before(const QSet<qint64> &cards, QString *error)
{
    // A QSet has no fixed order; sorting gives m_order, and with it the refusal's lines, the order
    // of the card ids.
    QList<qint64> order(cards.begin(), cards.end());
    std::sort(order.begin(), order.end());
    for (qint64 card : std::as_const(order)) {
        // The first snapshot of a card stands. Calling this again for more cards is possible, but
        // a card read before is not read anew, so its state from before the change is not
        // overwritten.
        if (card <= 0 || m_before.contains(card))
            continue;
        CardState s;
        if (!read(card, &s)) {
            if (error)
                *error = m_db.lastError();
            return false;
        }
        m_before.insert(card, s);
        m_order << card;
        // Only the depreciation table's writers need the texts of single rows, which tableRefusal
        // compares by row id. Rows without a link text belong to no voucher and are left out.
        if (m_writer != Writer::TableSave && m_writer != Writer::TableDelete)
            continue;
        QSqlQuery q = m_db.query(QStringLiteral("SELECT h.id, %1 FROM %2.chitietNGHM h WHERE h.IDTSCD = ?"
                                                " AND ifnull(h.linkCTTS, '') <> ''")
                                     .arg(rowMoves(QStringLiteral("h")), m_assets),
                                 {card});
        if (!q.isActive()) {
            if (error)
                *error = m_db.lastError();
            return false;
        }
        while (q.next())
            m_tableRowsBefore.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    return true;
}

bool CardGuard::beforeLinesOnly(const QSet<qint64> &cards, QString *error)
{
    // Writers other than Voucher come here without a check, so it is made on first use and kept
    // for linesOnlyRefusal.
    if (!m_voucher)
        m_voucher = std::make_unique<AssetAccountCheck>(m_db, m_assets, m_voucherId);
    for (qint64 card : cards) {
        if (!m_order.contains(card))
            m_order << card;
        QHash<QString, QPair<QString, QString>> apart;
        if (!m_voucher->rowsApart(card, &apart)) {
            if (error)
                *error = m_db.lastError();
            return false;
        }
        // Unlike before, this replaces what was held for the card, so it has to run while the
        // lines are still unchanged.
        m_rowsBefore.insert(card, apart);
        CardAccountsGap gap;
        if (!cardAccounts(card, &gap)) {
            if (error)
                *error = m_db.lastError();
            return false;
        }
        m_accountsBefore.insert(card, gap);
    }
    return true;
}

bool CardGuard::linesOnlyTables(qint64 card, const QString &rows, QString *reduced, QStringList *years, QString *error)
{
    if (!m_voucher)
        m_voucher = std::make_unique<AssetAccountCheck>(m_db, m_assets, m_voucherId);
    // The check does the work and fills reduced and years; this method adds the creation of the
    // check and the database's reason on a failure.
    if (!m_voucher->rowsToComeUnderTables(card, rows, reduced, years)) {
        if (error)
            *error = m_db.lastError();
        return false;
    }
    return true;
}

bool CardGuard::cardAccounts(qint64 card, CardAccountsGap *gap)
{
    *gap = CardAccountsGap();
    QSqlQuery c = m_db.query(QStringLiteral("SELECT ifnull(IDCTtang, 0), ifnull(Nguyengia, 0), ifnull(Sotienhaomonluyke, 0) "
                                            "FROM %1.TSCD WHERE id = ?")
                                 .arg(m_assets),
                             {card});
    if (!c.isActive())
        return false;
    // A missing card is no failure: all its figures stay at their starting values.
    if (!c.next())
        return true;
    const qint64 key = c.value(0).toLongLong();
    gap->cost = c.value(1).toLongLong();
    gap->dep = c.value(2).toLongLong();
    c.finish();
    bool lines = false;
    // A link number of 0 ties the card to no voucher line, so nothing is looked up and the posted
    // amounts stay as they were set at the start. Otherwise postedTo reads what the finance file's
    // lines with that number post.
    return key == 0 || postedTo(m_db, QStringLiteral("main"), key, &gap->postedCost, &gap->postedDep, &lines);
}

bool CardGuard::linesOnlyAccounts(qint64 card, CardAccountsGap *gap, QString *error)
{
    if (!cardAccounts(card, gap)) {
        if (error)
            *error = m_db.lastError();
        return false;
    }
    // This is the state beforeLinesOnly read. A card it did not see gives empty figures here, and
    // then the whole posted amount counts as moved.
    const CardAccountsGap was = m_accountsBefore.value(card);
    const auto [costAllowed, depAllowed] = m_allowedGap.value(card);
    // A side stands if the lines did not move its account, if card and account agree, or if their
    // gap is exactly the allowed one. When the account moved from 0 to 500, a card cost of 500
    // stands, while 600 leaves a gap of 100 and stands only where 100 is allowed.
    const auto stands = [](qint64 moved, qint64 gapNow, const std::optional<qint64> &allowed) {
        return moved == 0 || gapNow == 0 || (allowed && gapNow == *allowed);
    };
    // The gap is the card's figure minus the account's, so an allowance must carry the same sign.
    // One side failing is enough to set apart.
    gap->apart = !stands(gap->postedCost - was.postedCost, gap->cost - gap->postedCost, costAllowed)
                 || !stands(gap->postedDep - was.postedDep, gap->dep - gap->postedDep, depAllowed);
    return true;
}

bool CardGuard::linesOnlyRefusal(QStringList *faults, QString *error)
{
    faults->clear();
    for (qint64 card : std::as_const(m_order)) {
        QHash<QString, QPair<QString, QString>> now;
        if (!m_voucher || !m_voucher->rowsApart(card, &now)) {
            if (error)
                *error = m_db.lastError();
            return false;
        }
        // Only what the lines change is held against them.
        const QHash<QString, QPair<QString, QString>> was = m_rowsBefore.value(card);
        // The first text of a pair is what is compared, the second what the user reads. A row that
        // differed before in the same way is passed over, and one that no longer differs is not in
        // now at all.
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (was.value(it.key()).first != it.value().first)
                *faults << it.value().second;
    }
    // The rows come out of a hash in no fixed order, so the words are sorted to read the same each
    // time.
    faults->sort();
    return true;
}

void CardGuard::touched(const QList<qint64> &cards)
{
    if (m_voucher)
        m_voucher->touched(cards);
    // These cards get a place in the judgement but no snapshot. Unless before has read them,
    // refusal compares them with an empty state, so whatever is wrong with them counts as new; a
    // card that existed already should go through before.
    for (qint64 card : cards)
        if (card > 0 && !m_order.contains(card))
            m_order << card;
}

bool CardGuard::read(qint64 card, CardState *s)
{
    *s = CardState();
    QSqlQuery c = m_db.query(QStringLiteral("SELECT trim(ifnull(sohieuts, '')) || ' ' || trim(ifnull(tents, '')),"
                                            " trim(ifnull(tents, '')) || ' ' || trim(ifnull(sohieuts, '')), ifnull(IDCTtang, 0), ifnull(soluong, 0), ifnull(Nguyengia, 0),"
                                            " ifnull(Sotienhaomonluyke, 0) FROM %1.TSCD WHERE id = ?")
                                 .arg(m_assets),
                             {card});
    if (!c.isActive())
        return false;
    // Returning true with found still false lets the caller tell a card that is gone from a read
    // that failed.
    if (!c.next())
        return true;   // gone (with its purchase)
    s->found = true;
    s->name = c.value(0).toString();
    s->turned = c.value(1).toString();
    s->key = c.value(2).toLongLong();
    s->units = c.value(3).toLongLong();
    s->cost = c.value(4).toLongLong();
    s->dep = c.value(5).toLongLong();
    c.finish();
    QList<HistoryRow> history;
    if (!readHistory(m_db, m_assets, card, &history))
        return false;
    QList<RunningFigures> steps;
    for (const HistoryRow &r : std::as_const(history)) {
        // Link texts are compared without regard to letter case.
        const QString link = r.link.toLower();
        if (!link.isEmpty()) {
            // The three amounts are joined into one text, such as "1000/5000000/0", so a single
            // comparison shows whether the row moved. If a link occurs twice, the later row's text
            // stays.
            s->linked.insert(link, QStringLiteral("%1/%2/%3").arg(r.units).arg(r.cost).arg(r.dep));
            s->linkOrder << link;
            s->vouchers.insert(link, r.date.isEmpty() ? r.code : r.code + QStringLiteral(" (") + r.date + QLatin1Char(')'));
        } else if (!r.yearly()) {
            // Rows of no voucher and no yearly table are summed apart, because a change in them
            // moves the card while no account moves with it.
            s->freeCost += r.cost;
            s->freeDep += r.dep;
        }
        steps << RunningFigures{r.key, r.units, r.held, r.costAfter, r.depAfter};
        s->counted = s->counted || r.units > 0;
        // The first row that falls below 0 gives the date; later ones usually follow from it and
        // would add nothing to the message.
        if (r.below() && !s->below) {
            s->below = true;
            s->belowDate = r.key;
        }
    }
    // Emptied of its units at a date, the card keeps no cost or depreciation
    // there, though units come back later.
    for (qsizetype i = 0; i < steps.size() && s->leftDate.isEmpty() && !s->below; ++i)
        if (const qsizetype j = leftUnderLaterUnits(steps, i); j >= 0) {
            // The date is that of the step that emptied the card, while the amounts come from step
            // j, which leftUnderLaterUnits picked. The first hit ends the loop, as leftDate is
            // then filled.
            s->leftDate = steps[i].date;
            s->leftCost = steps[j].cost;
            s->leftDep = steps[j].dep;
        }
    // Depreciation rows against the saved tables of their years.
    QSqlQuery t = m_db.query(QStringLiteral("SELECT y FROM (SELECT CAST(h.nam AS TEXT) AS y, total(ifnull(h.Sohaomontang, 0)"
                                            " - ifnull(h.Sohaomongiam, 0)) AS d FROM %1.chitietNGHM h WHERE h.IDTSCD = ?"
                                            " AND h.LoaichitietNGHM LIKE 'haomonnam%' GROUP BY CAST(h.nam AS TEXT)) r"
                                            " WHERE r.d <> (SELECT total(ifnull(t.sohaomonnam, 0)) FROM %1.haomonTSCD t"
                                            " WHERE t.idtscd = ? AND CAST(t.namhaomon AS TEXT) = r.y)"
                                            " UNION SELECT CAST(t.namhaomon AS TEXT) FROM %1.haomonTSCD t WHERE t.idtscd = ?"
                                            " AND ifnull(t.sohaomonnam, 0) > 0 AND NOT EXISTS (SELECT 1 FROM %1.chitietNGHM h"
                                            " WHERE h.IDTSCD = ? AND h.LoaichitietNGHM LIKE 'haomonnam%'"
                                            " AND CAST(h.nam AS TEXT) = CAST(t.namhaomon AS TEXT)) ORDER BY 1")
                                 .arg(m_assets),
                             {card, card, card, card});
    if (!t.isActive())
        return false;
    // The list joins two cases: years whose rows differ from the table's amount, and years with a
    // positive table amount but no row. Rows of 300 less 20 against a table of 300 put the year
    // in. total() gives 0 where there is no table row, so such a year is compared too, and the
    // casts let a year kept as text match one kept as a number.
    while (t.next())
        s->tableApart << t.value(0).toString();
    t.finish();
    QSqlQuery held = m_db.query(QStringLiteral("SELECT DISTINCT CAST(namhaomon AS TEXT) FROM %1.haomonTSCD WHERE idtscd = ?"
                                               " AND ifnull(sohaomonnam, 0) <> 0 ORDER BY 1")
                                    .arg(m_assets),
                                {card});
    if (!held.isActive())
        return false;
    // These years matter when a card is deleted: each has depreciation for it in a saved table,
    // and the refusal names them.
    while (held.next())
        s->tabled << held.value(0).toString();
    return true;
}

QStringList CardGuard::faults(qint64 card, const CardState &was, const CardState &now, QStringList *vouchers) const
{
    // Returns what is wrong now and was not before, as phrases without a head. Moved vouchers go
    // out through *vouchers instead, because refusal words them differently for a deleted card.
    QStringList out;
    // A voucher's rows move only with its own lines (judged against them by
    // the voucher check), and the table's judgement names the vouchers
    // whose rows it moves.
    // A card of no link number is bought by no line: its rows' link texts
    // tie it to no voucher, and no voucher's change moves them.
    if (m_writer == Writer::Import
        || ((m_writer == Writer::CardSave || m_writer == Writer::CardDelete) && (was.key > 0 || now.key > 0))) {
        // A link missing from now reads as an empty text, so a removed row counts as moved just
        // like a changed one. Several links of one voucher name it once.
        for (const QString &link : was.linkOrder)
            if (now.linked.value(link) != was.linked.value(link) && !vouchers->contains(was.vouchers.value(link)))
                *vouchers << was.vouchers.value(link);
        // The import's new rows bring their lines in the vouchers' step.
        for (const QString &link : now.linkOrder)
            if (m_writer != Writer::Import && !was.linked.contains(link) && !vouchers->contains(now.vouchers.value(link)))
                *vouchers << now.vouchers.value(link);
    }
    // The depreciation a saved table posted to 214 goes with that table.
    if (m_writer == Writer::CardDelete && !now.found && !was.tabled.isEmpty())
        out << QStringLiteral("bảng hao mòn năm %1 đã tính hao mòn tài sản này").arg(was.tabled.join(QStringLiteral(", năm ")));
    // The tests below weigh a card's present figures, and a card that is gone has none.
    if (!now.found)
        return out;
    // Compared with the state before, so a card that was already below 0 can still be worked on.
    if (now.below && !was.below)
        out << QStringLiteral("số lượng, nguyên giá hoặc hao mòn luỹ kế sẽ nhỏ hơn 0 từ ngày %1").arg(dateShown(now.belowDate));
    // A pass that ran below 0 leaves figures that tell nothing more.
    if (now.idle() && !was.idle() && !now.below)
        out << QStringLiteral("tài sản không còn số lượng nào nhưng thẻ còn nguyên giá %1, hao mòn luỹ kế %2")
                   .arg(shown(now.cost), shown(now.dep));
    // Skipped for a card that is without units at the end as well, since the test above deals with
    // that state.
    if (!now.leftDate.isEmpty() && was.leftDate.isEmpty() && !now.idle())
        out << QStringLiteral("ngày %1 tài sản không còn số lượng nào nhưng thẻ còn nguyên giá %2, hao mòn luỹ kế %3")
                   .arg(dateShown(now.leftDate), shown(now.leftCost), shown(now.leftDep));
    // A year that was apart already is not held against this change; a year newly apart is, even
    // if others were.
    for (const QString &year : now.tableApart)
        if (!was.tableApart.contains(year))
            out << QStringLiteral("hao mòn năm %1 trên thẻ sẽ khác với bảng hao mòn năm %1").arg(year);
    // A card a voucher bought holds the cost and depreciation its accounts do:
    // rows of no voucher and no table change neither. The import's rows are
    // held to the lines it brings by the vouchers' step.
    if (m_writer == Writer::Import) {
        // The source's rows give its card here what they give it there.
        const QList<qint64> e = m_expected.value(card);
        // The expected list holds units, cost and depreciation in that order, and a list of any
        // other length is ignored. The comparison waits until nothing else is wrong, and needs a
        // history row that brought units in; otherwise the card's units have no rows to be checked
        // against.
        if (e.size() == 3 && out.isEmpty() && now.counted && (now.units != e[0] || now.cost != e[1] || now.dep != e[2]))
            out << QStringLiteral("các dòng sổ tài sản đó cho thẻ số lượng %1, nguyên giá %2, hao mòn luỹ kế %3 mà tài sản ở "
                                  "file nguồn là số lượng %4, nguyên giá %5, hao mòn luỹ kế %6")
                       .arg(quantityShown(now.units), shown(now.cost), shown(now.dep), quantityShown(e[0]), shown(e[1]),
                            shown(e[2]));
        return out;
    }
    // If a bought card's typed rows summed to 0 before and a new one adds 200, its cost would
    // leave the account by 200. Cards not found before the change are exempt, having no earlier
    // sum to compare with.
    if (now.key > 0 && was.found && now.freeCost != was.freeCost)
        out << QStringLiteral("nguyên giá trên thẻ sẽ là %1 (đang là %2) mà tài khoản 211 (213, 005) không đổi")
                   .arg(shown(now.cost), shown(was.cost));
    if (now.key > 0 && was.found && now.freeDep != was.freeDep)
        out << QStringLiteral("hao mòn trên thẻ sẽ là %1 (đang là %2) mà tài khoản 214 không đổi")
                   .arg(shown(now.dep), shown(was.dep));
    return out;
}

// The table's own judgement: its rows on cards of no units or past their
// cost, the vouchers' rows it moves, and rows computed from old figures.
bool CardGuard::tableRefusal(const QString &year, bool deleting, QString *message)
{
    // Gives no reason itself: refusal takes it from lastError, so no other query may run in
    // between.
    const auto failed = [] { return false; };
    QStringList noUnits, overCost, moved;
    QSqlQuery t = m_db.query(QStringLiteral("SELECT t.sohieuts || ' ' || t.tents, ifnull(h.Soluongcuoinam, 0),"
                                            " ifnull(h.Sohaomonluyke, 0) - ifnull(h.Nguyengiacuoinam, 0)"
                                            " FROM %1.chitietNGHM h JOIN %1.TSCD t ON t.id = h.IDTSCD WHERE h.")
                                 .arg(m_assets)
                                 + kYearLines
                                 // Cards whose history holds their units (not those brought in with figures only).
                                 + QStringLiteral(" AND EXISTS (SELECT 1 FROM %1.chitietNGHM u WHERE u.IDTSCD = h.IDTSCD"
                                                  " AND ifnull(u.soluongtang, 0) > 0) ORDER BY t.sohieuts, h.id")
                                       .arg(m_assets),
                             {year});
    if (!t.isActive())
        return failed();
    while (t.next()) {
        // Having no units is tested first, so a card is put in one list only. Past its cost means
        // the accumulated depreciation is larger: 10500 against a cost of 10000 is shown as 500
        // over.
        if (t.value(1).toLongLong() <= 0)
            noUnits << t.value(0).toString();
        else if (t.value(2).toLongLong() > 0)
            overCost << QStringLiteral("%1 (vượt %2)").arg(t.value(0).toString(), shown(t.value(2).toLongLong()));
    }
    t.finish();
    QSqlQuery m = m_db.query(QStringLiteral("SELECT h.id, trim(ifnull(h.sohieuct, '')) || ' (' || trim(ifnull(h.ngayct, '')) || ')',"
                                            " trim(ifnull(t.sohieuts, '')) || ' ' || trim(ifnull(t.tents, '')), %1"
                                            " FROM %2.chitietNGHM h JOIN %2.TSCD t ON t.id = h.IDTSCD"
                                            " WHERE ifnull(h.linkCTTS, '') <> '' ORDER BY h.ngayctchuan, h.id")
                                 .arg(rowMoves(QStringLiteral("h")), m_assets));
    if (!m.isActive())
        return failed();
    QStringList movedCards, movedRows;
    while (m.next()) {
        const qint64 id = m.value(0).toLongLong();
        const auto was = m_tableRowsBefore.constFind(id);
        // A row without a snapshot belongs to a card that before did not read, or is new, so there
        // is nothing to compare it with.
        if (was == m_tableRowsBefore.constEnd() || *was == m.value(3).toString())
            continue;
        // The ids go straight into the IN list below; being integers, they need no quoting.
        movedRows << QString::number(id);
        if (!moved.contains(m.value(1).toString())) {
            moved << m.value(1).toString();
            if (!movedCards.contains(m.value(2).toString()))
                movedCards << m.value(2).toString();
        }
    }
    m.finish();
    QStringList parts;
    // Placed first, because computing the table again may also settle the faults listed after it.
    if (!m_stale.isEmpty())
        parts << QStringLiteral("Bảng hao mòn năm %1 đã tính theo nguyên giá, giá trị còn lại cũ của các tài sản sau (đã có "
                                "chứng từ ghi sau khi tính bảng): %2. Cần tính lại bảng hao mòn năm %1 rồi ghi lại.")
                     .arg(year, m_stale.join(QStringLiteral(", ")));
    if (!noUnits.isEmpty())
        parts << QStringLiteral("Các tài sản sau đã ghi giảm hết trước ngày 31/12/%1 nên không tính hao mòn năm %1: %2. "
                                "Cần xoá dòng của chúng trong bảng rồi ghi lại.")
                     .arg(year, noUnits.join(QStringLiteral(", ")));
    if (!overCost.isEmpty())
        parts << QStringLiteral("Các tài sản sau có số hao mòn năm %1 vượt quá giá trị còn lại: %2. Cần tính lại bảng "
                                "hao mòn năm %1 rồi ghi lại.")
                     .arg(year, overCost.join(QStringLiteral(", ")));
    // The vouchers took the cards as the stored table leaves them: they go
    // first, and come back with what the cards hold once the table is written.
    // A table computed from old figures moves rows it would not move once
    // computed again: those are judged on the table computed again.
    if (!m_stale.isEmpty())
        moved.clear();
    // The later years' tables of the cards those rows are of, the latest first.
    QStringList laterTables;
    if (!moved.isEmpty() && !deleting) {
        // Rows of a later year on the same cards have to go before the vouchers can, so their
        // years are named in the message, the latest first. When a table is being deleted, this is
        // not looked up.
        QSqlQuery y = m_db.query(QStringLiteral("SELECT DISTINCT nam FROM %2.chitietNGHM WHERE LoaichitietNGHM LIKE 'haomonnam%'"
                                                " AND nam > ? AND IDTSCD IN (SELECT IDTSCD FROM %2.chitietNGHM WHERE id IN (%1))"
                                                " ORDER BY nam DESC")
                                     .arg(movedRows.join(QLatin1Char(',')), m_assets),
                                 {year});
        if (!y.isActive())
            return failed();
        while (y.next())
            laterTables << y.value(0).toString();
    }
    // The three texts differ in the order of work they ask for: on deletion the vouchers go before
    // the table, on a save with later tables those go too, and otherwise the vouchers alone.
    if (!moved.isEmpty() && deleting)
        parts << QStringLiteral("Các chứng từ sau đã ghi tài sản (%1) theo số hao mòn của bảng này: %2. Cần xoá các chứng "
                                "từ đó trước (từ chứng từ sau cùng, ở năm của chứng từ), rồi xoá bảng hao mòn năm %3; "
                                "sau đó nhập lại các chứng từ đã xoá với số chọn từ thẻ tài sản.")
                     .arg(movedCards.join(QStringLiteral(", ")), moved.join(QStringLiteral(", ")), year);
    else if (!moved.isEmpty() && !laterTables.isEmpty())
        // A later year's table of those cards takes no sale entered again before it goes.
        parts << QStringLiteral("Các chứng từ sau sẽ ghi vào thẻ tài sản khác với các dòng của chúng: %1. Cần xoá bảng hao "
                                "mòn năm %2 và các chứng từ đó trước (từ chứng từ sau cùng, ở năm của chứng từ), ghi lại "
                                "bảng hao mòn năm %3, nhập lại các chứng từ đã xoá với số chọn từ thẻ tài sản rồi tính và "
                                "ghi lại bảng hao mòn năm %2.")
                     .arg(moved.join(QStringLiteral(", ")), laterTables.join(QStringLiteral(", năm ")), year);
    else if (!moved.isEmpty())
        parts << QStringLiteral("Các chứng từ sau sẽ ghi vào thẻ tài sản khác với các dòng của chúng: %1. Cần xoá các chứng "
                                "từ đó trước (từ chứng từ sau cùng), ghi lại bảng hao mòn rồi nhập lại các chứng từ đã xoá "
                                "với số chọn từ thẻ tài sản.")
                     .arg(moved.join(QStringLiteral(", ")));
    *message = parts.join(QLatin1Char('\n'));
    return true;
}

bool CardGuard::refusal(QString *message, QString *error, AssetChange change, const QString &year)
{
    // Cleared at the start, so a true return with an empty message means the change may stand.
    message->clear();
    // What the writer's own judgement names, with its way out.
    QString own;
    if (m_voucher && !m_voucher->refusal(change, &own, error))
        return false;
    // The table's judgement applies to its own two writers; year is used by them and by their head
    // and way out.
    if ((m_writer == Writer::TableSave || m_writer == Writer::TableDelete)
        && !tableRefusal(year, m_writer == Writer::TableDelete, &own)) {
        if (error)
            *error = m_db.lastError();
        return false;
    }
    // The rule over every card touched; a card the writer's own judgement
    // names already is not named twice.
    QStringList lines;
    bool vouchersNamed = false;
    for (qint64 card : std::as_const(m_order)) {
        CardState now;
        if (!read(card, &now)) {
            if (error)
                *error = m_db.lastError();
            return false;
        }
        // A card known only through touched gives an empty state here.
        const CardState was = m_before.value(card);
        // A card that was deleted has no name left to read, so the one from before is shown.
        const CardState &held = now.found ? now : was;
        const QString name = held.name;
        // The name is looked for with the code first and with it last, as the judgements above may
        // write it either way. An empty name must not be looked for, since every text contains it
        // and the card would be passed over.
        if (!name.trimmed().isEmpty() && (own.contains(name) || own.contains(held.turned)))
            continue;
        QStringList moved;
        QStringList named = faults(card, was, now, &moved);
        vouchersNamed = vouchersNamed || !moved.isEmpty();
        // The vouchers come first in the card's line, ahead of the figures that follow from them.
        if (!moved.isEmpty())
            named.prepend(m_writer == Writer::CardDelete
                              ? QStringLiteral("các chứng từ sau đã ghi tài sản này: %1").arg(moved.join(QStringLiteral(", ")))
                              : QStringLiteral("các dòng của các chứng từ sau sẽ khác với chứng từ: %1")
                                    .arg(moved.join(QStringLiteral(", "))));
        if (!named.isEmpty())
            lines << QStringLiteral("Tài sản ") + name + QStringLiteral(": ") + named.join(QStringLiteral("; ")) + QLatin1Char('.');
    }
    QStringList books;
    // Rests on beforeBooks having run; without it no unlinked posting is held and this finds
    // nothing.
    if (m_writer == Writer::Voucher && !booksRefusal(change, &books)) {
        if (error)
            *error = m_db.lastError();
        return false;
    }
    // The three sources are gathered before deciding, so the user sees all the reasons in one
    // message.
    if (own.isEmpty() && lines.isEmpty() && books.isEmpty())
        return true;
    QString head;
    QString wayOut;
    switch (m_writer) {
    case Writer::Voucher:
        head = change == AssetChange::Delete
            ? QStringLiteral("Không xoá được chứng từ này vì sổ tài sản sẽ không khớp với tài khoản.")
            : QStringLiteral("Không ghi được chứng từ này vì sổ tài sản sẽ không khớp với tài khoản.");
        wayOut = change == AssetChange::Delete
            ? QStringLiteral("Cần xoá các chứng từ sau nó trước (từ chứng từ sau cùng), rồi xoá chứng từ này và nhập lại các "
                             "chứng từ đã xoá.")
            : QStringLiteral("Cần sửa lại các dòng của chứng từ.");
        break;
    case Writer::TableSave:
    case Writer::TableDelete:
        head = (m_writer == Writer::TableDelete
                    ? QStringLiteral("Không xoá được bảng hao mòn năm %1 vì sổ tài sản sẽ không khớp với tài khoản.")
                    : QStringLiteral("Không ghi được bảng hao mòn năm %1 vì sổ tài sản sẽ không khớp với tài khoản."))
                   .arg(year);
        wayOut = QStringLiteral("Cần tính lại bảng hao mòn năm %1 rồi ghi lại.").arg(year);
        break;
    case Writer::CardSave:
        head = QStringLiteral("Không ghi được tài sản này vì sổ tài sản sẽ không khớp với tài khoản.");
        wayOut = QStringLiteral("Cần huỷ sửa, hoặc trả lại các dòng chi tiết nguyên giá, hao mòn đó như trước khi sửa (các "
                                "dòng do chứng từ ghi chỉ sửa qua chứng từ của chúng, các dòng hao mòn năm qua bảng tính hao "
                                "mòn).");
        break;
    case Writer::CardDelete:
        head = QStringLiteral("Không xoá được tài sản này vì sổ tài sản sẽ không khớp với tài khoản.");
        // Vouchers have to be removed before the tables, so they decide the advice where a card
        // has both.
        wayOut = vouchersNamed
            ? QStringLiteral("Cần xoá các chứng từ đó trước (từ chứng từ sau cùng, ở năm của chứng từ).")
            : QStringLiteral("Cần xoá các bảng hao mòn đó trước (từ năm sau cùng) trong cửa sổ tài sản, rồi xoá tài sản này.");
        break;
    case Writer::Import:
        head = QStringLiteral("Không nhập được các dòng sổ tài sản file nguồn mới ghi vì sổ tài sản sẽ không khớp với tài khoản.");
        wayOut = QStringLiteral("Cần sửa lại các dòng đó ở file nguồn rồi nhập lại.");
        break;
    }
    // The voucher check's words carry their own head.
    *message = (own.isEmpty() || !m_voucher ? head + QLatin1Char('\n') : QString()) + own;
    // The cards' lines bring the writer's way out with them. A line break is put before them only
    // after the writer's own words, as the head ends with one already.
    if (!lines.isEmpty())
        *message += (own.isEmpty() ? QString() : QStringLiteral("\n")) + lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + wayOut;
    // The unlinked lines need advice of their own, as no card can be named for them. Deleting the
    // voucher a depreciation table wrote points to that table, any other deletion to the card in
    // the asset window, and an edit to putting the amounts back.
    if (!books.isEmpty())
        *message += (own.isEmpty() && lines.isEmpty() ? QString() : QStringLiteral("\n"))
            + QStringLiteral("Các dòng tài khoản 211 (213, 005), 214 của chứng từ này không liên kết với thẻ tài sản nào: ")
            + books.join(QStringLiteral("; ")) + QStringLiteral(".\n")
            + (change == AssetChange::Delete && m_tableVoucher
                   ? QStringLiteral("Đây là chứng từ tính hao mòn của bảng hao mòn năm %1. Cần xoá bảng hao mòn năm %1 "
                                    "trước (trong cửa sổ tài sản), trả lời \"có\" khi được hỏi có xoá chứng từ tính hao mòn "
                                    "của năm %1 không.")
                         .arg(m_year)
               : change == AssetChange::Delete
                   ? QStringLiteral("Cần xoá trước thẻ của tài sản mà chứng từ này đã ghi (hoặc sửa các dòng chi tiết của thẻ "
                                    "cho khớp với tài khoản) trong cửa sổ tài sản, rồi xoá chứng từ này.")
                   : QStringLiteral("Cần trả lại số tiền các dòng đó như trước (thẻ của tài sản nhập trong cửa sổ tài sản "
                                    "thì có thể sửa thẻ đó cho khớp trước, rồi sửa chứng từ)."));
    return true;
}
