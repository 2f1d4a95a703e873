#include "ledger/AssetAccount.h"

#include "app/FiscalYear.h"
#include "ledger/TinhlaiTSCD.h"
#include "ledger/TwinText.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Amounts in a message: whole đồng, "0" for nothing.
QString shown(qint64 thousandths)
{
    const QString t = twinText0(thousandths);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

QString quantityShown(qint64 thousandths)
{
    const QString t = twinTextQuantity(thousandths);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

const QString kCost = QStringLiteral("substr(%1, 1, 3) IN ('211', '213', '005')");
const QString kDep = QStringLiteral("substr(%1, 1, 3) = '214'");

// What a finance file's lines post to a card's link key: on its cost
// accounts and on 214; lines: any line carries the key.
bool postedTo(Database &db, const QString &schema, qint64 key, qint64 *cost, qint64 *dep, bool *lines)
{
    QSqlQuery p = db.query(QStringLiteral("SELECT ifnull(sum(CASE WHEN %1 THEN Sotienvnd ELSE 0 END), 0)"
                                          " - ifnull(sum(CASE WHEN %2 THEN Sotienvnd ELSE 0 END), 0),"
                                          " ifnull(sum(CASE WHEN %3 THEN Sotienvnd ELSE 0 END), 0)"
                                          " - ifnull(sum(CASE WHEN %4 THEN Sotienvnd ELSE 0 END), 0), count(*)"
                                          " FROM %5.chitietct WHERE IDTSCD = ?")
                               .arg(kCost.arg(QStringLiteral("Matkno")), kCost.arg(QStringLiteral("Matkco")),
                                    kDep.arg(QStringLiteral("Matkco")), kDep.arg(QStringLiteral("Matkno")), schema),
                           {key});
    if (!p.isActive() || !p.next())
        return false;
    *cost = p.value(0).toLongLong();
    *dep = p.value(1).toLongLong();
    *lines = p.value(2).toLongLong() > 0;
    return true;
}

} // namespace

bool AssetAccountCheck::cardsOf(const QString &keysSql, const QVariantList &values, QList<qint64> *cards)
{
    QSqlQuery q = m_db.query(keysSql, values);
    if (!q.isActive())
        return false;
    QSet<qint64> keys;
    while (q.next())
        if (const qint64 k = q.value(0).toLongLong(); k > 0)
            keys.insert(k);
    q.finish();
    for (qint64 k : std::as_const(keys)) {
        QSqlQuery c = m_db.query(QStringLiteral("SELECT id FROM %1.TSCD WHERE IDCTtang = ?").arg(m_assets), {k});
        if (!c.isActive())
            return false;
        while (c.next())
            cards->append(c.value(0).toLongLong());
    }
    return true;
}

bool AssetAccountCheck::standing(qint64 card, AssetStanding *s, bool *found)
{
    *found = false;
    QSqlQuery c = m_db.query(QStringLiteral("SELECT IDCTtang, sohieuts, tents, ifnull(soluong, 0), ifnull(Nguyengia, 0),"
                                            " ifnull(Sotienhaomonluyke, 0) FROM %1.TSCD WHERE id = ?")
                                 .arg(m_assets),
                             {card});
    if (!c.isActive())
        return false;
    if (!c.next())
        return true;
    *found = true;
    *s = AssetStanding();
    s->card = card;
    s->key = c.value(0).toLongLong();
    s->sohieuts = c.value(1).toString().trimmed();
    s->tents = c.value(2).toString().trimmed();
    s->units = c.value(3).toLongLong();
    s->cost = c.value(4).toLongLong();
    s->dep = c.value(5).toLongLong();
    c.finish();
    bool lines = false;
    if (s->key > 0 && !postedTo(m_db, QStringLiteral("main"), s->key, &s->postedCost, &s->postedDep, &lines))
        return false;
    QSqlQuery n = m_db.query(QStringLiteral("SELECT 1 FROM %1.chitietNGHM WHERE IDTSCD = ? AND ifnull(soluongcuoinam, 0) < 0 "
                                            "LIMIT 1")
                                 .arg(m_assets),
                             {card});
    if (!n.isActive())
        return false;
    s->negative = n.next() || s->units < 0;
    return true;
}

bool AssetAccountCheck::readDate()
{
    QSqlQuery q = m_db.query(QStringLiteral("SELECT ngayctchuan FROM main.chungtu WHERE id = ?"), {m_voucher});
    if (!q.isActive())
        return false;
    const QString date = q.next() ? q.value(0).toString().trimmed() : QString();
    q.finish();
    // The voucher's own history rows: those its lines link, as stored and
    // as saved (another year's voucher of the same id has rows of its own).
    QSqlQuery l = m_db.query(QStringLiteral("SELECT linkCTTS FROM main.chitietct WHERE idct = ? AND ifnull(linkCTTS, '') <> ''"),
                             {m_voucher});
    if (!l.isActive())
        return false;
    while (l.next())
        m_own.insert(l.value(0).toString().toLower());
    l.finish();
    // The first of them in the order the card's recompute reads its rows.
    bool rows = m_first.has_value();
    for (const QString &link : std::as_const(m_own)) {
        QSqlQuery r = m_db.query(QStringLiteral("SELECT ifnull(ngayctchuan, ''), id FROM %1.chitietNGHM WHERE linkCTTS = ?")
                                     .arg(m_assets),
                                 {link});
        if (!r.isActive())
            return false;
        while (r.next()) {
            const RowPlace at{r.value(0).toString(), r.value(1).toLongLong()};
            if (!m_first || at < *m_first)
                m_first = at;
            rows = true;
        }
    }
    // Without a row yet, the voucher comes after the rows of its date.
    if (!rows && !date.isEmpty())
        m_first = RowPlace{date, std::numeric_limits<qint64>::max()};
    return true;
}

bool AssetAccountCheck::before(const QString &keysSql, const QVariantList &values, QString *error)
{
    QList<qint64> cards;
    if (!readDate() || !cardsOf(keysSql, values, &cards)) {
        if (error)
            *error = m_db.lastError();
        return false;
    }
    for (qint64 card : std::as_const(cards)) {
        if (m_before.contains(card))
            continue;
        // The card as its history gives it before the change: the change
        // recomputes it anyway, and only what the change moves counts.
        const AssetRecompute r = TinhlaiTSCD(m_db, card, 0, QStringLiteral("tructiep"), m_assets);
        if (r.status == AssetRecompute::Failed) {
            if (error)
                *error = r.error;
            return false;
        }
        AssetStanding s;
        bool found = false;
        if (!standing(card, &s, &found)) {
            if (error)
                *error = m_db.lastError();
            return false;
        }
        if (found)
            m_before.insert(card, s);
    }
    return true;
}

void AssetAccountCheck::touched(const QList<qint64> &cards)
{
    m_touched << cards;
}

// Vouchers other than this one whose rows of the card come after its own
// first row: they took the card as this voucher left it.
QStringList AssetAccountCheck::laterVouchers(qint64 card)
{
    QStringList out;
    if (!m_first)
        return out;
    QSqlQuery q = m_db.query(QStringLiteral("SELECT sohieuct, ngayct, linkCTTS FROM %1.chitietNGHM WHERE IDTSCD = ?"
                                            " AND ifnull(linkCTTS, '') <> '' AND (ifnull(ngayctchuan, '') > ?"
                                            " OR (ifnull(ngayctchuan, '') = ? AND id > ?))"
                                            " ORDER BY ngayctchuan, id")
                                 .arg(m_assets),
                             {card, m_first->date, m_first->date, m_first->id});
    while (q.next()) {
        if (m_own.contains(q.value(2).toString().toLower()))
            continue;
        const QString date = q.value(1).toString().trimmed();
        const QString ref = q.value(0).toString().trimmed()
            + (date.isEmpty() ? QString() : QStringLiteral(" (") + date + QLatin1Char(')'));
        if (!out.contains(ref))
            out << ref;
    }
    return out;
}

// The voucher's sale lines of the card whose amount is not what the units
// sold take off the card, with the amounts they may take.
QStringList AssetAccountCheck::saleLines(qint64 card)
{
    QStringList out;
    QSqlQuery q = m_db.query(
        QStringLiteral("SELECT l.chitietctid, l.Sotienvnd, r.soluonggiam, r.nguyengiagiam,"
                       " ifnull(r.soluongcuoinam, 0) + ifnull(r.soluonggiam, 0) - ifnull(r.soluongtang, 0),"
                       " ifnull(r.nguyengiacuoinam, 0) + ifnull(r.nguyengiagiam, 0) - ifnull(r.nguyengiatang, 0),"
                       " ifnull(r.soluongcuoinam, 0), l.LoaibuttoanTS, l.Matkco"
                       " FROM main.chitietct l JOIN %1.chitietNGHM r ON r.linkCTTS = l.linkCTTS AND r.IDTSCD = ?"
                       " WHERE l.idct = ? AND ifnull(r.soluonggiam, 0) > 0 ORDER BY l.chitietctid")
            .arg(m_assets),
        {card, m_voucher});
    while (q.next()) {
        if (!matchesPattern(q.value(7).toString(), QStringLiteral("?C gi?m s? l??ng"))
            || !QStringList{QStringLiteral("211"), QStringLiteral("213"), QStringLiteral("005")}.contains(
                q.value(8).toString().left(3)))
            continue;
        const qint64 amount = q.value(1).toLongLong(), units = q.value(2).toLongLong(), took = q.value(3).toLongLong();
        const qint64 heldUnits = q.value(4).toLongLong(), heldCost = q.value(5).toLongLong();
        if (heldUnits <= 0 || units > heldUnits)
            continue;
        qint64 low = took, high = took;
        if (q.value(6).toLongLong() > 0) {
            // A sale keeps its amount within whole-đồng rounding of its units' share.
            const double product = double(units) * double(heldCost) / double(heldUnits);
            const double tolerance = double(units) / 2.0 + 1001.0;
            low = qint64(std::ceil((product - tolerance) / 1000.0)) * 1000;
            high = qint64(std::floor((product + tolerance) / 1000.0)) * 1000;
            low = qMax<qint64>(low, 0);
        }
        if (amount >= low && amount <= high)
            continue;
        const QString range = low == high ? shown(low) : QStringLiteral("từ ") + shown(low) + QStringLiteral(" đến ") + shown(high);
        out << QStringLiteral("dòng %1: số tiền %2, %3 đơn vị bán chỉ ghi giảm được %4 đồng")
                   .arg(q.value(0).toLongLong())
                   .arg(shown(amount), quantityShown(units), range);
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
// those units carry.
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
        QSqlQuery d = m_db.query(QStringLiteral("SELECT chitietctid, Sotienvnd, LoaibuttoanTS, Matkno FROM main.chitietct"
                                                " WHERE idct = ? AND linkCTTS = ? ORDER BY chitietctid"),
                                 {m_voucher, link});
        QStringList lines;
        qint64 taken = 0;
        while (d.next()) {
            if (!matchesPattern(d.value(2).toString(), QStringLiteral("Ghi * hao m?n"))
                || d.value(3).toString().left(3) != QLatin1String("214"))
                continue;
            lines << QString::number(d.value(0).toLongLong());
            taken += d.value(1).toLongLong();
        }
        if (taken == due)
            continue;
        const QString sold = QString::number(q.value(2).toLongLong());
        out << (lines.isEmpty()
                    ? QStringLiteral("dòng %1 ghi giảm hết số lượng còn lại nhưng không có dòng \"Ghi giảm hao mòn\" "
                                     "của tài sản này: cần thêm dòng \"Ghi giảm hao mòn\" ghi Nợ 214 số tiền %2")
                          .arg(sold, shown(due))
                    : QStringLiteral("dòng %1 (\"Ghi giảm hao mòn\" của dòng %2) ghi Nợ 214 %3, hao mòn của số lượng "
                                     "ghi giảm là %4")
                          .arg(lines.join(QStringLiteral(", ")), sold, shown(taken), shown(due)));
    }
    return out;
}

bool AssetAccountCheck::refusal(bool saving, QString *message, QString *error)
{
    message->clear();
    if (!readDate()) {
        if (error)
            *error = m_db.lastError();
        return false;
    }
    QList<qint64> cards = m_before.keys();
    for (qint64 c : std::as_const(m_touched))
        if (c > 0 && !cards.contains(c))
            cards << c;
    QStringList problems;
    bool anyLater = false;
    for (qint64 card : std::as_const(cards)) {
        AssetStanding now;
        bool found = false;
        if (!standing(card, &now, &found)) {
            if (error)
                *error = m_db.lastError();
            return false;
        }
        if (!found)
            continue;   // the card went with the voucher that made it
        const AssetStanding was = m_before.value(card);
        QStringList apart;
        if (now.negative && !(m_before.contains(card) && was.negative))
            apart << QStringLiteral("số lượng còn lại sẽ nhỏ hơn 0");
        // Taken below nothing: a depreciation written back beyond what the card holds.
        if (now.cost < 0 && !(m_before.contains(card) && was.cost < 0))
            apart << QStringLiteral("nguyên giá sẽ nhỏ hơn 0");
        if (now.dep < 0 && !(m_before.contains(card) && was.dep < 0))
            apart << QStringLiteral("hao mòn luỹ kế sẽ nhỏ hơn 0");
        const bool costApart = now.cost - now.postedCost != was.cost - was.postedCost;
        const bool depApart = now.dep - now.postedDep != was.dep - was.postedDep;
        if (costApart || depApart) {
            // The accounts over every year's file: a card of an earlier year
            // has its purchase in that year's file.
            const YearFigures years = otherYears(now.key);
            if (costApart)
                apart << QStringLiteral("nguyên giá trên thẻ %1, trên tài khoản 211 (213, 005) %2")
                             .arg(shown(now.cost), overYears(years, now.postedCost, true))
                        + asBefore(now.cost - otherYearsPosted(years, true) - now.postedCost, was.cost,
                                   was.postedCost + otherYearsPosted(years, true));
            if (depApart)
                apart << QStringLiteral("hao mòn trên thẻ %1, trên tài khoản 214 %2")
                             .arg(shown(now.dep), overYears(years, now.postedDep, false))
                        + asBefore(now.dep - otherYearsPosted(years, false) - now.postedDep, was.dep,
                                   was.postedDep + otherYearsPosted(years, false));
        }
        if (apart.isEmpty())
            continue;
        apart << saleLines(card) << writeOffLines(card);
        QString text = QStringLiteral("Tài sản ") + now.sohieuts + QLatin1Char(' ') + now.tents + QStringLiteral(": ")
            + apart.join(QStringLiteral("; ")) + QLatin1Char('.');
        const QStringList later = laterVouchers(card);
        if (!later.isEmpty())
            text += QStringLiteral(" Các chứng từ sau đã ghi tài sản này theo chứng từ này: ")
                + later.join(QStringLiteral(", ")) + QLatin1Char('.');
        anyLater = anyLater || !later.isEmpty();
        problems << text;
    }
    if (problems.isEmpty())
        return true;
    // A later voucher took the card as this one leaves it: no edit of it is
    // accepted before this one is right, so it goes and comes back.
    const QString wayOut = !anyLater ? (saving ? QStringLiteral("\nCần sửa lại các dòng của chứng từ.") : QString())
        : saving ? QStringLiteral("\nCần sửa lại các dòng của chứng từ; hoặc xoá các chứng từ sau nó (từ chứng từ sau cùng), "
                                  "ghi lại chứng từ này rồi nhập lại các chứng từ đã xoá.")
                 : QStringLiteral("\nCần xoá các chứng từ sau nó trước (từ chứng từ sau cùng), rồi xoá chứng từ này và "
                                  "nhập lại các chứng từ đã xoá.");
    *message = (saving ? QStringLiteral("Không ghi được chứng từ này vì sổ tài sản sẽ không khớp với tài khoản.")
                       : QStringLiteral("Không xoá được chứng từ này vì sổ tài sản sẽ không khớp với tài khoản."))
        + QLatin1Char('\n') + problems.join(QLatin1Char('\n')) + wayOut;
    return true;
}
