/*
 * Works out the keys under which account balances are carried: a prefix of the account code and
 * the details kept with it. The chart is read first, because detailsOf looks in it while
 * readCarryLines sums the year's lines. The spellings from the lines and the opening balances are
 * then sorted and walked once to make the keys and the two lists of notes.
 */
#include "balances/CarryPlan.h"

#include "platform/db/Database.h"
#include "platform/text/FoldedText.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <unordered_set>

namespace {

struct ChartRow {
    // Kept as a QVariant because a null is treated differently from 0.
    QVariant chuyensodu;
    int details = 0;
};

QString fold(const QString &code) { return code.toCaseFolded(); }

const ChartRow *chartRowFor(const QHash<QString, ChartRow> &chart, const QString &code)
{
    auto it = chart.constFind(fold(code));
    // An account without a row of its own follows its first three characters: 11121 takes the row
    // 111.
    if (it == chart.constEnd())
        it = chart.constFind(fold(code.left(3)));
    return it == chart.constEnd() ? nullptr : &it.value();
}

} // namespace

bool makeCarryPlan(Database &finance, Database &reference, const QString &year, CarryPlan &plan, QString *error)
{
    plan = CarryPlan();
    QHash<QString, ChartRow> chart;
    QHash<QString, int> byFirstThree;   // the details of the chart rows by their first three characters
    int chartDetails = 0;
    {
        QSqlQuery q = reference.query(QStringLiteral(
            "SELECT mataikhoan, chuyensodu, phongban, doituong, nganhang, loaitien, nguonkinhphi, MLNSNN "
            "FROM taikhoan ORDER BY mataikhoan"));
        if (!q.isActive()) {
            if (error)
                *error = reference.lastError();
            return false;
        }
        while (q.next()) {
            ChartRow r;
            r.chuyensodu = q.value(1);
            // The order must follow the SELECT, where column 2 is phongban and column 7 MLNSNN.
            static const int flags[] = {ByUnit, ByParty, ByBank, ByCurrency, ByFunding, ByBudgetItem};
            for (int i = 0; i < 6; ++i)
                if (q.value(2 + i).toBool())
                    r.details |= flags[i];
            const QString code = fold(q.value(0).toString());
            // Of codes equal apart from case the first in query order gives the row, while the
            // details of all of them go into the two unions.
            if (!chart.contains(code))
                chart.insert(code, r);
            chartDetails |= r.details;
            if (code.size() >= 3)
                byFirstThree[code.left(3)] |= r.details;
        }
    }
    // The key of an account is opened by an account of the chart row it
    // begins with, or of a row that shares its first three characters: the
    // details of those rows are all it may keep.
    auto detailsOf = [&](const QString &account) {
        // For 1121 this takes the details of all rows starting with 112; the loop adds those of
        // rows 1 and 11, too short for the three-character map.
        int details = byFirstThree.value(fold(account.left(3)));
        for (int n = 1; n <= account.size(); ++n) {
            auto it = chart.constFind(fold(account.left(n)));
            if (it != chart.constEnd())
                details |= it->details;
        }
        return details;
    };
    if (!readCarryLines(finance, year, chartDetails, detailsOf, plan.lines, error))
        return false;
    // Every spelling of the accounts, the lines' and the opening balances',
    // in the text order of the data (spellings it takes as equal in binary
    // order); the first of each group names the account.
    std::vector<std::string> spellings = plan.lines.spellings;
    {
        std::unordered_set<std::string> seen(spellings.begin(), spellings.end());
        // Empty accounts are left out, as they are in the lines: an empty key prefix would match
        // every account.
        QSqlQuery q = finance.query(QStringLiteral("SELECT DISTINCT matk COLLATE BINARY FROM sodudaunam WHERE matk<>''"));
        if (!q.isActive()) {
            if (error)
                *error = finance.lastError();
            return false;
        }
        while (q.next()) {
            std::string s = q.value(0).toString().toStdString();
            if (seen.insert(s).second)
                spellings.push_back(std::move(s));
        }
    }
    auto textOrder = [](const std::string &a, const std::string &b) {
        return compareFoldedUtf8(a.data(), a.size(), b.data(), b.size());
    };
    std::sort(spellings.begin(), spellings.end(), [&](const std::string &a, const std::string &b) {
        const int c = textOrder(a, b);
        // The binary order settles ties, so the spelling that names a group does not depend on the
        // order of reading.
        return c != 0 ? c < 0 : a < b;
    });
    for (size_t i = 0; i < spellings.size(); ++i) {
        const QString s = QString::fromStdString(spellings[i]);
        plan.spellings << s;
        if (i == 0 || textOrder(spellings[i - 1], spellings[i]) != 0)
            plan.accounts << s;
    }

    QString previous = QStringLiteral(" ");
    for (const QString &code : std::as_const(plan.accounts)) {
        // 111 followed by 1111 is noted as a pair; a pair whose first account begins with 511 is
        // not.
        if (code.contains(previous, Qt::CaseInsensitive) && !previous.startsWith(QLatin1String("511")))
            plan.unevenPairs += QStringLiteral("\r\n- ") + previous + QStringLiteral(", ") + code;
        previous = code;

        auto own = chart.constFind(fold(code));
        // Only the account's own row counts here: 3 digits for 1121 gives a note, since 3 < 4.
        if (own != chart.constEnd() && !own->chuyensodu.isNull() && own->chuyensodu.toDouble() < code.size())
            plan.shortenedNotes += QStringLiteral("\r\n- Chuyển số dư ") + own->chuyensodu.toString().trimmed()
                                   + QStringLiteral(" chữ số cho TK ") + code;

        const ChartRow *row = chartRowFor(chart, code);
        CarryKey key;
        // At least three characters: a 2 becomes 3; with 4, account 11211 gets the prefix 1121.
        if (row && !row->chuyensodu.isNull())
            key.digits = qMax(3, int(row->chuyensodu.toDouble()));
        key.details = row ? row->details : 0;
        key.prefix = code.left(key.digits);
        // Once 111 has made its key, 1111 falls under it, and the digits and details of its own
        // row are not used.
        if (carryKeyFor(plan.keys, code) >= 0)
            continue;   // carried with an earlier key
        plan.keys << key;
    }
    return true;
}

int carryKeyFor(const QList<CarryKey> &keys, const QString &account)
{
    // The first matching key wins, not the longest, so the order of the keys matters.
    for (int i = 0; i < keys.size(); ++i)
        if (account.startsWith(keys.at(i).prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}
