/*
 * Builds a summary report from stored input reports inside one transaction on the work database.
 * nguonTonghop turns the report's header into where clauses, and Tonghopbaocao stops with a
 * message if these find no report, duplicates or overlapping periods. napCand then puts the chosen
 * reports with their flags into temp.cand, which both paths read. Horizontal types go to
 * tonghopNgang; for the others Doc writes summed raw lines into main.chitieuNSCDtemp and the line
 * builder finishes them. Doc's renumbering statements act on whatever lines are already in that
 * table, so the order of its steps is part of the result.
 */
#include "budget/consolidation/Tonghopbaocao.h"

#include "app/TableCopy.h"
#include "app/WorkFile.h"
#include "budget/NSCDContext.h"
#include "budget/NSCDEntryChecks.h"
#include "budget/NSCDWorkTables.h"
#include "budget/ReportTypes.h"
#include "budget/consolidation/Chonbaocaodauvao.h"
#include "budget/consolidation/StageSums.h"
#include "budget/consolidation/Taobangngang.h"
#include "budget/consolidation/TonghopNgang.h"
#include "budget/lines/LineBuilder.h"
#include "budget/lines/LineEngine.h"
#include "common/LastError.h"
#include "ledger/NumberTextSql.h"
#include "ledger/SqliteStatement.h"
#include "platform/db/Database.h"
#include "platform/db/JetFunctions.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QSqlQuery>

#include <sqlite3.h>

const QString kKhongcodauvao = QStringLiteral("Chưa có báo cáo đầu vào nào đủ điều kiện để tổng hợp báo cáo này!");

namespace {

const char *const kFinance = "tc";
const char *const kReference = "dm";

// Raw lines summed per item, sub-item, class and unit type: all that the
// renumbering and the line builder read of them (exact codes, byte order).
const char *const kGomnhom = "GROUP BY c.masomuc, c.masotieumuc, c.ploaibc, c.loaidonvi";

// The amounts the stage sums.
const char *const kStageColumns = "sodutoan, soquyettoan, sodutoancoso, soquyettoancoso, sodutoancqqh, "
                                  "soquyettoancqqh, sodutoancqtn, soquyettoancqtn, soduyetdutoan, soduyetquyettoan";

bool same(const QString &a, const QString &b)
{
    return compareFolded(a.trimmed(), b.trimmed()) == 0;
}

// One mark for each value the caller binds: 3 gives ?,?,? and 0 gives an empty text.
QString placeholders(qsizetype n)
{
    QStringList q;
    for (qsizetype i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(QLatin1Char(','));
}

// Upper case matches the ma column, which napCand stores in upper case: B07- and B07b become
// 'B07-','B07B'. The codes are put into the statement unescaped, so this is for fixed lists only.
QString codeList(const QStringList &codes)
{
    QStringList q;
    for (const QString &c : codes)
        q << QLatin1Char('\'') + c.toUpper() + QLatin1Char('\'');
    return q.join(QLatin1Char(','));
}

// The statements of the vertical path, on the work database with the
// finance file attached and the chosen reports in temp.cand.
class Doc {
public:
    Doc(Database &work, const QString &type, const QString &workingUnit, const QString &workingType)
        : m_work(work), m_code(maLoai(type).toUpper()), m_me(workingUnit), m_myType(workingType)
    {
        // These names and quoted code lists are pasted into the statements below. For B15C they
        // are sodutoan, soduyetdutoan, 'B14-' and 'B15B'; for B08- they are soquyettoan,
        // soduyetquyettoan, 'B07-' and 'B08B'. The level columns are formed by adding coso, cqqh
        // or cqtn to m_q, so that naming pattern in the tables must hold.
        m_dutoan = m_code == QLatin1String("B15-") || m_code == QLatin1String("B15C");
        m_q = m_dutoan ? QStringLiteral("sodutoan") : QStringLiteral("soquyettoan");
        m_duyet = m_dutoan ? QStringLiteral("soduyetdutoan") : QStringLiteral("soduyetquyettoan");
        if (m_code == QLatin1String("B25-"))
            m_g = QStringLiteral("'B07-','B07B'");
        else
            m_g = m_dutoan ? QStringLiteral("'B14-'") : QStringLiteral("'B07-'");
        m_p = m_dutoan ? QStringLiteral("'B15B'") : QStringLiteral("'B08B'");
    }

    // Set by napStage only. When it is empty after a failed run, the error is the work
    // connection's last one.
    const QString &loi() const { return m_loi; }

    bool run(bool named)
    {
        if (!skeleton())
            return false;
        // B20- lines are copied one for one after the skeleton, in report and line order, without
        // summing, renumbering or the stage.
        if (m_code == QLatin1String("B20-"))
            return x(QStringLiteral("INSERT INTO main.chitieuNSCDtemp (masomuc, masotieumuc, ploaibc, sodutoan, "
                                    "soquyettoan, sodutoancoso, soquyettoancoso, sodutoancqqh, soquyettoancqqh, "
                                    "sodutoancqtn, soquyettoancqtn) SELECT c.masomuc, c.masotieumuc, c.ploaibc, "
                                    "c.sodutoan, c.soquyettoan, c.sodutoancoso, c.soquyettoancoso, c.sodutoancqqh, "
                                    "c.soquyettoancqqh, c.sodutoancqtn, c.soquyettoancqtn FROM tc.chitieuNSCD c "
                                    "JOIN temp.cand k ON c.IDdonvi = k.id WHERE k.ma = 'B20-' ORDER BY k.id, c.rowid"));
        // B25- and B07- draw on grassroots settlements alone, so they skip the unit-type
        // renumbering, the lower-level columns and the unit count.
        const bool b25 = m_code == QLatin1String("B25-"), b07 = m_code == QLatin1String("B07-");
        if (!stage(!b25 && !b07) || (!b25 && !b07 && !muc2224Donvi()))
            return false;
        // Items summed over all reports. The comparison with '21' is one of text and relies on
        // two-digit codes, where '05' sorts below '21'. Items 26, 25, 37 and 49 are left out
        // because they are added by rules of their own further down.
        const QString above21 = QStringLiteral("val(c.masomuc) > 0 AND c.masomuc > '21' AND c.masomuc NOT IN "
                                               "('26','25','37','49')");
        // Marked while the table holds nothing but the skeleton, so that tieumuc02, which looks
        // for '00' and '01' in items 25 and 37, moves only the raw lines added later. A skeleton
        // line '01' is '01x' until the last statement cuts it back to '01'.
        if (!x(QStringLiteral("UPDATE main.chitieuNSCDtemp SET masotieumuc = masotieumuc || 'x' "
                              "WHERE masomuc IN ('25','37')"))
            || !coso(above21))
            return false;
        // Runs when the grassroots lines of items 22 and 24 are in, but before capduoi adds those
        // of other reports, which keep the sub-items they come with.
        if (!b25 && !b07 && !r1())
            return false;
        if (!coso(QStringLiteral("c.dau = 1 AND c.masomuc = '26'")))
            return false;
        // B25- takes items 25, 37 and 49 from the working unit's own reports, B07- from all the
        // chosen ones. Without other levels the total column is simply the coso column. That copy
        // must precede muc01den21, which fills items 01 to 21 by its own rule.
        if (b25 || b07) {
            if (!coso(QStringLiteral("c.masomuc IN ('25','37','49')") + (b25 ? QStringLiteral(" AND c.rieng = 1") : QString()))
                || !x(QStringLiteral("UPDATE main.chitieuNSCDtemp SET soquyettoan = soquyettoancoso")))
                return false;
        } else if (!capduoi()) {
            return false;
        }
        if (!muc01den21(b25 || b07))
            return false;
        // Units are counted only for the working unit's own summary, and after muc01den21, whose
        // updates overwrite the amount of every line up to item 21.
        if (!b25 && !b07 && !named && !demdonvi())
            return false;
        // The marks of the skeleton lines 25 and 37 are undone on every branch.
        return x(QStringLiteral("UPDATE main.chitieuNSCDtemp SET masotieumuc = substr(masotieumuc, 1, 2) "
                                "WHERE masomuc IN ('25','37') AND masotieumuc GLOB '??x'"));
    }

private:
    bool x(const QString &sql, const QVariantList &v = {}) { return m_work.exec(sql, v); }

    // A grassroots report's items 22 and 24 (whose lines all go to the
    // sub-item of the unit's type, table R1), 25 and 37, and a public-service
    // report's items 25 and 37 count once: the item line where it holds a
    // figure, else its sub-item lines. Where the roll-ups follow, a figure
    // with none under it counts on a line they keep (tieumucCong). Where no
    // roll-ups follow (the summaries of grassroots settlements), a report's
    // figure on sub-item lines only also goes to its item line, which the
    // summary's totals count.
    bool stage(bool byUnitType)
    {
        return napStage(m_work, QString::fromLatin1(kStageColumns).split(QStringLiteral(", ")), m_loi,
                        byUnitType ? m_g : QString(), m_q, byUnitType ? m_p : QString(), byUnitType, !byUnitType);
    }

    // A public-service report's items 22 and 24 held on their item lines go
    // to the sub-items a public body's grassroots union fills (table R1),
    // which the roll-ups sum into the item lines.
    bool muc2224Donvi()
    {
        // This changes the stage, so it has to run before any raw line is drawn from it. A
        // public-service line of item 24 with sub-item '00' becomes '02', and one of item 22
        // becomes '01'.
        return x(QStringLiteral("UPDATE temp.stage SET masotieumuc = CASE masomuc WHEN '22' THEN '01' ELSE '02' END "
                                "WHERE ma IN (%1) AND masomuc IN ('22','24') AND trim(coalesce(masotieumuc, '')) "
                                "IN ('', '00')")
                     .arg(m_p));
    }

    bool skeleton()
    {
        // The round trip keeps four text columns and the row order. Amounts and unit names from an
        // earlier run are dropped, so a repeated summary does not add to its old figures.
        return x(QStringLiteral("DELETE FROM main.chitieuNSCDtemp2"))
               && x(QStringLiteral("INSERT INTO main.chitieuNSCDtemp2 (masomuc, masotieumuc, chitieu, ploaibc) "
                                   "SELECT masomuc, masotieumuc, chitieu, ploaibc FROM main.chitieuNSCDtemp ORDER BY id"))
               && x(QStringLiteral("DELETE FROM main.chitieuNSCDtemp"))
               && x(QStringLiteral("INSERT INTO main.chitieuNSCDtemp (masomuc, masotieumuc, chitieu, ploaibc) "
                                   "SELECT masomuc, masotieumuc, chitieu, ploaibc FROM main.chitieuNSCDtemp2 ORDER BY rowid"));
    }

    // Lines of the given source codes into one column of the raw lines.
    bool vao(const QString &codes, const QString &column, const QString &cond)
    {
        // The source is the plain amount m_q, whichever column it lands in: for B08- with column
        // soquyettoancqqh, the sum of soquyettoan is stored there. cond is joined with AND and not
        // bracketed, so an OR in it needs brackets of its own. No ORDER BY is given; the raw lines
        // have no set order within a group.
        return x(QStringLiteral("INSERT INTO main.chitieuNSCDtemp (masomuc, masotieumuc, ploaibc, %1, loaidonvi) "
                                "SELECT c.masomuc, c.masotieumuc, c.ploaibc, sum(c.%2), c.loaidonvi "
                                "FROM temp.stage c "
                                "WHERE c.ma IN (%3) AND %4 %5")
                     .arg(column, m_q, codes, cond, kGomnhom));
    }
    bool coso(const QString &cond) { return vao(m_g, m_q + QStringLiteral("coso"), cond); }

    bool r1()
    {
        // Item, unit-type pattern and new sub-item. The question marks stand where the Vietnamese
        // names have accented letters. A line of item 22 whose type fits the fourth pattern gets
        // '023'; a line that fits none keeps its sub-item.
        static const char *const rows[][3] = {{"22", "C? s? HCSN *", "01"},
                                              {"22", "Doanh nghi?p Nh? n??c", "021"},
                                              {"22", "* V?T *", "022"},
                                              {"22", "Doanh nghi?p kh?c", "023"},
                                              {"24", "C? s? HCSN *", "02"},
                                              {"24", "Doanh nghi?p *", "02"}};
        for (const auto &r : rows)
            if (!x(QStringLiteral("UPDATE main.chitieuNSCDtemp SET masotieumuc = ? WHERE masomuc = ? AND "
                                  "jetlike(loaidonvi, ?)"),
                   {QString::fromUtf8(r[2]), QString::fromUtf8(r[0]), QString::fromUtf8(r[1])}))
                return false;
        return true;
    }

    // Touches every line of items 25 and 37 present at the time of the call, not just those of the
    // last insert, so moving a call changes which lines it catches.
    bool tieumuc02(const char *from)
    {
        return x(QStringLiteral("UPDATE main.chitieuNSCDtemp SET masotieumuc = '02' WHERE masomuc IN ('25','37') "
                                "AND masotieumuc = ?"),
                 {QString::fromLatin1(from)});
    }

    // Same-type reports already carry their figures split by level, so each level column is summed
    // into itself, along with the total and the approved amount.
    bool cungloai(const QString &code, const QString &cond)
    {
        const QString q = m_q;
        return x(QStringLiteral("INSERT INTO main.chitieuNSCDtemp (masomuc, masotieumuc, ploaibc, %1coso, %1cqqh, "
                                "%1cqtn, %1, %2, loaidonvi) SELECT c.masomuc, c.masotieumuc, c.ploaibc, "
                                "sum(c.%1coso), sum(c.%1cqqh), sum(c.%1cqtn), sum(c.%1), sum(c.%2), c.loaidonvi "
                                "FROM temp.stage c "
                                "WHERE c.ma = '%3' AND %4 %5")
                     .arg(q, m_duyet, code, cond, kGomnhom));
    }

    bool capduoi()
    {
        // Grassroots lines of items 25 and 37 arrive with sub-item '00' and are put under '02'
        // before further lines are added.
        if (!coso(QStringLiteral("c.masomuc IN ('25','37')")) || !tieumuc02("00"))
            return false;
        // Public-service reports: the grassroots item rules (26 from the
        // earliest report, 01 to 21 from the latest, the rest from all).
        QString level;
        // Chooses the column that receives the public-service amounts: the approved amount for
        // B15C and B08C, otherwise a level column that depends on the working unit's type. A B08-
        // summary whose unit type does not fit the pattern uses soquyettoancqqh.
        if (m_code == QLatin1String("B15C") || m_code == QLatin1String("B08C"))
            level = m_duyet;
        else if (matchesPattern(m_myType, QStringLiteral("C? quan L?L? t?nh*")))
            level = m_q + QStringLiteral("cqtn");
        else
            level = m_q + QStringLiteral("cqqh");
        const QString in01 = QStringLiteral("(c.masomuc >= '01' AND c.masomuc <= '21')");
        // The three conditions do not overlap, so no line is taken twice. The renumbering is
        // repeated because these lines came in after the first call.
        if (!vao(m_p, level, QStringLiteral("NOT ") + in01 + QStringLiteral(" AND c.masomuc <> '26'"))
            || !vao(m_p, level, QStringLiteral("c.dau = 1 AND c.masomuc = '26'"))
            || !vao(m_p, level, QStringLiteral("c.cuoi = 1 AND ") + in01) || !tieumuc02("00"))
            return false;
        // B15C and B08C read a second same-type code, the summaries one step below them; B15- and
        // B08- read only their own.
        QStringList codes{m_code};
        if (m_code == QLatin1String("B15C"))
            codes << QStringLiteral("B15-");
        else if (m_code == QLatin1String("B08C"))
            codes << QStringLiteral("B08-");
        for (const QString &c : std::as_const(codes))
            if (!cungloai(c, QStringLiteral("c.masomuc > '21' AND c.masomuc NOT IN ('26','25','37','49')"))
                || !cungloai(c, QStringLiteral("c.dau = 1 AND c.masomuc = '26'"))
                || !cungloai(c, QStringLiteral("c.masomuc IN ('25','37') AND c.rieng = 0")) || !tieumuc02("01")
                || !cungloai(c, QStringLiteral("c.masomuc IN ('25','37','49') AND c.rieng = 1")))
                return false;
        return true;
    }

    // Adds items 01 to 21, which are balances of the latest report and not sums over all of them,
    // except item 13 when item13Summed is set.
    bool muc01den21(bool item13Summed)
    {
        QStringList types;
        if (m_code == QLatin1String("B25-"))
            types = {"B07-", "B07b"};
        else if (m_code == QLatin1String("B07-"))
            types = {"B07-"};
        else if (m_code == QLatin1String("B15C"))
            types = {"B14-", "B15b", "B15-", "B15c"};
        else if (m_code == QLatin1String("B08C"))
            types = {"B07-", "B08b", "B08-", "B08c"};
        else if (m_code == QLatin1String("B15-"))
            types = {"B14-", "B15-"};
        else
            types = {"B07-", "B08-"};
        // The sum is parked in soquyettoancoso whatever the summary's amount column is, and the
        // two updates below move it. loaidonvi stays in the grouping because demdonvi sorts these
        // lines by unit type afterwards.
        auto sum = [&](const QString &amount, const QString &cond) {
            return x(QStringLiteral("INSERT INTO main.chitieuNSCDtemp (tendonvi, loaidonvi, masomuc, masotieumuc, "
                                    "ploaibc, soquyettoancoso) SELECT '', c.loaidonvi, c.masomuc, "
                                    "c.masotieumuc, c.ploaibc, sum(c.%1) FROM temp.stage c "
                                    "WHERE c.ma IN (%2) AND %3 GROUP BY c.loaidonvi, c.masomuc, c.masotieumuc, "
                                    "c.ploaibc")
                         .arg(amount, codeList(types), cond));
        };
        // Item 13 of B25-/B07- is the sum over every report, taken once.
        if (item13Summed && !sum(QStringLiteral("soquyettoan"), QStringLiteral("c.masomuc = '13'")))
            return false;
        // Item 13 is left out here when it was added above, or it would count twice. For B15- with
        // 300 in item 05, the line is inserted with soquyettoancoso 300, then gets sodutoan 300,
        // and soquyettoancoso goes back to 0.
        return sum(m_q, QStringLiteral("c.cuoi = 1 AND c.masomuc >= '01' AND c.masomuc <= '21'")
                            + (item13Summed ? QStringLiteral(" AND c.masomuc <> '13'") : QString()))
               && x(QStringLiteral("UPDATE main.chitieuNSCDtemp SET %1 = soquyettoancoso WHERE masomuc <= '21'").arg(m_q))
               && x(QStringLiteral("UPDATE main.chitieuNSCDtemp SET soquyettoancoso = 0 WHERE masomuc <= '21'"));
    }

    bool demdonvi()
    {
        // Each unit adds 1000 to item 01 however many reports it has, since the rows are grouped
        // by unit name and type: two reports of one unit and one of another give 2000.
        if (!x(QStringLiteral("INSERT INTO main.chitieuNSCDtemp (tendonvi, loaidonvi, %1, masomuc, masotieumuc) "
                              "SELECT k.tendonvi, k.loaidonvi, 1000, '01', '00' FROM temp.cand k WHERE k.ma = ? "
                              "GROUP BY k.tendonvi, k.loaidonvi ORDER BY min(k.id)")
                   .arg(m_q),
               {m_dutoan ? QStringLiteral("B14-") : QStringLiteral("B07-")}))
            return false;
        static const char *const kinds[][2] = {{"C? s? HCSN TW", "011"},
                                               {"C? s? HCSN ??a ph??ng", "012"},
                                               {"Doanh nghi?p Nh? n??c", "021"},
                                               {"*V?T*", "022"},
                                               {"Doanh nghi?p kh?c", "023"}};
        // The loop covers the unit count in item 01 and the balances in items 01, 05 and 11 alike.
        // A type that fits several patterns ends with the sub-item of the last one.
        for (const char *item : {"01", "05", "11"})
            for (const auto &k : kinds)
                if (!x(QStringLiteral("UPDATE main.chitieuNSCDtemp SET masotieumuc = ? WHERE masomuc = ? AND "
                                      "jetlike(loaidonvi, ?)"),
                       {QString::fromUtf8(k[1]), QString::fromLatin1(item), QString::fromUtf8(k[0])}))
                    return false;
        // Item 17 is split by unit type: offices and enterprises go to item 20, directly
        // subordinate units to item 21, and a line of another type stays in 17.
        return x(QStringLiteral("UPDATE main.chitieuNSCDtemp SET masomuc = '20' WHERE masomuc = '17' AND "
                                "(jetlike(loaidonvi, 'C? s? *') OR jetlike(loaidonvi, 'Doanh nghi?p *'))"))
               && x(QStringLiteral("UPDATE main.chitieuNSCDtemp SET masomuc = '21' WHERE masomuc = '17' AND "
                                   "jetlike(loaidonvi, '??n v? tr?c thu?c *')"));
    }

    Database &m_work;
    QString m_code, m_me, m_myType, m_q, m_duyet, m_g, m_p;
    QString m_loi;   // a failure outside the statements run through m_work
    bool m_dutoan = false;
};

// The chosen reports with their earliest/latest/own flags.
bool napCand(Database &work, const NguonTonghop &src, const QString &period, const QString &me, QString &error)
{
    // The table is made anew for each run, so a list left from an earlier summary cannot mix in.
    // On failure here error stays empty and the caller reads the connection's last error.
    if (!work.exec(QStringLiteral("DROP TABLE IF EXISTS temp.cand"))
        || !work.exec(QStringLiteral("CREATE TEMP TABLE cand (id INTEGER PRIMARY KEY, ma TEXT, tendonvi TEXT, "
                                     "loaidonvi TEXT, dau INTEGER NOT NULL DEFAULT 0, cuoi INTEGER NOT NULL DEFAULT 0, "
                                     "rieng INTEGER NOT NULL DEFAULT 0)")))
        return false;
    QSqlQuery q = work.query(QStringLiteral("SELECT id, tendonvi, loaibaocao, kybaocao, loaidonvi FROM tc.baocaoNSCD "
                                            "WHERE ")
                                 + src.dieukien.sql + QStringLiteral(" ORDER BY id"),
                             src.dieukien.values);
    if (!q.isActive())
        return false;
    QList<InputReport> all;
    // Kept beside all with the same indexes, because the records handed to the selection do not
    // carry the unit type.
    QList<QString> types;
    while (q.next()) {
        all.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
        types.append(q.value(4).toString());
    }
    q.finish();
    // The earliest and latest reports can only be told from the full list, which is why the rows
    // are read first and inserted in a second pass.
    const ChosenReports chosen = Chonbaocaodauvao(all, period);
    SqliteStatement in(work.handle(), QStringLiteral("INSERT INTO temp.cand (id, ma, tendonvi, loaidonvi, dau, cuoi, rieng) "
                                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    bool ok = in.isValid();
    for (qsizetype i = 0; ok && i < all.size(); ++i) {
        const InputReport &r = all.at(i);
        // One prepared insert serves all rows and is reset before its values are bound again. The
        // loop stops at the first row that fails.
        in.reset();
        in.bind(1, r.id);
        in.bind(2, maLoai(r.loaibaocao).toUpper());
        in.bind(3, r.tendonvi);
        in.bind(4, types.at(i));
        in.bind(5, qint64(ChosenReports::contains(chosen.DsIDdau, r.id)));
        in.bind(6, qint64(ChosenReports::contains(chosen.DsIDcuoi, r.id)));
        // rieng marks the reports of the working unit itself, even when the summary is for a named
        // unit.
        in.bind(7, qint64(same(r.tendonvi, me)));
        ok = in.step();
    }
    if (!ok)
        error = in.error();
    return ok;
}

} // namespace

// The codes of the reports a summary reads, in mixed letter case because dieukienMaLoai ignores
// it. A horizontal type must list here the input type that its row builder reads, since the
// reports are checked and flagged from this list.
QStringList maNguon(const QString &summaryType, bool namedUnit)
{
    const QString c = maLoai(summaryType).toUpper();
    if (c == QLatin1String("B15-") || c == QLatin1String("S83-"))
        return {"B14-", "B15-", "B15b"};
    if (c == QLatin1String("B15C"))
        return {"B14-", "B15-", "B15b", "B15c"};
    if (c == QLatin1String("B07-"))
        return {"B07-"};
    // For a named unit only its own B08- reports count; the working unit's summary also takes in
    // the grassroots and public-service ones.
    if (c == QLatin1String("B08-"))
        return namedUnit ? QStringList{"B08-"} : QStringList{"B07-", "B08-", "B07b", "B08b"};
    if (c == QLatin1String("S84-") || c == QLatin1String("B08C"))
        return {"B07-", "B08-", "B07b", "B08b", "B08c"};
    if (c == QLatin1String("B25-"))
        return {"B07-", "B07b"};
    if (c == QLatin1String("B19-"))
        return {"B19-", "B17-"};
    if (c == QLatin1String("B12-"))
        return {"B12-", "B09-"};
    if (c == QLatin1String("B20-") || c == QLatin1String("B21-"))
        return {"B20-"};
    if (c == QLatin1String("B13-"))
        return {"B13-"};
    // An unknown type gives no codes, the condition becomes 0, and the summary ends with the
    // message that there is no input.
    return {};
}

// An empty result means no limit on the period, not that nothing fits; nguonTonghop then leaves
// the period out of the condition.
QStringList kyNguon(const QString &summaryPeriod)
{
    auto is = [&](const char *p) { return same(summaryPeriod, QString::fromUtf8(p)); };
    const QString q1 = QStringLiteral("Quý I"), q2 = QStringLiteral("Quý II"), q3 = QStringLiteral("Quý III"),
                  q4 = QStringLiteral("Quý IV"), h1 = QStringLiteral("6 tháng đầu năm");
    if (is("6 tháng đầu năm"))
        return {q1, q2, h1};
    if (is("6 tháng cuối năm"))
        return {q3, q4, QStringLiteral("6 tháng cuối năm")};
    if (is("9 tháng đầu năm"))
        return {q1, q2, h1, q3, QStringLiteral("9 tháng đầu năm")};
    if (is("Cả năm"))
        return {};
    // A single quarter, or a period not listed above, reads only reports of that same period.
    return {summaryPeriod.trimmed()};
}

NguonTonghop nguonTonghop(const NSCDContext &ctx)
{
    NguonTonghop out;
    const QString me = ctx.profile.tendonvi.trimmed();
    const QString block = ctx.header.Txtkhoidonvi.trimmed();
    QString unit = ctx.header.Txttendonvi.trimmed();
    // The header's unit name comes first, then the form's.
    if (unit.isEmpty())
        unit = ctx.Mtxttendonvi.trimmed();
    // A block summary keeps its block on the next run: the suffix is not a unit.
    const QString suffix = QStringLiteral("(") + block + QLatin1Char(')');
    // With block X and working unit A, the name A(X) is cut back to A. Without this the second run
    // would look for a unit called A(X) and take it for a named one.
    if (!block.isEmpty() && unit.endsWith(suffix, Qt::CaseInsensitive) && same(unit.left(unit.size() - suffix.size()), me))
        unit = me;
    out.unit = unit;
    out.namedUnit = !same(unit, me);
    // A named unit is summarised whole: the block limits only a summary of the working unit.
    if (!block.isEmpty() && !out.namedUnit)
        out.block = block;
    QStringList scope;
    const QStringList periods = kyNguon(ctx.Txtkybaocao);
    // The marks are positional, so each condition and its values must be appended together and in
    // the same order.
    if (!periods.isEmpty()) {
        scope << QStringLiteral("kybaocao IN (") + placeholders(periods.size()) + QLatin1Char(')');
        for (const QString &p : periods)
            out.phamvi.values << p;
    }
    if (!out.block.isEmpty()) {
        scope << QStringLiteral("khoidonvi = ?");
        out.phamvi.values << out.block;
    }
    // A B07- summary reads the B07- reports of its own unit only, the
    // working unit's as well as a named one's.
    if (out.namedUnit || maLoai(ctx.Txtloaibaocao).toUpper() == QLatin1String("B07-")) {
        scope << QStringLiteral("tendonvi = ?");
        out.phamvi.values << unit;
    }
    // The 1 keeps the clause valid when nothing limits it, for instance a whole-year summary of
    // the working unit without a block.
    out.phamvi.sql = scope.isEmpty() ? QStringLiteral("1") : scope.join(QStringLiteral(" AND "));
    // The type condition is plain text without marks, so both clauses share one list of values.
    // phamvi stays free of the type because the horizontal builder adds the type of each of its
    // own reads.
    out.dieukien.sql = dieukienMaLoai(maNguon(ctx.Txtloaibaocao, out.namedUnit)) + QStringLiteral(" AND ")
                       + out.phamvi.sql;
    out.dieukien.values = out.phamvi.values;
    return out;
}

// Returns a message for the first pair of reports of one unit and type whose periods overlap, and
// an empty text if there is none.
QString kiemtraChongky(Database &finance, const BoundQuery &dieukien)
{
    // Sorting by type and unit puts the reports to be compared next to each other, which lets the
    // inner loop below stop at the first different unit or type.
    QSqlQuery q = finance.query(QStringLiteral("SELECT tendonvi, loaibaocao, kybaocao FROM baocaoNSCD WHERE ") + dieukien.sql
                                    + QStringLiteral(" ORDER BY loaibaocao, tendonvi, id"),
                                dieukien.values);
    // s and e are the start and end marks of the period, worked out once for each report and
    // compared as text.
    struct R {
        QString unit, type, period, s, e;
    };
    QList<R> rows;
    while (q.next()) {
        const QString p = q.value(2).toString();
        rows.append({q.value(0).toString(), q.value(1).toString(), p, Mocthoigian(QStringLiteral("mutdau"), p),
                     Mocthoigian(QStringLiteral("mutcuoi"), p)});
    }
    for (qsizetype i = 0; i < rows.size(); ++i)
        for (qsizetype j = i + 1; j < rows.size() && same(rows[j].unit, rows[i].unit) && same(rows[j].type, rows[i].type); ++j) {
            const R &a = rows[i], &b = rows[j];
            // A period without a start mark cannot be placed in the year and is passed over. Equal
            // periods are the concern of the duplicate check that runs earlier.
            if (a.s.isEmpty() || b.s.isEmpty() || same(a.period, b.period))
                continue;
            // Two periods overlap when each starts no later than the other ends. With marks 1 to 2
            // and 3 to 4 the second half fails, as 3 is past 2; with 1 to 4 and 3 to 4 both hold.
            if (a.s <= b.e && b.s <= a.e)
                return QStringLiteral("Các báo cáo đầu vào loại '%1' của đơn vị (%2) có kỳ báo cáo chồng nhau (%3, %4). "
                                      "Cần kiểm tra loại bỏ báo cáo đầu vào để không cộng trùng số liệu!")
                    .arg(a.type, a.unit, a.period, b.period);
        }
    return {};
}

bool Tonghopbaocao(NSCDContext &ctx, Database &work, Database &finance, const QString &financeFile,
                   const QString &referenceFile)
{
    const bool ngang = laNgang(ctx.Txtloaibaocao);
    const NguonTonghop src = nguonTonghop(ctx);
    QString message;
    const bool any = finance.scalar(QStringLiteral("SELECT count(*) FROM baocaoNSCD WHERE ") + src.dieukien.sql,
                                    src.dieukien.values)
                         .toLongLong()
                     > 0;
    // The checks run from cheap to detailed, and the first message ends the run before the work
    // database is touched. A duplicate check that itself fails also leaves a message, so it stops
    // the summary too.
    if (!any)
        message = kKhongcodauvao;
    else if (Kiemtratrungbaocao(finance, src.dieukien, message) == KetquaTrung::Loi)
        message = loiKiemtratrung(message);
    if (message.isEmpty())
        message = kiemtraChongky(finance, src.dieukien);
    if (!message.isEmpty()) {
        Hienthongbao(message, QStringLiteral("ok"));
        return false;
    }
    // The block goes into the report's unit name once, when the summary is built.
    QString renamed;
    // Only prepared here and put into the context after a successful commit, so a failed run
    // leaves the unit name as it was. A name that already ends in the block is not extended again.
    if (!src.block.isEmpty()) {
        const QString suffix = QStringLiteral("(") + src.block + QLatin1Char(')');
        if (!ctx.header.Txttendonvi.trimmed().endsWith(suffix, Qt::CaseInsensitive))
            renamed = ctx.profile.tendonvi.trimmed() + suffix;
    }
    Hienthongbao(QStringLiteral("Máy tính đang tổng hợp..."), QStringLiteral("thong bao"));
    // An empty reason at the end means no error box is shown, which is how a failure already told
    // to the user is not told twice.
    QString reason;
    QStringList dropped;
    bool ok = true;
    // A horizontal summary may rewrite many wide rows and order as many in
    // a temporary table: larger page caches for the run.
    Lamviecnhanh(work);
    // Both sizes are read before they are changed, so that they can be put back after the run.
    const QString cache = work.scalar(QStringLiteral("PRAGMA main.cache_size")).toString();
    const QString tempCache = work.scalar(QStringLiteral("PRAGMA temp.cache_size")).toString();
    if (ngang) {
        // SQLite takes a negative cache size as KiB, so this is 64 MiB.
        work.exec(QStringLiteral("PRAGMA main.cache_size = -65536"));
        work.exec(QStringLiteral("PRAGMA temp.cache_size = -65536"));
        bangNgang(ctx.Txtkieudulieu, ctx.Txtloaibaocao, ctx.Bangtam, ctx.Banggoc);
        // The work table is created from the finance file's definition only if it is missing. The
        // reference file is needed for grouping the books by unit, and the vertical path does not
        // attach it here.
        ok = (work.hasTable(ctx.Bangtam) || Copycautrucbang(finance, work, ctx.Banggoc, ctx.Bangtam))
             && registerNumberText(work) && work.attach(referenceFile, QString::fromLatin1(kReference));
        if (!ok)
            reason = work.lastError().isEmpty() ? finance.lastError() : work.lastError();
    }
    // A failure in the setup above skips both this and the transaction, but still reaches the
    // clean-up at the end.
    if (ok && !work.attach(financeFile, QString::fromLatin1(kFinance))) {
        ok = false;
        reason = work.lastError();
    }
    if (ok) {
        ok = work.exec(QStringLiteral("BEGIN"));
        if (ok) {
            // Has to be the first step of the transaction, as both paths read the flags from
            // temp.cand.
            ok = napCand(work, src, ctx.Txtkybaocao, ctx.profile.tendonvi, reason);
            // ok covers the statements run here, built also the line builder. ok without built
            // therefore means that the line builder failed and has told so, and the reason is
            // cleared.
            bool built = false;
            if (ngang) {
                ok = ok && tonghopNgang(work, ctx.Txtloaibaocao, src.phamvi, ctx.Bangtam, reason);
                built = ok;
            } else {
                Doc doc(work, ctx.Txtloaibaocao, ctx.profile.tendonvi.trimmed(), ctx.profile.loaidonvi);
                ok = ok && doc.run(src.namedUnit);
                if (!ok)
                    reason = doc.loi();
                // The line builder (it tells its own failure).
                built = ok && chayTaodongchitieu(ctx, work, ctx.Txtloaibaocao, &dropped);
            }
            // Most failures come from plain statements and leave no text of their own, so the
            // connection's last error is used.
            if (!ok && reason.isEmpty())
                reason = work.lastError();
            if (ok && !built)
                reason.clear();
            ok = built && work.exec(QStringLiteral("COMMIT"));
            // SQLite ends the transaction by itself after some errors. Autocommit is 0 only while
            // one is still open, and only then is there something to roll back.
            if (!ok && sqlite3_get_autocommit(work.handle()) == 0)
                work.undo(QStringLiteral("ROLLBACK"));
            if (!ok && built)
                reason = work.lastError();
        } else {
            reason = work.lastError();
        }
        // Dropped whether the run succeeded or not. IF EXISTS is needed because each path creates
        // only some of them and a rollback removes those made inside the transaction.
        for (const char *t : {"temp.cand", "temp.stage", "temp.ngang", "temp.thututaisan", "temp.gop", "temp.donvigop"})
            work.exec(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(t));
        // Comes after the commit or rollback, since SQLite does not detach a database that an open
        // transaction is using.
        work.detach(QString::fromLatin1(kFinance));
    }
    // Attached only by the horizontal path, and possibly not even there if the setup failed.
    if (work.isAttached(QString::fromLatin1(kReference)))
        work.detach(QString::fromLatin1(kReference));
    if (ngang && !cache.isEmpty())
        work.exec(QStringLiteral("PRAGMA main.cache_size = ") + cache);
    if (ngang && !tempCache.isEmpty())
        work.exec(QStringLiteral("PRAGMA temp.cache_size = ") + tempCache);
    // The progress notice is closed before any result message is shown.
    closeNotice();
    if (ok && !renamed.isEmpty())
        ctx.Mtxttendonvi = ctx.header.Txttendonvi = renamed;
    if (!ok && !reason.isEmpty()) {
        recordLastError(-1, reason);
        Hienthongbao(lineEngineMessage(reason), QStringLiteral("ok"));
    }
    // The summary is already committed at this point; the message only tells which figures the
    // line builder had to leave out.
    if (ok && !dropped.isEmpty())
        Hienthongbao(droppedFiguresMessage(dropped), QStringLiteral("ok"));
    return ok;
}
