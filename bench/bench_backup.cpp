// Backs up a finance file of about 100 MB through the checked copy and compares
// the time with cp of the same file; also times a guarded copy with nothing due.
// Usage: bench_backup [megabytes]
#include "app/datafiles/DataFileCopy.h"
#include "maintenance/GuardedCopy.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <cstdio>

namespace {
// Grows a copied template to the wanted size inside a temporary folder, then times the checked
// copy, plain cp with and without a sync, the reading of the file's facts, the verification and a
// guarded copy. Each figure is the shortest of several runs in milliseconds, or -1 once a run
// fails. The order matters: the checked copy leaves the target that the guarded copy and the
// verification then work on.
double bestOf(int runs, const std::function<bool()> &work)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!work())
            return -1;
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication a(argc, argv);
    // Text that is not a number gives 0 from atoi and is raised to 1 MB.
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    app().Thumucchuongtrinh = dir.path();
    const QString source = dir.path() + QStringLiteral("/TCCD2026.MDB");
    const QString tpl = QCoreApplication::applicationDirPath() + QStringLiteral("/program/data/TCCDgoc.MDB");
    if (!QFile::copy(tpl, source)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(tpl));
        return 1;
    }
    // QFile::copy carries the template's permissions over, so a read-only template would give a
    // file that the inserts below can't write to.
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);
    {
        // The block ends the database's life before the file's size is read and the copies start.
        Database db;
        if (!db.open(source))
            return 1;
        Transaction t(db);
        const QString pad(300, QLatin1Char('x'));
        QSqlQuery q(db.sql());
        q.prepare(QStringLiteral("INSERT INTO chungtu (soct, ngayctchuan, noidunggiaodich, nguoigiaodich) "
                                 "VALUES (?, '20260115', ?, ?)"));
        // Reckons 375 bytes a row, 300 of them the padding: 100 MB gives 279,620 rows. The real
        // size is measured afterwards and printed.
        const int rows = megabytes * 1024 * 1024 / 375;
        for (int i = 0; i < rows; ++i) {
            q.addBindValue(i);
            q.addBindValue(pad);
            q.addBindValue(QStringLiteral("Nguyen Van %1").arg(i));
            q.exec();
        }
        db.exec(QStringLiteral("UPDATE khoa SET ngaycapnhatchuan = '20260301'"));
        t.commit();
    }
    const qint64 size = QFileInfo(source).size();
    const QString cpTarget = dir.path() + QStringLiteral("/cp.MDB");
    const QString target = dir.path() + QStringLiteral("/TCCD2026.MDB01");

    const double cp = bestOf(3, [&] { return QProcess::execute(QStringLiteral("cp"), {source, cpTarget}) == 0; });
    const double cpSync = bestOf(3, [&] {
        return QProcess::execute(QStringLiteral("cp"), {source, cpTarget}) == 0 && syncPath(cpTarget);
    });
    const double backup = bestOf(3, [&] { return copyDataFile(source, target, QStringLiteral("TC"), QStringLiteral("bench")); });
    // Any outcome but Current counts as a failure, so a run that really copied can't pass as the
    // time with nothing due.
    const double idle = bestOf(5, [&] {
        bool done = false;
        return Saoluufile(source, target, 1, done, QStringLiteral("TC")) == CopyOutcome::Current;
    });
    const double facts = bestOf(3, [&] {
        DataFileFacts f;
        return readDataFileFacts(source, QStringLiteral("TC"), f);
    });
    const double verify = bestOf(3, [&] { return verifyDataFile(target, QStringLiteral("TC")); });
    std::printf("file %.1f MB\n", size / 1048576.0);
    std::printf("stamp and count  %8.1f ms\n", facts);
    std::printf("verify           %8.1f ms\n", verify);
    std::printf("cp               %8.1f ms\n", cp);
    std::printf("cp + fsync       %8.1f ms\n", cpSync);
    std::printf("checked backup   %8.1f ms\n", backup);
    std::printf("ratio to cp      %8.2f\n", backup / cp);
    std::printf("ratio to cp+sync %8.2f\n", backup / cpSync);
    std::printf("nothing due      %8.1f ms\n", idle);
    // The ratios have no targets here; a failed checked copy sets the status, while other failed
    // steps show as -1.0 ms.
    return backup < 0 ? 1 : 0;
}
