/*
 * Builds the account summary in the work database from the opening balances and voucher lines of
 * the attached finance database. The call's filters and grouping are turned into SQL by a builder:
 * opening balances go straight into the raw table, while voucher lines are first condensed into a
 * temporary table, which is then read once for the debit side and once for the credit side. The
 * shared steps groupSummary and computeBalances run last, on the raw rows. Attaching comes before
 * the transaction and detaching after it.
 */
#include "ledger/Laptonghoptaikhoan.h"

#include "ledger/SummaryArguments.h"
#include "ledger/SummarySteps.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

namespace {

const QString kFinance = QStringLiteral("ledger_tc");
const QString kVnd = QStringLiteral("Đồng Việt Nam");

// Columns that a voucher line holds once per side, by their summary name.
struct SideColumn {
    // The label with "_no" or "_co" appended names the matching column of ledger_lines: linePass
    // creates these names and sideRows reads them, so both must build them alike.
    const char *label, *debit, *credit;
};
const SideColumn kSideColumns[] = {
    {"tenphongban", "Tenphongbanno", "Tenphongbanco"},
    {"tendoituong", "Tendoituongno", "Tendoituongco"},
    {"tennguonkinhphi", "tennguonkinhphino", "Tennguonkinhphico"},
    {"tennganhang", "Tennganhangno", "Tennganhangco"},
    {"SHtaikhoannganhang", "SHtaikhoannganhangno", "SHtaikhoannganhangco"},
};

// Columns the line holds once, by their summary name.
QString lineColumn(const QString &label)
{
    if (label == QLatin1String("loaitien"))
        return QStringLiteral("Loaitien");
    if (label == QLatin1String("IDNSNN"))
        return QStringLiteral("idNSNN");
    if (label == QLatin1String("IDNSCD"))
        return QStringLiteral("idNSCD");
    // The name goes into the SQL unquoted, so a new grouping label must either be a column of
    // chitietct or be mapped above.
    return label;
}

// A key value of the line pass: NULL is kept as x'00' so that it merges.
QString keyValue(const QString &column)
{
    // Undoes the coalesce of linePass, so that filters and results see NULL again and not the
    // marker.
    return QStringLiteral("nullif(%1, x'00')").arg(column);
}

// The arguments of one run after parsing. Empty texts mean no filter. The extra fragment is placed
// behind the other conditions, and its values must be bound in the same position.
struct Call {
    QString from, to;
    SummaryAccounts accounts;
    QString bank, currency, party, dept, funding, extra;
    QVariantList extraParams;
    QStringList grouping;
    bool closingOut = false;
    bool before = false;   // movements before the period are counted
    bool split = false;    // exchanges between VND and foreign cash are relabelled
};

// Writes and runs the SQL for one Call. It keeps references to the database and the Call, so both
// must outlive it.
class Builder {
public:
    Builder(Database &db, const Call &c) : m_db(db), m_c(c) {}

    // The order matters: both result tables are emptied first, linePass must fill ledger_lines
    // before sideRows reads it, and grouping needs the raw rows of the openings and of both sides.
    // The chain stops at the first failure and leaves undoing to the caller's transaction.
    bool run()
    {
        return m_db.exec(QStringLiteral("DELETE FROM tonghoptaikhoan"))
            && m_db.exec(QStringLiteral("DELETE FROM tonghoptaikhoantemp"))
            && openingRows() && linePass() && sideRows(true) && sideRows(false)
            && m_db.exec(QStringLiteral("DROP TABLE temp.ledger_lines"))
            && groupSummary(m_db, m_c.grouping) && computeBalances(m_db);
    }

private:
    bool grouped(const char *label) const { return m_c.grouping.contains(QLatin1String(label)); }
    // Leaving out the accounts when nothing asks for them lets more lines merge in linePass. The
    // exchange test reads both accounts, so split needs them even without grouping by matk.
    bool needsAccounts() const
    {
        return m_c.accounts.kind != SummaryAccounts::All || grouped("matk") || m_c.split;
    }
    // A side column is carried along when it is grouped by or filtered on. The bank name has no
    // filter of its own, so grouping alone brings it in.
    bool needsSide(const SideColumn &s) const
    {
        const QString label = QLatin1String(s.label);
        return grouped(s.label) || (label == QLatin1String("tenphongban") && !m_c.dept.isEmpty())
            || (label == QLatin1String("tendoituong") && !m_c.party.isEmpty())
            || (label == QLatin1String("tennguonkinhphi") && !m_c.funding.isEmpty())
            || (label == QLatin1String("SHtaikhoannganhang") && !m_c.bank.isEmpty());
    }
    static bool isSideLabel(const QString &label)
    {
        for (const SideColumn &s : kSideColumns)
            if (label == QLatin1String(s.label))
                return true;
        return false;
    }

    // The opening balances, one row each.
    bool openingRows()
    {
        QString where;
        QVariantList params;
        switch (m_c.accounts.kind) {
        case SummaryAccounts::All: where = QStringLiteral("matk LIKE '%'"); break;
        case SummaryAccounts::NotEmpty: where = QStringLiteral("trim(matk) <> ''"); break;
        case SummaryAccounts::Prefixes: {
            QStringList tests;
            for (const QString &p : m_c.accounts.patterns) {
                tests << QStringLiteral("matk LIKE ?");
                params << p;
            }
            where = QLatin1Char('(') + tests.join(QLatin1String(" OR ")) + QLatin1Char(')');
        }
        }
        // Adds a condition and its value together, because the values are bound by position and
        // must follow the order of the question marks in where.
        auto filter = [&](bool given, const QString &test, const QVariant &value) {
            if (given) {
                where += QStringLiteral(" AND ") + test;
                params << value;
            }
        };
        filter(!m_c.bank.isEmpty(), QStringLiteral("SHtaikhoannganhang = ?"), m_c.bank);
        filter(!m_c.currency.isEmpty(), QStringLiteral("loaitien = ?"), m_c.currency);
        filter(!m_c.dept.isEmpty(), QStringLiteral("tenphongban LIKE ? ESCAPE '\\'"), likeContains(m_c.dept));
        filter(!m_c.party.isEmpty(), QStringLiteral("tendoituong LIKE ? ESCAPE '\\'"), likeContains(m_c.party));
        filter(!m_c.funding.isEmpty(), QStringLiteral("tennguonkinhphi = ?"), m_c.funding);
        where += m_c.extra;
        // Comes last because the extra fragment is the last part of where.
        params += m_c.extraParams;
        // The account is cut to the wanted length: with a prefixLength of 3, 1121 is stored as
        // 112. These rows carry their descriptive columns whatever the grouping, whereas sideRows
        // fills just the grouped ones.
        const QString sql = QStringLiteral(
            "INSERT INTO tonghoptaikhoantemp (matktmp, tenphongban, tendoituong, loaitien, tennguonkinhphi, "
            "tennganhang, SHtaikhoannganhang, mucNSNN, tieumucNSNN, chitieuNSNN, mucNSCD, tieumucNSCD, "
            "chitieuNSCD, sodudaunamvndnotmp, sodudaunamvndcotmp, sodudaunamngoaitenotmp, "
            "sodudaunamngoaitecotmp) "
            "SELECT substr(matk, 1, %1), tenphongban, tendoituong, loaitien, tennguonkinhphi, tennganhang, "
            "SHtaikhoannganhang, mucNSNN, tieumucNSNN, chitieuNSNN, mucNSCD, tieumucNSCD, chitieuNSCD, "
            "sodudaunamvndno, sodudaunamvndco, sodudaunamngoaiteno, sodudaunamngoaiteco "
            "FROM %2.sodudaunam WHERE %3")
                                .arg(m_c.accounts.prefixLength).arg(kFinance, where);
        return m_db.exec(sql, params);
    }

    // The one pass over the lines: sums by the few columns this call needs
    // (whole accounts: the account tests then run on these few rows).
    bool linePass()
    {
        QStringList names, exprs;
        // Adds one column to the merge key. A UNIQUE constraint in SQLite treats NULLs as
        // different from each other, so lines with a NULL key would never meet in ON CONFLICT; the
        // blob x'00' stands in for NULL and equals no text.
        auto key = [&](const QString &name, const QString &expr) {
            names << name;
            exprs << QStringLiteral("coalesce(%1, x'00')").arg(expr);
        };
        if (needsAccounts()) {
            key(QStringLiteral("pno"), QStringLiteral("chitietct.Matkno"));
            key(QStringLiteral("pco"), QStringLiteral("chitietct.Matkco"));
        }
        for (const SideColumn &s : kSideColumns)
            if (needsSide(s)) {
                key(QLatin1String(s.label) + QStringLiteral("_no"), QStringLiteral("chitietct.") + s.debit);
                key(QLatin1String(s.label) + QStringLiteral("_co"), QStringLiteral("chitietct.") + s.credit);
            }
        for (const QString &label : m_c.grouping)
            if (label != QLatin1String("matk") && !isSideLabel(label))
                key(label, QStringLiteral("chitietct.") + lineColumn(label));

        const QString date = QStringLiteral("chungtu.ngayctchuan COLLATE BINARY");
        QVariantList params;
        QString pre = QStringLiteral("0");
        QString where = QStringLiteral("%1 >= ? AND %1 <= ?").arg(date);
        // The mark pre tells movements before the period from those in it. With from 20240401, a
        // line of 20240315 gets 1 and one of 20240402 gets 0. The mark stands in the SELECT list,
        // ahead of WHERE, so its date is bound first: from, from, from, to in total.
        if (m_c.before) {
            pre = QStringLiteral("(%1 < ?)").arg(date);
            params << m_c.from;
            where = QStringLiteral("(%1 < ? OR (%2))").arg(date, where);
            params << m_c.from;
        }
        params << m_c.from << m_c.to;
        // The currency is held once per line and so can be filtered here. Account, bank, unit,
        // party and funding tests differ by side and wait for sideRows.
        if (!m_c.currency.isEmpty()) {
            where += QStringLiteral(" AND chitietct.Loaitien = ?");
            params << m_c.currency;
        }
        where += m_c.extra;
        params += m_c.extraParams;
        if (m_c.closingOut)
            where += QStringLiteral(" AND IDnganhangno<>9999");

        // Having pre in the key keeps the sums before the period apart from those within it.
        const QString all = (names + QStringList{QStringLiteral("pre")}).join(QLatin1String(", "));
        // In SQL a number plus NULL is NULL, so a missing amount is skipped: 500 followed by NULL
        // stays 500, NULL followed by 200 becomes 200, and the sum is NULL just when both are. The
        // unqualified name is the stored row, excluded the incoming one.
        auto add = [](const char *c) {
            return QStringLiteral("%1 = CASE WHEN excluded.%1 IS NULL THEN %1 WHEN %1 IS NULL THEN excluded.%1 "
                                  "ELSE %1 + excluded.%1 END").arg(QLatin1String(c));
        };
        // The table is dropped first in case one of that name is left on this connection. CROSS
        // JOIN makes SQLite read chitietct in the outer loop and look up the voucher for each
        // line.
        return m_db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.ledger_lines"))
            && m_db.exec(QStringLiteral("CREATE TEMP TABLE ledger_lines (%1, v, f, UNIQUE (%1))").arg(all))
            && m_db.exec(QStringLiteral("INSERT INTO temp.ledger_lines (%1, v, f) "
                                        "SELECT %2, %3, chitietct.Sotienvnd, chitietct.Sotienngoaite "
                                        "FROM %4.chitietct CROSS JOIN %4.chungtu ON chungtu.id = chitietct.idct "
                                        "WHERE %5 ON CONFLICT (%1) DO UPDATE SET %6, %7")
                             .arg(all, exprs.join(QLatin1String(", ")), pre, kFinance, where, add("v"), add("f")),
                         params);
    }

    // The raw rows of one side: its account and side filters, the exchange
    // relabelling, before-period or period columns.
    bool sideRows(bool debit)
    {
        // The suffix picks the side throughout: pno or pco for the account, label_no or label_co
        // for the side columns, and the matching amount columns of the raw table.
        const QString s = debit ? QStringLiteral("no") : QStringLiteral("co");
        // A condition that holds for each row, so the further tests can simply be added with AND.
        QString where = QStringLiteral("1");
        QVariantList params;
        switch (m_c.accounts.kind) {
        case SummaryAccounts::All: break;
        case SummaryAccounts::NotEmpty:
            where += QStringLiteral(" AND trim(%1) <> ''").arg(keyValue(QLatin1Char('p') + s));
            break;
        case SummaryAccounts::Prefixes: {
            QStringList tests;
            for (const QString &p : m_c.accounts.patterns) {
                tests << keyValue(QLatin1Char('p') + s) + QStringLiteral(" LIKE ?");
                params << p;
            }
            where += QStringLiteral(" AND (") + tests.join(QLatin1String(" OR ")) + QLatin1Char(')');
        }
        }
        auto filter = [&](const QString &value, const char *label, const QString &test, const QVariant &bound) {
            if (!value.isEmpty()) {
                where += QStringLiteral(" AND ") + keyValue(QLatin1String(label) + QLatin1Char('_') + s) + test;
                params << bound;
            }
        };
        // The value read back through nullif is an expression without a collation of its own, so
        // the equality tests name VN explicitly.
        filter(m_c.bank, "SHtaikhoannganhang", QStringLiteral(" = ? COLLATE VN"), m_c.bank);
        filter(m_c.dept, "tenphongban", QStringLiteral(" LIKE ? ESCAPE '\\'"), likeContains(m_c.dept));
        filter(m_c.party, "tendoituong", QStringLiteral(" LIKE ? ESCAPE '\\'"), likeContains(m_c.party));
        filter(m_c.funding, "tennguonkinhphi", QStringLiteral(" = ? COLLATE VN"), m_c.funding);

        QString exchange;
        // Debit 1111, credit 1122 in USD is an exchange on the debit side: that row goes under the
        // VND currency with no foreign amount for the period. On the credit side the test is
        // false, so 1122 keeps USD and its foreign amount. Rows for which the test gives NULL are
        // left out.
        if (m_c.split) {
            exchange = cashExchangeTest(debit, keyValue(QStringLiteral("pno")), keyValue(QStringLiteral("pco")),
                                        keyValue(QStringLiteral("loaitien")));
            where += QStringLiteral(" AND ") + exchange + QStringLiteral(" IS NOT NULL");
        }

        QStringList targets, values;
        // targets and values grow in step, one expression per column. Movements before the period
        // get an empty loai and khoan, while those in the period keep theirs.
        for (const QString &label : m_c.grouping) {
            if (label == QLatin1String("matk")) {
                targets << QStringLiteral("matktmp");
                values << QStringLiteral("substr(%1, 1, %2)").arg(keyValue(QLatin1Char('p') + s))
                              .arg(m_c.accounts.prefixLength);
                continue;
            }
            targets << label;
            if (isSideLabel(label))
                values << keyValue(label + QLatin1Char('_') + s);
            else if (label == QLatin1String("loaitien") && m_c.split)
                values << QStringLiteral("CASE WHEN %1 THEN '%2' ELSE %3 END").arg(exchange, kVnd, keyValue(label));
            else if (label == QLatin1String("loai") || label == QLatin1String("khoan"))
                values << QStringLiteral("CASE WHEN pre THEN '' ELSE %1 END").arg(keyValue(label));
            else
                values << keyValue(label);
        }
        const QString foreignBefore = debit ? QStringLiteral("Sophatsinhdaukyngoaitenotmp")
                                            : QStringLiteral("sophatsinhdaukyngoaitecotmp");
        targets << QStringLiteral("sophatsinhdaukyvnd%1tmp").arg(s) << foreignBefore
                << QStringLiteral("sophatsinhvnd%1tmp").arg(s) << QStringLiteral("sophatsinhngoaite%1tmp").arg(s);
        // Each row fills one pair of amounts and puts 0 in the other: a row with pre set and v =
        // 500 gives 500 before the period and 0 in it. The order must match the four target
        // columns above.
        values << QStringLiteral("CASE WHEN pre THEN v ELSE 0 END") << QStringLiteral("CASE WHEN pre THEN f ELSE 0 END")
               << QStringLiteral("CASE WHEN pre THEN 0 ELSE v END")
               << (m_c.split ? QStringLiteral("CASE WHEN pre THEN 0 WHEN %1 THEN 0 ELSE f END").arg(exchange)
                             : QStringLiteral("CASE WHEN pre THEN 0 ELSE f END"));
        // The three pieces are put in by a single arg call, so a percent sign inside a LIKE
        // pattern is not taken for a place marker. The question marks stand in where alone, hence
        // params follows its order.
        return m_db.exec(QStringLiteral("INSERT INTO tonghoptaikhoantemp (%1) SELECT %2 FROM temp.ledger_lines WHERE %3")
                             .arg(targets.join(QLatin1String(", ")), values.join(QLatin1String(", ")), where),
                         params);
    }

    Database &m_db;
    const Call &m_c;
};

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

QString cashExchangeTest(bool debit, const QString &debitAccount, const QString &creditAccount,
                         const QString &currency)
{
    // In LIKE the underscore stands for one character, so 1111 and 1121 both fit 11_1%. The
    // arguments are pasted in as SQL, which is why they must be column expressions and not typed
    // values.
    return QStringLiteral("(%1 LIKE '%2' AND %3 LIKE '%4' AND %5 NOT LIKE '%t nam%')")
        .arg(debitAccount, debit ? QStringLiteral("11_1%") : QStringLiteral("11_2%"), creditAccount,
             debit ? QStringLiteral("11_2%") : QStringLiteral("11_1%"), currency);
}

bool Laptonghoptaikhoan(const QString &tungay, const QString &denngay, const QString &dstaikhoan,
                        const QString &shtaikhoannganhang, const QString &loaitien,
                        const QString &doituong, const QString &phongban, const QString &nguonkinhphi,
                        const QString &dieukienthem, const QString &nhomtheo, qint16 boketchuyen,
                        QString *error, const QVariantList &thamsodieukien, int dodaitk)
{
    AppState &s = app();
    Call c;
    c.from = tungay;
    c.to = denngay;
    c.accounts = parseSummaryAccounts(dstaikhoan);
    if (dodaitk > 0)
        c.accounts.prefixLength = dodaitk;
    // Left in the shared state before the later checks, so it changes even when the call then
    // fails.
    s.Chisotam = c.accounts.commaPosition;
    c.bank = shtaikhoannganhang;
    c.currency = loaitien;
    c.party = doituong;
    c.dept = phongban;
    c.funding = nguonkinhphi;
    c.extra = dieukienthem;
    c.extraParams = thamsodieukien;
    c.closingOut = boketchuyen == -1;
    // A period that starts on the first day of the year has no earlier movements to count: for
    // Niendo 2024, 20240101 gives false and 20240401 gives true.
    c.before = tungay > s.Niendo + QStringLiteral("0101");
    if (!parseSummaryGrouping(nhomtheo, c.grouping, error))
        return false;
    // Relabelling exchanges matters when figures are shown per currency, so it depends on the
    // grouping alone.
    c.split = c.grouping.contains(QLatin1String("loaitien"));

    Database &work = s.DulieuHT;
    if (!work.isOpen() || !s.DulieuTCCD.isOpen())
        return fail(error, QStringLiteral("Dữ liệu chưa được mở"));
    if (!work.attach(s.DulieuTCCD.path(), kFinance))
        return fail(error, work.lastError());
    bool ok = false;
    {
        // The inner block ends the transaction before detach, since SQLite refuses to detach a
        // database that an open transaction still uses. The error text is fetched inside the
        // block, before anything run on leaving it can replace it.
        Transaction t(work);
        ok = t.isActive() && Builder(work, c).run() && t.commit();
        if (!ok && error)
            *error = work.lastError();
    }
    work.detach(kFinance);
    return ok;
}
