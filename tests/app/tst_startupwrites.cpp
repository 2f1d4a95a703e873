#include "ChildProgram.h"
#include "EndRecorder.h"
#include "SmallDisk.h"
#include "TestFolder.h"

#include "app/DataFileCheck.h"
#include "app/Startup.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <iostream>

[[maybe_unused]] static const bool s_smallDisks = SmallDisk::enterNamespaces();

// The start-up's check of a local finance file of an older layout whose
// upgrade cannot be written (failing flushes, a full disk): the file is
// whole, so it is kept as it is and the write failure told; the next start
// with a sound disk upgrades it. Only a file that reads damaged is replaced.
class TestStartupWrites : public QObject {
    Q_OBJECT

    // Checks and opens the data set as the program's start does.
    static bool start()
    {
        initRunState();
        readSettingsFiles();
        const bool opened = checkAndOpenDataSet();
        closeDataSet();
        return opened;
    }

    // The first start of the program folder, in another program: this one
    // would hold the folder's work tables for as long as it runs.
    static bool firstStartElsewhere()
    {
        const ChildRun run = runUnderStrace({"--start"}, "fsync", "65535", "error=EIO");
        return run.finished && run.output.contains("ketqua: mo");
    }

    // The local data set of the program folder, its finance file holding two
    // vouchers in an older layout (the check adds a column to the lines).
    static bool olderLocalDataSet(QString *finance, bool elsewhere)
    {
        if (elsewhere) {
            if (!firstStartElsewhere())
                return false;
        } else {
            EndRecorder ends;
            MessageRecorder quiet;
            if (!start())
                return false;
        }
        initRunState();
        *finance = app().FileTCCDlocal;
        // Made before assets files carried an identity.
        Database assets;
        if (!assets.open(app().FileVTTSlocal) || !assets.exec("UPDATE khoa SET madulieu = ''"))
            return false;
        Database db;
        return db.open(*finance)
               && db.exec("INSERT INTO chungtu (id, soct, ngayctchuan) VALUES (1, 11, '20260105'), (2, 12, '20260106')")
               && db.exec("INSERT INTO chitietct (id, idct, matkno, matkco, sotienvnd) VALUES "
                          "(1, 1, '1111', '5111', 5000000), (2, 2, '6612', '1111', 2000000)")
               && db.exec("ALTER TABLE chitietct DROP COLUMN IDnguonkinhphino")
               && db.exec("ALTER TABLE chitietUNC DROP COLUMN IDnguonkinhphino");
    }

    // Whole, with both vouchers and their lines.
    static bool wholeWithVouchers(const QString &finance, QString *why)
    {
        Database db;
        if (!db.open(finance, Database::Mode::ReadOnly)) {
            *why = db.lastError();
            return false;
        }
        *why = db.scalar("PRAGMA integrity_check").toString() + " / vouchers "
               + db.scalar("SELECT group_concat(soct) FROM (SELECT soct FROM chungtu ORDER BY id)").toString()
               + " / lines " + db.scalar("SELECT sum(sotienvnd) FROM chitietct").toString();
        return *why == QLatin1String("ok / vouchers 11,12 / lines 7000000");
    }

    static bool upgraded(const QString &finance)
    {
        Database db;
        return db.open(finance, Database::Mode::ReadOnly) && db.hasField("chitietct", "IDnguonkinhphino");
    }

    // Files kept under a dated name beside the finance file.
    static QStringList setAside(const QString &finance)
    {
        const QFileInfo f(finance);
        return f.dir().entryList({f.fileName() + "?*"}, QDir::Files);
    }

private slots:
    void init() { app().endRequested = false; }

    void failingFlushes_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("told");
        // One failed flush: the check compacts the file and its second try upgrades it.
        QTest::newRow("the first flush") << "1" << false;
        QTest::newRow("the first two flushes") << "1..2" << true;
        QTest::newRow("every flush") << "1+" << true;
    }

    // Flushes of the finance file and its journal fail with EIO, in a
    // program started under strace.
    void failingFlushes()
    {
        QFETCH(QString, when);
        QFETCH(bool, told);
        if (!straceAvailable())
            QSKIP("strace cannot run here");
        TestFolder folder;
        QVERIFY(folder.isValid());
        QString finance;
        QVERIFY(olderLocalDataSet(&finance, true));
        const ChildRun run =
            runUnderStrace({"--start"}, "fsync,fdatasync", when, "error=EIO", {finance, finance + "-journal"});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.injected, qPrintable(run.trace + " | " + QString::fromUtf8(run.output)));
        const QString output = QString::fromUtf8(run.output);
        QVERIFY2(output.contains("ketqua: mo"), qPrintable(output));
        QVERIFY2(!output.contains("bị lỗi") && !output.contains("Không lưu được bản sao"), qPrintable(output));
        QCOMPARE(output.contains(writeFailedFileText(finance)), told);
        QString why;
        QVERIFY2(wholeWithVouchers(finance, &why), qPrintable(why));
        QCOMPARE(setAside(finance), QStringList());
        QCOMPARE(upgraded(finance), !told);

        // The next start, on a sound disk, upgrades the file it kept.
        EndRecorder ends;
        MessageRecorder messages;
        QVERIFY(start());
        QCOMPARE(messages.texts, QStringList());
        QVERIFY(upgraded(finance));
        QVERIFY2(wholeWithVouchers(finance, &why), qPrintable(why));
        QCOMPARE(setAside(finance), QStringList());
    }

    void fullDisk_data()
    {
        QTest::addColumn<int>("freeKb");
        for (int kb : {0, 4, 8})
            QTest::newRow(qPrintable(QString::number(kb) + " KB free")) << kb;
    }

    // The program folder lies on a disk that fills up before the start.
    void fullDisk()
    {
        QFETCH(int, freeKb);
        SmallDisk disk(8 * 1024 * 1024);
        if (!disk.isValid())
            QSKIP(qPrintable(disk.why()));
        const QByteArray home = qgetenv("DUMARET_HOME");
        const auto restore = qScopeGuard([&home] { qputenv("DUMARET_HOME", home); });
        const QString program = disk.path() + "/chuongtrinh";
        QVERIFY(QDir().mkpath(program + "/data") && QDir().mkpath(program + "/report"));
        for (const char *t : {"HTgoc.MDB", "HTTKgoc.MDB", "TCCDgoc.MDB", "VTTSgoc.mdb"})
            QVERIFY(QFile::copy(TestFolder::templatePath(t), program + "/data/" + t));
        qputenv("DUMARET_HOME", program.toUtf8());
        QString finance;
        QVERIFY(olderLocalDataSet(&finance, false));
        QVERIFY(disk.leaveFree(qint64(freeKb) * 1024));
        {
            EndRecorder ends;
            MessageRecorder messages;
            QVERIFY(start());
            // The assets file beside it takes its identity at the start: that write fails too, told, the file kept.
            QCOMPARE(messages.texts, QStringList({writeFailedFileText(finance),
                                                  writeFailedFileText(QFileInfo(finance).path() + "/VTTS.MDB")}));
        }
        QString why;
        QVERIFY2(wholeWithVouchers(finance, &why), qPrintable(why));
        QCOMPARE(setAside(finance), QStringList());
        QVERIFY(!upgraded(finance));

        // Room made: the next start upgrades the file.
        QVERIFY(QFile::remove(disk.path() + "/.day"));
        {
            EndRecorder ends;
            MessageRecorder messages;
            QVERIFY(start());
            QCOMPARE(messages.texts, QStringList());
        }
        QVERIFY(upgraded(finance));
        QVERIFY2(wholeWithVouchers(finance, &why), qPrintable(why));
        QCOMPARE(setAside(finance), QStringList());
    }

    // A finance file that reads damaged is still set aside and replaced.
    void damagedFileIsReplaced()
    {
        TestFolder folder;
        QVERIFY(folder.isValid());
        QString finance;
        QVERIFY(olderLocalDataSet(&finance, false));
        {
            QFile f(finance);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(100));
            QVERIFY(f.write(QByteArray(4096, '\x5a')) == 4096);
        }
        EndRecorder ends;
        MessageRecorder messages;
        QVERIFY(start());
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts[0].startsWith("File dữ liệu đang dùng " + finance + " đã bị lỗi."),
                 qPrintable(messages.texts[0]));
        QCOMPARE(setAside(finance).size(), 1);
        QVERIFY(upgraded(finance));
    }

    void lockFileCannotBeOpened_data()
    {
        QTest::addColumn<QString>("lockFile");
        QTest::newRow("the work tables' lock") << "work.lck";
        QTest::newRow("the data set's mark") << "inuse.lck";
    }

    // A lock file of the data folder cannot be opened (EACCES, as for a user
    // who may not write the folder): never told as another program running
    // from the folder or holding the data set. The work tables' lock is
    // needed: the start ends, telling the folder cannot be written, with the
    // path. The data set's mark is not: the start goes on.
    void lockFileCannotBeOpened()
    {
        QFETCH(QString, lockFile);
        if (!straceAvailable())
            QSKIP("strace cannot run here");
        TestFolder folder;
        QVERIFY(folder.isValid());
        QVERIFY(firstStartElsewhere());
        const QString lock = folder.data() + "/" + lockFile;
        const ChildRun run = runUnderStrace({"--start"}, "open,openat", "1+", "error=EACCES", {lock});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.injected, qPrintable(run.trace + " | " + QString::fromUtf8(run.output)));
        const QString output = QString::fromUtf8(run.output);
        QVERIFY2(!output.contains("Chương trình đang chạy") && !output.contains("đang được khôi phục"),
                 qPrintable(output));
        if (lockFile == "work.lck") {
            QCOMPARE(output, "Không ghi được vào thư mục dữ liệu (" + QString::fromLocal8Bit(std::strerror(EACCES))
                                 + ": " + lock + ")\n Chương trình không thể tiếp tục được !\nket thuc\nketqua: khong mo\n");
        } else {
            QCOMPARE(output, QString("ketqua: mo\n"));
        }
    }
};

// The start in another program: prints each message, an end request and
// whether the data set opened.
int startMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    setMessagePresenter([](const QString &text, const QString &kind) {
        std::cout << text.toStdString() << std::endl;
        return kind == QLatin1String("yesno") ? QStringLiteral("no") : QStringLiteral("ok");
    });
    setProgramEndHandler([](int) { std::cout << "ket thuc" << std::endl; });
    initRunState();
    readSettingsFiles();
    const bool opened = checkAndOpenDataSet();
    std::cout << (opened ? "ketqua: mo" : "ketqua: khong mo") << std::endl;
    closeDataSet();
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--start") == 0)
        return startMain(argc, argv);
    QCoreApplication a(argc, argv);
    TestStartupWrites t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_startupwrites.moc"
