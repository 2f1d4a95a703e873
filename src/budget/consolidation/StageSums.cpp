#include "budget/consolidation/StageSums.h"

#include "ledger/SqliteStatement.h"
#include "platform/db/Database.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// ma, dau, cuoi, rieng, loaidonvi, masomuc, masotieumuc, ploaibc
constexpr int kKeys = 8;

struct Nhom {
    std::vector<std::string> key;   // the key values as stored
    std::vector<char> keyNull;
    std::vector<qint64> whole;
    std::vector<double> real;
    std::vector<char> seen, isReal;
};

} // namespace

bool napStage(Database &work, const QStringList &amounts, QString &error, const QString &skip)
{
    const int n = int(amounts.size());
    QStringList sel, cols, marks;
    for (const QString &a : amounts) {
        sel << QStringLiteral("c.") + a;
        cols << a + QStringLiteral(" INTEGER");
    }
    for (int i = 0; i < kKeys + n; ++i)
        marks << QStringLiteral("?");
    if (!work.exec(QStringLiteral("DROP TABLE IF EXISTS temp.stage"))
        || !work.exec(QStringLiteral("CREATE TEMP TABLE stage (ma TEXT, dau INTEGER, cuoi INTEGER, rieng INTEGER, "
                                     "loaidonvi TEXT, masomuc TEXT, masotieumuc TEXT, ploaibc TEXT, %1)")
                          .arg(cols.join(QStringLiteral(", "))))) {
        error = work.lastError();
        return false;
    }
    SqliteStatement in(work.handle(),
                       QStringLiteral("SELECT k.ma, k.dau, k.cuoi, k.rieng, k.loaidonvi, c.masomuc, c.masotieumuc, "
                                      "c.ploaibc, %1 FROM temp.cand k JOIN tc.chitieuNSCD c ON c.IDdonvi = k.id %2"
                                      "ORDER BY k.id, c.rowid")
                           .arg(sel.join(QStringLiteral(", ")),
                                skip.isEmpty() ? QString() : QStringLiteral("WHERE NOT (%1) ").arg(skip)));
    SqliteStatement out(work.handle(),
                        QStringLiteral("INSERT INTO temp.stage VALUES (%1)").arg(marks.join(QLatin1Char(','))));
    if (!in.isValid() || !out.isValid()) {
        error = in.isValid() ? out.error() : in.error();
        return false;
    }
    std::unordered_map<std::string, size_t> at;
    std::vector<Nhom> groups;   // in the order first met
    std::string key;
    for (;;) {
        if (!in.step()) {
            error = in.error();
            return false;
        }
        if (!in.hasRow())
            break;
        key.clear();
        for (int i = 0; i < kKeys; ++i) {
            // NULL and '' stay apart, as they do in a GROUP BY.
            key += in.isNull(i) ? '\x01' : '\x02';
            key.append(in.view(i));
            key += '\x1f';
        }
        auto [it, added] = at.try_emplace(key, groups.size());
        if (added) {
            Nhom g;
            for (int i = 0; i < kKeys; ++i) {
                g.key.emplace_back(in.view(i));
                g.keyNull.push_back(in.isNull(i));
            }
            g.whole.assign(size_t(n), 0);
            g.real.assign(size_t(n), 0.0);
            g.seen.assign(size_t(n), 0);
            g.isReal.assign(size_t(n), 0);
            groups.push_back(std::move(g));
        }
        Nhom &g = groups[it->second];
        for (int j = 0; j < n; ++j) {
            const int c = kKeys + j;
            const int type = in.type(c);
            if (type == SQLITE_NULL)
                continue;
            if (type == SQLITE_INTEGER) {
                g.whole[size_t(j)] += in.integer(c);
            } else {
                g.real[size_t(j)] += in.real(c);
                g.isReal[size_t(j)] = 1;
            }
            g.seen[size_t(j)] = 1;
        }
    }
    for (const Nhom &g : groups) {
        out.reset();
        for (int i = 0; i < kKeys; ++i) {
            if (g.keyNull[size_t(i)])
                out.bindNull(i + 1);
            else
                out.bind(i + 1, QString::fromUtf8(g.key[size_t(i)].data(), qsizetype(g.key[size_t(i)].size())));
        }
        for (int j = 0; j < n; ++j) {
            const size_t k = size_t(j);
            if (!g.seen[k])
                out.bindNull(kKeys + j + 1);
            else if (g.isReal[k])
                out.bindReal(kKeys + j + 1, g.real[k] + double(g.whole[k]));
            else
                out.bind(kKeys + j + 1, g.whole[k]);
        }
        if (!out.step()) {
            error = out.error();
            return false;
        }
    }
    return true;
}
