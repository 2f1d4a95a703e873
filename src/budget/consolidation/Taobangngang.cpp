/*
 * Turns the finance file's reports, stored as one line per item, into wide stage rows with one
 * f-column per item. Taobangngang streams the lines in report order, gathers them in one DongCap
 * and writes its rows when the next report begins or the read ends. S84- and S83- are books, whose
 * lines may also fill level rows; other codes give one row per report. The code helpers choose the
 * input reports, and chonDongTaisan builds a plain line query on the same source. The finance file
 * must be attached as tc and temp.cand must exist before Taobangngang runs.
 */
#include "budget/consolidation/Taobangngang.h"

#include "budget/consolidation/RowMap.h"
#include "budget/consolidation/SubItemCount.h"
#include "ledger/SqliteStatement.h"
#include "platform/db/Database.h"

#include <QSet>

namespace {

// Values that are not strings are bound as 64-bit integers, with the first value at position from.
void bindAll(SqliteStatement &st, const QVariantList &values, int from = 1)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        if (v.typeId() == QMetaType::QString)
            st.bind(int(from + i), v.toString());
        else
            st.bind(int(from + i), v.toLongLong());
    }
}

// The rows of one report go to the stage by one prepared statement.
class Ghidong {
public:
    // Table and column names cannot be bound as parameters, so they are joined into the SQL. The
    // order of columns fixes the positions: the five fixed fields take 1 to 5 and column i takes 6
    // + i.
    Ghidong(Database &work, const QString &stage, const QStringList &columns)
        : m_columns(columns),
          m_st(work.handle(), QStringLiteral("INSERT INTO %1 (tendonvi, tendonvibc, tinhnganh, quanhuyen, PloaiBC, %2) "
                                             "VALUES (?, ?, ?, ?, ?%3)")
                                  .arg(stage, columns.join(QStringLiteral(", ")),
                                       QStringLiteral(", ?").repeated(columns.size())))
    {
    }
    bool isValid() const { return m_st.isValid(); }
    QString error() const { return m_st.error(); }
    bool ghi(const DongSocai &r)
    {
        // SQLite refuses new bindings on a stepped statement until it is reset.
        m_st.reset();
        m_st.bind(1, r.tendonvi);
        m_st.bind(2, r.tendonvibc);
        m_st.bind(3, r.tinhnganh);
        m_st.bind(4, r.quanhuyen);
        m_st.bind(5, qint64(r.PloaiBC));
        // A column the row never received is bound as 0, not as null.
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            m_st.bind(int(6 + i), r.f.value(m_columns.at(i)));
        return m_st.step();
    }

private:
    QStringList m_columns;
    SqliteStatement m_st;
};

// The scope is filtered inside the subquery, where its bare column names can only mean baocaoNSCD,
// and the brackets keep an OR in it from escaping the code test. SQLite keeps the table order of a
// CROSS JOIN, so reports are picked first and their lines looked up after. A report without lines
// gives nothing.
QString tuBaocao(const QString &code, const BoundQuery &phamvi)
{
    return QStringLiteral("FROM (SELECT * FROM tc.baocaoNSCD WHERE %1 AND (%2)) b "
                          "CROSS JOIN tc.chitieuNSCD c ON c.IDdonvi = b.id")
        .arg(dieukienMaLoai(maDauvaoNgang(code)), phamvi.sql.isEmpty() ? QStringLiteral("1") : phamvi.sql);
}

} // namespace

QString dieukienMaLoai(const QStringList &codes)
{
    // With no codes the condition is false for every report.
    if (codes.isEmpty())
        return QStringLiteral("0");
    // Both sides are upper-cased, so B08c also matches a stored B08C. A code must have four
    // characters, since it is compared with the first four of loaibaocao.
    QStringList q;
    for (const QString &c : codes)
        q << QLatin1Char('\'') + c.toUpper() + QLatin1Char('\'');
    return QStringLiteral("upper(substr(loaibaocao, 1, 4)) IN (") + q.join(QLatin1Char(',')) + QLatin1Char(')');
}

QStringList maDauvaoNgang(const QString &inputCode)
{
    const QString c = inputCode.left(4).toUpper();
    if (c == QLatin1String("S84-"))
        return {"B07-", "B08-", "B08c", "B07b", "B08b"};
    if (c == QLatin1String("S83-"))
        return {"B14-", "B15-", "B15c", "B15b"};
    return {inputCode.left(4)};
}

bool Taobangngang(Database &work, const QString &inputCode, const BoundQuery &phamvi, const QString &stage,
                  const QStringList &columns, QString &error)
{
    const QString code = inputCode.left(4).toUpper();
    const QString from = tuBaocao(code, phamvi);
    const bool book = code == QLatin1String("S84-") || code == QLatin1String("S83-");
    // The amount family names the columns: sodutoan gives sodutoancoso, sodutoancqqh and
    // sodutoancqtn, and without its first two letters soduyetdutoan.
    const QString p = code == QLatin1String("S83-") ? QStringLiteral("sodutoan") : QStringLiteral("soquyettoan");
    // Sorting by report id keeps a report's lines together, which the flush below relies on. The
    // left join keeps reports that are not in temp.cand, with dau and cuoi 0.
    SqliteStatement in(work.handle(),
                       QStringLiteral("SELECT b.id, coalesce(b.tendonvi, ''), coalesce(b.Madonvi, ''), "
                                      "coalesce(b.loaidonvi, ''), coalesce(b.loaibaocao, ''), b.IDphongban, "
                                      "coalesce(b.Tendonvicap2, ''), coalesce(b.Tendonvicap3, ''), "
                                      "coalesce(b.khoidonvi, ''), coalesce(k.dau, 0), coalesce(k.cuoi, 0), "
                                      "coalesce(c.masomuc, ''), coalesce(c.masotieumuc, ''), coalesce(c.%1, 0), "
                                      "coalesce(c.%1coso, 0), coalesce(c.%1cqqh, 0), coalesce(c.%1cqtn, 0), "
                                      "coalesce(c.soduyet%2, 0) %3 LEFT JOIN temp.cand k ON k.id = b.id "
                                      "ORDER BY b.id, c.rowid")
                           .arg(p, p.mid(2), from));
    Ghidong out(work, stage, columns);
    auto fail = [&error](const QString &e) {
        error = e;
        return false;
    };
    if (!in.isValid() || !out.isValid())
        return fail(in.isValid() ? out.error() : in.error());
    // The scope's placeholders are the only ones in this query, so its values start at 1.
    bindAll(in, phamvi.values);
    const QSet<QString> have(columns.cbegin(), columns.cend());
    qint64 current = 0;
    bool open = false;
    BaocaoVao r;
    DongCap rows;
    QList<DongVao> held;
    // Ends the current report and returns false only when a write fails. Before the first report
    // there is nothing to write.
    auto flush = [&]() {
        if (!open)
            return true;
        // The held lines must be mapped before the rows are written, as they can still add amounts
        // and level rows.
        anhxaMotLan(held, r, rows, have);
        held.clear();
        if (!out.ghi(rows.own))
            return false;
        if (!book)
            return true;
        // A level row is written only when its flag is set and it lies below the unit's own level:
        // cqqh can give coso, cqtn also huyen, and cqvrn also tinh. A cqvrn report thus gives up
        // to four rows with its own.
        const QString &l = r.level;
        const bool cq = l.startsWith(QLatin1String("cq")), tn = l == QLatin1String("cqtn") || l == QLatin1String("cqvrn");
        return (!cq || !rows.flags.coso || out.ghi(rows.coso)) && (!tn || !rows.flags.huyen || out.ghi(rows.huyen))
               && (l != QLatin1String("cqvrn") || !rows.flags.tinh || out.ghi(rows.tinh));
    };
    for (;;) {
        // A failed step is an error, while the end of the data is a good step without a row. Rows
        // of earlier reports are already in the stage when an error ends the read.
        if (!in.step())
            return fail(in.error());
        if (!in.hasRow())
            break;
        const qint64 id = in.integer(0);
        // The open flag makes the first line start a report even if its id is 0, the starting
        // value of current.
        if (!open || id != current) {
            if (!flush())
                return fail(out.error());
            current = id;
            open = true;
            r = BaocaoVao();
            rows = DongCap();
            const QString unit = in.text(1), ma = in.text(2);
            r.tendonvi = unit;
            r.loaibaocao = in.text(4);
            // A null IDphongban does not count as 0, so such a report gets the (T)- name.
            r.real = !in.isNull(5) && in.integer(5) == 0;
            r.dau = in.integer(9) != 0;
            r.cuoi = in.integer(10) != 0;
            DongSocai &own = rows.own;
            // Books put the unit code in tendonvi and leave the name to tendonvibc; other
            // summaries use the name in both.
            own.tendonvi = book ? ma : unit;
            own.tendonvibc = r.real ? unit : QStringLiteral("(T)- ") + unit;
            own.tinhnganh = in.text(6);
            own.quanhuyen = in.text(7);
            if (book) {
                r.level = maCap(in.text(3));
                if (r.level.startsWith(QLatin1String("coso"))) {
                    own.quanhuyen = in.text(8);
                    // Amounts are stored in thousandths, so 1000 counts one unit. It is set once
                    // as the report opens, so the number of lines does not matter.
                    if (r.real && r.cuoi)
                        own.f.insert(cotDemCoso(r.level), 1000);
                }
                // This is the starting code; the level split may replace it, for example with 46
                // for a cqtn unit with a nonzero own part.
                own.PloaiBC = ploaiBCRieng(r.level);
                // The highest level row carries the unit's identity.
                DongSocai *top = r.level == QLatin1String("cqvrn")  ? &rows.tinh
                                 : r.level == QLatin1String("cqtn") ? &rows.huyen
                                 : r.level == QLatin1String("cqqh") ? &rows.coso
                                                                    : nullptr;
                if (top) {
                    top->tendonvi = ma;
                    top->tendonvibc = unit;
                }
            }
        }
        DongVao line;
        line.masomuc = in.text(11);
        line.masotieumuc = in.text(12);
        // The values follow the field order of PhanCap: total, coso, cqqh, cqtn, duyet.
        line.so = {in.integer(13), in.integer(14), in.integer(15), in.integer(16), in.integer(17)};
        // How these items count depends on the report's other lines, so they wait for the flush.
        if (book && laMucCong(line.masomuc))
            held << line;
        else if (book)
            anhxaSocai(line, r, rows, have);
        else
            anhxaSNCT(line, rows.own, have);
    }
    // The last report has no following id to trigger its flush. An empty read succeeds without
    // writing a row.
    return flush() || fail(out.error());
}

// Only the SQL text is built here, so whoever runs it must bind the scope's values. Odd columns
// from f67 to f73 hold sodutoan amounts and even ones to f74 soquyettoan amounts; nulls stay null.
QString chonDongTaisan(const BoundQuery &phamvi)
{
    return QStringLiteral("SELECT 0 AS src, c.rowid AS ref, coalesce(b.Madonvi, '') AS tendonvi, coalesce(b.tendonvi, '') "
                          "AS tendonvibc, coalesce(c.masomuc, '') AS strtongthuhdtx, coalesce(c.masotieumuc, '') AS "
                          "strtongchihdtx, c.sodutoan AS f67, c.soquyettoan AS f68, c.sodutoancoso AS f69, "
                          "c.soquyettoancoso AS f70, c.sodutoancqqh AS f71, c.soquyettoancqqh AS f72, c.sodutoancqtn "
                          "AS f73, c.soquyettoancqtn AS f74, b.id AS t1, c.rowid AS t2 ")
           + tuBaocao(QStringLiteral("B20-"), phamvi);
}
