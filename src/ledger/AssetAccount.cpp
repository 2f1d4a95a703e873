#include "ledger/AssetAccount.h"

#include "app/FiscalYear.h"
#include "ledger/TinhlaiTSCD.h"
#include "common/NumberText.h"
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

// An amount to type: its decimals too, where the card holds part of a đồng.
QString exact(qint64 thousandths)
{
    if (thousandths % 1000 == 0)
        return shown(thousandths);
    return Dinhdangso(double(thousandths) / 1000.0, 103);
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

// An account on the asset's side (its cost or 214), as the history rows take units.
bool assetSide(const QString &account)
{
    return matchesPattern(account, QStringLiteral("21*")) || matchesPattern(account, QStringLiteral("005*"));
}

// The units a line posts to its history row, by its kind and accounts.
qint64 unitsPosted(const QString &kind, const QString &no, const QString &co, qint64 units)
{
    if (matchesPattern(kind, QStringLiteral("Ghi t?ng TS*")))
        return units;
    if (matchesPattern(kind, QStringLiteral("Ghi gi?m GT c?n l?i")))
        return -units;
    if (matchesPattern(kind, QStringLiteral("?C * s? l??ng*")))
        return assetSide(no) ? units : assetSide(co) ? -units : 0;
    return 0;
}

bool isCostAccount(const QString &account)
{
    return QStringList{QStringLiteral("211"), QStringLiteral("213"), QStringLiteral("005")}.contains(account.left(3));
}

QString dateShown(const QString &key)
{
    return key.size() == 8 ? key.mid(6, 2) + QLatin1Char('/') + key.mid(4, 2) + QLatin1Char('/') + key.left(4) : key;
}

QString lineList(const QList<qint64> &lines)
{
    QStringList t;
    for (qint64 l : lines)
        t << QString::number(l);
    return (lines.size() > 1 ? QStringLiteral("các dòng ") : QStringLiteral("dòng ")) + t.join(QStringLiteral(", "));
}

} // namespace

AssetAccountCheck::~AssetAccountCheck() = default;

QString AssetAccountCheck::RowTake::key() const
{
    return link.isEmpty() ? QStringLiteral("#%1").arg(id) : link.toLower();
}

QString AssetAccountCheck::RowTake::signature() const
{
    return QStringLiteral("%1/%2/%3/%4/%5/%6/%7/%8").arg(units).arg(cost).arg(dep).arg(postedUnits).arg(postedCost).arg(postedDep)
        .arg(below).arg(idle());
}

QString AssetAccountCheck::thisYear()
{
    if (m_year.isEmpty()) {
        const QString file = m_db.scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'")).toString();
        const QString name = QFileInfo(file).completeBaseName();
        m_year = name.size() >= 8 ? name.right(4) : QStringLiteral("-");
    }
    return m_year;
}

// What the lines of a row's link key post: in the open file, else in the
// finance file of the row's year.
bool AssetAccountCheck::linesOf(const QString &link, const QString &date, RowTake *row)
{
    const QString sql = QStringLiteral("SELECT chitietctid, Matkno, Matkco, LoaibuttoanTS, ifnull(Sotienvnd, 0), ifnull(soluong, 0)"
                                       " FROM main.chitietct WHERE linkCTTS = ? ORDER BY chitietctid");
    const auto read = [&](Database &db) {
        QSqlQuery q = db.query(sql, {link});
        if (!q.isActive())
            return false;
        while (q.next()) {
            row->hasLines = true;
            row->lines << q.value(0).toLongLong();
            const QString no = q.value(1).toString(), co = q.value(2).toString(), kind = q.value(3).toString();
            const qint64 amount = q.value(4).toLongLong();
            row->postedUnits += unitsPosted(kind, no, co, q.value(5).toLongLong());
            row->postedCost += (isCostAccount(no) ? amount : 0) - (isCostAccount(co) ? amount : 0);
            row->postedDep += (co.startsWith(QLatin1String("214")) ? amount : 0) - (no.startsWith(QLatin1String("214")) ? amount : 0);
        }
        return true;
    };
    if (!read(m_db))
        return false;
    const QString year = date.left(4);
    if (row->hasLines || year.size() != 4 || year == thisYear())
        return true;
    auto it = m_yearFiles.find(year);
    if (it == m_yearFiles.end()) {
        const QString file = m_db.scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'")).toString();
        const QDir folder = QFileInfo(file).absoluteDir();
        const QStringList names = folder.entryList({QStringLiteral("TCCD") + year + QStringLiteral(".MDB")}, QDir::Files);
        auto db = std::make_unique<Database>();
        if (names.isEmpty() || !db->open(folder.absoluteFilePath(names.first()), Database::Mode::ReadOnly))
            db.reset();   // no file of that year: nothing to judge the row by
        it = m_yearFiles.emplace(year, std::move(db)).first;
    }
    if (it->second)
        read(*it->second);   // a file that does not read holds nothing to judge the row by
    return true;
}

// The card's rows of a link key in its recompute's order, each against its lines.
bool AssetAccountCheck::rowTakes(qint64 card, QList<RowTake> *rows)
{
    QSqlQuery q = m_db.query(QStringLiteral("SELECT id, linkCTTS, trim(ifnull(sohieuct, '')), trim(ifnull(ngayct, '')),"
                                            " ifnull(ngayctchuan, ''), ifnull(soluongtang, 0) - ifnull(Soluonggiam, 0),"
                                            " ifnull(Nguyengiatang, 0) - ifnull(Nguyengiagiam, 0),"
                                            " ifnull(Sohaomontang, 0) - ifnull(Sohaomongiam, 0),"
                                            " ifnull(Soluongcuoinam, 0) < 0 OR ifnull(Nguyengiacuoinam, 0) < 0"
                                            " OR ifnull(Sohaomonluyke, 0) < 0, ifnull(Soluongcuoinam, 0) < 0,"
                                            " LoaichitietNGHM, ifnull(Soluongcuoinam, 0), ifnull(Nguyengiacuoinam, 0),"
                                            " ifnull(Sohaomonluyke, 0) FROM %1.chitietNGHM WHERE IDTSCD = ? ORDER BY ngayctchuan, id")
                                 .arg(m_assets),
                             {card});
    if (!q.isActive())
        return false;
    QList<RowTake> all;
    while (q.next()) {
        RowTake r;
        r.id = q.value(0).toLongLong();
        r.link = q.value(1).toString();
        r.voucher = q.value(2).toString()
            + (q.value(3).toString().isEmpty() ? QString() : QStringLiteral(" (") + q.value(3).toString() + QLatin1Char(')'));
        r.date = q.value(4).toString();
        r.units = q.value(5).toLongLong();
        r.cost = q.value(6).toLongLong();
        r.dep = q.value(7).toLongLong();
        r.below = q.value(8).toBool();
        r.negative = q.value(9).toBool();
        r.increase = matchesPattern(q.value(10).toString(), QStringLiteral("Ghi t?ng TS"));
        r.held = q.value(11).toLongLong();
        r.costAfter = q.value(12).toLongLong();
        r.depAfter = q.value(13).toLongLong();
        all << r;
    }
    q.finish();
    for (RowTake &r : all) {
        if (!r.link.isEmpty() && !linesOf(r.link, r.date, &r))
            return false;
        *rows << r;
    }
    return true;
}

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
    if (!m_read)
        m_stored = m_first;
    m_read = true;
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
        if (!found)
            continue;
        m_before.insert(card, s);
        QList<RowTake> rows;
        if (!rowTakes(card, &rows)) {
            if (error)
                *error = m_db.lastError();
            return false;
        }
        QHash<QString, QString> apart;
        for (const RowTake &r : std::as_const(rows))
            if (r.apart())
                apart.insert(r.key(), r.signature());
        m_apartBefore.insert(card, apart);
    }
    return true;
}

void AssetAccountCheck::touched(const QList<qint64> &cards)
{
    m_touched << cards;
}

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
            const qint64 dep = t.last ? depHeld : qBound<qint64>(0, share, qMax<qint64>(0, depHeld));
            out << QStringLiteral("%1 đơn vị ghi giảm chỉ ghi giảm được nguyên giá %2 đồng, hao mòn của chúng là %3: dòng %4 cần "
                                  "ghi số tiền %5, dòng %6 (\"Ghi giảm hao mòn\") số tiền %3")
                       .arg(units, range, exact(dep))
                       .arg(mainLine)
                       .arg(exact(t.low - dep))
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
        qint64 taken = 0, sold = q.value(2).toLongLong();
        QString credit;
        bool disposal = false;
        while (d.next()) {
            if (!matchesPattern(d.value(2).toString(), QStringLiteral("Ghi * hao m?n"))) {
                sold = d.value(0).toLongLong();
                disposal = matchesPattern(d.value(2).toString(), QStringLiteral("Ghi gi?m GT c?n l?i"));
                credit = d.value(4).toString().trimmed();
                continue;
            }
            if (d.value(3).toString().left(3) != QLatin1String("214"))
                continue;
            lines << QString::number(d.value(0).toLongLong());
            taken += d.value(1).toLongLong();
        }
        if (taken == due)
            continue;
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

bool AssetAccountCheck::refusal(AssetChange change, QString *message, QString *error)
{
    message->clear();
    const auto failed = [&] {
        if (error)
            *error = m_db.lastError();
        return false;
    };
    if (!readDate())
        return failed();
    QList<qint64> cards = m_before.keys();
    for (qint64 c : std::as_const(m_touched))
        if (c > 0 && !cards.contains(c))
            cards << c;
    const QString voucherDate = m_db.scalar(QStringLiteral("SELECT ifnull(ngayctchuan, '') FROM main.chungtu WHERE id = ?"),
                                            {m_voucher})
                                    .toString()
                                    .trimmed();
    QStringList problems;
    bool anyOwn = false, anyLater = false, anyDate = false, anyApart = false, anyParted = false;
    // A later voucher left acting on units the card no longer holds: it
    // cannot be entered again as it was.
    bool anyStranded = false;
    bool anyBackDated = false;   // a new voucher's own rows fail before the card's last voucher
    QString lastDate;   // the latest row of a card that later rows fail on
    for (qint64 card : std::as_const(cards)) {
        AssetStanding now;
        bool found = false;
        if (!standing(card, &now, &found))
            return failed();
        if (!found)
            continue;   // the card went with the voucher that made it
        // The card as the pass leaves it, with what each row taking units may take.
        const AssetRecompute rc = TinhlaiTSCD(m_db, card, 0, QStringLiteral("tructiep"), m_assets);
        if (rc.status == AssetRecompute::Failed) {
            if (error)
                *error = rc.error;
            return false;
        }
        if (!standing(card, &now, &found))
            return failed();
        QList<RowTake> rows;
        if (!rowTakes(card, &rows))
            return failed();
        const AssetStanding was = m_before.value(card);
        const QHash<QString, QString> apartBefore = m_apartBefore.value(card);
        QStringList apart;
        bool own = false, later = false, stranded = false;
        // Rows this change parts from their lines (or takes below 0): its
        // own, those after them; the rows a pass stopped before are not judged.
        QStringList laterRows, apartStill, parted;
        bool stopped = false;
        for (const RowTake &r : std::as_const(rows)) {
            if (stopped)
                break;
            const bool mine = m_own.contains(r.link.toLower());
            const bool isNew = r.apart() && apartBefore.value(r.key()) != r.signature();
            stopped = r.negative;
            if (!r.apart())
                continue;
            if (!isNew) {
                if (!mine && !r.voucher.isEmpty() && !apartStill.contains(r.voucher))
                    apartStill << r.voucher;
                continue;
            }
            if (mine) {
                own = true;
            } else {
                later = true;
                if (!r.voucher.isEmpty() && !parted.contains(r.voucher))
                    parted << r.voucher;
                // Written back beyond what the card holds: it would not go in again as it was.
                stranded = stranded || r.idle() || (!r.negative && (r.costAfter < 0 || r.depAfter < 0));
                if (!r.voucher.isEmpty() && r.hasLines && !r.below && r.cost != r.postedCost)
                    laterRows << (r.cost <= 0 && r.postedCost <= 0
                                      ? QStringLiteral("chứng từ %1 sẽ ghi giảm nguyên giá trên thẻ %2, các dòng của nó ghi giảm %3")
                                            .arg(r.voucher, shown(-r.cost), shown(-r.postedCost))
                                      : QStringLiteral("chứng từ %1 sẽ ghi vào thẻ nguyên giá %2, các dòng của nó ghi %3")
                                            .arg(r.voucher, shown(r.cost), shown(r.postedCost)));
                else if (!r.voucher.isEmpty() && r.hasLines && !r.below && r.dep != r.postedDep)
                    laterRows << QStringLiteral("chứng từ %1 sẽ ghi vào thẻ hao mòn %2, các dòng của nó ghi %3")
                                     .arg(r.voucher, shown(r.dep), shown(r.postedDep));
                else if (!r.voucher.isEmpty() && r.hasLines && !r.negative && r.costAfter < 0 && r.costAfter - r.cost >= 0)
                    laterRows << QStringLiteral("chứng từ %1 sẽ ghi giảm nguyên giá %2 khi tài sản chỉ còn nguyên giá %3")
                                     .arg(r.voucher, shown(-r.cost), shown(r.costAfter - r.cost));
                else if (!r.voucher.isEmpty() && r.hasLines && !r.negative && r.depAfter < 0 && r.depAfter - r.dep >= 0)
                    laterRows << QStringLiteral("chứng từ %1 sẽ ghi giảm hao mòn %2 khi tài sản chỉ còn hao mòn luỹ kế %3")
                                     .arg(r.voucher, shown(-r.dep), shown(r.depAfter - r.dep));
                else if (!r.voucher.isEmpty() && r.idle())
                    laterRows << QStringLiteral("chứng từ %1 sẽ ghi nguyên giá, hao mòn vào thẻ khi tài sản không còn số "
                                                "lượng nào")
                                     .arg(r.voucher);
            }
        }
        // A voucher dated before the card's purchase (another voucher's).
        const RowTake *purchase = nullptr;
        for (const RowTake &r : std::as_const(rows))
            if (r.increase && !m_own.contains(r.link.toLower())) {
                purchase = &r;
                break;
            }
        const bool beforePurchase = change != AssetChange::Delete && purchase && !voucherDate.isEmpty()
            && voucherDate < purchase->date;
        if (beforePurchase) {
            apart << QStringLiteral("chứng từ này ghi ngày %1, trước ngày ghi tăng tài sản %2")
                         .arg(dateShown(voucherDate), dateShown(purchase->date));
            own = true;
            anyDate = true;
        }
        if (now.negative && !(m_before.contains(card) && was.negative)) {
            apart << QStringLiteral("số lượng còn lại sẽ nhỏ hơn 0");
            // The row where the units fall below 0: this voucher's (more than it holds then) or a later one.
            QSqlQuery n = m_db.query(QStringLiteral("SELECT linkCTTS, ifnull(Soluongcuoinam, 0) + ifnull(Soluonggiam, 0)"
                                                    " - ifnull(soluongtang, 0), ngayctchuan FROM %1.chitietNGHM"
                                                    " WHERE IDTSCD = ? AND ifnull(Soluongcuoinam, 0) < 0"
                                                    " ORDER BY ngayctchuan, id LIMIT 1")
                                         .arg(m_assets),
                                     {card});
            if (n.next() && m_own.contains(n.value(0).toString().toLower())) {
                own = true;
                // The units held before the voucher's first row of the card.
                QSqlQuery h = m_db.query(QStringLiteral("SELECT ifnull(Soluongcuoinam, 0) + ifnull(Soluonggiam, 0)"
                                                        " - ifnull(soluongtang, 0), ngayctchuan, linkCTTS FROM %1.chitietNGHM"
                                                        " WHERE IDTSCD = ? ORDER BY ngayctchuan, id")
                                             .arg(m_assets),
                                         {card});
                while (h.next() && !beforePurchase) {
                    if (!m_own.contains(h.value(2).toString().toLower()))
                        continue;
                    // Several lines of the voucher take units of it: together.
                    QStringList taking;
                    QSqlQuery u = m_db.query(QStringLiteral("SELECT chitietctid, LoaibuttoanTS, Matkno, Matkco, ifnull(soluong, 0)"
                                                            " FROM main.chitietct WHERE idct = ? AND linkCTTS IN (SELECT linkCTTS"
                                                            " FROM %1.chitietNGHM WHERE IDTSCD = ?) ORDER BY chitietctid")
                                                 .arg(m_assets),
                                             {m_voucher, card});
                    while (u.next())
                        if (const qint64 took = -unitsPosted(u.value(1).toString(), u.value(2).toString(),
                                                             u.value(3).toString(), u.value(4).toLongLong());
                            took > 0)
                            taking << QStringLiteral("dòng %1 ghi giảm %2 đơn vị").arg(u.value(0).toLongLong()).arg(quantityShown(took));
                    apart << (taking.size() > 1 ? taking.join(QStringLiteral(", ")) + QStringLiteral(", ") : QString())
                            + QStringLiteral("ngày %1 tài sản chỉ còn %2 đơn vị")
                                  .arg(dateShown(h.value(1).toString()), quantityShown(qMax<qint64>(0, h.value(0).toLongLong())));
                    break;
                }
            } else {
                later = true;
                stranded = true;
            }
        }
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
        if (apart.isEmpty() && !own && !later)
            continue;
        const qsizetype headlines = apart.size();   // what names none of its lines
        // Moved after the later vouchers, the lines meet other figures: what
        // they may take here does not help.
        const bool dateOnly = !own && stranded && change == AssetChange::NewVoucher;
        QStringList advice;
        if (!dateOnly)
            advice << saleLines(card, rc.taken) << writeOffLines(card);
        if (own && advice.isEmpty() && !beforePurchase)
            for (const bool dep : {false, true})
                if (const QString held = figureHeld(card, rows, dep); !held.isEmpty())
                    advice << held;
        if (own && advice.isEmpty() && !beforePurchase) {
            // The voucher's rows against their lines, as the card would take them.
            for (const RowTake &r : std::as_const(rows))
                if (m_own.contains(r.link.toLower()) && r.hasLines && !r.below
                    && (r.cost != r.postedCost || r.dep != r.postedDep || r.units != r.postedUnits || r.idle())) {
                    QString what = lineList(r.lines) + QStringLiteral(" ghi nguyên giá %1, hao mòn %2; thẻ tài sản sẽ ghi "
                                                                      "nguyên giá %3, hao mòn %4")
                                                           .arg(shown(r.postedCost), shown(r.postedDep), shown(r.cost),
                                                                shown(r.dep));
                    if (r.idle() || (r.units == 0 && r.postedUnits == 0 && r.cost != r.postedCost))
                        what += QStringLiteral(" (ngày %1 tài sản không còn số lượng nào để điều chỉnh nguyên giá, hao mòn)")
                                    .arg(dateShown(r.date));
                    apart << what;
                }
        }
        apart << advice;
        // Where no line of its own is named, the other vouchers' rows it moves.
        if (!own || apart.size() == headlines)
            apart << laterRows;
        if (!own && !later && apart.isEmpty())
            continue;
        QString text = QStringLiteral("Tài sản ") + now.sohieuts + QLatin1Char(' ') + now.tents + QStringLiteral(": ")
            + apart.join(QStringLiteral("; ")) + QLatin1Char('.');
        // What the change fails on its own is mended in the voucher; what
        // it leaves the later vouchers taking goes with those.
        const QStringList laterOnes = own ? QStringList() : laterVouchers(card, true);
        // A new voucher dated before the card's last one: the figures picked
        // from the card are those it holds after that one.
        if (own && change == AssetChange::NewVoucher && !beforePurchase && !laterVouchers(card, true).isEmpty()) {
            anyBackDated = true;
            if (rows.last().date > lastDate)
                lastDate = rows.last().date;
        }
        if (!laterOnes.isEmpty()) {
            text += QStringLiteral(" Các chứng từ sau đã ghi tài sản này theo chứng từ này: ")
                + laterOnes.join(QStringLiteral(", ")) + QLatin1Char('.');
            anyLater = true;
            anyStranded = anyStranded || stranded;
            const QString last = rows.isEmpty() ? QString() : rows.last().date;
            if (last > lastDate)
                lastDate = last;
        } else if (!own && !parted.isEmpty()) {
            // Rows before this voucher's that the change moves (a sale that
            // now takes the card's last units): those vouchers go first.
            text += QStringLiteral(" Các chứng từ sau sẽ ghi vào thẻ tài sản khác với các dòng của chúng: ")
                + parted.join(QStringLiteral(", ")) + QLatin1Char('.');
            anyParted = true;
        } else if (!own && !apartStill.isEmpty()) {
            text += QStringLiteral(" Các chứng từ sau ghi vào thẻ tài sản khác với các dòng của chúng: ")
                + apartStill.join(QStringLiteral(", ")) + QLatin1Char('.');
            anyApart = true;
        }
        anyOwn = anyOwn || own;
        problems << text;
    }
    if (problems.isEmpty())
        return true;
    QString wayOut;
    if (anyDate)
        wayOut = QStringLiteral("\nCần sửa lại ngày chứng từ (không trước ngày ghi tăng tài sản) hoặc các dòng của chứng từ.");
    else if (anyOwn && anyBackDated)
        wayOut = QStringLiteral("\nCần sửa lại các dòng của chứng từ; hoặc ghi chứng từ này với ngày từ %1 trở đi (số chọn từ "
                                "thẻ tài sản là số của thẻ sau chứng từ sau cùng của nó).")
                     .arg(dateShown(lastDate));
    else if (anyOwn)
        wayOut = QStringLiteral("\nCần sửa lại các dòng của chứng từ.");
    // The later vouchers would not go in again after this change: it is
    // mended, or moved after them.
    else if (anyLater && anyStranded && change == AssetChange::NewVoucher)
        wayOut = QStringLiteral("\nCần ghi chứng từ này với ngày từ %1 trở đi.").arg(dateShown(lastDate));
    else if (anyLater && anyStranded && change == AssetChange::Edit && m_stored && m_first && *m_first < *m_stored)
        wayOut = QStringLiteral("\nCần sửa lại các dòng của chứng từ; hoặc ghi chứng từ này với ngày từ %1 trở đi.")
                     .arg(dateShown(lastDate));
    else if (anyLater && anyStranded && change == AssetChange::Edit)
        wayOut = QStringLiteral("\nCần sửa lại các dòng của chứng từ.");
    else if (anyLater && change == AssetChange::NewVoucher)
        wayOut = QStringLiteral("\nCần ghi chứng từ này với ngày từ %1 trở đi; hoặc xoá các chứng từ sau nó (từ chứng từ sau "
                                "cùng), ghi lại chứng từ này rồi nhập lại các chứng từ đã xoá.")
                     .arg(dateShown(lastDate));
    // A later voucher took the card as this one leaves it: no edit of it is
    // accepted before this one is right, so it goes and comes back.
    // Moved to an earlier date, the voucher as stored comes after some of
    // them: it goes with them and comes back as edited.
    else if (anyLater && change == AssetChange::Edit && m_stored && m_first && *m_first < *m_stored)
        wayOut = QStringLiteral("\nCần sửa lại các dòng của chứng từ; hoặc xoá chứng từ này cùng các chứng từ sau nó (từ "
                                "chứng từ sau cùng), nhập lại chứng từ này như đã sửa rồi nhập lại các chứng từ đã xoá.");
    else if (anyLater && change == AssetChange::Edit)
        wayOut = QStringLiteral("\nCần sửa lại các dòng của chứng từ; hoặc xoá các chứng từ sau nó (từ chứng từ sau cùng), "
                                "ghi lại chứng từ này rồi nhập lại các chứng từ đã xoá.");
    else if (anyLater)
        wayOut = QStringLiteral("\nCần xoá các chứng từ sau nó trước (từ chứng từ sau cùng), rồi xoá chứng từ này và "
                                "nhập lại các chứng từ đã xoá.");
    else if (anyParted && change == AssetChange::Delete)
        wayOut = QStringLiteral("\nCần xoá các chứng từ đó trước (từ chứng từ sau cùng), rồi xoá chứng từ này và nhập lại các "
                                "chứng từ đã xoá.");
    else if (anyParted)
        wayOut = QStringLiteral("\nCần sửa lại các dòng của chứng từ; hoặc xoá các chứng từ đó trước (từ chứng từ sau cùng), "
                                "ghi lại chứng từ này rồi nhập lại các chứng từ đã xoá.");
    else if (anyApart)
        wayOut = QStringLiteral("\nCần xoá các chứng từ đó trước (từ chứng từ sau cùng).");
    else if (change != AssetChange::Delete)
        wayOut = QStringLiteral("\nCần sửa lại các dòng của chứng từ.");
    *message = (change != AssetChange::Delete
                    ? QStringLiteral("Không ghi được chứng từ này vì sổ tài sản sẽ không khớp với tài khoản.")
                    : QStringLiteral("Không xoá được chứng từ này vì sổ tài sản sẽ không khớp với tài khoản."))
        + QLatin1Char('\n') + problems.join(QLatin1Char('\n')) + wayOut;
    return true;
}
