#include "balances/YearEndCarry.h"

#include "app/TableCopy.h"
#include "common/NumberText.h"
#include "ledger/LaptonghopvattuHH.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QRegularExpression>
#include <functional>
#include <QSqlQuery>

namespace {

const QString kVnd = QStringLiteral("Đồng Việt Nam");

const QString kFinance = QStringLiteral("carry_tc");

// Detail columns of sodudaunam with the flag that keeps them and their
// columns on a voucher line (debit side, credit side).
struct DetailColumn {
    const char *name;
    int flag;
    const char *debit, *credit;
};
const DetailColumn kDetails[] = {
    {"tenphongban", ByUnit, "Tenphongbanno", "Tenphongbanco"},
    {"tendoituong", ByParty, "Tendoituongno", "Tendoituongco"},
    {"loaitien", ByCurrency, "Loaitien", "Loaitien"},
    {"tennguonkinhphi", ByFunding, "tennguonkinhphino", "Tennguonkinhphico"},
    {"tennganhang", ByBank, "Tennganhangno", "Tennganhangco"},
    {"SHtaikhoannganhang", ByBank, "SHtaikhoannganhangno", "SHtaikhoannganhangco"},
    {"mucNSNN", ByBudgetItem, "mucNSNN", "mucNSNN"},
    {"tieumucNSNN", ByBudgetItem, "tieumucNSNN", "tieumucNSNN"},
};

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Every spelling of the year's accounts mapped to its key, in a temporary
// table of the work database.
bool mapAccounts(Database &work, const CarryPlan &plan, QString *error)
{
    if (!work.exec(QStringLiteral("DROP TABLE IF EXISTS temp.carry_map"))
        || !work.exec(QStringLiteral("CREATE TEMP TABLE carry_map (matk PRIMARY KEY, ord, n, d)")))
        return fail(error, work.lastError());
    for (const QString &a : plan.spellings) {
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

// The kept detail columns of a source, each '' where the account's key does
// not keep it.
QString keptColumns(const std::function<QString(const DetailColumn &)> &column)
{
    QStringList picked;
    for (const DetailColumn &c : kDetails)
        picked << QStringLiteral("CASE WHEN m.d & %1 THEN %2 ELSE '' END").arg(c.flag).arg(column(c));
    return picked.join(QLatin1String(", "));
}

// Signed sums (debit positive) of the opening balances and of each side of
// the year's lines, by key and kept details, into temp.carry_rows. A line
// that exchanges VND cash for foreign cash counts as VND on both sides when
// a key keeps the currency, as the account summary counts it.
bool sumSources(Database &work, const CarryPlan &plan, const QString &year, QString *error)
{
    bool byCurrency = false;
    for (const CarryKey &k : plan.keys)
        byCurrency = byCurrency || (k.details & ByCurrency);
    QStringList names;
    for (const DetailColumn &c : kDetails)
        names << QLatin1String(c.name);
    const QString columns = names.join(QLatin1String(", "));
    if (!work.exec(QStringLiteral("DROP TABLE IF EXISTS temp.carry_rows"))
        || !work.exec(QStringLiteral("CREATE TEMP TABLE carry_rows (ord, matk, %1, v, f)").arg(columns)))
        return fail(error, work.lastError());
    const QString groups = QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 9, 10");
    const QString opening = QStringLiteral(
        "INSERT INTO temp.carry_rows (ord, matk, %1, v, f) "
        "SELECT m.ord, substr(o.matk, 1, m.n), %2, "
        "sum(coalesce(o.sodudaunamvndno, 0) - coalesce(o.sodudaunamvndco, 0)), "
        "sum(coalesce(o.sodudaunamngoaiteno, 0) - coalesce(o.sodudaunamngoaiteco, 0)) "
        "FROM %3.sodudaunam o JOIN temp.carry_map m ON m.matk = o.matk COLLATE BINARY GROUP BY %4")
                                .arg(columns, keptColumns([](const DetailColumn &c) {
                                         return QStringLiteral("o.") + QLatin1String(c.name);
                                     }),
                                     kFinance, groups);
    if (!work.exec(opening))
        return fail(error, work.lastError());
    for (const bool debit : {true, false}) {
        const QString account = debit ? QStringLiteral("l.Matkno") : QStringLiteral("l.Matkco");
        const QString sign = debit ? QString() : QStringLiteral("-");
        QString exchange = QStringLiteral("0");
        if (byCurrency)
            exchange = QStringLiteral("(l.Matkno LIKE '%1' AND l.Matkco LIKE '%2' AND l.Loaitien NOT LIKE '%t nam%')")
                           .arg(debit ? QStringLiteral("11_1%") : QStringLiteral("11_2%"),
                                debit ? QStringLiteral("11_2%") : QStringLiteral("11_1%"));
        const QString kept = keptColumns([&](const DetailColumn &c) {
            const QString own = QStringLiteral("l.") + QLatin1String(debit ? c.debit : c.credit);
            if (c.flag == ByCurrency && byCurrency)
                return QStringLiteral("CASE WHEN %1 THEN 'Đồng Việt Nam' ELSE %2 END").arg(exchange, own);
            return own;
        });
        const QString lines = QStringLiteral(
            "INSERT INTO temp.carry_rows (ord, matk, %1, v, f) "
            "SELECT m.ord, substr(%2, 1, m.n), %3, %4sum(l.Sotienvnd), "
            "%4sum(CASE WHEN %5 THEN 0 ELSE l.Sotienngoaite END) "
            "FROM %6.chitietct l CROSS JOIN %6.chungtu c ON c.id = l.idct "
            "JOIN temp.carry_map m ON m.matk = %2 COLLATE BINARY "
            "WHERE c.ngayctchuan COLLATE BINARY >= ? AND c.ngayctchuan COLLATE BINARY <= ? "
            "AND %5 IS NOT NULL GROUP BY %7")
                                  .arg(columns, account, kept, sign, exchange, kFinance, groups);
        if (!work.exec(lines, {year + QStringLiteral("0101"), year + QStringLiteral("1231")}))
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
    AppState &s = app();
    Database &work = s.DulieuHT;
    if (!work.isOpen() || !s.DulieuTCCD.isOpen())
        return fail(error, QStringLiteral("Dữ liệu chưa được mở"));
    work.exec(QStringLiteral("DETACH DATABASE %1").arg(kFinance));
    if (!work.attach(s.DulieuTCCD.path(), kFinance))
        return fail(error, work.lastError());
    bool ok = mapAccounts(work, plan, error) && sumSources(work, plan, year, error);
    if (ok) {
        QStringList picked;
        for (const DetailColumn &c : kDetails)
            picked << QStringLiteral("%1 COLLATE VN").arg(QLatin1String(c.name));
        QSqlQuery q = work.query(QStringLiteral("SELECT ord, matk COLLATE VN, %1, sum(v), sum(f) "
                                                "FROM temp.carry_rows GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 "
                                                "ORDER BY 1, 2")
                                     .arg(picked.join(QLatin1String(", "))));
        ok = q.isActive();
        if (!ok)
            fail(error, work.lastError());
        while (ok && q.next()) {
            const qint64 net = q.value(10).toLongLong(), foreign = q.value(11).toLongLong();
            if (net == 0)
                continue;
            CarriedBalance b;
            if (net > 0) {
                b.vndno = net;
                b.ngoaiteno = foreign;
            } else {
                b.vndco = -net;
                b.ngoaiteco = -foreign;
            }
            b.matk = q.value(1).toString();
            QString *texts[] = {&b.tenphongban, &b.tendoituong, &b.loaitien, &b.tennguonkinhphi, &b.tennganhang,
                                &b.SHtaikhoannganhang, &b.mucNSNN, &b.tieumucNSNN};
            for (int i = 0; i < 8; ++i)
                *texts[i] = q.value(2 + i).toString();
            b.loaitienNull = q.value(4).isNull();
            rows << b;
        }
    }
    work.exec(QStringLiteral("DROP TABLE IF EXISTS temp.carry_map"));
    work.exec(QStringLiteral("DROP TABLE IF EXISTS temp.carry_rows"));
    work.detach(kFinance);
    return ok;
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

bool carryStock(Database &finance, Database &next, const QString &year, QString *error)
{
    if (!LaptonghopvattuHH(finance, year, QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("true"),
                           QString(), error))
        return false;
    const QString current = QStringLiteral("carry_cur");
    next.exec(QStringLiteral("DETACH DATABASE %1").arg(current));
    if (!next.attach(finance.path(), current))
        return fail(error, next.lastError());
    const QString columns = QStringLiteral("matk, tenkho, tenvtts, masovtts, donvitinh, dongia, strdongia, soluongton, "
                                           "strsoluongton, sotienvndton, strsotienvndton");
    bool ok = false;
    {
        Transaction t(next);
        ok = t.isActive() && next.exec(QStringLiteral("DELETE FROM main.vattuHHdaunam"))
             && next.exec(QStringLiteral("INSERT INTO main.vattuHHdaunam (%1) SELECT %1 FROM %2.tonghopvattuHH "
                                         "WHERE soluongton > 0 AND sotienvndton > 0")
                              .arg(columns, current))
             && t.commit();
        if (!ok)
            fail(error, next.lastError());
    }
    next.detach(current);
    return ok;
}
