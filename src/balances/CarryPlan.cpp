#include "balances/CarryPlan.h"

#include "platform/db/Database.h"

#include <QHash>
#include <QSqlQuery>

namespace {

struct ChartRow {
    QVariant chuyensodu;
    int details = 0;
};

QString fold(const QString &code) { return code.toCaseFolded(); }

const ChartRow *chartRowFor(const QHash<QString, ChartRow> &chart, const QString &code)
{
    auto it = chart.constFind(fold(code));
    if (it == chart.constEnd())
        it = chart.constFind(fold(code.left(3)));
    return it == chart.constEnd() ? nullptr : &it.value();
}

} // namespace

bool makeCarryPlan(Database &finance, Database &reference, CarryPlan &plan, QString *error)
{
    plan = CarryPlan();
    QHash<QString, ChartRow> chart;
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
            static const int flags[] = {ByUnit, ByParty, ByBank, ByCurrency, ByFunding, ByBudgetItem};
            for (int i = 0; i < 6; ++i)
                if (q.value(2 + i).toBool())
                    r.details |= flags[i];
            const QString code = fold(q.value(0).toString());
            if (!chart.contains(code))
                chart.insert(code, r);
        }
    }
    // Every spelling of the accounts in one pass (binary, cheap), each marked
    // when it is the first of its group under the text order of the data.
    QSqlQuery q = finance.query(QStringLiteral(
        "SELECT m, row_number() OVER (PARTITION BY m COLLATE VN ORDER BY m) FROM ("
        "SELECT DISTINCT m COLLATE BINARY AS m FROM ("
        "SELECT matkno AS m FROM chitietct WHERE matkno<>'' "
        "UNION ALL SELECT matkco FROM chitietct WHERE matkco<>'' "
        "UNION ALL SELECT matk FROM sodudaunam WHERE matk<>'')) ORDER BY m COLLATE VN, m"));
    if (!q.isActive()) {
        if (error)
            *error = finance.lastError();
        return false;
    }
    while (q.next()) {
        plan.spellings << q.value(0).toString();
        if (q.value(1).toLongLong() == 1)
            plan.accounts << q.value(0).toString();
    }

    QString previous = QStringLiteral(" ");
    for (const QString &code : std::as_const(plan.accounts)) {
        if (code.contains(previous, Qt::CaseInsensitive) && !previous.startsWith(QLatin1String("511")))
            plan.unevenPairs += QStringLiteral("\r\n- ") + previous + QStringLiteral(", ") + code;
        previous = code;

        auto own = chart.constFind(fold(code));
        if (own != chart.constEnd() && !own->chuyensodu.isNull() && own->chuyensodu.toDouble() < code.size())
            plan.shortenedNotes += QStringLiteral("\r\n- Chuyển số dư ") + own->chuyensodu.toString().trimmed()
                                   + QStringLiteral(" chữ số cho TK ") + code;

        const ChartRow *row = chartRowFor(chart, code);
        CarryKey key;
        if (row && !row->chuyensodu.isNull())
            key.digits = qMax(3, int(row->chuyensodu.toDouble()));
        key.details = row ? row->details : 0;
        key.prefix = code.left(key.digits);
        if (carryKeyFor(plan.keys, code) >= 0)
            continue;   // carried with an earlier key
        plan.keys << key;
    }
    return true;
}

int carryKeyFor(const QList<CarryKey> &keys, const QString &account)
{
    for (int i = 0; i < keys.size(); ++i)
        if (account.startsWith(keys.at(i).prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}
