#include "balances/YearEndCarry.h"

#include "app/TableCopy.h"
#include "common/NumberText.h"
#include "ledger/Laptonghoptaikhoan.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

const QString kVnd = QStringLiteral("Đồng Việt Nam");

// Detail columns of sodudaunam with the flag that keeps them.
struct DetailColumn {
    const char *name;
    int flag;
};
const DetailColumn kDetails[] = {
    {"tenphongban", ByUnit},    {"tendoituong", ByParty},   {"loaitien", ByCurrency},
    {"tennguonkinhphi", ByFunding}, {"tennganhang", ByBank}, {"SHtaikhoannganhang", ByBank},
    {"mucNSNN", ByBudgetItem},  {"tieumucNSNN", ByBudgetItem},
};

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The summary's accounts, each mapped to its key, in a temporary table of
// the work database.
bool mapAccounts(Database &work, const CarryPlan &plan, QString *error)
{
    if (!work.exec(QStringLiteral("DROP TABLE IF EXISTS temp.carry_map"))
        || !work.exec(QStringLiteral("CREATE TEMP TABLE carry_map (matk PRIMARY KEY, ord, n, d)")))
        return fail(error, work.lastError());
    QStringList accounts;
    {
        QSqlQuery q = work.query(QStringLiteral("SELECT DISTINCT matk COLLATE BINARY FROM tonghoptaikhoan "
                                                "WHERE matk IS NOT NULL"));
        if (!q.isActive())
            return fail(error, work.lastError());
        while (q.next())
            accounts << q.value(0).toString();
    }
    for (const QString &a : std::as_const(accounts)) {
        const int k = carryKeyFor(plan.keys, a);
        if (k < 0)
            continue;
        const CarryKey &key = plan.keys.at(k);
        if (!work.exec(QStringLiteral("INSERT INTO temp.carry_map (matk, ord, n, d) VALUES (?,?,?,?)"),
                       {a, k, key.digits, key.details}))
            return fail(error, work.lastError());
    }
    return true;
}

} // namespace

QString nextYearFinancePath(const QString &fileTCCD, const QString &niendo)
{
    const QString next = QString::number(niendo.trimmed().toInt() + 1);
    QString path = fileTCCD;
    // The extension keeps its letter case: file names are case-sensitive here.
    path.replace(QRegularExpression(QRegularExpression::escape(niendo) + QStringLiteral("(\\.mdb)"),
                                    QRegularExpression::CaseInsensitiveOption),
                 next + QStringLiteral("\\1"));
    return path;
}

bool closingBalances(const CarryPlan &plan, const QString &year, QList<CarriedBalance> &rows, QString *error)
{
    rows.clear();
    if (plan.keys.isEmpty())
        return true;
    // Every account at its full length: a prefix of stars as long as the
    // longest account matches them all.
    qsizetype longest = 3;
    for (const QString &a : plan.accounts)
        longest = qMax(longest, a.size());
    QString reason;
    if (!Laptonghoptaikhoan(year + QStringLiteral("0101"), year + QStringLiteral("1231"), QString(longest, u'*'),
                            QString(), QString(), QString(), QString(), QString(), QString(),
                            carryGrouping(plan.keys), 0, &reason))
        return fail(error, reason);
    Database &work = app().DulieuHT;
    if (!mapAccounts(work, plan, error))
        return false;

    QStringList picked, groups;
    for (const DetailColumn &c : kDetails) {
        picked << QStringLiteral("(CASE WHEN m.d & %1 THEN t.%2 ELSE '' END) COLLATE VN").arg(c.flag).arg(QLatin1String(c.name));
        groups << QString::number(groups.size() + 3);
    }
    auto total = [](const char *side, const char *kind) {
        return QStringLiteral("sum(coalesce(t.sodudaunam%1%2, 0) + coalesce(t.sophatsinhdauky%1%2, 0) "
                              "+ coalesce(t.sophatsinh%1%2, 0))")
            .arg(QLatin1String(kind), QLatin1String(side));
    };
    QSqlQuery q = work.query(
        QStringLiteral("SELECT m.ord, substr(t.matk, 1, m.n) COLLATE VN, %1, %2, %3, %4, %5 "
                       "FROM tonghoptaikhoan t JOIN temp.carry_map m ON m.matk = t.matk COLLATE BINARY "
                       "GROUP BY 1, 2, %6 ORDER BY 1, 2")
            .arg(picked.join(QLatin1String(", ")), total("no", "vnd"), total("co", "vnd"), total("no", "ngoaite"),
                 total("co", "ngoaite"), groups.join(QLatin1String(", "))));
    if (!q.isActive())
        return fail(error, work.lastError());
    while (q.next()) {
        const qint64 debit = q.value(10).toLongLong(), credit = q.value(11).toLongLong();
        const qint64 fdebit = q.value(12).toLongLong(), fcredit = q.value(13).toLongLong();
        CarriedBalance b;
        if (debit >= credit) {
            b.vndno = debit - credit;
            b.ngoaiteno = fdebit - fcredit;
        } else {
            b.vndco = credit - debit;
            b.ngoaiteco = fcredit - fdebit;
        }
        if (b.vndno + b.vndco <= 0)
            continue;
        b.matk = q.value(1).toString();
        QString *texts[] = {&b.tenphongban, &b.tendoituong, &b.loaitien, &b.tennguonkinhphi, &b.tennganhang,
                            &b.SHtaikhoannganhang, &b.mucNSNN, &b.tieumucNSNN};
        for (int i = 0; i < 8; ++i)
            *texts[i] = q.value(2 + i).toString();
        b.loaitienNull = q.value(4).isNull();
        rows << b;
    }
    q.finish();
    work.exec(QStringLiteral("DROP TABLE IF EXISTS temp.carry_map"));
    return true;
}

bool writeCarriedBalances(Database &next, const QList<CarriedBalance> &rows, QString *error)
{
    const QString luu = QStringLiteral("sodudaunamluu");
    const bool replacing = next.scalar(QStringLiteral("SELECT count(*) FROM sodudaunam")).toLongLong() > 0;
    bool madeCopy = false;
    if (replacing) {
        // The copy's table is made (or completed) before the transaction:
        // the table-definition copy runs in a transaction of its own.
        if (!next.hasTable(luu)) {
            if (!Copycautrucbang(next, next, QStringLiteral("sodudaunam"), luu))
                return fail(error, next.lastError());
            madeCopy = true;
        } else {
            for (const FieldDef &f : next.fields(QStringLiteral("sodudaunam")))
                if (!next.hasField(luu, f.name) && !next.addField(luu, f))
                    return fail(error, next.lastError());
        }
    }
    bool ok = false;
    {
        Transaction t(next);
        ok = t.isActive();
        if (ok && replacing) {
            QStringList columns;
            for (const FieldDef &f : next.fields(QStringLiteral("sodudaunam")))
                columns << dbfile::quoteIdent(f.name);
            const QString list = columns.join(QLatin1String(", "));
            ok = next.exec(QStringLiteral("DELETE FROM sodudaunamluu"))
                 && next.exec(QStringLiteral("INSERT INTO sodudaunamluu (%1) SELECT %1 FROM sodudaunam").arg(list));
        }
        ok = ok && next.exec(QStringLiteral("DELETE FROM sodudaunam"));
        QSqlQuery insert(next.sql());
        ok = ok && insert.prepare(QStringLiteral(
                 "INSERT INTO sodudaunam (sodudaunamvndno, sodudaunamvndco, sodudaunamngoaiteno, sodudaunamngoaiteco, "
                 "matk, tenphongban, tendoituong, loaitien, tennguonkinhphi, tennganhang, SHtaikhoannganhang, "
                 "mucNSNN, tieumucNSNN, strsodudaunamvndno, strsodudaunamvndco, strsodudaunamngoaiteno, "
                 "strsodudaunamngoaiteco) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        // Empty texts stay empty texts, as the table's defaults would leave them.
        auto text = [](const QString &v) { return v.isNull() ? QStringLiteral("") : v; };
        auto twin = [](qint64 v) { return v > 0 ? Dinhdangso(v / 1000.0, 2) : QStringLiteral(""); };
        for (int i = 0; ok && i < rows.size(); ++i) {
            const CarriedBalance &b = rows.at(i);
            const QVariant currency = b.loaitienNull ? QVariant()
                                      : b.loaitien.isEmpty() ? QVariant(kVnd) : QVariant(b.loaitien);
            const QVariantList values = {b.vndno, b.vndco, b.ngoaiteno, b.ngoaiteco, b.matk, text(b.tenphongban),
                                         text(b.tendoituong), currency, text(b.tennguonkinhphi), text(b.tennganhang),
                                         text(b.SHtaikhoannganhang), text(b.mucNSNN), text(b.tieumucNSNN), twin(b.vndno),
                                         twin(b.vndco), twin(b.ngoaiteno), twin(b.ngoaiteco)};
            for (int k = 0; k < values.size(); ++k)
                insert.bindValue(k, values.at(k));
            ok = insert.exec();
        }
        if (!ok && insert.lastError().isValid() && error)
            *error = insert.lastError().text();
        insert.finish();
        ok = ok && next.exec(QStringLiteral("UPDATE sodudaunam SET mucNSCD='26', tieumucNSCD='00' WHERE matk='461'"));
        if (ok)
            ok = t.commit();
        if (!ok && error && error->isEmpty())
            *error = next.lastError();
    }
    if (!ok && madeCopy)
        next.exec(QStringLiteral("DROP TABLE sodudaunamluu"));
    return ok;
}
