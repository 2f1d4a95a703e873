/*
 * Fills tonghoptaikhoan in the work database from a finance file attached as tc. Parallel
 * conditions are built for the no side, the co side and the opening balances; opening balances and
 * movements then go as separate rows into tonghoptaikhoantemp, are summed by the asked grouping,
 * and the balances are worked out by updates on the sums. The order of the statements counts,
 * since later ones read what earlier ones wrote. Both tables must exist in the work database
 * beforehand.
 */
#pragma once

// The account summary written the plain way, statement by statement, as
// set SQL over the whole voucher-line table: text pasted into the
// conditions, one grouped insert per side and period, each statement run
// on its own with failures skipped. Only the SQLite spelling differs from
// the Jet text: the finance file is attached, "*"/"?" are "%"/"_", left()
// is substr(), and the inserts name their target columns. The tests hold
// Laptonghoptaikhoan's rows against what this writes.

#include "platform/db/Database.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace literal {

// "11?1*" becomes "11_1%". A "%" or "_" already in the text passes through and acts as a wildcard
// too.
inline QString jet(QString pattern)
{
    return pattern.replace(QLatin1Char('*'), QLatin1Char('%')).replace(QLatin1Char('?'), QLatin1Char('_'));
}

// Dates are yyyymmdd texts and niendo is the four-digit year, because they are compared as text.
// An empty sh, loaitien, phongban, doituong or nguon adds no condition. nhomtheo is a
// comma-separated list of columns of tonghoptaikhoan.
inline void summary(Database &work, const QString &financePath, const QString &niendo, const QString &tungay,
                    const QString &denngay, const QString &dstaikhoan, const QString &sh, const QString &loaitien,
                    const QString &doituong, const QString &phongban, const QString &nguon,
                    const QString &dieukien, const QString &nhomtheo, int flag)
{
    // Lets go of a tc still attached from before, since a name can be attached once at a time;
    // with none attached the statement fails and the run goes on.
    work.exec("DETACH DATABASE tc");
    work.attach(financePath, "tc");

    // Conditions.
    QString no, co, dau;
    // The number of leading account characters the rows are grouped by: 3 unless an account is
    // given, then that account's length, so "1111" groups by four.
    int n = 3;
    // Position counted from 1, with 0 for no comma. "111,112" gives 4, so left(3) is "111" and
    // mid(4) is "112"; a further comma would stay in the second part.
    const int comma = int(dstaikhoan.indexOf(',')) + 1;
    if (dstaikhoan.isEmpty()) {
        // dau comes straight after "where" and needs a first condition even when no account is
        // asked for; no and co follow a date condition and can stay empty.
        dau = "matk like '" + jet("*") + "' ";
    } else if (dstaikhoan == "not empty") {
        no = " and trim(matkno)<>''";
        co = " and trim(matkco)<>''";
        dau = "trim(matk)<>'' ";
    } else if (comma == 0) {
        no = " and matkno like '" + jet(dstaikhoan + "*") + "'";
        co = " and matkco like '" + jet(dstaikhoan + "*") + "'";
        dau = "matk like '" + jet(dstaikhoan + "*") + "' ";
        n = int(dstaikhoan.trimmed().size());
    } else {
        const QString a = dstaikhoan.left(comma - 1), b = dstaikhoan.mid(comma);
        // The brackets hold the two accounts together; without them the "and" conditions added
        // below would bind to the second account alone.
        no = " and (matkno like '" + jet(a + "*") + "'" + " or matkno like '" + jet(b + "*") + "')";
        co = " and (matkco like '" + jet(a + "*") + "'" + " or matkco like '" + jet(b + "*") + "')";
        dau = "(matk like '" + jet(a + "*") + "' or " + "matk like '" + jet(b + "*") + "' ) ";
        n = int(a.trimmed().size());
    }
    if (!sh.isEmpty()) {
        no += " and SHtaikhoannganhangno = '" + sh + "'";
        co += " and SHtaikhoannganhangco = '" + sh + "'";
        dau += " and SHtaikhoannganhang ='" + sh + "'";
    }
    if (!loaitien.isEmpty()) {
        no += " and loaitien ='" + loaitien + "'";
        co += " and loaitien ='" + loaitien + "'";
        dau += " and loaitien ='" + loaitien + "'";
    }
    // phongban and doituong match anywhere in the name, while sh, loaitien and nguon must be
    // equal.
    if (!phongban.isEmpty()) {
        no += " and tenphongbanno like '" + jet("*" + phongban + "*") + "'";
        co += " and tenphongbanco like '" + jet("*" + phongban + "*") + "'";
        dau += " and tenphongban like '" + jet("*" + phongban + "*") + "'";
    }
    if (!doituong.isEmpty()) {
        no += " and tendoituongno like '" + jet("*" + doituong + "*") + "'";
        co += " and tendoituongco like '" + jet("*" + doituong + "*") + "'";
        dau += " and tendoituong like '" + jet("*" + doituong + "*") + "'";
    }
    if (!nguon.isEmpty()) {
        no += " and tennguonkinhphino = '" + nguon + "'";
        co += " and tennguonkinhphico = '" + nguon + "'";
        dau += " and tennguonkinhphi ='" + nguon + "'";
    }
    // dieukien is pasted behind all three conditions, so it must bring its own leading " and" and
    // name columns that both the voucher join and sodudaunam have.
    no += dieukien;
    co += dieukien;
    dau += dieukien;
    // A null IDnganhangno drops out here too, because null <> 9999 is not true in SQL. The opening
    // balances are not narrowed.
    if (flag == -1) {
        no += " and IDnganhangno<>9999 ";
        co += " and IDnganhangno<>9999 ";
    }
    // With n = 3 and side "no" this gives " substr(matkno,1,3) "; an empty side gives the plain
    // matk of the opening balances.
    const QString left = " substr(matk%1," + QString::number(n) + ") ";
    auto prefix = [&](const QString &side) { return QString(left).arg(side + ",1"); };

    // Emptying.
    work.exec("delete from tonghoptaikhoan");
    // The rows of the last run are still here, as nothing clears them at the end; left in, they
    // would be summed again.
    work.exec("delete from tonghoptaikhoantemp");

    // Opening balances.
    work.exec("insert into tonghoptaikhoantemp (sodudaunamvndnotmp, sodudaunamvndcotmp, sodudaunamngoaitenotmp, "
              "sodudaunamngoaitecotmp, matktmp, tenphongban, tendoituong, loaitien, tennguonkinhphi, tennganhang, "
              "SHtaikhoannganhang, mucNSNN, tieumucNSNN, chitieuNSNN, mucNSCD, tieumucNSCD, chitieuNSCD) "
              "SELECT sodudaunamvndno, sodudaunamvndco, sodudaunamngoaiteno, sodudaunamngoaiteco,"
              + prefix("") + ", tenphongban, tendoituong, loaitien, tennguonkinhphi, tennganhang, "
              "SHtaikhoannganhang, mucNSNN, tieumucNSNN, chitieuNSNN, mucNSCD, tieumucNSCD, chitieuNSCD "
              "from tc.sodudaunam where " + dau);

    const bool split = nhomtheo.contains("loaitien", Qt::CaseInsensitive);
    // An exchange is a line between an 11_1 and an 11_2 account in a currency other than the dong.
    // A foreign line with 1111 on the no side and 1122 on the co side meets exchangeNo but not
    // exchangeCo, so its no movement goes under the dong and its co movement stays in its own
    // currency.
    const QString exchangeNo = "matkno like '11_1%' and matkco like '11_2%' and loaitien not like '%t nam%'";
    const QString exchangeCo = "matkno like '11_2%' and matkco like '11_1%' and loaitien not like '%t nam%'";

    // Movements before and in the period: one grouped insert per side, split around exchanges.
    auto movement = [&](bool period, const QString &side, const QString &cond, const QString &exchange) {
        const QString vnd = period ? "sophatsinhvnd" + side + "tmp" : "sophatsinhdaukyvnd" + side + "tmp";
        const QString nt = period ? "sophatsinhngoaite" + side + "tmp" : "sophatsinhdaukyngoaite" + side + "tmp";
        const QString extra = period ? ", loai, khoan" : "";
        // The earlier part has no lower bound, so it takes in any line dated before tungay.
        const QString date = period ? "ngayctchuan >= '" + tungay + "' and ngayctchuan <='" + denngay + "'"
                                    : "ngayctchuan <  '" + tungay + "'";
        // currency is either the column or a fixed text, while the grouping stays on the line's
        // own loaitien; several rows under the fixed text are added up in the final grouping.
        auto insert = [&](const QString &currency, const QString &where) {
            work.exec("insert into tonghoptaikhoantemp (" + vnd + ", " + nt + ", matktmp, tenphongban, tendoituong, "
                      "tennganhang, SHtaikhoannganhang, loaitien, tennguonkinhphi, mucNSNN, tieumucNSNN, "
                      "chitieuNSNN, IDNSNN, mucNSCD, tieumucNSCD, chitieuNSCD, IDNSCD" + extra + ") "
                      "select sum(sotienvnd), sum(sotienngoaite)," + prefix(side) + ", tenphongban" + side
                      + ", tendoituong" + side + ", tennganhang" + side + ", shtaikhoannganhang" + side + ", "
                      + currency + ", tennguonkinhphi" + side + ", mucNSNN, tieumucNSNN, chitieuNSNN, IDNSNN, "
                      "mucNSCD, tieumucNSCD, chitieuNSCD, IDNSCD" + extra
                      + " from tc.chitietct inner join tc.chungtu on chungtu.id = chitietct.idct where " + date
                      + where + " group by" + prefix(side) + ", tenphongban" + side + ", tendoituong" + side
                      + ", tennganhang" + side + ", shtaikhoannganhang" + side + ", loaitien, tennguonkinhphi"
                      + side + ", mucNSNN, tieumucNSNN, chitieuNSNN, IDNSNN, mucNSCD, tieumucNSCD, chitieuNSCD, "
                      "IDNSCD" + extra);
        };
        if (!split) {
            insert("loaitien", cond);
            return;
        }
        insert("'Đồng Việt Nam'", cond + " and " + exchange);
        // Must come before the second insert: it clears the foreign amounts of the exchange rows
        // put under the dong, while ordinary dong lines inserted afterwards keep theirs.
        if (period)
            work.exec("update tonghoptaikhoantemp set " + nt + "=0 where loaitien='Đồng Việt Nam'");
        insert("loaitien", cond + " and not (" + exchange + ")");
    };
    // A start of 20260101 in the year 2026 has no earlier days in the year, so this step is left
    // out; a start of 20260201 takes January's lines.
    if (tungay > niendo + "0101") {
        movement(false, "no", no, exchangeNo);
        movement(false, "co", co, exchangeCo);
    }
    movement(true, "no", no, exchangeNo);
    movement(true, "co", co, exchangeCo);

    // Grouping.
    QString list = nhomtheo;
    if (list.trimmed().isEmpty())
        list = "matk ";
    if (list.trimmed().startsWith(','))
        list = list.trimmed().mid(1);
    // The one list is needed in three forms: "matk, loaitien" selects "matktmp as matk, loaitien",
    // groups by "matktmp, loaitien" and is inserted into matk and loaitien. The replacement also
    // hits matk inside a longer name.
    QString selectList = list, groupList = list;
    static const QRegularExpression matk("matk", QRegularExpression::CaseInsensitiveOption);
    selectList.replace(matk, "matktmp as matk");
    groupList.replace(matk, "matktmp");
    QStringList targets;
    for (const QString &c : list.split(','))
        targets << c.trimmed();
    work.exec("insert into tonghoptaikhoan (sodudaunamvndno, sodudaunamvndco, sodudaunamngoaiteno, "
              "sodudaunamngoaiteco, sophatsinhdaukyvndno, sophatsinhdaukyvndco, sophatsinhdaukyngoaiteno, "
              "sophatsinhdaukyngoaiteco, sophatsinhvndno, sophatsinhvndco, sophatsinhngoaiteno, sophatsinhngoaiteco, "
              + targets.join(", ") + ") select sum(sodudaunamvndnotmp) as sodudaunamvndno, "
              "sum(sodudaunamvndcotmp) as sodudaunamvndco, sum(sodudaunamngoaitenotmp) as sodudaunamngoaiteno, "
              "sum(sodudaunamngoaitecotmp) as sodudaunamngoaiteco, "
              "sum(sophatsinhdaukyvndnotmp) as sophatsinhdaukyvndno, "
              "sum(sophatsinhdaukyvndcotmp) as sophatsinhdaukyvndco, "
              "sum(Sophatsinhdaukyngoaitenotmp) as sophatsinhdaukyngoaiteno, "
              "sum(sophatsinhdaukyngoaitecotmp) as sophatsinhdaukyngoaiteco, sum(sophatsinhvndnotmp) as sophatsinhvndno, "
              "sum(sophatsinhvndcotmp) as sophatsinhvndco, sum(sophatsinhngoaitenotmp) as sophatsinhngoaiteno, "
              "sum(sophatsinhngoaitecotmp) as sophatsinhngoaiteco, " + selectList
              + " from tonghoptaikhoantemp group by " + groupList);

    // Balances.
    work.exec("update tonghoptaikhoan set sodudaukyvndno = sodudaunamvndno + sophatsinhdaukyvndno - sodudaunamvndco "
              "- sophatsinhdaukyvndco, sodudaukyvndco=0, sodudaukyngoaiteno = sodudaunamngoaiteno + "
              "sophatsinhdaukyngoaiteno - sodudaunamngoaiteco - sophatsinhdaukyngoaiteco, sodudaukyngoaiteco=0 "
              "where sodudaunamvndno + sophatsinhdaukyvndno >= sodudaunamvndco + sophatsinhdaukyvndco");
    // This where clause and the one before exclude each other, so a row gets its net on one side
    // and 0 on the other: 500 no against 700 co gives 200 co. The dong amounts choose the side for
    // the foreign amounts as well, so a foreign balance can come out negative.
    work.exec("update tonghoptaikhoan set sodudaukyvndco = sodudaunamvndco + sophatsinhdaukyvndco - sodudaunamvndno "
              "- sophatsinhdaukyvndno,sodudaukyvndno=0, sodudaukyngoaiteco = sodudaunamngoaiteco + "
              "sophatsinhdaukyngoaiteco - sodudaunamngoaiteno - sophatsinhdaukyngoaiteno,sodudaukyngoaiteno=0 "
              "where sodudaunamvndno + sophatsinhdaukyvndno < sodudaunamvndco + sophatsinhdaukyvndco");
    // Needed before the closing balances, which add these running totals to the year's opening
    // amounts.
    work.exec("update tonghoptaikhoan set soluykevndno = sophatsinhdaukyvndno + sophatsinhvndno, "
              "soluykevndco = sophatsinhdaukyvndco + sophatsinhvndco, "
              "soluykengoaiteno = sophatsinhdaukyngoaiteno + sophatsinhngoaiteno, "
              "soluykengoaiteco = sophatsinhdaukyngoaiteco + sophatsinhngoaiteco");
    work.exec("update tonghoptaikhoan set soducuoikyvndno = sodudaunamvndno + soluykevndno - sodudaunamvndco "
              "- soluykevndco,soducuoikyvndco=0, soducuoikyngoaiteno = sodudaunamngoaiteno + soluykengoaiteno "
              "- sodudaunamngoaiteco - soluykengoaiteco,soducuoikyngoaiteco=0 "
              "where sodudaunamvndno + soluykevndno >= sodudaunamvndco + soluykevndco");
    // An opening 1.000 no with running totals of 300 no and 1.500 co closes at 200 co.
    work.exec("update tonghoptaikhoan set soducuoikyvndco = sodudaunamvndco + soluykevndco - sodudaunamvndno "
              "- soluykevndno,soducuoikyvndno=0, soducuoikyngoaiteco = sodudaunamngoaiteco + soluykengoaiteco "
              "- sodudaunamngoaiteno - soluykengoaiteno,soducuoikyngoaiteno=0 "
              "where sodudaunamvndno + soluykevndno < sodudaunamvndco + soluykevndco");
    work.exec("DETACH DATABASE tc");
}

} // namespace literal
