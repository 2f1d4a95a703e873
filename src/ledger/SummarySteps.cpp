/*
 * Sums the raw rows into one summary row per group, then derives the balances from those sums with
 * SQL updates. groupSummary must run first, because computeBalances reads the opening and movement
 * sums it stores. Both return only true or false, and neither opens a transaction of its own.
 */
#include "ledger/SummarySteps.h"

#include "platform/db/Database.h"

bool groupSummary(Database &work, const QStringList &grouping)
{
    QStringList labels;
    // The raw table holds the account as matktmp; the other grouping names are the same in both
    // tables. The list must not be empty, or the column list would end in a bare comma.
    for (const QString &c : grouping)
        labels << (c == QLatin1String("matk") ? QStringLiteral("matktmp") : c);
    const QString list = labels.join(QLatin1String(", "));
    // Both lists follow the order of grouping, so each label lands in its own column: matk,
    // loaitien is filled from matktmp, loaitien.
    return work.exec(QStringLiteral(
        "INSERT INTO tonghoptaikhoan (sodudaunamvndno, sodudaunamvndco, sodudaunamngoaiteno, sodudaunamngoaiteco, "
        "sophatsinhdaukyvndno, sophatsinhdaukyngoaiteno, sophatsinhdaukyvndco, sophatsinhdaukyngoaiteco, "
        "sophatsinhvndno, sophatsinhngoaiteno, sophatsinhvndco, sophatsinhngoaiteco, %1) "
        "SELECT sum(sodudaunamvndnotmp), sum(sodudaunamvndcotmp), sum(sodudaunamngoaitenotmp), "
        "sum(sodudaunamngoaitecotmp), sum(sophatsinhdaukyvndnotmp), sum(Sophatsinhdaukyngoaitenotmp), "
        "sum(sophatsinhdaukyvndcotmp), sum(sophatsinhdaukyngoaitecotmp), sum(sophatsinhvndnotmp), "
        "sum(sophatsinhngoaitenotmp), sum(sophatsinhvndcotmp), sum(sophatsinhngoaitecotmp), %2 "
        "FROM tonghoptaikhoantemp GROUP BY %2").arg(grouping.join(QLatin1String(", ")), list));
}

bool computeBalances(Database &work)
{
    // The order matters: the closing balances read the running totals (soluyke) set by the third
    // statement. Each >= and < pair puts a row on one side, equal totals giving 0 on both. With
    // 100 no at the year's start, then 20 no and 50 co before the period, 120 >= 50 gives
    // sodudaukyvndno = 70. A further 100 co in the period makes the totals 120 and 150, so
    // soducuoikyvndco = 30. Foreign amounts follow the side VND chose and may be negative there.
    static const char *const updates[] = {
        "UPDATE tonghoptaikhoan SET sodudaukyvndno = sodudaunamvndno + sophatsinhdaukyvndno - sodudaunamvndco "
        "- sophatsinhdaukyvndco, sodudaukyvndco = 0, sodudaukyngoaiteno = sodudaunamngoaiteno "
        "+ sophatsinhdaukyngoaiteno - sodudaunamngoaiteco - sophatsinhdaukyngoaiteco, sodudaukyngoaiteco = 0 "
        "WHERE sodudaunamvndno + sophatsinhdaukyvndno >= sodudaunamvndco + sophatsinhdaukyvndco",
        "UPDATE tonghoptaikhoan SET sodudaukyvndco = sodudaunamvndco + sophatsinhdaukyvndco - sodudaunamvndno "
        "- sophatsinhdaukyvndno, sodudaukyvndno = 0, sodudaukyngoaiteco = sodudaunamngoaiteco "
        "+ sophatsinhdaukyngoaiteco - sodudaunamngoaiteno - sophatsinhdaukyngoaiteno, sodudaukyngoaiteno = 0 "
        "WHERE sodudaunamvndno + sophatsinhdaukyvndno < sodudaunamvndco + sophatsinhdaukyvndco",
        "UPDATE tonghoptaikhoan SET soluykevndno = sophatsinhdaukyvndno + sophatsinhvndno, "
        "soluykevndco = sophatsinhdaukyvndco + sophatsinhvndco, "
        "soluykengoaiteno = sophatsinhdaukyngoaiteno + sophatsinhngoaiteno, "
        "soluykengoaiteco = sophatsinhdaukyngoaiteco + sophatsinhngoaiteco",
        "UPDATE tonghoptaikhoan SET soducuoikyvndno = sodudaunamvndno + soluykevndno - sodudaunamvndco "
        "- soluykevndco, soducuoikyvndco = 0, soducuoikyngoaiteno = sodudaunamngoaiteno + soluykengoaiteno "
        "- sodudaunamngoaiteco - soluykengoaiteco, soducuoikyngoaiteco = 0 "
        "WHERE sodudaunamvndno + soluykevndno >= sodudaunamvndco + soluykevndco",
        "UPDATE tonghoptaikhoan SET soducuoikyvndco = sodudaunamvndco + soluykevndco - sodudaunamvndno "
        "- soluykevndno, soducuoikyvndno = 0, soducuoikyngoaiteco = sodudaunamngoaiteco + soluykengoaiteco "
        "- sodudaunamngoaiteno - soluykengoaiteno, soducuoikyngoaiteno = 0 "
        "WHERE sodudaunamvndno + soluykevndno < sodudaunamvndco + soluykevndco",
    };
    // Stops at the first failure; updates already run stay unless the caller rolls them back.
    for (const char *u : updates)
        if (!work.exec(QString::fromLatin1(u)))
            return false;
    return true;
}
