#include "ledger/AssetAccount.h"

#include "app/FiscalYear.h"
#include "ledger/AssetAccountText.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

// What the asset check's refusals tell: the vouchers that took the card
// as the change leaves it, what the voucher's lines may take, the accounts
// over the years.

using namespace assetaccount;

// Vouchers other than this one whose rows of the card come after its own
// first row: they took the card as this voucher left it. withPurchase:
// the voucher of the card's first row counts too (not when this one comes
// before the purchase: deleting that deletes the card).
QStringList AssetAccountCheck::laterVouchers(qint64 card, bool withPurchase)
{
    QStringList out;
    if (!m_first)
        return out;
    const qint64 first = m_db.scalar(QStringLiteral("SELECT id FROM %1.chitietNGHM WHERE IDTSCD = ? ORDER BY ngayctchuan, id"
                                                    " LIMIT 1")
                                         .arg(m_assets),
                                     {card})
                             .toLongLong();
    QSqlQuery q = m_db.query(QStringLiteral("SELECT sohieuct, ngayct, linkCTTS, id FROM %1.chitietNGHM WHERE IDTSCD = ?"
                                            " AND ifnull(linkCTTS, '') <> '' AND (ifnull(ngayctchuan, '') > ?"
                                            " OR (ifnull(ngayctchuan, '') = ? AND id > ?))"
                                            " ORDER BY ngayctchuan, id")
                                 .arg(m_assets),
                             {card, m_first->date, m_first->date, m_first->id});
    while (q.next()) {
        if (m_own.contains(q.value(2).toString().toLower()) || (!withPurchase && q.value(3).toLongLong() == first))
            continue;
        const QString date = q.value(1).toString().trimmed();
        const QString ref = q.value(0).toString().trimmed()
            + (date.isEmpty() ? QString() : QStringLiteral(" (") + date + QLatin1Char(')'));
        if (!out.contains(ref))
            out << ref;
    }
    return out;
}

// The voucher's rows of the card that take units and whose lines take off
// the cost accounts what the card does not keep as posted, with what they
// may take: the range the recompute keeps, the cost left for the last
// units; a disposal of some units without its depreciation line is told
// the line to add.
QStringList AssetAccountCheck::saleLines(qint64 card, const QList<AssetRecompute::UnitsTaken> &taken)
{
    QStringList out;
    for (const AssetRecompute::UnitsTaken &t : taken) {
        QSqlQuery q = m_db.query(QStringLiteral("SELECT l.chitietctid, ifnull(l.Sotienvnd, 0), l.LoaibuttoanTS, l.Matkno, l.Matkco,"
                                                " ifnull(r.Sohaomonluyke, 0) + ifnull(r.Sohaomongiam, 0) - ifnull(r.Sohaomontang, 0)"
                                                " FROM main.chitietct l JOIN %1.chitietNGHM r ON r.linkCTTS = l.linkCTTS"
                                                " WHERE r.id = ? AND r.IDTSCD = ? AND l.idct = ? ORDER BY l.chitietctid")
                                     .arg(m_assets),
                                 {t.rowId, card, m_voucher});
        qint64 posted = 0, depHeld = 0, mainAmount = 0;
        QList<qint64> lines;
        QStringList amounts;   // "dòng N số tiền X" of the lines on the cost accounts
        qint64 mainLine = 0, depLineNo = 0;
        QString kind, credit;
        bool depLine = false, depOff = false;
        while (q.next()) {
            const QString k = q.value(2).toString(), co = q.value(4).toString();
            const qint64 amount = q.value(1).toLongLong();
            lines << q.value(0).toLongLong();
            posted += (isCostAccount(co) ? amount : 0) - (isCostAccount(q.value(3).toString()) ? amount : 0);
            if (isCostAccount(co))
                amounts << QStringLiteral("dòng %1 số tiền %2").arg(q.value(0).toLongLong()).arg(shown(amount));
            depHeld = q.value(5).toLongLong();
            if (matchesPattern(k, QStringLiteral("Ghi * hao m?n"))) {
                depLine = true;
                depOff = depOff || !isCostAccount(co);
                depLineNo = depLineNo ? -1 : q.value(0).toLongLong();   // one line only
            } else {
                mainLine = q.value(0).toLongLong();
                mainAmount = amount;
                kind = k;
                credit = co;
            }
        }
        if (lines.isEmpty() || mainLine == 0 || (posted >= t.low && posted <= t.high))
            continue;
        const bool disposal = matchesPattern(kind, QStringLiteral("Ghi gi?m GT c?n l?i"));
        const bool sale = matchesPattern(kind, QStringLiteral("?C gi?m s? l??ng"));
        if (!sale && !disposal)
            continue;
        const QString range = t.low == t.high ? exact(t.low)
                                              : QStringLiteral("từ ") + exact(t.low) + QStringLiteral(" đến ") + exact(t.high);
        const QString units = quantityShown(t.units);
        if (disposal && depOff) {
            out << QStringLiteral("dòng \"Ghi giảm hao mòn\" của dòng %1 cần ghi Có %2 (như dòng %1) để ghi giảm nguyên giá "
                                  "của số lượng ghi giảm")
                       .arg(mainLine)
                       .arg(credit.trimmed());
            continue;
        }
        if (disposal && depLine && depLineNo > 0) {
            // The depreciation the units carry leaves with them; the line
            // of the disposal takes the rest of the cost they take off.
            // The last units take all of it (their line may then go below 0).
            const qint64 share = qint64(std::llround(double(t.units) * double(qMax<qint64>(0, depHeld))
                                                     / double(qMax<qint64>(1, t.heldUnits)) / 1000.0)) * 1000;
            const qint64 dep = t.last ? qMax<qint64>(0, depHeld) : qBound<qint64>(0, share, qMax<qint64>(0, depHeld));
            // The middle of the range, in whole đồng where the range holds one.
            qint64 mid = (t.low + t.high) / 2;
            if (mid % 1000 != 0 && (mid / 1000) * 1000 >= t.low)
                mid = (mid / 1000) * 1000;
            out << QStringLiteral("%1 đơn vị ghi giảm chỉ ghi giảm được nguyên giá %2 đồng, hao mòn của chúng là %3: dòng %4 cần "
                                  "ghi số tiền %5, dòng %6 (\"Ghi giảm hao mòn\") số tiền %3")
                       .arg(units, range, exact(dep))
                       .arg(mainLine)
                       .arg(exact(mid - dep))
                       .arg(depLineNo);
            continue;
        }
        if (disposal && !depLine && depHeld > 0) {
            if (t.last)
                continue;   // the depreciation left: writeOffLines
            // The depreciation of the units disposed of, such that their cost leaves the account.
            const qint64 share = qint64(std::llround(double(t.units) * double(depHeld) / double(t.heldUnits) / 1000.0)) * 1000;
            const qint64 lineDep = qBound(t.low - posted, share, t.high - posted);
            if (t.high - posted >= 0 && lineDep >= 0 && lineDep <= depHeld) {
                out << QStringLiteral("dòng %1 ghi giảm %2 đơn vị nhưng không có dòng \"Ghi giảm hao mòn\" của các đơn vị này: "
                                      "cần thêm dòng \"Ghi giảm hao mòn\" ghi Nợ 214, Có %3 số tiền %4")
                           .arg(mainLine)
                           .arg(units, credit.trimmed(), exact(lineDep));
                continue;
            }
        }
        if (amounts.size() <= 1 && posted == mainAmount)
            out << QStringLiteral("dòng %1: số tiền %2, %3 đơn vị %4 chỉ ghi giảm được %5 đồng")
                       .arg(mainLine)
                       .arg(shown(mainAmount), units, sale ? QStringLiteral("bán") : QStringLiteral("ghi giảm"), range);
        else
            out << QStringLiteral("%1 ghi giảm nguyên giá %2, %3 đơn vị %4 chỉ ghi giảm được %5 đồng")
                       .arg(amounts.join(QStringLiteral(", ")), shown(posted), units,
                            sale ? QStringLiteral("bán") : QStringLiteral("ghi giảm"), range);
    }
    return out;
}

AssetAccountCheck::YearFigures AssetAccountCheck::otherYears(qint64 key)
{
    if (key <= 0)
        return {};
    const QString file = m_db.scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'")).toString();
    if (file.isEmpty())
        return {};
    const QFileInfo main(file);
    const QDir folder = main.absoluteDir();
    QString own;
    QList<YearFigure> found;
    for (const QString &year : fiscalYearsInFolder(folder.absolutePath())) {
        const QStringList names = folder.entryList({QStringLiteral("TCCD") + year + QStringLiteral(".MDB")}, QDir::Files);
        if (names.isEmpty())
            continue;
        const QFileInfo other(folder.absoluteFilePath(names.first()));
        if (other.canonicalFilePath() == main.canonicalFilePath()) {
            own = year;
            continue;
        }
        Database db;
        if (!db.open(other.absoluteFilePath(), Database::Mode::ReadOnly))
            continue;   // a file that does not open holds nothing to quote
        YearFigure y{year, 0, 0, false};
        bool lines = false;
        if (postedTo(db, QStringLiteral("main"), key, &y.cost, &y.dep, &lines) && lines)
            found << y;
    }
    if (found.isEmpty() || own.isEmpty())
        return {};
    found << YearFigure{own, 0, 0, true};
    std::sort(found.begin(), found.end(), [](const YearFigure &a, const YearFigure &b) { return a.year < b.year; });
    return found;
}

// The accounts' figure over the years: this year's beside the others'
// when another year's file holds lines of the card.
QString AssetAccountCheck::overYears(const YearFigures &years, qint64 thisYear, bool cost)
{
    if (years.isEmpty())
        return shown(thisYear);
    QStringList each;
    for (const YearFigure &y : years)
        each << QStringLiteral("năm %1: %2").arg(y.year, shown(y.open ? thisYear : (cost ? y.cost : y.dep)));
    return shown(thisYear + otherYearsPosted(years, cost)) + QStringLiteral(" (") + each.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The figures before the change, beside figures after it that agree: what
// the change moved apart is then the gap the card and its accounts had.
QString AssetAccountCheck::asBefore(qint64 gapNow, qint64 card, qint64 account)
{
    if (gapNow != 0)
        return {};
    return QStringLiteral(" (trước chứng từ này: trên thẻ %1, trên tài khoản %2)").arg(shown(card), shown(account));
}

// What the other years' files post, on the cost accounts or on 214.
qint64 AssetAccountCheck::otherYearsPosted(const YearFigures &years, bool cost)
{
    qint64 total = 0;
    for (const YearFigure &y : years)
        if (!y.open)
            total += cost ? y.cost : y.dep;
    return total;
}

// The voucher's rows of the card that take its last units, when its
// "Ghi giảm hao mòn" lines of that row do not take off 214 the depreciation
// those units carry: the line to add names its credit (a disposal's own
// credit account, which takes the depreciation's share of the cost off;
// a sale's depreciation leaves against an account other than the cost's).
QStringList AssetAccountCheck::writeOffLines(qint64 card)
{
    QStringList out;
    QSqlQuery q = m_db.query(
        QStringLiteral("SELECT r.linkCTTS, ifnull(r.Sohaomonluyke, 0) + ifnull(r.Sohaomongiam, 0),"
                       " (SELECT min(chitietctid) FROM main.chitietct WHERE idct = ? AND linkCTTS = r.linkCTTS)"
                       " FROM %1.chitietNGHM r WHERE r.IDTSCD = ? AND ifnull(r.Soluonggiam, 0) > 0"
                       " AND ifnull(r.Soluongcuoinam, 0) = 0 ORDER BY r.ngayctchuan, r.id")
            .arg(m_assets),
        {m_voucher, card});
    while (q.next()) {
        const QString link = q.value(0).toString();
        if (!m_own.contains(link.toLower()))
            continue;
        const qint64 due = q.value(1).toLongLong();
        if (due < 0)
            continue;   // taken below 0 before it: that row is the one to mend
        QSqlQuery d = m_db.query(QStringLiteral("SELECT chitietctid, Sotienvnd, LoaibuttoanTS, Matkno, Matkco FROM main.chitietct"
                                                " WHERE idct = ? AND linkCTTS = ? ORDER BY chitietctid"),
                                 {m_voucher, link});
        QStringList lines;
        qint64 taken = 0, sold = q.value(2).toLongLong(), soldAmount = 0;
        QString credit;
        bool disposal = false, depOffCost = false;
        while (d.next()) {
            if (!matchesPattern(d.value(2).toString(), QStringLiteral("Ghi * hao m?n"))) {
                sold = d.value(0).toLongLong();
                soldAmount = d.value(1).toLongLong();
                disposal = matchesPattern(d.value(2).toString(), QStringLiteral("Ghi gi?m GT c?n l?i"));
                credit = d.value(4).toString().trimmed();
                continue;
            }
            if (d.value(3).toString().left(3) != QLatin1String("214"))
                continue;
            depOffCost = depOffCost || isCostAccount(d.value(4).toString());
            lines << QString::number(d.value(0).toLongLong());
            taken += d.value(1).toLongLong();
        }
        if (taken == due)
            continue;
        // A disposal's value left takes what its depreciation line does not:
        // both lines named, so that the cost stays whole.
        if (disposal && lines.size() == 1 && depOffCost && soldAmount - (due - taken) >= 0) {
            out << QStringLiteral("dòng %1 cần ghi số tiền %2, dòng %3 (\"Ghi giảm hao mòn\") số tiền %4")
                       .arg(QString::number(sold), exact(soldAmount - (due - taken)), lines.first(), exact(due));
            continue;
        }
        const QString account = disposal ? QStringLiteral("Nợ 214, Có ") + credit
                                         : QStringLiteral("Nợ 214 (Có một tài khoản ngoài 211, 213, 005)");
        out << (lines.isEmpty()
                    ? QStringLiteral("dòng %1 ghi giảm hết số lượng còn lại nhưng không có dòng \"Ghi giảm hao mòn\" "
                                     "của tài sản này: cần thêm dòng \"Ghi giảm hao mòn\" ghi %2 số tiền %3")
                          .arg(QString::number(sold), account, exact(due))
                    : QStringLiteral("dòng %1 (\"Ghi giảm hao mòn\" của dòng %2) ghi Nợ 214 %3, hao mòn của số lượng "
                                     "ghi giảm là %4")
                          .arg(lines.join(QStringLiteral(", ")), QString::number(sold), shown(taken), exact(due)));
    }
    return out;
}

// Where the voucher's rows of the card take its cost or depreciation below
// 0: its lines that take it off, and what the card holds before the
// voucher's first row.
QString AssetAccountCheck::figureHeld(qint64 card, const QList<RowTake> &rows, bool dep)
{
    const RowTake *first = nullptr;
    bool below = false;
    for (const RowTake &r : rows) {
        if (r.negative)
            break;
        if (!m_own.contains(r.link.toLower()))
            continue;
        if (!first)
            first = &r;
        below = below || (dep ? r.depAfter : r.costAfter) < 0;
    }
    if (!first || !below)
        return {};
    const qint64 held = dep ? first->depAfter - first->dep : first->costAfter - first->cost;
    QSqlQuery q = m_db.query(QStringLiteral("SELECT l.chitietctid, ifnull(l.Sotienvnd, 0), l.LoaibuttoanTS, l.Matkno, l.Matkco"
                                            " FROM main.chitietct l WHERE l.idct = ? AND l.linkCTTS IN"
                                            " (SELECT linkCTTS FROM %1.chitietNGHM WHERE IDTSCD = ?) ORDER BY l.chitietctid")
                                 .arg(m_assets),
                             {m_voucher, card});
    QStringList lines;
    while (q.next()) {
        const QString no = q.value(3).toString(), co = q.value(4).toString();
        // The depreciation goes off by the lines on the debit of 214, the
        // cost by those on the credit of its accounts.
        const bool off = dep ? no.startsWith(QLatin1String("214")) : isCostAccount(co);
        if (off)
            lines << QStringLiteral("dòng %1 ghi giảm %2 %3")
                         .arg(q.value(0).toLongLong())
                         .arg(dep ? QStringLiteral("hao mòn") : QStringLiteral("nguyên giá"), shown(q.value(1).toLongLong()));
    }
    if (lines.isEmpty())
        return {};
    return lines.join(QStringLiteral(", ")) + QStringLiteral(", ngày %1 tài sản chỉ còn %2 %3")
                                                  .arg(dateShown(first->date),
                                                       dep ? QStringLiteral("hao mòn luỹ kế") : QStringLiteral("nguyên giá"),
                                                       exact(qMax<qint64>(0, held)));
}
