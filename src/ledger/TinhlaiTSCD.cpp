#include "ledger/TinhlaiTSCD.h"

#include "common/NumberText.h"
#include "ledger/AssetDateKey.h"
#include "ledger/Savepoint.h"
#include "ledger/SqliteStatement.h"
#include "ledger/TwinText.h"
#include "platform/db/Database.h"
#include "platform/text/FoldedText.h"
#include "platform/text/Wildcard.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// A text column as UTF-8 bytes; nullopt for Null.
using Text = std::optional<std::string>;

const std::string kGiamGTCL = "Ghi giảm GT còn lại";
const std::string kTangTS = "Ghi tăng TS";
const std::string kMark = "(L)";

// Movement and running columns of a history row, in the order read and written.
enum Num {
    SLtang, SLgiam, SLcuoi, DGtang, DGgiam, DGcuoi, NGtang, NGgiam, NGcuoi, HMtang, HMgiam, HMluyke, GTCL, NumCount
};
const char *const kNumCols[NumCount] = {"soluongtang",   "Soluonggiam",   "Soluongcuoinam", "Dongiatang",
                                        "Dongiagiam",    "Dongiacuoinam", "Nguyengiatang",  "Nguyengiagiam",
                                        "Nguyengiacuoinam", "Sohaomontang", "Sohaomongiam", "Sohaomonluyke",
                                        "giatriconlai"};
const char *const kTwinCols[NumCount] = {"Strsoluongtang",   "Strsoluonggiam",   "Strsoluongcuoinam",
                                         "Strdongiatang",    "Strdongiagiam",    "Strdongiacuoinam",
                                         "Strnguyengiatang", "Strnguyengiagiam", "Strnguyengiacuoinam",
                                         "Strsohaomontang",  "Strsohaomongiam",  "Strsohaomonluyke",
                                         "strgiatriconlai"};

// The columns a pass writes to a history row.
struct Written {
    Text sohieuct, ngayct, ngayctchuan, nam, kind;
    qint64 n[NumCount] = {};
    Text twin[NumCount];
    qint64 dongcuoi = 0;
    bool operator==(const Written &) const = default;
};

struct Row : Written {
    qint64 id = 0, idtscd = 0;
    Text lydo;
    Written stored;   // as read: a row written only when it changed
};

QString qtext(const Text &t)
{
    return t ? QString::fromUtf8(t->data(), qsizetype(t->size())) : QString();
}

bool isEmpty(const Text &t)
{
    return !t || t->empty();
}

qint64 whole(double v)
{
    return std::isfinite(v) ? qint64(std::nearbyint(v)) : 0;
}

// One mark for a row, whatever the faults it shows; `again`: the quantity
// falling below 0 adds its own mark to a row marked already.
void mark(Row &r, bool again = false)
{
    const std::string kind = r.kind.value_or(std::string());
    if (again || !kind.ends_with(kMark))
        r.kind = kind + kMark;
}

// The kind patterns a pass tests, each kind matched once per pass.
enum KindTest { RecomputePrice = 1, IncreaseCost = 2, DecreaseCost = 4, ResidualDecrease = 8 };

class KindTests {
public:
    bool has(const Text &kind, KindTest t)
    {
        if (!kind)
            return false;
        for (const auto &k : m_known)
            if (k.first == *kind)
                return k.second & t;
        const QString q = qtext(kind);
        int bits = 0;
        if (matchesPattern(q, QStringLiteral("?C * nguy?n gi?")))
            bits |= RecomputePrice;
        if (matchesPattern(q, QStringLiteral("?C t* nguy?n gi?")))
            bits |= IncreaseCost;
        if (matchesPattern(q, QStringLiteral("?C g* nguy?n gi?")))
            bits |= DecreaseCost;
        if (matchesPattern(q, QStringLiteral("Ghi gi?m GT c?n l?i")))
            bits |= ResidualDecrease;
        m_known.emplace_back(*kind, bits);
        return bits & t;
    }

private:
    std::vector<std::pair<std::string, int>> m_known;
};

QString selectColumns()
{
    QStringList c = {QStringLiteral("id"), QStringLiteral("IDTSCD"), QStringLiteral("sohieuct"),
                     QStringLiteral("ngayct"), QStringLiteral("ngayctchuan"), QStringLiteral("nam"),
                     QStringLiteral("lydotanggiam"), QStringLiteral("LoaichitietNGHM"), QStringLiteral("dongcuoi")};
    for (int i = 0; i < NumCount; ++i)
        c << QString::fromLatin1(kNumCols[i]);
    for (int i = 0; i < NumCount; ++i)
        c << QString::fromLatin1(kTwinCols[i]);
    return c.join(QStringLiteral(", "));
}

// The text column into t, whose room is reused.
void readText(const SqliteStatement &q, int c, Text &t)
{
    const std::string_view v = q.view(c);
    if (v.data() == nullptr && q.isNull(c))
        t.reset();
    else if (t)
        t->assign(v);
    else
        t.emplace(v);
}

void readRow(const SqliteStatement &q, Row &r)
{
    r.id = q.integer(0);
    r.idtscd = q.integer(1);
    readText(q, 2, r.sohieuct);
    readText(q, 3, r.ngayct);
    readText(q, 4, r.ngayctchuan);
    readText(q, 5, r.nam);
    readText(q, 6, r.lydo);
    readText(q, 7, r.kind);
    r.dongcuoi = q.integer(8);
    for (int i = 0; i < NumCount; ++i) {
        r.n[i] = q.integer(9 + i);
        readText(q, 9 + NumCount + i, r.twin[i]);
    }
    r.stored = r;
}

Row readRow(const SqliteStatement &q)
{
    Row r;
    readRow(q, r);
    return r;
}

void bindText(SqliteStatement &s, int i, const Text &t)
{
    if (t)
        s.bindUtf8(i, *t);
    else
        s.bindNull(i);
}

// The pass over one asset's rows and the write of rows and card.
class AssetPass {
public:
    AssetPass(Database &db, const QString &history, const QString &card)
    {
        sqlite3 *h = db.handle();
        QStringList sets = {QStringLiteral("ngayctchuan = ?1"), QStringLiteral("nam = ?2"),
                            QStringLiteral("LoaichitietNGHM = ?3"), QStringLiteral("dongcuoi = ?4")};
        for (int i = 0; i < NumCount; ++i) {
            sets << QStringLiteral("%1 = ?%2").arg(QString::fromLatin1(kNumCols[i])).arg(5 + 2 * i);
            sets << QStringLiteral("%1 = ?%2").arg(QString::fromLatin1(kTwinCols[i])).arg(6 + 2 * i);
        }
        const int more = 5 + 2 * NumCount;
        sets << QStringLiteral("sohieuct = ?%1").arg(more) << QStringLiteral("ngayct = ?%1").arg(more + 1);
        m_row = std::make_unique<SqliteStatement>(
            h, QStringLiteral("UPDATE %1 SET %2 WHERE id = ?%3").arg(history, sets.join(QStringLiteral(", "))).arg(more + 2));
        m_card = std::make_unique<SqliteStatement>(h, QStringLiteral(
            "UPDATE %1 SET "
            "Sohieucttang = CASE WHEN ?1 THEN ?2 ELSE Sohieucttang END, "
            "Ngaycttang = CASE WHEN ?1 THEN ?3 ELSE Ngaycttang END, "
            "Ngaycttangchuan = CASE WHEN ?1 THEN ?4 ELSE Ngaycttangchuan END, "
            "IDchitietctgiam = CASE WHEN ?1 AND ifnull(IDchitietctgiam, 0) = 0 THEN ?5 ELSE IDchitietctgiam END, "
            "Sohieuctgiam = CASE WHEN ?6 THEN ?7 ELSE Sohieuctgiam END, "
            "Ngayctgiam = CASE WHEN ?6 THEN ?8 ELSE Ngayctgiam END, "
            "Ngayctgiamchuan = CASE WHEN ?6 THEN ?9 ELSE Ngayctgiamchuan END, "
            "Lydogiam = CASE WHEN ?6 THEN ?10 ELSE Lydogiam END, "
            "soluong = ?11, Strsoluong = ?12, Nguyengia = ?13, Strnguyengia = ?14, dongia = ?15, Strdongia = ?16, "
            "Sotienhaomondauso = ?17, Strsotienhaomondauso = ?18, Sotienhaomonluyke = ?19, "
            "Strsotienhaomonluyke = ?20, Giatriconlai = ?21, StrGiatriconlai = ?22, Soluonggiam = ?23, "
            "Strsoluonggiam = ?24, Giatrigiam = ?25, StrGiatrigiam = ?26 WHERE id = ?27 AND NOT ("
            "Sohieucttang IS (CASE WHEN ?1 THEN ?2 ELSE Sohieucttang END) COLLATE BINARY "
            "AND Ngaycttang IS (CASE WHEN ?1 THEN ?3 ELSE Ngaycttang END) COLLATE BINARY "
            "AND Ngaycttangchuan IS (CASE WHEN ?1 THEN ?4 ELSE Ngaycttangchuan END) COLLATE BINARY "
            "AND IDchitietctgiam IS (CASE WHEN ?1 AND ifnull(IDchitietctgiam, 0) = 0 THEN ?5 ELSE IDchitietctgiam END) "
            "AND Sohieuctgiam IS (CASE WHEN ?6 THEN ?7 ELSE Sohieuctgiam END) COLLATE BINARY "
            "AND Ngayctgiam IS (CASE WHEN ?6 THEN ?8 ELSE Ngayctgiam END) COLLATE BINARY "
            "AND Ngayctgiamchuan IS (CASE WHEN ?6 THEN ?9 ELSE Ngayctgiamchuan END) COLLATE BINARY "
            "AND Lydogiam IS (CASE WHEN ?6 THEN ?10 ELSE Lydogiam END) COLLATE BINARY "
            "AND soluong IS ?11 AND Strsoluong IS ?12 COLLATE BINARY AND Nguyengia IS ?13 "
            "AND Strnguyengia IS ?14 COLLATE BINARY AND dongia IS ?15 AND Strdongia IS ?16 COLLATE BINARY "
            "AND Sotienhaomondauso IS ?17 AND Strsotienhaomondauso IS ?18 COLLATE BINARY "
            "AND Sotienhaomonluyke IS ?19 AND Strsotienhaomonluyke IS ?20 COLLATE BINARY "
            "AND Giatriconlai IS ?21 AND StrGiatriconlai IS ?22 COLLATE BINARY AND Soluonggiam IS ?23 "
            "AND Strsoluonggiam IS ?24 COLLATE BINARY AND Giatrigiam IS ?25 "
            "AND StrGiatrigiam IS ?26 COLLATE BINARY)").arg(card));
    }

    bool isValid() const { return m_row->isValid() && m_card->isValid(); }
    QString error() const { return !m_row->isValid() ? m_row->error() : m_card->error(); }

    // rows: the asset's history in pass order, not empty. A row keeps its
    // stored twins where the pass stops before it; a row it does not reach
    // is written only when its texts were mended. No card: none written.
    bool run(std::span<Row> rows, std::optional<qint64> cardId, int kiemtra, AssetRecompute &out)
    {
        const bool check = kiemtra == 10;
        const Row &first = rows.front();
        const Text firstNo = first.sohieuct, firstDate = first.ngayct;
        Text decNo, decDate, decReason;
        qint64 qtyDec = 0, valDec = 0;
        qint64 runQ = 0, runCost = 0, runDep = 0;
        double runP = 0;   // unit prices stay unrounded in the pass

        size_t reached = rows.size();
        for (size_t i = 0; i < rows.size(); ++i) {
            Row &r = rows[i];
            qint64 *n = r.n;
            if (n[SLgiam] > 0) {
                decNo = r.sohieuct;
                decDate = r.ngayct;
                decReason = r.lydo;
            }
            if (auto key = historyDateKey(r.ngayct)) {
                r.nam = keyYear(*key);
                r.ngayctchuan = std::move(key);
            }
            setTwin(r, SLtang);
            setTwin(r, SLgiam);
            if (n[SLgiam] > 0) {
                qtyDec += n[SLgiam];
                if (r.kind && r.kind->empty())
                    r.kind = kGiamGTCL;
            }
            if (i == 0) {
                if (n[SLtang] > 0)
                    r.kind = kTangTS;
                else if (check)
                    mark(r);
            }
            n[SLcuoi] = runQ + n[SLtang] - n[SLgiam];
            runQ = n[SLcuoi];
            if (n[SLcuoi] < 0) {
                keepStoredTwins(r, true);
                if (&r != &rows.back())
                    keepStoredTwins(rows.back(), false);
                if (check)
                    mark(r, true);
                if (!writeRow(r))
                    return false;
                out.status = AssetRecompute::NegativeQuantity;
                out.rowId = r.id;
                out.sohieuct = qtext(r.sohieuct);
                out.ngayct = qtext(r.ngayct);
                reached = i + 1;
                break;
            }
            setTwin(r, SLcuoi);
            double up = double(n[DGtang]), down = double(n[DGgiam]);
            bool keptCost = false, keptRevaluation = false;
            if (m_kinds.has(r.kind, RecomputePrice)
                && ((m_kinds.has(r.kind, IncreaseCost) && n[NGtang] > 0)
                    || (m_kinds.has(r.kind, DecreaseCost) && n[NGgiam] > 0))
                && n[SLcuoi] > 0) {
                up = double(n[NGtang]) / double(n[SLcuoi]) * 1000.0;
                down = double(n[NGgiam]) / double(n[SLcuoi]) * 1000.0;
                n[DGtang] = whole(up);
                n[DGgiam] = whole(down);
            } else if (keepsCost(n)) {
                // A purchase keeps the cost its voucher says; its unit price
                // is that cost shared out, unrounded.
                up = double(n[NGtang]) / double(n[SLtang]) * 1000.0;
                keptCost = true;
            } else if (n[SLtang] > 0 && n[DGtang] == 0 && n[NGtang] == 0
                       && takesPosted(0, n[SLtang], double(n[SLtang]) * runP / 1000.0)) {
                // Units added at a price under half a đồng: their line posted
                // nothing, and the units held share the cost held.
                up = 0;
                keptCost = true;
            } else if (keepsRevaluation(n)) {
                // A revaluation keeps the cost typed; its unit price is that
                // cost over the units held, unrounded.
                up = double(n[NGtang]) / double(n[SLcuoi]) * 1000.0;
                keptRevaluation = true;
            }
            // The price of units taken is theirs: the units held keep their price.
            if (n[SLgiam] > 0 && !m_kinds.has(r.kind, RecomputePrice))
                down = 0;
            setTwin(r, DGtang);
            setTwin(r, DGgiam);
            const qint64 held = runQ + n[SLgiam];   // the units after the increase
            if (keptCost && held > 0) {
                // The units held share the cost held, the purchase's included.
                runP = double(runCost + n[NGtang]) / double(held) * 1000.0;
            } else {
                runP += up - down;
            }
            n[DGcuoi] = whole(runP);
            setTwin(r, DGcuoi);
            if (keptCost || keptRevaluation) {
                // the cost as bought or revalued stays
            } else if (n[SLtang] > 0 && up > 0) {
                n[NGtang] = whole(double(n[SLtang]) * up / 1000.0);
            } else if (n[SLtang] > 0) {
                n[NGtang] = whole(double(n[SLtang]) * runP / 1000.0);
            } else if (up > 0) {
                n[NGtang] = whole(double(n[SLcuoi]) * up / 1000.0);
            }
            setTwin(r, NGtang);
            const bool residual = m_kinds.has(r.kind, ResidualDecrease);
            const qint64 posted = n[NGgiam];
            if (n[SLgiam] > 0 && !(residual || m_kinds.has(r.kind, RecomputePrice))
                && takesPosted(posted, n[SLgiam], double(n[SLgiam]) * runP / 1000.0)) {
                // A sale keeps the whole-đồng cost its voucher line took off.
            } else if (n[SLgiam] > 0) {
                n[NGgiam] = whole(double(n[SLgiam]) * runP / 1000.0);
            }
            if (residual) {
                const qint64 before = n[SLcuoi] + n[SLgiam];
                // No units before the row: nothing to take a share of.
                const double share = before != 0 ? double(n[SLgiam]) * double(runCost) / double(before) : 0.0;
                // A disposal keeps what its voucher lines took off the account
                // (the remaining value and the depreciation), in whole đồng.
                n[NGgiam] = n[SLgiam] > 0 && before > 0 && takesPosted(posted, n[SLgiam], share) ? posted : whole(share);
            }
            // Units taken at their price never take more than the cost held
            // (a cost written down with the price kept).
            if (n[SLgiam] > 0 && n[NGgiam] > runCost + n[NGtang] && runCost + n[NGtang] >= 0)
                n[NGgiam] = runCost + n[NGtang];
            // The last units take all the cost left: no units, no cost.
            if (n[SLgiam] > 0 && n[SLcuoi] == 0)
                n[NGgiam] = runCost + n[NGtang];
            if (n[SLgiam] > 0) {
                AssetRecompute::UnitsTaken t;
                t.rowId = r.id;
                t.units = n[SLgiam];
                t.heldUnits = n[SLcuoi] + n[SLgiam];
                t.last = n[SLcuoi] == 0;
                if (t.last) {
                    t.low = t.high = n[NGgiam];
                } else if (residual) {
                    const qint64 before = n[SLcuoi] + n[SLgiam];
                    assetCostRange(n[SLgiam], before > 0 ? double(n[SLgiam]) * double(runCost) / double(before) : 0.0,
                                   &t.low, &t.high);
                } else if (!m_kinds.has(r.kind, RecomputePrice)) {
                    assetCostRange(n[SLgiam], double(n[SLgiam]) * runP / 1000.0, &t.low, &t.high);
                } else {
                    t.low = t.high = n[NGgiam];
                }
                // No more than the cost held, whatever the tolerance.
                t.high = qMin(t.high, runCost + n[NGtang]);
                t.low = qMin(t.low, t.high);
                out.taken << t;
            }
            setTwin(r, NGgiam);
            if (residual)
                valDec += n[NGgiam];
            n[NGcuoi] = runCost + n[NGtang] - n[NGgiam];
            runCost = n[NGcuoi];
            setTwin(r, NGcuoi);
            setTwin(r, HMtang);
            setTwin(r, HMgiam);
            n[HMluyke] = runDep + n[HMtang] - n[HMgiam];
            runDep = n[HMluyke];
            setTwin(r, HMluyke);
            n[GTCL] = n[NGcuoi] - n[HMluyke];
            setTwin(r, GTCL);
            r.dongcuoi = 0;
            if (i + 1 < rows.size() && !writeRow(r))
                return false;
        }

        for (size_t i = reached; i + 1 < rows.size(); ++i)
            if (!writeRow(rows[i]))
                return false;

        // The depreciation the asset came in with, as this pass leaves its first row.
        const qint64 openingDep = first.n[HMluyke];
        // Close the true last row.
        Row &last = rows.back();
        qint64 *n = last.n;
        last.dongcuoi = 1;
        // Only a row that takes the last units writes off what is left: an
        // opening row whose units are not typed yet keeps its depreciation.
        if (n[SLgiam] > 0 && n[SLcuoi] == 0 && n[GTCL] < 0 && n[HMluyke] > 0) {
            // The depreciation left is written off with what the row took.
            n[HMgiam] += n[HMluyke];
            n[HMluyke] = 0;
            setTwin(last, HMgiam);
            setTwin(last, HMluyke);
            n[GTCL] = n[NGcuoi] - n[HMluyke];
            setTwin(last, GTCL);
        }
        // A walk stopped by a quantity below 0 never reached the row's figures.
        if (check && out.status != AssetRecompute::NegativeQuantity && (n[GTCL] < 0 || n[NGcuoi] < 0))
            mark(last);
        if (!writeRow(last))
            return false;
        if (!cardId)
            return true;

        SqliteStatement &c = *m_card;
        const bool tang = !isEmpty(firstNo) || !isEmpty(firstDate);
        const Text firstKey = cardDateKey(firstDate);
        c.bind(1, qint64(tang));
        bindText(c, 2, firstNo);
        bindText(c, 3, firstDate);
        bindText(c, 4, firstKey);
        c.bind(5, firstKey ? qtext(keyYear(*firstKey)).toLongLong() : 0);
        const bool giam = !isEmpty(decNo);
        c.bind(6, qint64(giam));
        bindText(c, 7, decNo);
        bindText(c, 8, decDate);
        bindText(c, 9, cardDateKey(decDate));
        bindText(c, 10, decReason);
        const int pairs[][2] = {{SLcuoi, 11}, {NGcuoi, 13}, {DGcuoi, 15}, {HMluyke, 19}, {GTCL, 21}};
        for (const auto &p : pairs) {
            c.bind(p[1], n[p[0]]);
            bindText(c, p[1] + 1, last.twin[p[0]]);
        }
        c.bind(17, openingDep);
        c.bind(18, twinText0(openingDep));
        c.bind(23, qtyDec);
        c.bind(24, twinTextQuantity(qtyDec));
        c.bind(25, valDec);
        c.bind(26, twinText0(valDec));
        c.bind(27, *cardId);
        return c.step();
    }

    bool writeRows(std::span<const Row> rows)
    {
        return std::all_of(rows.begin(), rows.end(), [this](const Row &r) { return writeRow(r); });
    }

private:
    // An increase whose stored cost its rounded unit price multiplies back
    // to, within that price's rounding: the cost as bought, kept.
    static bool keepsCost(const qint64 *n)
    {
        return n[SLtang] > 0 && givesBack(n[SLtang], n[DGtang], n[NGtang]);
    }

    // A row that moves no units and raises the cost by what its rounded unit
    // price over the units held gives back: the cost typed, kept.
    static bool keepsRevaluation(const qint64 *n)
    {
        return n[SLtang] == 0 && n[SLgiam] == 0 && n[SLcuoi] > 0 && givesBack(n[SLcuoi], n[DGtang], n[NGtang]);
    }

    // A stored cost of units taken that their share of the cost (product)
    // gives within whole-đồng prices and amounts (half a đồng a unit, and
    // the rounding of two lines): the amount their voucher lines posted.
    static bool takesPosted(qint64 cost, qint64 units, double product)
    {
        return assetCostKept(cost, units, product);
    }

    // Whether units x price comes to cost within the price's rounding (a
    // price of 0: the cost of very many units rounds to no thousandth each).
    static bool givesBack(qint64 units, qint64 price, qint64 cost)
    {
        if (units <= 0 || price < 0 || cost <= 0)
            return false;
        const double product = double(units) * double(price) / 1000.0;
        return std::abs(double(cost) - product) <= double(units) / 2000.0 + 1.0;
    }

    static void setTwin(Row &r, Num i)
    {
        char buf[kTwinMax];
        // Quantities show the decimals they hold; amounts whole units.
        const char *t = i == SLtang || i == SLgiam || i == SLcuoi ? twinBytesQuantity(r.n[i], buf)
                                                                  : twinBytes0(r.n[i], buf);
        const std::string_view twin(t, size_t(buf + kTwinMax - t));
        if (twin.empty())
            r.twin[i] = std::nullopt;
        else if (!r.twin[i] || *r.twin[i] != twin)
            r.twin[i] = std::string(twin);
    }

    // The stored twins of a row; keepIn: the quantity in and out twins stay.
    static void keepStoredTwins(Row &r, bool keepIn)
    {
        for (int i = 0; i < NumCount; ++i)
            if (!keepIn || (i != SLtang && i != SLgiam))
                r.twin[i] = r.stored.twin[i];
    }

    // Only a row whose written columns changed is written.
    bool writeRow(const Row &r)
    {
        if (static_cast<const Written &>(r) == r.stored)
            return true;
        SqliteStatement &s = *m_row;
        bindText(s, 1, r.ngayctchuan);
        bindText(s, 2, r.nam);
        bindText(s, 3, r.kind);
        s.bind(4, r.dongcuoi);
        for (int i = 0; i < NumCount; ++i) {
            s.bind(5 + 2 * i, r.n[i]);
            bindText(s, 6 + 2 * i, r.twin[i]);
        }
        bindText(s, 5 + 2 * NumCount, r.sohieuct);
        bindText(s, 6 + 2 * NumCount, r.ngayct);
        s.bind(7 + 2 * NumCount, r.id);
        return s.step();
    }

    std::unique_ptr<SqliteStatement> m_row, m_card;
    KindTests m_kinds;
};

} // namespace

bool assetCostKept(qint64 cost, qint64 units, double product)
{
    return cost >= 0 && std::abs(double(cost) - product) <= double(units) / 2.0 + 1001.0;
}

void assetCostRange(qint64 units, double product, qint64 *low, qint64 *high)
{
    const double tolerance = double(units) / 2.0 + 1001.0;
    *low = qMax<qint64>(0, qint64(std::ceil((product - tolerance) / 1000.0)) * 1000);
    *high = qint64(std::floor((product + tolerance) / 1000.0)) * 1000;
    // The bounds as the test itself takes them (a product at a bound's edge).
    while (*low <= *high && !assetCostKept(*low, units, product))
        *low += 1000;
    while (*high >= *low && !assetCostKept(*high, units, product))
        *high -= 1000;
}

namespace {

QString qualified(const QString &schema, const char *table)
{
    return dbfile::quoteIdent(schema) + QLatin1Char('.') + QString::fromLatin1(table);
}

} // namespace

AssetRecompute TinhlaiTSCD(Database &db, qint64 idTSCD, int kiemtra, const QString &nguon, const QString &schema)
{
    AssetRecompute out;
    const bool direct = nguon.trimmed().compare(QLatin1String("tructiep"), Qt::CaseInsensitive) == 0;
    const QString history = direct ? qualified(schema, "chitietNGHM") : QStringLiteral("chitietNGHMtemp");
    const QString card = direct ? qualified(schema, "TSCD") : QStringLiteral("TSCDtemp");
    Savepoint sp(db, "tinhlaitscd");
    SqliteStatement q(db.handle(), QStringLiteral("SELECT %1 FROM %2 %3 ORDER BY ngayctchuan, id")
                                       .arg(selectColumns(), history,
                                            direct ? QStringLiteral("WHERE IDTSCD = ?1") : QString()));
    AssetPass pass(db, history, card);
    if (!sp.isActive() || !q.isValid() || !pass.isValid()) {
        out.status = AssetRecompute::Failed;
        out.error = sp.isActive() ? (q.isValid() ? pass.error() : q.error()) : db.lastError();
        return out;
    }
    if (direct)
        q.bind(1, idTSCD);
    std::vector<Row> rows;
    while (q.step() && q.hasRow())
        rows.push_back(readRow(q));
    q.reset();
    if (rows.empty()) {
        out.status = AssetRecompute::NoHistory;
        sp.release();
        return out;
    }
    if (!pass.run(rows, idTSCD, kiemtra, out) || !sp.release()) {
        out = AssetRecompute();
        out.status = AssetRecompute::Failed;
        out.error = pass.error();
    }
    return out;
}

namespace {

// Runs work(q, pass) over the schema's history read by a statement of the
// form "SELECT <columns> FROM <history> <tail>", in one savepoint; work
// gives the error of a failure.
template <class Work>
bool inOnePass(Database &db, const QString &schema, const QString &tail, QString *error, Work &&work)
{
    const QString history = qualified(schema, "chitietNGHM");
    Savepoint sp(db, "tinhlaitscd");
    SqliteStatement q(db.handle(), QStringLiteral("SELECT %1 FROM %2 %3").arg(selectColumns(), history, tail));
    AssetPass pass(db, history, qualified(schema, "TSCD"));
    QString why;
    if (!sp.isActive() || !q.isValid() || !pass.isValid())
        why = sp.isActive() ? (q.isValid() ? pass.error() : q.error()) : db.lastError();
    else if (work(q, pass, why) && sp.release())
        return true;
    else if (why.isEmpty())
        why = db.lastError();
    if (error)
        *error = why;
    return false;
}

} // namespace

bool TinhlaiTSCDList(Database &db, const QList<qint64> &ids, QString *error,
                     const std::function<void(int, int)> &progress, const QString &schema)
{
    return inOnePass(db, schema, QStringLiteral("WHERE IDTSCD = ?1 ORDER BY ngayctchuan, id"), error,
                     [&](SqliteStatement &q, AssetPass &pass, QString &why) {
                         std::vector<Row> rows;
                         for (int i = 0; i < ids.size(); ++i) {
                             if (progress)
                                 progress(i + 1, int(ids.size()));
                             rows.clear();
                             q.bind(1, ids.at(i));
                             bool stepped = false;
                             while ((stepped = q.step()) && q.hasRow())
                                 rows.push_back(readRow(q));
                             q.reset();
                             AssetRecompute out;
                             if (!stepped || (!rows.empty() && !pass.run(rows, ids.at(i), 0, out))) {
                                 why = stepped ? pass.error() : q.error();
                                 return false;
                             }
                         }
                         return true;
                     });
}

namespace {

using Value = std::unique_ptr<sqlite3_value, void (*)(sqlite3_value *)>;

// The rows of the asset bound to q, in pass order, read into the rows of
// pool (kept from one asset to the next); nullopt on a failure.
std::optional<std::span<Row>> readAsset(SqliteStatement &q, std::vector<Row> &pool)
{
    size_t n = 0;
    bool stepped = false;
    while ((stepped = q.step()) && q.hasRow()) {
        if (n == pool.size())
            pool.emplace_back();
        readRow(q, pool[n++]);
    }
    q.reset();
    if (!stepped)
        return std::nullopt;
    return std::span<Row>(pool.data(), n);
}

// Mends the rows' texts; true when a date it changed may move a row.
bool repairRows(std::span<Row> rows, const qint64 *asset, const AssetPassExtras &extras)
{
    bool moved = false;
    for (Row &r : rows) {
        AssetRowTexts texts{r.sohieuct, r.ngayct, r.ngayctchuan, r.nam, r.kind};
        extras.repair(asset, texts);
        moved = moved || r.ngayctchuan != r.stored.ngayctchuan;
    }
    return moved;
}

// As SQL reads it: the text up to a NUL ends in "(L)" or "(l)".
bool endsMarked(const Text &kind)
{
    const std::string_view k = kind ? std::string_view(kind->c_str()) : std::string_view();
    return k.ends_with("(L)") || k.ends_with("(l)");
}

} // namespace

bool TinhlaiTSCDAll(Database &db, int kiemtra, QString *error, AssetPassExtras *extras, const QString &schema)
{
    // One statement per asset keeps the rows of one asset in memory at a time.
    std::vector<Value> assets;
    SqliteStatement keys(db.handle(), QStringLiteral("SELECT DISTINCT IDTSCD FROM %1 ORDER BY IDTSCD")
                                          .arg(qualified(schema, "chitietNGHM")));
    bool stepped = false;
    while ((stepped = keys.step()) && keys.hasRow())
        assets.emplace_back(sqlite3_value_dup(keys.value(0)), sqlite3_value_free);
    if (!keys.isValid() || !stepped) {
        if (error)
            *error = keys.error();
        return false;
    }
    return inOnePass(db, schema, QStringLiteral("WHERE IDTSCD IS ?1 ORDER BY ngayctchuan, id"), error,
                     [&](SqliteStatement &q, AssetPass &pass, QString &why) {
                         std::vector<Row> pool;
                         for (const Value &asset : assets) {
                             const bool whole = sqlite3_value_type(asset.get()) == SQLITE_INTEGER;
                             const qint64 id = sqlite3_value_int64(asset.get());
                             if (extras && extras->starting)
                                 extras->starting(whole ? &id : nullptr);
                             q.bindValue(1, asset.get());
                             auto read = readAsset(q, pool);
                             if (!read) {
                                 why = q.error();
                                 return false;
                             }
                             std::span<Row> rows = *read;
                             // Rows a mended date moves are written and read again in their order.
                             const bool moved = extras && extras->repair
                                 && repairRows(rows, whole ? &id : nullptr, *extras);
                             if (moved && (!pass.writeRows(rows) || !(read = readAsset(q, pool)))) {
                                 why = pass.error();
                                 return false;
                             }
                             rows = *read;
                             AssetRecompute out;
                             if (!rows.empty() && !pass.run(rows, whole ? std::optional(id) : std::nullopt, kiemtra, out)) {
                                 why = pass.error();
                                 return false;
                             }
                             if (extras && whole && out.status == AssetRecompute::NegativeQuantity)
                                 extras->negative.append(id);
                             if (extras && whole && std::any_of(rows.begin(), rows.end(), [](const Row &r) {
                                     return endsMarked(r.kind);
                                 }))
                                 extras->marked.append(id);
                         }
                         return true;
                     });
}
