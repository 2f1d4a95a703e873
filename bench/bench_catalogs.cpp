// Times catalog work on a made data set against one plain grouped scan of
// the same rows.
//
//   bench_catalogs [--lines N] [--names N]
//
// Party relink: the party ids of N voucher lines (default 500,000) from a
// catalog of --names parties (default 10,000), against one GROUP BY on the
// party-name column. Target: at most 4 times the scan.
// Used-names list: the list of party names used on voucher lines with its
// two filter lists, as the parties pick list opens it. Target: at most 3
// times the scan.

#include "catalogs/NameCarry.h"
#include "common/Dadung.h"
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

QString templateFolder()
{
    const QString here = QCoreApplication::applicationDirPath() + QStringLiteral("/program/data");
    if (QFile::exists(here + QStringLiteral("/TCCDgoc.MDB")))
        return here;
    return qEnvironmentVariable("DUMARET_HOME") + QStringLiteral("/data");
}

bool copyTemplate(const QString &name, const QString &target)
{
    QFile::remove(target);
    return QFile::copy(templateFolder() + QLatin1Char('/') + name, target)
           && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Seconds of the median of three runs.
double timed(const std::function<bool()> &work)
{
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        if (!work()) {
            std::fprintf(stderr, "run failed\n");
            std::exit(1);
        }
        runs.push_back(t.nsecsElapsed() / 1e9);
    }
    return median(runs);
}

// The finance and reference files of one year: the parties and the voucher
// lines naming them (about 10 % of the sides empty, 3 % names without a party).
bool makeDataSet(const QString &dir, int lines, int names)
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
                                 .arg(names)
                                 .arg(party))
           && s.DulieuTCCD.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                                               "i < %1) INSERT INTO chitietct (id, idct, tendoituongno, "
                                               "tendoituongco, tenphongbanno) SELECT i, i / 5, %2, %3, 'Phòng ' || "
                                               "(i % 30) FROM n")
                                    .arg(lines)
                                    .arg(side.arg(0).arg(7919).arg(names), side.arg(3).arg(104729).arg(names)));
}

double groupByScan()
{
    return timed([] {
        QSqlQuery q = app().DulieuTCCD.query(
            QStringLiteral("SELECT tendoituongno, count(*) FROM chitietct GROUP BY tendoituongno"));
        int n = 0;
        while (q.next())
            ++n;
        return n > 0;
    });
}

void report(const char *what, double seconds, double scan, double target)
{
    std::printf("%-26s %8.3f s  scan %7.3f s  ratio %5.2f  (target <= %.0f)\n", what, seconds, scan, seconds / scan,
                target);
}

void benchPartyRelink(double scan)
{
    const double relink = timed([] {
        QString error;
        const bool ok = relinkParties(&error);
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(error));
        return ok;
    });
    report("party relink", relink, scan, 4);
}

void benchUsedNames(double scan)
{
    const double list = timed([] {
        if (!Taoquerydadung(QStringLiteral("doituongKT")))
            return false;
        Database &ht = app().DulieuHTTK;
        // As the pick list opens it: one copy of the used names, then the
        // list and its two filter lists read the copy.
        if (!ht.exec(QStringLiteral("DROP TABLE IF EXISTS temp.dsqrdoituong1"))
            || !ht.exec(QStringLiteral("CREATE TEMP TABLE dsqrdoituong1 AS SELECT * FROM qrdoituong1")))
            return false;
        const Recordset rows = Recordset::fromQuery(
            ht, QStringLiteral("select * from temp.dsqrdoituong1 where 1  order by loaidoituong collate VN, "
                               "tendoituong collate VN"));
        const Recordset units = Recordset::fromQuery(
            ht, QStringLiteral("select distinct tenphongban collate VN from temp.dsqrdoituong1 order by 1"));
        const Recordset types = Recordset::fromQuery(
            ht, QStringLiteral("select distinct Loaidoituong collate VN from temp.dsqrdoituong1 "
                               "where Loaidoituong<>'' order by 1"));
        return rows.isOpen() && rows.recordCount() > 0 && units.isOpen() && types.isOpen();
    });
    report("used-names list", list, scan, 3);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    int lines = 500000, names = 10000;
    const QStringList args = qapp.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--lines"))
            lines = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--names"))
            names = args.at(i + 1).toInt();
    }
    QTemporaryDir dir;
    if (!dir.isValid() || !makeDataSet(dir.path(), lines, names)) {
        std::fprintf(stderr, "cannot make the data set\n");
        return 1;
    }
    std::printf("%d voucher lines, %d parties\n", lines, names);
    const double scan = groupByScan();
    benchPartyRelink(scan);
    benchUsedNames(scan);
    closeDataSet();
    return 0;
}
