#include "ledger/StockCardLines.h"

#include "ledger/ByteIds.h"
#include "ledger/FoldedRanks.h"
#include "ledger/SqliteStatement.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

using Line = StockCardLine;

// Within one item. NULL figures hold kNull, which comes first as in ORDER BY.
bool cardOrder(const Line &a, const Line &b)
{
    if (a.dongia != b.dongia)
        return a.dongia < b.dongia;
    if (a.date != b.date)
        return a.date < b.date;
    if (a.idct != b.idct)
        return a.idct < b.idct;
    if (a.line != b.line)
        return a.line < b.line;
    return a.rowid < b.rowid;
}

constexpr qint64 kNull = std::numeric_limits<qint64>::min();

// Puts the lines in card order: by item place (counted, keeping the order
// read), then each item's lines by cardOrder.
void sortLines(StockCardLines &lines, std::size_t places)
{
    std::vector<std::uint32_t> start(places + 1, 0);
    for (const Line &l : lines)
        ++start[l.item + 1];
    for (std::size_t p = 0; p < places; ++p)
        start[p + 1] += start[p];
    StockCardLines sorted(lines.size());
    std::vector<std::uint32_t> at(start.begin(), start.end() - 1);
    for (const Line &l : lines)
        sorted[at[l.item]++] = l;
    for (std::size_t p = 0; p < places; ++p)
        std::sort(sorted.begin() + start[p], sorted.begin() + start[p + 1], cardOrder);
    lines.swap(sorted);
}

using Texts = std::array<std::uint32_t, 5>;   // text ids, then ranks, of an item's key

// The distinct item keys met, by their raw bytes: one look-up per line.
class Items {
public:
    std::uint32_t id(const SqliteStatement &sel, FoldedRanks &ranks)
    {
        std::string_view key[5];
        for (int c = 0; c < 5; ++c)
            key[c] = sel.view(c);
        bool added = false;
        const std::uint32_t id = m_ids.id(key, 5, &added);
        if (added) {
            Texts texts;
            for (int c = 0; c < 5; ++c)
                texts[c] = ranks.id(key[c]);
            m_texts.push_back(texts);
        }
        return id;
    }
    std::vector<Texts> &texts() { return m_texts; }

private:
    ByteIds m_ids;
    std::vector<Texts> m_texts;   // by id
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
        l.date = ranks.id(sel.view(5));
        qint64 *num[] = {&l.dongia, &l.idct, &l.line};
        for (int c = 0; c < 3; ++c) {
            const int type = sel.type(6 + c);
            *num[c] = type == SQLITE_NULL ? kNull : sel.integer(6 + c);
            if (type != SQLITE_NULL && (type != SQLITE_INTEGER || *num[c] == kNull))
                *plain = false;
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
    if (restrict.isEmpty()) {
        // Every row: room for them at once, rather than copies as it grows.
        SqliteStatement last(db.handle(), QStringLiteral("SELECT max(rowid) FROM vattuHH"));
        const qint64 most = last.step() && last.hasRow() ? last.integer(0) : 0;
        lines.reserve(size_t(std::clamp<qint64>(most, 0, 1 << 22)));
    }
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
        sortLines(lines, balance.size());
    for (Line &l : lines)
        l.item = balance[l.item];
    return true;
}
