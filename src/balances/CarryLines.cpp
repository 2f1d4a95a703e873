/*
 * Adds up the year's voucher lines per account in a single pass. Each line is taken twice, as
 * debit and as credit; a key made of exchange test, account and kept details leads through a hash
 * map to its entry in out.sums. The order of kCarryDetails fixes the column numbers, the key and
 * the texts alike.
 */
#include "balances/CarryLines.h"

#include "balances/CarryPlan.h"
#include "ledger/Laptonghoptaikhoan.h"
#include "ledger/SqliteStatement.h"
#include "platform/db/Database.h"

#include <QStringList>

#include <unordered_map>
#include <unordered_set>

const CarryDetailColumn kCarryDetails[kCarryDetailCount] = {
    {"tenphongban", ByUnit, "Tenphongbanno", "Tenphongbanco"},
    {"tendoituong", ByParty, "Tendoituongno", "Tendoituongco"},
    {"loaitien", ByCurrency, "Loaitien", "Loaitien"},
    {"tennguonkinhphi", ByFunding, "tennguonkinhphino", "Tennguonkinhphico"},
    {"tennganhang", ByBank, "Tennganhangno", "Tennganhangco"},
    {"SHtaikhoannganhang", ByBank, "SHtaikhoannganhangno", "SHtaikhoannganhangco"},
    {"mucNSNN", ByBudgetItem, "mucNSNN", "mucNSNN"},
    {"tieumucNSNN", ByBudgetItem, "tieumucNSNN", "tieumucNSNN"},
};

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool readCarryLines(Database &finance, const QString &year, int chartDetails,
                    const std::function<int(const QString &account)> &detailsOf, CarryLines &out, QString *error)
{
    out = CarryLines();
    // A detail no chart row keeps is not read; nor the exchange test
    // without a chart row that keeps the currency.
    const bool currency = chartDetails & ByCurrency;
    QStringList columns, exchanges;
    for (const bool debit : {true, false}) {
        // NULL takes the place of a detail that is not read, so the column numbers stay the same
        // whatever the chart keeps.
        for (const CarryDetailColumn &c : kCarryDetails)
            columns << ((chartDetails & c.flag) ? QStringLiteral("l.") + QLatin1String(debit ? c.debit : c.credit)
                                                : QStringLiteral("NULL"));
        exchanges << (currency ? cashExchangeTest(debit, QStringLiteral("l.Matkno"), QStringLiteral("l.Matkco"),
                                                  QStringLiteral("l.Loaitien"))
                               : QStringLiteral("0"));
    }
    // 0-1: accounts, 2-3: exchange tests, 4-5: amounts, 6: the voucher is of
    // the year, 7-14: debit details, 15-22: credit details.
    SqliteStatement read(finance.handle(), QStringLiteral(
        "SELECT l.Matkno, l.Matkco, %1, %2, l.Sotienvnd, l.Sotienngoaite, "
        "c.ngayctchuan COLLATE BINARY >= ?1 AND c.ngayctchuan COLLATE BINARY <= ?2, %3 "
        "FROM chitietct l LEFT JOIN chungtu c ON c.id = l.idct")
                                                .arg(exchanges.at(0), exchanges.at(1), columns.join(QLatin1String(", "))));
    if (!read.isValid())
        return fail(error, read.error());
    // For 2024 the bounds are 20240101 and 20241231, both included; year, month, day order lets
    // plain text comparison work as date comparison.
    read.bind(1, year + QStringLiteral("0101"));
    read.bind(2, year + QStringLiteral("1231"));
    std::unordered_map<std::string, int> kept;   // account spelling: the details it may keep
    std::unordered_map<std::string, size_t> groups;
    std::string account, key;
    while (true) {
        if (!read.step())
            return fail(error, read.error());
        if (!read.hasRow())
            break;
        const bool ofYear = read.integer(6) != 0;
        for (int side = 0; side < 2; ++side) {
            const std::string_view stored = read.view(side);
            if (stored.empty())
                continue;
            account.assign(stored);
            auto it = kept.find(account);
            // detailsOf is asked once per spelling; the map compares byte for byte, so 112a and
            // 112A are two entries.
            if (it == kept.end()) {
                it = kept.emplace(account, detailsOf(QString::fromUtf8(stored.data(), qsizetype(stored.size())))).first;
                out.spellings.push_back(account);
            }
            // Tested only after the spelling is recorded: accounts used in other years alone must
            // still be listed, but add nothing to the sums.
            if (!ofYear)
                continue;
            const int flags = it->second;
            const int exchange = read.isNull(2 + side) ? -1 : read.integer(2 + side) != 0 ? 1 : 0;
            std::string_view texts[kCarryDetailCount];
            // Length-prefixed: no two keys collide.
            auto append = [&](std::string_view text) {
                // Without the lengths the details 1 and 23 would run together as 123, just like 12
                // and 3.
                const int size = int(text.size());
                key.append(reinterpret_cast<const char *>(&size), sizeof size);
                key.append(text);
            };
            key.assign(1, char(exchange + 1));
            append(account);
            for (int c = 0; c < kCarryDetailCount; ++c) {
                // The currency has c = 2: column 9 on the debit side, 7 + 8 + 2 = 17 on the credit
                // side. A detail the account does not keep goes in as empty text, so lines
                // differing only there share a sum.
                if (flags & kCarryDetails[c].flag)
                    texts[c] = read.view(7 + side * kCarryDetailCount + c);   // NULL reads as ""
                append(texts[c]);
            }
            auto [g, made] = groups.try_emplace(key, out.sums.size());
            if (made) {
                CarryLineSum s;
                s.account = account;
                s.exchange = exchange;
                // Copied, because the views point into the current row and do not outlast the next
                // step.
                for (int c = 0; c < kCarryDetailCount; ++c)
                    s.texts[c] = std::string(texts[c]);
                out.sums.push_back(std::move(s));
            }
            CarryLineSum &s = out.sums[g->second];
            // A line of 100 with debit 111 and credit 331 adds 100 to 111 and takes 100 from 331.
            const qint64 sign = side == 0 ? 1 : -1;
            s.v += sign * read.integer(4);
            s.f += sign * read.integer(5);
        }
    }
    return true;
}
