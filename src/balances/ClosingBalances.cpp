#include "balances/YearEndCarry.h"

#include "ledger/SqliteStatement.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"
#include "session/AppState.h"

#include <QSqlQuery>

#include <string>
#include <unordered_map>

namespace {

const QString kFinance = QStringLiteral("carry_tc");
const QString kVnd = QStringLiteral("Đồng Việt Nam");
constexpr int kDetailCount = kCarryDetailCount;
const auto &kDetails = kCarryDetails;

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString detailNames()
{
    QStringList names;
    for (const CarryDetailColumn &c : kDetails)
        names << QLatin1String(c.name);
    return names.join(QLatin1String(", "));
}

// Every spelling of the year's accounts mapped to its key, in a temporary
// table of the work database.
bool mapAccounts(Database &work, const CarryPlan &plan, QString *error)
{
    if (!work.exec(QStringLiteral("DROP TABLE IF EXISTS temp.carry_map"))
        || !work.exec(QStringLiteral("CREATE TEMP TABLE carry_map (matk PRIMARY KEY, ord, n, d)")))
        return fail(error, work.lastError());
    Transaction t(work);
    if (!t.isActive())
        return fail(error, work.lastError());
    for (const QString &a : plan.spellings) {
        const int k = carryKeyFor(plan.keys, a);
        if (k < 0)
            continue;
        const CarryKey &key = plan.keys.at(k);
        if (!work.exec(QStringLiteral("INSERT INTO temp.carry_map (matk, ord, n, d) VALUES (?,?,?,?)"),
                       {a, k, key.digits, key.details}))
            return fail(error, work.lastError());
    }
    return t.commit() || fail(error, work.lastError());
}

// The opening balances' detail columns, each '' where the account's key
// (alias m) does not keep it; a missing value is the empty text.
QString keptOpeningColumns()
{
    QStringList picked;
    for (const CarryDetailColumn &c : kDetails)
        picked << QStringLiteral("CASE WHEN m.d & %1 THEN ifnull(o.%2, '') ELSE '' END").arg(c.flag).arg(QLatin1String(c.name));
    return picked.join(QLatin1String(", "));
}

// One group of the line pass: the key's order, its account and the kept
// details as read (a missing value as the empty text), with the signed sums.
struct Group {
    qint64 ord = 0;
    std::string texts[1 + kDetailCount];
    qint64 v = 0, f = 0;
};

// The first n characters of a UTF-8 text.
std::string_view leftChars(std::string_view text, qint64 n)
{
    size_t at = 0;
    for (qint64 k = 0; k < n && at < text.size(); ++k) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return text.substr(0, at);
}

// The signed sums (debit positive) of both sides of the year's lines, by key
// and kept details, from the plan's sums of the lines. A line that exchanges
// VND cash for foreign cash counts as VND on both sides when a key keeps the
// currency, as the account summary counts it (and is left out where that
// test has no value).
void sumLines(const CarryPlan &plan, bool byCurrency, std::unordered_map<std::string, Group> &groups)
{
    const std::string vnd = kVnd.toStdString();
    std::unordered_map<std::string, int> keyOf;
    std::string key;
    std::string_view texts[1 + kDetailCount];
    for (const CarryLineSum &s : plan.lines.sums) {
        auto found = keyOf.find(s.account);
        if (found == keyOf.end())
            found = keyOf.emplace(s.account, carryKeyFor(plan.keys, QString::fromStdString(s.account))).first;
        const qint64 ord = found->second;
        if (ord < 0 || (byCurrency && s.exchange < 0))
            continue;
        const bool exchange = byCurrency && s.exchange == 1;
        const CarryKey &k = plan.keys.at(int(ord));
        texts[0] = leftChars(s.account, k.digits);
        for (int c = 0; c < kDetailCount; ++c) {
            if (!(k.details & kDetails[c].flag))
                texts[c + 1] = std::string_view();
            else if (kDetails[c].flag == ByCurrency && exchange)
                texts[c + 1] = vnd;
            else
                texts[c + 1] = s.texts[c];
        }
        key.assign(reinterpret_cast<const char *>(&ord), sizeof ord);
        for (int c = 0; c < 1 + kDetailCount; ++c) {
            // Length-prefixed: no two keys collide.
            const int size = int(texts[c].size());
            key.append(reinterpret_cast<const char *>(&size), sizeof size);
            key.append(texts[c]);
        }
        auto [it, made] = groups.try_emplace(key);
        Group &g = it->second;
        if (made) {
            g.ord = ord;
            for (int c = 0; c < 1 + kDetailCount; ++c)
                g.texts[c] = std::string(texts[c]);
        }
        g.v += s.v;
        if (!exchange)
            g.f += s.f;
    }
}

// Opening balances and the line pass's groups into temp.carry_rows.
bool sumSources(Database &work, const CarryPlan &plan, QString *error)
{
    bool byCurrency = false;
    for (const CarryKey &k : plan.keys)
        byCurrency = byCurrency || (k.details & ByCurrency);
    const QString columns = detailNames();
    if (!work.exec(QStringLiteral("DROP TABLE IF EXISTS temp.carry_rows"))
        || !work.exec(QStringLiteral("CREATE TEMP TABLE carry_rows (ord, matk, %1, v, f)").arg(columns)))
        return fail(error, work.lastError());
    const QString opening = QStringLiteral(
        "INSERT INTO temp.carry_rows (ord, matk, %1, v, f) "
        "SELECT m.ord, substr(o.matk, 1, m.n), %2, "
        "sum(coalesce(o.sodudaunamvndno, 0) - coalesce(o.sodudaunamvndco, 0)), "
        "sum(coalesce(o.sodudaunamngoaiteno, 0) - coalesce(o.sodudaunamngoaiteco, 0)) "
        "FROM %3.sodudaunam o JOIN temp.carry_map m ON m.matk = o.matk COLLATE BINARY "
        "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10")
                                .arg(columns, keptOpeningColumns(), kFinance);
    if (!work.exec(opening))
        return fail(error, work.lastError());

    std::unordered_map<std::string, Group> groups;
    sumLines(plan, byCurrency, groups);
    Transaction t(work);
    if (!t.isActive())
        return fail(error, work.lastError());
    SqliteStatement insert(work.handle(), QStringLiteral("INSERT INTO temp.carry_rows (ord, matk, %1, v, f) "
                                                         "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)").arg(columns));
    if (!insert.isValid())
        return fail(error, insert.error());
    for (const auto &[key, g] : groups) {
        insert.reset();
        insert.bind(1, g.ord);
        for (int c = 0; c < 1 + kDetailCount; ++c)
            insert.bind(2 + c, storedText(QString::fromStdString(g.texts[c])));
        insert.bind(11, g.v);
        insert.bind(12, g.f);
        if (!insert.step())
            return fail(error, insert.error());
    }
    return t.commit() || fail(error, work.lastError());
}

} // namespace

bool closingBalances(const CarryPlan &plan, QList<CarriedBalance> &rows, QString *error)
{
    rows.clear();
    if (plan.keys.isEmpty())
        return true;
    AppState &s = app();
    Database &work = s.DulieuHT;
    if (!work.isOpen() || !s.DulieuTCCD.isOpen())
        return fail(error, QStringLiteral("Dữ liệu chưa được mở"));
    if (!work.attach(s.DulieuTCCD.path(), kFinance))
        return fail(error, work.lastError());
    bool ok = mapAccounts(work, plan, error) && sumSources(work, plan, error);
    if (ok) {
        // The last grouping merges what the data's text order takes as equal.
        QStringList picked;
        for (const CarryDetailColumn &c : kDetails)
            picked << QStringLiteral("%1 COLLATE VN").arg(QLatin1String(c.name));
        QSqlQuery q = work.query(QStringLiteral("SELECT ord, matk COLLATE VN, %1, sum(v), sum(f) "
                                                "FROM temp.carry_rows GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 "
                                                "ORDER BY 1, 2")
                                     .arg(picked.join(QLatin1String(", "))));
        ok = q.isActive();
        if (!ok)
            fail(error, work.lastError());
        while (ok && q.next()) {
            const qint64 net = q.value(10).toLongLong(), foreign = q.value(11).toLongLong();
            if (net == 0)
                continue;
            CarriedBalance b;
            if (net > 0) {
                b.vndno = net;
                b.ngoaiteno = foreign;
            } else {
                b.vndco = -net;
                b.ngoaiteco = -foreign;
            }
            b.matk = q.value(1).toString();
            QString *texts[] = {&b.tenphongban, &b.tendoituong, &b.loaitien, &b.tennguonkinhphi, &b.tennganhang,
                                &b.SHtaikhoannganhang, &b.mucNSNN, &b.tieumucNSNN};
            for (int i = 0; i < kDetailCount; ++i)
                *texts[i] = q.value(2 + i).toString();
            rows << b;
        }
    }
    work.exec(QStringLiteral("DROP TABLE IF EXISTS temp.carry_map"));
    work.exec(QStringLiteral("DROP TABLE IF EXISTS temp.carry_rows"));
    work.detach(kFinance);
    return ok;
}
