#include "budget/consolidation/StageSums.h"

#include "budget/consolidation/SubItemCount.h"
#include "ledger/SqliteStatement.h"
#include "platform/db/Database.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// ma, dau, cuoi, rieng, loaidonvi, masomuc, masotieumuc, ploaibc
constexpr int kKeys = 8;
constexpr int kMuc = 5, kTieumuc = 6;

struct Nhom {
    std::vector<std::string> key;   // the key values as stored
    std::vector<char> keyNull;
    std::vector<qint64> whole;
    std::vector<double> real;
    std::vector<char> seen, isReal;
};

// One line as read: its key and amounts.
struct DongDoc {
    std::string key;                // the values joined, nulls marked
    std::vector<std::string> part;
    std::vector<char> partNull;
    std::vector<int> type;
    std::vector<qint64> whole;
    std::vector<double> real;

    void doc(const SqliteStatement &in, int n)
    {
        part.resize(kKeys);
        partNull.resize(kKeys);
        for (int i = 0; i < kKeys; ++i) {
            partNull[size_t(i)] = in.isNull(i);
            part[size_t(i)].assign(in.view(i));
        }
        khoa();
        type.resize(size_t(n));
        whole.resize(size_t(n));
        real.resize(size_t(n));
        for (int j = 0; j < n; ++j) {
            const int c = kKeys + j;
            type[size_t(j)] = in.type(c);
            if (type[size_t(j)] == SQLITE_INTEGER)
                whole[size_t(j)] = in.integer(c);
            else if (type[size_t(j)] != SQLITE_NULL)
                real[size_t(j)] = in.real(c);
        }
    }

    void datTieumuc(const QString &t)
    {
        part[size_t(kTieumuc)] = t.toStdString();
        partNull[size_t(kTieumuc)] = 0;
        khoa();
    }

private:
    void khoa()
    {
        key.clear();
        for (int i = 0; i < kKeys; ++i) {
            // NULL and '' stay apart, as they do in a GROUP BY.
            key += partNull[size_t(i)] ? '\x01' : '\x02';
            key += part[size_t(i)];
            key += '\x1f';
        }
    }
};

class Tong {
public:
    explicit Tong(int n) : m_n(n) {}

    void cong(const DongDoc &d)
    {
        auto [it, added] = m_at.try_emplace(d.key, m_groups.size());
        if (added) {
            Nhom g;
            g.key = d.part;
            g.keyNull = d.partNull;
            g.whole.assign(size_t(m_n), 0);
            g.real.assign(size_t(m_n), 0.0);
            g.seen.assign(size_t(m_n), 0);
            g.isReal.assign(size_t(m_n), 0);
            m_groups.push_back(std::move(g));
        }
        Nhom &g = m_groups[it->second];
        for (size_t j = 0; j < size_t(m_n); ++j) {
            if (d.type[j] == SQLITE_NULL)
                continue;
            if (d.type[j] == SQLITE_INTEGER) {
                g.whole[j] += d.whole[j];
            } else {
                g.real[j] += d.real[j];
                g.isReal[j] = 1;
            }
            g.seen[j] = 1;
        }
    }

    bool ghi(SqliteStatement &out, QString &error) const
    {
        for (const Nhom &g : m_groups) {
            out.reset();
            for (int i = 0; i < kKeys; ++i) {
                if (g.keyNull[size_t(i)])
                    out.bindNull(i + 1);
                else
                    out.bind(i + 1, QString::fromUtf8(g.key[size_t(i)].data(), qsizetype(g.key[size_t(i)].size())));
            }
            for (int j = 0; j < m_n; ++j) {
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

private:
    int m_n;
    std::unordered_map<std::string, size_t> m_at;
    std::vector<Nhom> m_groups;   // in the order first met
};

// A report's items counted once: the item line where it holds a figure,
// else its sub-item lines, each of those its own line where it holds a
// figure, else its three-digit lines (items 22 and 24 of a `late` report:
// all its sub-item lines, which the roll-ups sum again). Where roll-ups
// follow, the lines of every report are first placed by tieumucCong. The
// lines of the items wait until the report ends.
class MotLan {
public:
    explicit MotLan(bool rollUps) : m_rollUps(rollUps) {}

    void moi(qint64 report)
    {
        m_report = report;
        m_held.clear();
    }
    qint64 report() const { return m_report; }

    // True when the line is held back: items 22, 24, 25 and 37 of an
    // `every` or a `late` report, or of any report where roll-ups follow.
    bool giu(const DongDoc &d, bool every, bool late, bool figure)
    {
        if (d.partNull[kMuc])
            return false;
        const std::string &m = d.part[kMuc];
        const bool b2224 = m == "22" || m == "24";
        if (!((every || late || m_rollUps) && (b2224 || m == "25" || m == "37")))
            return false;
        m_held.push_back({d, figure, late && !every && b2224, every || late});
        return true;
    }

    void xong(Tong &tong)
    {
        if (m_rollUps)
            datCho();
        for (const Giu &g : m_held) {
            const std::string &sub = tieumuc(g.d);
            const std::string &m = g.d.part[kMuc];
            if (!g.once || sub.empty() || sub == "00") {
                tong.cong(g.d);
                continue;
            }
            if (co(m, {}))
                continue;
            if (g.allSubs || sub.size() <= 2 || !co(m, sub.substr(0, 2)))
                tong.cong(g.d);
        }
    }

private:
    struct Giu {
        DongDoc d;
        bool figure = false;
        bool allSubs = false;
        bool once = false;
    };
    // The sub-items the held lines count on where roll-ups follow.
    void datCho()
    {
        QList<QPair<QString, QString>> keys;
        QList<bool> filled;
        for (const Giu &g : m_held) {
            keys.append({QString::fromStdString(g.d.part[kMuc]), QString::fromStdString(tieumuc(g.d))});
            filled.append(g.figure);
        }
        const QStringList to = tieumucCong(keys, filled);
        for (qsizetype i = 0; i < to.size(); ++i)
            if (to.at(i) != keys.at(i).second)
                m_held[size_t(i)].d.datTieumuc(to.at(i));
    }
    static const std::string &tieumuc(const DongDoc &d)
    {
        static const std::string none;
        return d.partNull[kTieumuc] ? none : d.part[kTieumuc];
    }
    // Whether the line of item m and sub-item s ("" the item line) holds a figure.
    bool co(const std::string &m, const std::string &s) const
    {
        for (const Giu &g : m_held) {
            if (!g.figure || g.d.part[kMuc] != m)
                continue;
            const std::string &t = tieumuc(g.d);
            if (s.empty() ? (t.empty() || t == "00") : t == s)
                return true;
        }
        return false;
    }

    bool m_rollUps = false;
    qint64 m_report = 0;
    std::vector<Giu> m_held;
};

// A report's figures of an item above 21 that stand on its sub-item lines
// only, added to its item line as the totals count them, each column apart:
// the item line where it holds a figure, else its sub-item lines (each of
// those where it holds a figure, else its three-digit lines). A summary
// that counts its item lines then counts every report's figure once.
class VaoDongMuc {
public:
    void doc(const DongDoc &d)
    {
        if (d.partNull[kMuc])
            return;
        const std::string &m = d.part[kMuc];
        if (m.empty() || m.size() > 9 || m.find_first_not_of("0123456789") != std::string::npos || std::stoi(m) < 22)
            return;
        std::string t = d.partNull[kTieumuc] ? std::string() : d.part[kTieumuc];
        t.erase(0, t.find_first_not_of(' '));
        t.erase(t.find_last_not_of(' ') + 1);
        auto [it, added] = m_items.try_emplace(m);
        Muc &item = it->second;
        if (added) {
            item.first = d;
            item.own.assign(d.type.size(), {});
        }
        if (t.empty() || t == "00") {
            cong(item.own, d);
            return;
        }
        auto &under = item.under[t.substr(0, 2)];
        if (under.first.empty()) {
            under.first.assign(d.type.size(), {});
            under.second.assign(d.type.size(), {});
        }
        cong(t.size() <= 2 ? under.first : under.second, d);
    }

    void xong(Tong &tong)
    {
        for (auto &[m, item] : m_items) {
            if (item.under.empty())
                continue;
            DongDoc d = item.first;
            d.datTieumuc(QStringLiteral("00"));
            bool any = false;
            for (size_t c = 0; c < d.type.size(); ++c) {
                Cot v;
                if (!item.own[c].figure())
                    for (const auto &[sub, lines] : item.under)
                        v.add(lines.first[c].figure() ? lines.first[c] : lines.second[c]);
                d.type[c] = !v.figure() ? SQLITE_NULL : v.real ? SQLITE_FLOAT : SQLITE_INTEGER;
                d.whole[c] = v.whole;
                d.real[c] = v.real ? v.value() : 0.0;
                any = any || v.figure();
            }
            if (any)
                tong.cong(d);
        }
        m_items.clear();
    }

private:
    struct Cot {
        qint64 whole = 0;
        double part = 0;
        bool real = false;
        double value() const { return part + double(whole); }
        bool figure() const { return value() != 0; }
        void add(const Cot &o)
        {
            whole += o.whole;
            part += o.part;
            real = real || o.real;
        }
    };
    struct Muc {
        DongDoc first;   // the item's first line: the key its item line takes
        std::vector<Cot> own;
        std::map<std::string, std::pair<std::vector<Cot>, std::vector<Cot>>> under;   // two-digit line, its three-digit lines
    };
    static void cong(std::vector<Cot> &to, const DongDoc &d)
    {
        for (size_t c = 0; c < to.size(); ++c)
            if (d.type[c] == SQLITE_INTEGER)
                to[c].whole += d.whole[c];
            else if (d.type[c] != SQLITE_NULL) {
                to[c].part += d.real[c];
                to[c].real = true;
            }
    }

    std::map<std::string, Muc> m_items;
};

} // namespace

bool napStage(Database &work, const QStringList &amounts, QString &error, const QString &onceCodes,
              const QString &onceColumn, const QString &lateCodes, bool rollUps, bool itemLines)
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
    const QString onceCols = QStringLiteral("k.id, %1, %2, %3")
                                 .arg(onceCodes.isEmpty() ? QStringLiteral("0") : QStringLiteral("k.ma IN (%1)").arg(onceCodes),
                                      lateCodes.isEmpty() ? QStringLiteral("0") : QStringLiteral("k.ma IN (%1)").arg(lateCodes),
                                      onceColumn.isEmpty() ? QStringLiteral("0")
                                                           : QStringLiteral("coalesce(c.%1, 0) <> 0").arg(onceColumn));
    SqliteStatement in(work.handle(),
                       QStringLiteral("SELECT k.ma, k.dau, k.cuoi, k.rieng, k.loaidonvi, c.masomuc, c.masotieumuc, "
                                      "c.ploaibc, %1, %2 FROM temp.cand k JOIN tc.chitieuNSCD c ON c.IDdonvi = k.id "
                                      "ORDER BY k.id, c.rowid")
                           .arg(sel.join(QStringLiteral(", ")), onceCols));
    SqliteStatement out(work.handle(),
                        QStringLiteral("INSERT INTO temp.stage VALUES (%1)").arg(marks.join(QLatin1Char(','))));
    if (!in.isValid() || !out.isValid()) {
        error = in.isValid() ? out.error() : in.error();
        return false;
    }
    Tong tong(n);
    MotLan motLan(rollUps);
    VaoDongMuc vaoMuc;
    DongDoc d;
    for (;;) {
        if (!in.step()) {
            error = in.error();
            return false;
        }
        if (!in.hasRow())
            break;
        d.doc(in, n);
        const qint64 report = in.integer(kKeys + n);
        if (report != motLan.report()) {
            motLan.xong(tong);
            vaoMuc.xong(tong);
            motLan.moi(report);
        }
        if (itemLines)
            vaoMuc.doc(d);
        if (!motLan.giu(d, in.integer(kKeys + n + 1) != 0, in.integer(kKeys + n + 2) != 0,
                        in.integer(kKeys + n + 3) != 0))
            tong.cong(d);
    }
    motLan.xong(tong);
    vaoMuc.xong(tong);
    return tong.ghi(out, error);
}
