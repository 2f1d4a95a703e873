// Times the catalog routines on made lists, each against a plain query
// over the same rows.
//
//   bench_catalogs [--codes N]
//
// --codes: codes of the material list (default 20,000; three levels of
// 3, 5 and 8 characters, about a third each).
//
// One function per measurement; each prints its line and returns false when
// it could not run.

#include "catalogs/CodeList.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Options {
    int codes = 20000;
};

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

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

double groupByBaseline(Database &db)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q = db.query(QStringLiteral("SELECT substr(mavt, 1, 3), count(*) FROM loaivattu GROUP BY 1"));
    int groups = 0;
    while (q.next())
        ++groups;
    const double s = seconds(t);
    std::printf("  GROUP BY over the codes: %.4f s (%d groups)\n", s, groups);
    return s;
}

// The leaf flags of the whole list (every row changes), then a second run
// with nothing to change.
bool benchLeafFlags(const QString &folder, const Options &o)
{
    Database db;
    if (!db.open(folder + QStringLiteral("/leaf.db"), Database::Mode::Create) || !makeMaterials(db, o.codes)) {
        std::printf("leaf flags: could not make the list: %s\n", qPrintable(db.lastError()));
        return false;
    }
    std::printf("Leaf flags of %d material codes\n", o.codes);
    const double base = groupByBaseline(db);
    for (const char *run : {"first run", "second run"}) {
        QElapsedTimer t;
        t.start();
        QString error;
        int changed = 0;
        if (!Capnhatlachitiet(db, QStringLiteral("loaivattu"), QStringLiteral("mavt"), &error, &changed)) {
            std::printf("  failed: %s\n", qPrintable(error));
            return false;
        }
        const double s = seconds(t);
        std::printf("  Capnhatlachitiet, %s: %.4f s (%d rows changed), ratio %.1fx\n", run, s, changed, s / base);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args.at(i) == QLatin1String("--codes"))
            o.codes = args.at(i + 1).toInt();
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    bool ok = benchLeafFlags(dir.path(), o);
    return ok ? 0 : 1;
}
