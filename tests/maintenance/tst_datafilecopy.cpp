/*
 * Runs the checked copy and the restore under faults and expects the target to be either the whole
 * old file or the whole new one. The executable plays two parts: normally it runs the tests, but
 * with --child it performs one operation in a process of its own, so that a kill or a file size
 * limit does not touch the test run. Parent and child share only the files on disk, the exit code
 * and, for the writer, the standard streams. Failing flushes are tested inside the test process
 * through a replaced fsync.
 */
#include "BackupTestData.h"
#include "TestFolder.h"
#include "app/ActivityLog.h"
#include "app/datafiles/DataFileCopy.h"
#include "maintenance/RestoreFromBackup.h"
#include "session/AppState.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <iostream>
#include <string>
#include <sys/resource.h>

using namespace backuptest;

// The disk refuses to flush while set: this program's fsync stands in for the C library's.
static bool g_failFlush = false;
extern "C" int fsync(int fd)
{
    if (g_failFlush) {
        // The same result a real input/output error gives, so the caller takes its ordinary
        // failure path.
        errno = EIO;
        return -1;
    }
    using Fsync = int (*)(int);
    // RTLD_NEXT finds the definition after this one, the C library's. Calling fsync by name here
    // would recurse without end. The lookup is done once and kept.
    static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

// The checked copy under faults: killed at its named points, a full disk,
// damaged sources and a second process writing meanwhile.
class TestDataFileCopy : public QObject {
    Q_OBJECT
    TestFolder *m_folder = nullptr;
    QString m_source, m_target;

    QString logText()
    {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Returns the exit code, or -1 if the child was ended by a signal. With keep it returns 0
    // right after the start, and the caller must keep the process object alive and wait for it.
    int runChild(const QStringList &args, QProcess *keep = nullptr)
    {
        QProcess local;
        QProcess &p = keep ? *keep : local;
        p.start(QCoreApplication::applicationFilePath(), QStringList{"--child", m_folder->path()} + args);
        if (keep)
            return 0;
        p.waitForFinished(30000);
        return p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode();
    }

private slots:
    void init()
    {
        m_folder = new TestFolder(false);
        app().Thumucchuongtrinh = m_folder->path();
        m_source = m_folder->path() + "/TCCD2026.MDB";
        m_target = m_folder->path() + "/copy/TCCD2026.MDB01";
        QDir().mkpath(m_folder->path() + "/copy");
        // The counts identify a file later: 3000 rows are the source's, 10 the old copy's.
        QVERIFY(makeFinance(*m_folder, m_source, 3000, "20260110"));
        QVERIFY(makeFinance(*m_folder, m_target, 10, "20260101"));
    }
    void cleanup()
    {
        delete m_folder;
        m_folder = nullptr;
    }

    void copyHoldsTheSourcesRows()
    {
        QVERIFY(copyDataFile(m_source, m_target, "TC", "test"));
        DataFileFacts facts;
        QVERIFY(verifyDataFile(m_target, "TC", &facts));
        QCOMPARE(facts.rows, 3000);
        QCOMPARE(facts.stamp, QStringLiteral("20260110"));
        QVERIFY(!QFileInfo::exists(m_target + ".tmp"));
    }

    void damagedSourceLeavesTheOldCopy_data() { addDamageRows(); }
    void damagedSourceLeavesTheOldCopy()
    {
        QFETCH(QString, how);
        QVERIFY(damage(*m_folder, m_source, how));
        // Hashes are taken after the damage was done, so they also show that a refused copy does
        // not touch its source.
        const QByteArray source = sha(m_source), old = sha(m_target);
        QVERIFY(!verifyDataFile(m_source, "TC"));
        QVERIFY(!copyDataFile(m_source, m_target, "TC", "test"));
        QCOMPARE(sha(m_source), source);
        QCOMPARE(sha(m_target), old);
        QVERIFY(!QFileInfo::exists(m_target + ".tmp"));
        QVERIFY(logText().contains("Co loi khi dang copy file tu " + m_source));
    }

    void killedCopyLeavesTheOldCopy_data()
    {
        QTest::addColumn<QString>("point");
        for (const char *p : {"tmp-created", "mid-copy", "before-rename"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void killedCopyLeavesTheOldCopy()
    {
        QFETCH(QString, point);
        const QByteArray old = sha(m_target);
        // -1 proves the child really died at the point. Had the point never been reached, the
        // child would have finished with 0 or 1 and the test would fail.
        QCOMPARE(runChild({"copy", point, m_source, m_target}), -1);
        QCOMPARE(sha(m_target), old);
        QVERIFY(verifyDataFile(m_target, "TC"));
        // The next run removes the leftover and copies.
        QVERIFY(copyDataFile(m_source, m_target, "TC", "test"));
        QCOMPARE(vouchers(m_target), 3000);
        QVERIFY(!QFileInfo::exists(m_target + ".tmp"));
    }

    void killedRestoreKeepsAnActiveFile_data()
    {
        QTest::addColumn<QString>("point");
        for (const char *p : {"kept-copy", "mid-copy", "before-rename", "swapped"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void killedRestoreKeepsAnActiveFile()
    {
        QFETCH(QString, point);
        // m_target plays the active file, m_source the backup.
        QCOMPARE(runChild({"swap", point, m_target, m_source}), -1);
        {
            // A write cut short may leave its journal, which the next
            // read-write opening (the start-up's check) rolls back.
            Database settle;
            // The enclosing scope closes this connection before the file is verified.
            QVERIFY(settle.open(m_target));
        }
        QVERIFY(verifyDataFile(m_target, "TC"));
        const qint64 rows = vouchers(m_target);
        // 10 rows mean the kill came before the exchange, 3000 after it. Any other count would be
        // a half-restored file.
        QVERIFY2(rows == 10 || rows == 3000, qPrintable(QString::number(rows)));
    }

    void failedFlushLeavesTheOldCopy()
    {
        const QByteArray old = sha(m_target);
        g_failFlush = true;
        const bool copied = copyDataFile(m_source, m_target, "TC", "test");
        // Cleared before the checks, because a failing check returns at once and would leave the
        // flag set for the tests that follow.
        g_failFlush = false;
        QVERIFY(!copied);
        QCOMPARE(sha(m_target), old);
        QVERIFY(!QFileInfo::exists(m_target + ".tmp"));
    }

    void fullDiskLeavesTheOldCopy()
    {
        const QByteArray old = sha(m_target);
        // Exit code 1 means the copy reported the failure itself; a child ended by the limit's
        // signal would give -1.
        QCOMPARE(runChild({"full", m_source, m_target}), 1);
        QCOMPARE(sha(m_target), old);
        QVERIFY(!QFileInfo::exists(m_target + ".tmp"));
        QVERIFY(logText().contains("Co loi khi dang copy file tu " + m_source));
    }

    void writerInAnotherProcess()
    {
        QProcess writer;
        runChild({"writer", m_source}, &writer);
        // The child prints "ready" only after its inserts, so the copy surely starts while the
        // transaction is open.
        QVERIFY(writer.waitForReadyRead(10000));
        QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));
        // Its transaction is open: the copy holds the rows before it.
        QVERIFY(copyDataFile(m_source, m_target, "TC", "test"));
        QCOMPARE(vouchers(m_target), 3000);
        writer.write("commit\n");
        QVERIFY(writer.waitForFinished(10000));
        QCOMPARE(writer.exitCode(), 0);
        QVERIFY(copyDataFile(m_source, m_target, "TC", "test"));
        // The 3000 rows from init plus the 500 committed by the child.
        QCOMPARE(vouchers(m_target), 3500);
    }
};

namespace {
// The child side of the fault tests: argv = prog --child <program folder> <mode> ...
int childMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    // Dropping the program name and --child leaves the program folder at index 0, the mode at 1
    // and the mode's own arguments from 2 on.
    const QStringList args = a.arguments().mid(2);
    app().Thumucchuongtrinh = args.value(0);
    const QString mode = args.value(1);
    if (mode == "copy" || mode == "swap") {
        const QByteArray point = args.value(2).toLatin1();
        // The copy code calls the hook with the name of each point it passes. SIGKILL cannot be
        // caught, so no destructor or clean-up runs, and the files stay just as they were at that
        // moment.
        setFaultHook([point](const char *at) {
            if (point == at)
                ::raise(SIGKILL);
        });
        const bool ok = mode == "copy" ? copyDataFile(args.value(3), args.value(4), "TC", "child")
                                       : swapInBackup(args.value(3), args.value(4), "TC", args.value(3) + "cu") == SwapResult::Swapped;
        return ok ? 0 : 1;
    }
    if (mode == "full") {
        // Writing beyond the limit raises SIGXFSZ, which ends a process by default. Ignored, it
        // lets the write fail with an error instead, as on a full disk. The limit is 262144 bytes
        // per file.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{256 * 1024, 256 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        return copyDataFile(args.value(2), args.value(3), "TC", "child") ? 0 : 1;
    }
    if (mode == "writer") {
        Database db;
        // IMMEDIATE takes the write lock at once instead of at the first insert.
        if (!db.open(args.value(2)) || !db.exec("BEGIN IMMEDIATE"))
            return 2;
        for (int i = 0; i < 500; ++i)
            db.exec("INSERT INTO chungtu (soct, ngayctchuan) VALUES (?, '20260201')", {i});
        // std::endl flushes; output to a pipe is otherwise held back, and the parent would wait in
        // vain.
        std::cout << "ready" << std::endl;
        std::string line;
        std::getline(std::cin, line);
        return db.exec("COMMIT") ? 0 : 3;
    }
    // An unknown mode. The other codes are 0 for success, 1 for a failed copy or swap, 2 for a
    // writer that could not begin and 3 for a failed commit.
    return 4;
}
} // namespace

int main(int argc, char **argv)
{
    // Checked before QtTest sees the arguments, as it would reject --child as an unknown option.
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0)
        return childMain(argc, argv);
    QCoreApplication a(argc, argv);
    TestDataFileCopy t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_datafilecopy.moc"
