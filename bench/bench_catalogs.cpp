// Times catalog routines on made data sets, each against one plain GROUP BY
// over the same rows.
//
//   bench_catalogs [--codes N] [--lines N] [--names N]
//
// Leaf flags: the leaf flags of a material list of --codes codes (default
// 20,000; three levels of 3, 5 and 8 characters, about a third each), all
// rows changing and then none. Target: at most 15 times the scan.
// Party relink: the party ids of --lines voucher lines (default 500,000)
// from a catalog of --names parties (default 10,000). Target: at most 4
// times the scan.
// Used-names list: the list of party names used on voucher lines with its
// two filter lists, as the parties pick list opens it. Target: at most 3
// times the scan.
//
// One function per measurement; each prints its lines and returns false when
// it could not run. Every time is the median of three runs.

#include "BenchTemplates.h"
#include "catalogs/CodeList.h"
#include "catalogs/NameCarry.h"
#include "common/Dadung.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "session/AppState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Options {
    int codes = 20000;
    int lines = 500000;
    int names = 10000;
};

// Seconds of the median of three runs of work, each after an untimed
// prepare; a negative value when a run failed.
double timed(const std::function<bool()> &work, const std::function<bool()> &prepare = {})
{
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        if (prepare && !prepare())
            return -1;
        QElapsedTimer t;
        t.start();
        if (!work())
            return -1;
        runs.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    return median(runs);
}

// Times one GROUP BY, reading every group.
double groupByScan(Database &db, const QString &sql)
{
    return timed([&db, sql] {
        QSqlQuery q = db.query(sql);
        int n = 0;
        while (q.next())
            ++n;
        return n > 0;
    });
}

bool report(const char *what, double seconds, double scan, double target)
{
    if (seconds < 0) {
        std::printf("%-30s failed\n", what);
        return false;
    }
    std::printf("%-30s %8.4f s  scan %8.4f s  ratio %5.2f  (target <= %.0f)\n", what, seconds, scan,
                seconds / scan, target);
    return true;
}

// --- leaf flags -------------------------------------------------------------

bool makeMaterials(Database &db, int codes)
{
    if (!db.exec(QStringLiteral("CREATE TABLE loaivattu (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "mavt VARCHAR(20) COLLATE VN, tenvt VARCHAR(150) COLLATE VN, "
                                "donvitinh VARCHAR(20) COLLATE VN DEFAULT '', chutat VARCHAR(20) COLLATE VN DEFAULT '', "
                                "lachitiet VARCHAR(2) COLLATE VN DEFAULT '', cothesua VARCHAR(1) COLLATE VN DEFAULT 'C')")))
        return false;
    Transaction tr(db);
    QSqlQuery q(db.sql());
    q.prepare(QStringLiteral("INSERT INTO loaivattu (mavt, tenvt) VALUES (?, ?)"));
    // A third each: "a" (3 characters), "a" + "bb" (5), "a" + "bb" + "ccc" (8).
    for (int i = 0; i < codes; ++i) {
        const int n = i / 3;
        QString code = QString::number(100 + n / 10);
        if (i % 3 >= 1)
            code += QStringLiteral("%1").arg(n % 100, 2, 10, QLatin1Char('0'));
        if (i % 3 == 2)
            code += QStringLiteral("%1").arg(n % 1000, 3, 10, QLatin1Char('0'));
        q.addBindValue(code);
        q.addBindValue(QStringLiteral("Vật tư ") + code);
        if (!q.exec())
            return false;
    }
    return tr.commit();
}

bool benchLeafFlags(const QString &folder, const Options &o)
{
    Database db;
    if (!db.open(folder + QStringLiteral("/leaf.db"), Database::Mode::Create) || !makeMaterials(db, o.codes)) {
        std::printf("leaf flags: could not make the list: %s\n", qPrintable(db.lastError()));
        return false;
    }
    std::printf("Leaf flags of %d material codes\n", o.codes);
    const double scan =
        groupByScan(db, QStringLiteral("SELECT substr(mavt, 1, 3), count(*) FROM loaivattu GROUP BY 1"));
    const auto update = [&db] {
        QString error;
        const bool ok = Capnhatlachitiet(db, QStringLiteral("loaivattu"), QStringLiteral("mavt"), &error);
        if (!ok)
            std::printf("  %s\n", qPrintable(error));
        return ok;
    };
    const auto clearFlags = [&db] { return db.exec(QStringLiteral("UPDATE loaivattu SET lachitiet = ''")); };
    return report("  leaf flags, all rows change", timed(update, clearFlags), scan, 15)
           && report("  leaf flags, none change", timed(update), scan, 15);
}

// --- party names ------------------------------------------------------------

// The finance and reference files of one year: the parties and the voucher
// lines naming them (about 10 % of the sides empty, 3 % names without a party).
bool makePartyDataSet(const QString &dir, const Options &o)
{
    AppState &s = app();
    s.FileTCCD = dir + QStringLiteral("/TCCD2026.MDB");
    s.FileHTTK = dir + QStringLiteral("/HT2026.MDB");
    if (!copyTemplate(QStringLiteral("TCCDgoc.MDB"), s.FileTCCD)
        || !copyTemplate(QStringLiteral("HTTKgoc.MDB"), s.FileHTTK) || !s.DulieuTCCD.open(s.FileTCCD)
        || !s.DulieuHTTK.open(s.FileHTTK))
        return false;
    const QString party = QStringLiteral("'Công ty Thương mại Dịch vụ số ' || ");
    const QString side = QStringLiteral("CASE WHEN (i + %1) % 10 = 0 THEN '' WHEN (i + %1) % 33 = 0 "
                                        "THEN 'Khách lẻ số ' || (i % 300) ELSE ")
                         + party + QStringLiteral("((i * %2) % %3) END");
    return s.DulieuHTTK.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE "
                                            "i + 1 < %1) INSERT INTO doituong (tendoituong, loaidoituong, matt) "
                                            "SELECT %2 i, 'Khách hàng', 'cong ty ' || i FROM n")
                                 .arg(o.names)
                                 .arg(party))
           && s.DulieuTCCD.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                                               "i < %1) INSERT INTO chitietct (id, idct, tendoituongno, "
                                               "tendoituongco, tenphongbanno) SELECT i, i / 5, %2, %3, 'Phòng ' || "
                                               "(i % 30) FROM n")
                                    .arg(o.lines)
                                    .arg(side.arg(0).arg(7919).arg(o.names), side.arg(3).arg(104729).arg(o.names)));
}

double partyScan()
{
    return groupByScan(app().DulieuTCCD,
                       QStringLiteral("SELECT tendoituongno, count(*) FROM chitietct GROUP BY tendoituongno"));
}

bool benchPartyRelink(double scan)
{
    return report("  party relink", timed([] {
                      QString error;
                      const bool ok = relinkParties(&error);
                      if (!ok)
                          std::printf("  %s\n", qPrintable(error));
                      return ok;
                  }),
                  scan, 4);
}

bool benchUsedNames(double scan)
{
    return report("  used-names list", timed([] {
                      if (!Taoquerydadung(QStringLiteral("doituongKT")))
                          return false;
                      Database &ht = app().DulieuHTTK;
                      // As the pick list opens it: one copy of the used names, then the
                      // list and its two filter lists read the copy.
                      if (!ht.exec(QStringLiteral("DROP TABLE IF EXISTS temp.dsqrdoituong1"))
                          || !ht.exec(QStringLiteral("CREATE TEMP TABLE dsqrdoituong1 AS SELECT * FROM qrdoituong1")))
                          return false;
                      const Recordset rows = Recordset::fromQuery(
                          ht, QStringLiteral("select * from temp.dsqrdoituong1 where 1  order by loaidoituong "
                                             "collate VN, tendoituong collate VN"));
                      const Recordset units = Recordset::fromQuery(
                          ht, QStringLiteral("select distinct tenphongban collate VN from temp.dsqrdoituong1 "
                                             "order by 1"));
                      const Recordset types = Recordset::fromQuery(
                          ht, QStringLiteral("select distinct Loaidoituong collate VN from temp.dsqrdoituong1 "
                                             "where Loaidoituong<>'' order by 1"));
                      return rows.isOpen() && rows.recordCount() > 0 && units.isOpen() && types.isOpen();
                  }),
                  scan, 3);
}

// The party relink and the used-names list share one data set.
bool benchPartyNames(const QString &folder, const Options &o)
{
    if (!makePartyDataSet(folder, o)) {
        std::printf("party names: could not make the data set\n");
        return false;
    }
    std::printf("Party names: %d voucher lines, %d parties\n", o.lines, o.names);
    const double scan = partyScan();
    const bool ok = benchPartyRelink(scan) && benchUsedNames(scan);
    closeDataSet();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    Options o;
    const QStringList args = qapp.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const int value = args.at(i + 1).toInt();
        if (args.at(i) == QLatin1String("--codes"))
            o.codes = value;
        else if (args.at(i) == QLatin1String("--lines"))
            o.lines = value;
        else if (args.at(i) == QLatin1String("--names"))
            o.names = value;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const bool leaf = benchLeafFlags(dir.path(), o);
    const bool names = benchPartyNames(dir.path(), o);
    return leaf && names ? 0 : 1;
}
