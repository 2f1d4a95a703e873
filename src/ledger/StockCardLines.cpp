#include "ledger/StockCardLines.h"

#include "ledger/FoldedRanks.h"
#include "ledger/SqliteStatement.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace {

using Line = StockCardLine;

// NULL first, as ORDER BY puts it.
inline int cmpNum(bool an, qint64 a, bool bn, qint64 b)
{
    if (an || bn)
        return int(bn) - int(an);
    return a < b ? -1 : a > b;
}

bool cardOrder(const Line &a, const Line &b)
{
    if (a.item != b.item)
        return a.item < b.item;
    if (const int d = cmpNum(a.nulls & 1, a.dongia, b.nulls & 1, b.dongia))
        return d < 0;
    if (a.date != b.date)
        return a.date < b.date;
    if (const int d = cmpNum(a.nulls & 2, a.idct, b.nulls & 2, b.idct))
        return d < 0;
    if (const int d = cmpNum(a.nulls & 4, a.line, b.nulls & 4, b.line))
        return d < 0;
    return a.rowid < b.rowid;
}

using Texts = std::array<std::uint32_t, 5>;   // text ids, then ranks, of an item's key

// The distinct item keys met, by their raw bytes: one look-up per line.
class Items {
public:
    std::uint32_t id(const SqliteStatement &sel, FoldedRanks &ranks)
    {
        m_key.clear();
        for (int c = 0; c < 5; ++c) {
            const std::string_view t = sel.view(c);
            const std::uint32_t n = t.data() ? std::uint32_t(t.size()) : UINT32_MAX;
            m_key.append(reinterpret_cast<const char *>(&n), sizeof n);
            m_key.append(t);
        }
        const auto it = m_ids.find(m_key);
        if (it != m_ids.end())
            return it->second;
        Texts texts;
        for (int c = 0; c < 5; ++c) {
            const std::string_view t = sel.view(c);
            texts[c] = ranks.id(t.data(), t.size());
        }
        m_texts.push_back(texts);
        return m_ids.emplace(m_key, std::uint32_t(m_texts.size() - 1)).first->second;
    }
    std::vector<Texts> &texts() { return m_texts; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::string m_key;
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> m_ids;
    std::vector<Texts> m_texts;
};

// Reads the lines, in table order or, with ordered, in card order by SQL.
// *plain false: a sort column holds other than whole numbers or NULL, whose
// order only SQL knows.
bool readLines(Database &db, const QString &restrict, bool ordered, StockCardLines &lines, Items &items,
               FoldedRanks &ranks, bool *plain, QString *error)
{
    SqliteStatement sel(db.handle(), QStringLiteral(
        "SELECT tenkho, tenvtts, masovtts, strdongia, donvitinh, ngayctchuan, dongia, idct, IDchitietct, rowid, "
        "ifnull(diengiai = 'Tồn đầu năm', 0), strsoluongton IS NULL OR strsotienVNDton IS NULL, "
        "ifnull(Soluongton, 0), ifnull(SotienVNDton, 0), "
        "ifnull(soluongnhap, 0) - ifnull(soluongxuat, 0), ifnull(SotienVNDnhap, 0) - ifnull(SotienVNDxuat, 0) "
        "FROM vattuHH AS v %1%2")
        .arg(restrict.isEmpty() ? QString() : QStringLiteral("WHERE ") + restrict,
             ordered ? QStringLiteral(" ORDER BY tenkho, tenvtts, masovtts, strdongia, donvitinh, dongia, ngayctchuan, "
                                      "idct, IDchitietct, rowid")
                     : QString()));
    if (!sel.isValid()) {
        if (error)
            *error = sel.error();
        return false;
    }
    *plain = true;
    while (true) {
        if (!sel.step()) {
            if (error)
                *error = sel.error();
            return false;
        }
        if (!sel.hasRow())
            return true;
        Line l;
        l.read = std::uint32_t(lines.size());
        l.item = items.id(sel, ranks);
        const std::string_view date = sel.view(5);
        l.date = ranks.id(date.data(), date.size());
        l.nulls = 0;
        qint64 *num[] = {&l.dongia, &l.idct, &l.line};
        for (int c = 0; c < 3; ++c) {
            const int type = sel.type(6 + c);
            if (type == SQLITE_NULL)
                l.nulls |= std::uint8_t(1 << c);
            else if (type != SQLITE_INTEGER)
                *plain = false;
            *num[c] = sel.integer(6 + c);
        }
        l.rowid = sel.integer(9);
        l.opening = sel.integer(10);
        l.twinMissing = sel.integer(11);
        l.q = sel.integer(12);
        l.v = sel.integer(13);
        l.dq = sel.integer(14);
        l.dv = sel.integer(15);
        lines.push_back(l);
    }
}

// The place in card order of each item key (folded-equal keys share it),
// and then that of its running balance.
void placeItems(std::vector<Texts> &texts, const FoldedRanks &ranks, std::vector<std::uint32_t> &place,
                std::vector<std::uint32_t> &balance)
{
    for (Texts &t : texts)
        for (std::uint32_t &r : t)
            r = ranks.rank(r);
    std::vector<std::uint32_t> order(texts.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return texts[a] < texts[b]; });
    // NULL and "" are one item where they meet, "" coming right after NULL.
    auto same = [&](const Texts &a, const Texts &b) {
        for (int c = 0; c < 5; ++c) {
            const auto x = a[c] == FoldedRanks::kNull ? ranks.emptyRank() : a[c];
            const auto y = b[c] == FoldedRanks::kNull ? ranks.emptyRank() : b[c];
            if (x != y)
                return false;
        }
        return true;
    };
    place.assign(texts.size(), 0);
    balance.clear();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const bool next = i == 0 || texts[order[i - 1]] != texts[order[i]];
        place[order[i]] = i == 0 ? 0 : place[order[i - 1]] + next;
        if (next)
            balance.push_back(i == 0 || !same(texts[order[i - 1]], texts[order[i]]) ? std::uint32_t(balance.size())
                                                                                      : balance.back());
    }
}

} // namespace

bool readStockCard(Database &db, const QString &restrict, StockCardLines &lines, QString *error)
{
    lines.clear();
    // Fresh memory is costly to touch: reserve once, for at most every row.
    SqliteStatement last(db.handle(), QStringLiteral("SELECT max(rowid) FROM vattuHH"));
    const qint64 most = last.step() && last.hasRow() ? last.integer(0) : 0;
    lines.reserve(size_t(std::clamp<qint64>(most, 0, 1 << 22)));
    Items items;
    FoldedRanks ranks;
    bool plain = true;
    if (!readLines(db, restrict, false, lines, items, ranks, &plain, error))
        return false;
    if (!plain) {
        lines.clear();
        if (!readLines(db, restrict, true, lines, items, ranks, &plain, error))
            return false;
        plain = false;
    }
    ranks.finish();
    std::vector<std::uint32_t> place, balance;
    placeItems(items.texts(), ranks, place, balance);
    for (Line &l : lines) {
        l.item = place[l.item];
        l.date = ranks.rank(l.date);
    }
    if (plain)
        std::sort(lines.begin(), lines.end(), cardOrder);
    for (Line &l : lines)
        l.item = balance[l.item];
    return true;
}
