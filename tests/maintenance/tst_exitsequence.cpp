/*
 * Runs the exit work on real data files and looks at what is left on disk: generations, copies in
 * the registered folder, the rotated log and compacted files. MDIForm_Unload is tested as a whole,
 * while the other tests call exitFileWork directly with the stored sizes or an empty set. Tests
 * that change a file by its path close the session's data set first. Compaction is expected only
 * for the data set in the program's own data folder, and its result is read back from the size
 * table.
 */
#include "BackupTestData.h"
#include "DataSetFixture.h"
#include "FileLock.h"
#include "app/ActivityLog.h"
#include "maintenance/ExitSequence.h"
#include "maintenance/GuardedCopy.h"
#include "session/AppState.h"

#include <QDate>
#include <QFileInfo>
#include <QtTest>

using namespace backuptest;

// The exit: generations, the registered folder, the log and compaction.
class TestExitSequence : public QObject {
    Q_OBJECT

    static void writeLog(int size)
    {
        QFile f(logPath());
        // A failing check here returns from this helper only; the calling test goes on but is
        // still recorded as failed.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(size, 'l'));
    }

private slots:
    void init() { app().Dsthumucbackup = " "; }

    void exitBacksUpTheDataSet()
    {
        DataSetFixture data;
        AppState &s = app();
        // A value other than 1, so that the 1 expected at the end can only come from the exit.
        QVERIFY(s.DulieuTCCD.exec("UPDATE khoa SET solanupdate = 5"));
        const QString folder = QFileInfo(data.folder()).path() + "/backup";
        QVERIFY(QDir().mkpath(folder));
        s.Dsthumucbackup = s.FileTCCD + "--" + folder + "/TCCD2026.MDB;";
        bool windowsClosed = false;
        // The callback takes the place of closing the windows. It must run while the data set is
        // still open, since windows may need it; the closing comes afterwards.
        MDIForm_Unload([&] {
            windowsClosed = true;
            QVERIFY(s.DulieuTCCD.isOpen());
        });
        QVERIFY(windowsClosed);
        QVERIFY(!s.DulieuTCCD.isOpen());
        for (const char *name : {"TCCD2026.MDB01", "HT2026.MDB01", "VTTS.MDB01"})
            QVERIFY2(QFileInfo::exists(generationFolder() + "/" + QString::fromLatin1(name)), name);
        // One exit makes one generation, even with all the others missing.
        QVERIFY(!QFileInfo::exists(generationFolder() + "/TCCD2026.MDB02"));
        for (const char *name : {"TCCD2026.MDB", "HT2026.MDB", "VTTS.MDB"})
            QVERIFY2(QFileInfo::exists(folder + "/" + QString::fromLatin1(name)), name);
        Database db;
        QVERIFY(db.open(s.FileTCCD, Database::Mode::ReadOnly));
        QCOMPARE(db.scalar("SELECT solanupdate FROM khoa").toInt(), 1);
    }

    void logRotatesOnceADay()
    {
        DataSetFixture data;
        const QString copy = app().Thumucdata + "/log" + QDate::currentDate().toString("ddMMyyyy") + ".txt";
        // One byte below the limit the log stays; at 20000 it is moved to the dated copy.
        writeLog(19999);
        exitFileWork({});
        QVERIFY(QFileInfo::exists(logPath()));
        writeLog(20000);
        exitFileWork({});
        QVERIFY(!QFileInfo::exists(logPath()));
        QCOMPARE(QFileInfo(copy).size(), 20000);
        // Today's copy already exists, so the log is left to grow past the limit and the copy
        // keeps its 20000 bytes.
        writeLog(25000);
        exitFileWork({});
        QCOMPARE(QFileInfo(logPath()).size(), 25000);
        QCOMPARE(QFileInfo(copy).size(), 20000);
    }

    void grownLocalFilesAreCompacted_data()
    {
        QTest::addColumn<qint64>("margin");   // current size less the stored size
        QTest::addColumn<bool>("compacted");
        QTest::newRow("grown by 500000") << qint64(500000) << true;
        QTest::newRow("grown by 499999") << qint64(499999) << false;
    }
    void grownLocalFilesAreCompacted()
    {
        QFETCH(qint64, margin);
        QFETCH(bool, compacted);
        DataSetFixture data("data");   // the local data set
        AppState &s = app();
        QCOMPARE(s.FileTCCD, s.Thumucchuongtrinh + "/data/TCCD2026.MDB");
        closeDataSet();
        QVERIFY(addVouchers(s.FileTCCD, 3000, "20260301"));
        {
            Database db;
            // SQLite by default keeps the pages of deleted rows in the file, so it stays large and
            // compaction has something to give back.
            QVERIFY(db.open(s.FileTCCD));
            QVERIFY(db.exec("DELETE FROM chungtu"));
        }
        const qint64 size = QFileInfo(s.FileTCCD).size();
        {
            Database db;
            QVERIFY(db.open(s.FileHTTK));
            // The stored size is set back by the margin: a file of 600000 bytes with a margin of
            // 500000 is recorded as 100000. The 7 only serves to show later that another file's
            // column was not rewritten.
            QVERIFY(db.exec("INSERT INTO size (nam, sizeTClocal, sizeVTTSlocal, sizeHTTkhaolocal) "
                            "VALUES ('2026', ?, 7, 9)", {size - margin}));
        }
        QFile stale(s.FileTCCD + "TMP");   // left by a compaction that was stopped
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("partial");
        stale.close();
        exitFileWork(readStoredSizes());
        QCOMPARE(QFileInfo(s.FileTCCD).size() < size, compacted);
        // The leftover disappears only if a compaction ran; otherwise nothing touches it.
        QCOMPARE(QFileInfo::exists(s.FileTCCD + "TMP"), !compacted);
        Database db;
        QVERIFY(db.open(s.FileHTTK, Database::Mode::ReadOnly));
        // After a compaction the new, smaller size is stored as the base for the next comparison.
        // Without one the old base must stay, or slow growth would never add up to the limit.
        QCOMPARE(db.scalar("SELECT sizeTClocal FROM size WHERE nam = '2026'").toLongLong(),
                 compacted ? QFileInfo(s.FileTCCD).size() : size - margin);
        QCOMPARE(db.scalar("SELECT sizeVTTSlocal FROM size WHERE nam = '2026'").toLongLong(), 7);
    }

    // Another machine on this data folder commits while the exit compacts the grown file: its voucher stays.
    void anotherMachinesCommitSurvivesTheCompaction()
    {
        DataSetFixture data("data");
        AppState &s = app();
        closeDataSet();
        QVERIFY(addVouchers(s.FileTCCD, 2000, "20260301"));
        std::unique_ptr<FileLock> other;
        dbfile::setCompactionHook([&](const QString &path) {
            // The hook is also given the paths of other files; only the finance file is to meet
            // the lock.
            if (path != s.FileTCCD)
                return;
            other = std::make_unique<FileLock>(path, FileLock::Write,
                                               "INSERT INTO chungtu (soct, sohieuct) VALUES (1007, 'PC1007');");
            QVERIFY2(other->isHeld(), qPrintable(other->error()));
            other->release(300);
        });
        exitFileWork(readStoredSizes());
        // The hook refers to locals of this test, so it must be removed before they go out of
        // scope.
        dbfile::setCompactionHook({});
        // Proves the hook was called for the finance file; otherwise the count below would say
        // nothing about the conflict.
        QVERIFY(other);
        other.reset();
        // 2000 vouchers added here and the one inserted under the lock.
        QCOMPARE(vouchers(s.FileTCCD), 2001);
        Database db;
        QVERIFY(db.open(s.FileTCCD, Database::Mode::ReadOnly));
        QCOMPARE(db.scalar("SELECT count(*) FROM chungtu WHERE sohieuct = 'PC1007'").toInt(), 1);
    }

    void firstExitOfAYearAddsItsRow()
    {
        DataSetFixture data("data");
        AppState &s = app();
        closeDataSet();
        QVERIFY(addVouchers(s.FileTCCD, 2000, "20260301"));
        exitFileWork(readStoredSizes());
        Database db;
        QVERIFY(db.open(s.FileHTTK, Database::Mode::ReadOnly));
        // The row for 2026 stands beside one for something else, which must not be overwritten.
        QCOMPARE(db.scalar("SELECT count(*) FROM size").toInt(), 2);
        QCOMPARE(db.scalar("SELECT sizeTClocal FROM size WHERE nam = '2026'").toLongLong(),
                 QFileInfo(s.FileTCCD).size());
    }

    void otherDataSetIsNotCompacted()
    {
        // Without the "data" argument the files lie outside the program's own data folder, so even
        // a grown file must keep the same bytes.
        DataSetFixture data;
        AppState &s = app();
        closeDataSet();
        QVERIFY(addVouchers(s.FileTCCD, 2000, "20260301"));
        const QByteArray before = sha(s.FileTCCD);
        exitFileWork({});
        QCOMPARE(sha(s.FileTCCD), before);
    }
};

QTEST_GUILESS_MAIN(TestExitSequence)
#include "tst_exitsequence.moc"
