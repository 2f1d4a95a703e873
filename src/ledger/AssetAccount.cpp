#include "ledger/AssetAccount.h"

#include "ledger/AssetAccountText.h"
#include "ledger/Savepoint.h"
#include "ledger/TinhlaiTSCD.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace assetaccount;

AssetAccountCheck::~AssetAccountCheck() = default;

QString AssetAccountCheck::RowTake::key() const
{
    return link.isEmpty() ? QStringLiteral("#%1").arg(id) : link.toLower();
}

QString AssetAccountCheck::RowTake::signature() const
{
    return QStringLiteral("%1/%2/%3/%4/%5/%6/%7/%8").arg(units).arg(cost).arg(dep).arg(postedUnits).arg(postedCost).arg(postedDep)
        .arg(below).arg(idle()) + (leftAfter ? QStringLiteral("/left") : QString());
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
bool AssetAccountCheck::linesOf(const QString &link, const QString &date, qint64 key, RowTake *row)
{
    // A finance file of an older layout, without the link column: no line names a row.
    if (!m_linkColumn) {
        QSqlQuery c = m_db.query(QStringLiteral("SELECT 1 FROM pragma_table_info('chitietct', 'main') WHERE name = 'linkCTTS' "
                                                "COLLATE NOCASE"));
        if (!c.isActive())
            return false;
        m_linkColumn = c.next();
    }
    if (!*m_linkColumn)
        return true;
    const QString sql = QStringLiteral("SELECT chitietctid, Matkno, Matkco, LoaibuttoanTS, ifnull(Sotienvnd, 0), ifnull(soluong, 0)"
                                       " FROM main.chitietct WHERE linkCTTS = ? AND (? = 0 OR IDTSCD = ?) ORDER BY chitietctid");
    const auto read = [&](Database &db) {
        QSqlQuery q = db.query(sql, {link, key, key});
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
    QList<HistoryRow> history;
    if (!readHistory(m_db, m_assets, card, &history))
        return false;
    QList<RowTake> all;
    for (const HistoryRow &h : std::as_const(history)) {
        RowTake r;
        r.id = h.id;
        r.link = h.link;
        r.voucher = h.code + (h.date.isEmpty() ? QString() : QStringLiteral(" (") + h.date + QLatin1Char(')'));
        r.date = h.key;
        r.units = h.units;
        r.cost = h.cost;
        r.dep = h.dep;
        r.below = h.below();
        r.negative = h.held < 0;
        r.increase = matchesPattern(h.kind, QStringLiteral("Ghi t?ng TS"));
        r.held = h.held;
        r.costAfter = h.costAfter;
        r.depAfter = h.depAfter;
        all << r;
    }
    // A card of no units at a date holds no cost or depreciation, though
    // units come back later.
    QList<RunningFigures> running;
    for (const RowTake &r : std::as_const(all))
        running << RunningFigures{r.date, r.units, r.held, r.costAfter, r.depAfter};
    for (qsizetype i = 0; i < all.size(); ++i)
        if (const qsizetype j = all[i].negative ? -1 : leftUnderLaterUnits(running, i); j >= 0) {
            all[i].leftAfter = true;
            all[i].leftCost = running[j].cost;
            all[i].leftDep = running[j].dep;
        }
    const QVariant number = m_db.scalar(QStringLiteral("SELECT IDCTtang FROM %1.TSCD WHERE id = ?").arg(m_assets), {card});
    const qint64 key = number.toLongLong();
    for (RowTake &r : all) {
        if (!r.link.isEmpty() && !linesOf(r.link, r.date, key, &r))
            return false;
        *rows << r;
    }
    return true;
}

bool AssetAccountCheck::rowsApart(qint64 card, QHash<QString, QPair<QString, QString>> *apart)
{
    apart->clear();
    QList<RowTake> rows;
    if (!rowTakes(card, &rows))
        return false;
    for (RowTake &r : rows) {
        if (r.hasLines && r.postedUnits == 0)
            r.postedUnits = r.units;
        if (!r.apart())
            continue;
        // A row without its voucher's number is named by its date.
        const QString who = r.voucher.isEmpty()          ? QStringLiteral("dòng sổ tài sản %1").arg(r.id)
                            : r.voucher.startsWith(u' ') ? QStringLiteral("dòng sổ tài sản ngày %1").arg(r.voucher.trimmed().mid(1).chopped(1))
                                                         : QStringLiteral("chứng từ %1").arg(r.voucher);
        QString named;
        if (r.below || (r.costAfter < 0 || r.depAfter < 0))
            named = QStringLiteral("%1: số lượng, nguyên giá hoặc hao mòn trên thẻ xuống dưới 0").arg(who);
        else if (r.idle() || r.leftAfter)
            named = QStringLiteral("%1: tài sản hết số lượng nhưng còn nguyên giá hoặc hao mòn").arg(who);
        else
            named = QStringLiteral("%1: sổ tài sản ghi số lượng %2, nguyên giá %3, hao mòn %4; các dòng của chứng từ ghi "
                                   "số lượng %5, nguyên giá %6, hao mòn %7")
                        .arg(who, quantityShown(r.units), shown(r.cost), shown(r.dep), quantityShown(r.postedUnits),
                             shown(r.postedCost), shown(r.postedDep));
        apart->insert(r.key(), {r.signature(), named});
    }
    return true;
}

bool AssetAccountCheck::tableNet(qint64 card, TableNet *net)
{
    return tableNetOf(
        card, m_assets + QStringLiteral(".chitietNGHM"),
        [&](const QString &link, qint64) { return m_own.contains(link) ? link : QString(); }, net);
}

bool AssetAccountCheck::tableNetOf(qint64 card, const QString &rows,
                                   const std::function<QString(const QString &link, qint64 row)> &own, TableNet *net)
{
    *net = TableNet();
    // A row under a saved table of its year or of a later one: that table
    // holds the card as the row leaves it.
    QSqlQuery q = m_db.query(QStringLiteral("SELECT ifnull(r.linkCTTS, ''), ifnull(r.soluongtang, 0) - ifnull(r.Soluonggiam, 0),"
                                            " ifnull(r.Nguyengiatang, 0) - ifnull(r.Nguyengiagiam, 0), h.nam, r.rowid,"
                                            " substr(r.ngayctchuan, 1, 4)"
                                            " FROM %2 r JOIN %1.chitietNGHM h ON h.IDTSCD = r.IDTSCD"
                                            " AND h.nam >= substr(r.ngayctchuan, 1, 4) AND h.LoaichitietNGHM LIKE 'haomonnam%'"
                                            " WHERE r.IDTSCD = ?"
                                            " ORDER BY r.ngayctchuan, r.id, h.nam")
                                 .arg(m_assets, rows),
                             {card});
    if (!q.isActive())
        return false;
    QSet<QString> counted;
    while (q.next())
        if (const QString key = own(q.value(0).toString().toLower(), q.value(4).toLongLong()); !key.isEmpty()) {
            if (!counted.contains(key)) {
                counted.insert(key);
                const qint64 units = q.value(1).toLongLong(), cost = q.value(2).toLongLong();
                net->units += units;
                net->cost += cost;
                if ((units < 0 || cost < 0) && net->reduced.isEmpty())
                    net->reduced = q.value(5).toString();
            }
            if (const QString year = q.value(3).toString().trimmed(); !net->years.contains(year))
                net->years << year;
        }
    std::sort(net->years.begin(), net->years.end());
    net->year = net->years.isEmpty() ? QString() : net->years.last();
    return true;
}

bool AssetAccountCheck::rowsToComeUnderTables(qint64 card, const QString &rows, QString *reduced, QStringList *years)
{
    reduced->clear();
    years->clear();
    TableNet net;
    if (!tableNetOf(card, rows, [](const QString &, qint64 row) { return QString::number(row); }, &net))
        return false;
    // Each row as a new voucher's own: nothing before, fewer units or less
    // cost after it; the tables that hold the card from the first such row on.
    if (net.reduced.isEmpty())
        return true;
    *reduced = net.reduced;
    for (const QString &year : std::as_const(net.years))
        if (year >= net.reduced)
            *years << year;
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
        TableNet net;
        if (!tableNet(card, &net)) {
            if (error)
                *error = m_db.lastError();
            return false;
        }
        m_tableBefore.insert(card, net);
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

QList<qint64> AssetAccountCheck::cards() const
{
    QList<qint64> cards = m_before.keys();
    for (qint64 c : std::as_const(m_touched))
        if (c > 0 && !cards.contains(c))
            cards << c;
    return cards;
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
    const QList<qint64> cards = this->cards();
    // A card whose year's depreciation is saved is reduced no further: the
    // table goes first.
    QStringList tabled;
    QMap<qint64, QStringList> tables;   // per card: the years of the tables to go
    for (qint64 card : std::as_const(cards)) {
        AssetStanding now;
        bool found = false;
        TableNet net;
        if (!standing(card, &now, &found) || (found && !tableNet(card, &net)))
            return failed();
        // Fewer units or less cost than the voucher put on the card before,
        // or the card gone with it.
        const TableNet was = m_tableBefore.value(card);
        const bool gone = !found && !was.year.isEmpty();
        if (!gone && !(found && (net.units < was.units || net.cost < was.cost)))
            continue;
        const AssetStanding &named = found ? now : m_before[card];
        // Every table that holds it, the latest to go first.
        const QStringList years = net.years.isEmpty() ? was.years : net.years;
        QStringList latestFirst(years.crbegin(), years.crend());
        if (found)
            tables.insert(card, years);
        tabled << named.tents + QLatin1Char(' ') + named.sohieuts + QStringLiteral(" đã tính hao mòn năm ")
                      + years.join(QStringLiteral(", năm "))
                      + QStringLiteral(" nên không được phép ghi giảm.\nNếu muốn ghi giảm tài sản này, cần phải xoá bảng "
                                       "tính hao mòn năm ")
                      + latestFirst.join(QStringLiteral(", năm ")) + QStringLiteral(" trước đã.");
    }
    if (tabled.isEmpty())
        return judgeRows(change, cards, message, error);
    // What else stands in the way once those tables are gone, named with
    // them: judged with their rows of these cards set aside, then put back.
    QString rest;
    {
        Savepoint aside(m_db, "tablesaside");
        if (!aside.isActive())
            return failed();
        const QMap<qint64, AssetStanding> kept = m_before;
        for (auto it = tables.cbegin(); it != tables.cend(); ++it)
            for (const QString &year : it.value()) {
                const QString rows = QStringLiteral(" FROM %1.chitietNGHM WHERE IDTSCD = ? AND LoaichitietNGHM LIKE "
                                                    "'haomonnam%' AND CAST(nam AS TEXT) = ?")
                                         .arg(m_assets);
                const QVariant dep = m_db.scalar(QStringLiteral("SELECT total(ifnull(Sohaomontang, 0) - ifnull(Sohaomongiam, 0))")
                                                     + rows,
                                                 {it.key(), year});
                if (!dep.isValid() || !m_db.exec(QStringLiteral("DELETE") + rows, {it.key(), year}))
                    return failed();
                if (m_before.contains(it.key()))
                    m_before[it.key()].dep -= dep.toLongLong();
            }
        const bool judged = judgeRows(change, cards, &rest, error);
        m_before = kept;
        if (!judged)
            return false;
    }   // the rows set aside come back
    *message = (change == AssetChange::Delete ? QStringLiteral("Không xoá được chứng từ này.\n")
                                              : QStringLiteral("Không ghi được chứng từ này.\n"))
        + tabled.join(QLatin1Char('\n'));
    if (!rest.isEmpty())
        *message += QStringLiteral("\nKhi đã xoá bảng hao mòn, chứng từ này vẫn chưa %1 được vì sổ tài sản sẽ không khớp với "
                                   "tài khoản.")
                        .arg(change == AssetChange::Delete ? QStringLiteral("xoá") : QStringLiteral("ghi"))
            + rest.mid(rest.indexOf(QLatin1Char('\n')));
    return true;
}

bool AssetAccountCheck::judgeRows(AssetChange change, const QList<qint64> &cards, QString *message, QString *error)
{
    const auto failed = [&] {
        if (error)
            *error = m_db.lastError();
        return false;
    };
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
    bool anyLate = false;        // a purchase moved after other vouchers of its card
    bool anyOwnAndLater = false; // a new voucher's own rows fail, and later vouchers' rows with them
    bool anyShort = false;       // a delete leaves later vouchers taking more units than held
    int untied = 0;              // cards a delete takes lines off their accounts that no row of theirs takes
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
        QStringList laterRows, apartStill, parted, shortOnes;
        QString emptiedBy;   // the voucher whose row takes the card's last units, figures left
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
                stranded = stranded || r.idle() || r.leftAfter || (!r.negative && (r.costAfter < 0 || r.depAfter < 0));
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
                else if (!r.voucher.isEmpty() && r.leftAfter)
                    laterRows << QStringLiteral("chứng từ %1 sẽ ghi giảm hết số lượng tài sản ngày %2 nhưng để lại trên thẻ "
                                                "nguyên giá %3, hao mòn luỹ kế %4")
                                     .arg(r.voucher, dateShown(r.date), shown(r.leftCost), shown(r.leftDep));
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
        // The card's purchase, this voucher's, moved after other vouchers of
        // the card (not held against it where they came first already).
        if (change == AssetChange::Edit && !rows.isEmpty() && m_stored) {
            const RowTake *made = &*std::min_element(rows.cbegin(), rows.cend(),
                                                     [](const RowTake &x, const RowTake &y) { return x.id < y.id; });
            if (made->increase && m_own.contains(made->link.toLower()))
                for (const RowTake &r : std::as_const(rows)) {
                    if (&r == made)
                        break;
                    if (m_own.contains(r.link.toLower()) || r.voucher.isEmpty() || RowPlace{r.date, r.id} < *m_stored)
                        continue;
                    apart << QStringLiteral("chứng từ này ghi tăng tài sản ngày %1, sau chứng từ %2 của tài sản này")
                                 .arg(dateShown(made->date), r.voucher);
                    own = true;
                    anyLate = true;
                    break;
                }
        }
        if (now.negative && !(m_before.contains(card) && was.negative)) {
            apart << QStringLiteral("số lượng còn lại sẽ nhỏ hơn 0");
            // The row where the units fall below 0: this voucher's (more than it holds then) or a later one.
            QSqlQuery n = m_db.query(QStringLiteral("SELECT linkCTTS, ifnull(Soluongcuoinam, 0) + ifnull(Soluonggiam, 0)"
                                                    " - ifnull(soluongtang, 0), ngayctchuan, trim(ifnull(sohieuct, '')),"
                                                    " trim(ifnull(ngayct, '')) FROM %1.chitietNGHM"
                                                    " WHERE IDTSCD = ? AND ifnull(Soluongcuoinam, 0) < 0"
                                                    " ORDER BY ngayctchuan, id LIMIT 1")
                                         .arg(m_assets),
                                     {card});
            const bool at = n.next();
            if (at && m_own.contains(n.value(0).toString().toLower())) {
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
                // The later voucher left taking more units than are held.
                if (at && !n.value(3).toString().isEmpty())
                    shortOnes << n.value(3).toString() + QStringLiteral(" (") + n.value(4).toString() + QLatin1Char(')');
            }
        }
        // Taken below nothing: a depreciation written back beyond what the card holds.
        if (now.cost < 0 && !(m_before.contains(card) && was.cost < 0))
            apart << QStringLiteral("nguyên giá sẽ nhỏ hơn 0");
        if (now.dep < 0 && !(m_before.contains(card) && was.dep < 0))
            apart << QStringLiteral("hao mòn luỹ kế sẽ nhỏ hơn 0");
        // Emptied of its units, the card keeps no cost and no depreciation.
        const auto leftOver = [](const AssetStanding &c) { return c.units == 0 && (c.cost != 0 || c.dep != 0); };
        if (leftOver(now) && !(m_before.contains(card) && leftOver(was)) && !now.negative) {
            apart << QStringLiteral("tài sản không còn số lượng nào nhưng thẻ còn nguyên giá %1, hao mòn luỹ kế %2")
                         .arg(shown(now.cost), shown(now.dep));
            bool emptiedHere = false;
            for (const RowTake &r : std::as_const(rows))
                if (r.held == 0 && r.units < 0) {
                    emptiedHere = m_own.contains(r.link.toLower());
                    // Another voucher took the last units and left figures on the card.
                    emptiedBy = !emptiedHere && !r.voucher.isEmpty() && (r.costAfter != 0 || r.depAfter != 0)
                        ? r.voucher
                        : QString();
                }
            (emptiedHere ? own : later) = true;
        }
        // Its own rows that empty the card at their date, figures left under later units.
        for (const RowTake &r : std::as_const(rows))
            if (r.leftAfter && m_own.contains(r.link.toLower()) && apartBefore.value(r.key()) != r.signature()) {
                apart << QStringLiteral("ngày %1 tài sản không còn số lượng nào nhưng thẻ còn nguyên giá %2, hao mòn luỹ kế %3")
                             .arg(dateShown(r.date), shown(r.leftCost), shown(r.leftDep));
                own = true;
            }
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
        // they may take here does not help. So too for a new voucher whose
        // own rows fail before later vouchers it also parts: its lines
        // mended at this date still part those.
        const bool ownAndLater = own && later && change == AssetChange::NewVoucher && !beforePurchase
            && !laterVouchers(card, true).isEmpty();
        // Before the purchase no line can be right: only the date mends it.
        const bool dateOnly = (!own && stranded && change == AssetChange::NewVoucher) || ownAndLater || beforePurchase;
        QStringList advice;
        if (!dateOnly)
            advice << saleLines(card, rc.taken) << writeOffLines(card);
        if (own && advice.isEmpty() && !beforePurchase && !ownAndLater)
            for (const bool dep : {false, true})
                if (const QString held = figureHeld(card, rows, dep); !held.isEmpty())
                    advice << held;
        if (own && advice.isEmpty() && !beforePurchase && !ownAndLater) {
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
        // A voucher's date box takes its own year only: where the card's
        // last voucher is of a later year, the vouchers to set aside are named.
        const bool pastItsYear = !rows.isEmpty() && !voucherDate.isEmpty() && rows.last().date.left(4) > voucherDate.left(4);
        const QStringList laterOnes = own && !(pastItsYear && ownAndLater) ? QStringList() : laterVouchers(card, true);
        // A new voucher dated before the card's last one: the figures picked
        // from the card are those it holds after that one.
        if (own && change == AssetChange::NewVoucher && !beforePurchase && !laterVouchers(card, true).isEmpty()) {
            anyBackDated = true;
            anyOwnAndLater = anyOwnAndLater || ownAndLater;
            if (rows.last().date > lastDate)
                lastDate = rows.last().date;
        }
        if (own && !laterOnes.isEmpty()) {
            // Its own lines fail, and those later ones stand in its date's way.
            text += QStringLiteral(" Các chứng từ sau đã ghi tài sản này theo chứng từ này: ")
                + laterOnes.join(QStringLiteral(", ")) + QLatin1Char('.');
        } else if (change == AssetChange::Delete && !shortOnes.isEmpty()) {
            // They would never go in again as they are: mended or deleted for good.
            text += QStringLiteral(" Các chứng từ sau sẽ không còn đủ số lượng tài sản: ") + shortOnes.join(QStringLiteral(", "))
                + QLatin1Char('.');
            anyShort = true;
        } else if (!laterOnes.isEmpty()) {
            text += QStringLiteral(" Các chứng từ sau đã ghi tài sản này theo chứng từ này: ")
                + laterOnes.join(QStringLiteral(", ")) + QLatin1Char('.');
            anyLater = true;
            anyStranded = anyStranded || stranded;
            const QString last = rows.isEmpty() ? QString() : rows.last().date;
            if (last > lastDate)
                lastDate = last;
        } else if (!own && !emptiedBy.isEmpty()) {
            // Once that voucher goes, the change leaves units on the card; it
            // comes back taking the card's figures with its units.
            text += QStringLiteral(" Các chứng từ sau ghi giảm hết số lượng tài sản nhưng để lại nguyên giá, hao mòn trên thẻ: ")
                + emptiedBy + QLatin1Char('.');
            anyParted = true;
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
        } else if (change == AssetChange::Delete && !own && !later && (costApart || depApart)
                   && std::none_of(rows.cbegin(), rows.cend(),
                                   [&](const RowTake &r) { return m_own.contains(r.link.toLower()); })) {
            // Its lines posted to the card by its link number, but no row of
            // the card is the voucher's (a row entered by hand, or from data
            // before links): the delete leaves the card as it is.
            text += QStringLiteral(" Thẻ tài sản không có dòng nào ghi theo chứng từ này.");
            ++untied;
        }
        anyOwn = anyOwn || own;
        problems << text;
    }
    if (problems.isEmpty())
        return true;
    QString wayOut;
    // No date of the voucher's own year comes after a later year's voucher.
    const bool nextYears = !lastDate.isEmpty() && !voucherDate.isEmpty() && lastDate.left(4) > voucherDate.left(4);
    if (nextYears && !anyLate && !anyDate && (anyOwnAndLater || (anyLater && change == AssetChange::NewVoucher)))
        wayOut = QStringLiteral("\nCần xoá các chứng từ sau nó trước (từ chứng từ sau cùng, ở năm của chứng từ), ghi lại chứng "
                                "từ này với số chọn từ thẻ tài sản rồi nhập lại các chứng từ đã xoá")
            + (anyStranded ? QStringLiteral(" (số lượng, số tiền theo thẻ tài sản khi đó).") : QStringLiteral("."));
    else if (nextYears && !anyLate && !anyDate && (anyOwn || anyStranded) && change != AssetChange::Delete)
        wayOut = QStringLiteral("\nCần sửa lại các dòng của chứng từ.");
    else if (anyLate)
        wayOut = QStringLiteral("\nCần sửa lại ngày chứng từ (không sau ngày các chứng từ khác của tài sản này).");
    else if (anyDate)
        wayOut = QStringLiteral("\nCần sửa lại ngày chứng từ (không trước ngày ghi tăng tài sản).");
    else if (anyOwnAndLater)
        wayOut = QStringLiteral("\nCần ghi chứng từ này với ngày từ %1 trở đi (số chọn từ thẻ tài sản là số của thẻ sau "
                                "chứng từ sau cùng của nó).")
                     .arg(dateShown(lastDate));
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
    else if (anyShort)
        wayOut = QStringLiteral("\nCần sửa lại số lượng hoặc xoá hẳn các chứng từ đó (không nhập lại, từ chứng từ sau cùng), "
                                "rồi xoá chứng từ này.");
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
    else if (untied > 0)
        wayOut = QStringLiteral("\nCần xoá thẻ của %1 trước (trong cửa sổ tài sản), rồi xoá chứng từ này.")
                     .arg(untied > 1 ? QStringLiteral("các tài sản đó") : QStringLiteral("tài sản đó"));
    else if (change != AssetChange::Delete)
        wayOut = QStringLiteral("\nCần sửa lại các dòng của chứng từ.");
    *message = (change != AssetChange::Delete
                    ? QStringLiteral("Không ghi được chứng từ này vì sổ tài sản sẽ không khớp với tài khoản.")
                    : QStringLiteral("Không xoá được chứng từ này vì sổ tài sản sẽ không khớp với tài khoản."))
        + QLatin1Char('\n') + problems.join(QLatin1Char('\n')) + wayOut;
    return true;
}
