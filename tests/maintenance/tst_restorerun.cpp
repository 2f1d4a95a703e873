#include "BackupTestData.h"
#include "ChildProgram.h"
#include "DataSetFixture.h"
#include "EndRecorder.h"
#include "SmallDisk.h"
#include "app/DataSetFiles.h"
#include "app/datafiles/DataFileCopy.h"
#include "app/datafiles/RestoreMarker.h"
#include "maintenance/RestoreFromBackup.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <iostream>
#include <memory>
#include <string>

using namespace backuptest;

// A restore from the backup folder that ended part-done or was cut short,
// then run again: the data of each file from before the first restore stays
// in a copy, and every message names the copy that really holds it.
class TestRestoreRun : public QObject {
    Q_OBJECT
    DataSetFixture *m_data = nullptr;
    TestFolder *m_templates = nullptr;
    EndRecorder *m_ends = nullptr;
    QString m_backup;

    QString backupOf(const QString &name) const { return m_backup + "/" + name; }
    QStringList files() const { return {app().FileTCCD, app().FileVTTS, app().FileHTTK}; }

    // Marks the data of each active file from before the restore.
    void markDataFromBefore()
    {
        closeDataSet();
        for (const QString &file : files()) {
            Database db;
            QVERIFY(db.open(file));
            QVERIFY(db.exec("CREATE TABLE truockhoiphuc (x TEXT)"));
        }
    }
    static bool holdsDataFromBefore(const QString &path)
    {
        Database db;
        return !path.isEmpty() && db.open(path, Database::Mode::ReadOnly) && db.hasTable("truockhoiphuc");
    }
    static bool hasVoucher(const QString &path, int soct)
    {
        Database db;
        return db.open(path, Database::Mode::ReadOnly)
               && db.scalar("SELECT count(*) FROM chungtu WHERE soct = ?", {soct}).toInt() == 1;
    }
    // The copy a message names as keeping a file's data from before, and the
    // dated copies it names beside it.
    static QString toldKept(const QString &text, const QString &file, QStringList *later = nullptr)
    {
        for (const QString &line : text.split('\n')) {
            if (!line.startsWith("- " + file + " : "))
                continue;
            const QString kept = line.section("file cũ được giữ lại là ", 1).section(';', 0, 0);
            if (later)
                *later = line.section("khôi phục lại được giữ lại là ", 1).section(" (", 0, 0).split(", ",
                                                                                                  Qt::SkipEmptyParts);
            return kept;
        }
        return {};
    }
    // Every file's data from before is in the copy the message names.
    void toldWhereTheDataIs(const QString &text)
    {
        for (const QString &file : files()) {
            QVERIFY2(!holdsDataFromBefore(file), qPrintable(file));
            const QString kept = toldKept(text, file);
            QVERIFY2(holdsDataFromBefore(kept), qPrintable(file + " told: " + kept + "\n" + text));
        }
    }
    // The restore of the three files in another program, killed at its n-th kept copy.
    void restoreKilledAtKeptCopy(int n)
    {
        AppState &s = app();
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--restore", s.Thumucchuongtrinh, m_data->folder(),
                                                              s.Dsthumucbackup, QString::number(n)});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }

private slots:
    void init()
    {
        m_ends = new EndRecorder;
        m_templates = new TestFolder(false);
        m_data = new DataSetFixture;
        QVERIFY(m_data->isValid());
        AppState &s = app();
        m_backup = m_data->folder() + "/../backup";
        QVERIFY(QDir().mkpath(m_backup));
        m_backup = QFileInfo(m_backup).canonicalFilePath();
        // Active: 5 vouchers; backup: 7 vouchers.
        s.DulieuTCCD.close();
        QVERIFY(addVouchers(s.FileTCCD, 5, "20260301"));
        QVERIFY(makeFinance(*m_templates, backupOf("TCCD2026.MDB"), 7, "20260201"));
        QVERIFY(QFile::copy(s.FileHTTK, backupOf("HT2026.MDB")));
        QVERIFY(QFile::copy(s.FileVTTS, backupOf("VTTS.MDB")));
        s.Dsthumucbackup = s.FileTCCD + "--" + backupOf("TCCD2026.MDB") + ";";
        markDataFromBefore();
    }
    void cleanup()
    {
        const bool ended = !m_ends->codes.isEmpty();
        delete m_data;
        delete m_templates;
        delete m_ends;
        m_data = nullptr;
        m_templates = nullptr;
        m_ends = nullptr;
        QVERIFY2(!ended, "the restore asked the program to end");
    }

    // Some files restored, others not (another program held the finance
    // file and the user stopped waiting; a full disk): the marker stays, and
    // the restore run again keeps the copies the first one made.
    void partDoneRestoreIsCarriedForward_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("freeKb");
        QTest::newRow("file held") << "held" << 0;
        QTest::newRow("400 KB free") << "disk" << 400;
        QTest::newRow("500 KB free") << "disk" << 500;
    }
    void partDoneRestoreIsCarriedForward()
    {
        QFETCH(QString, how);
        QFETCH(int, freeKb);
        AppState &s = app();
        std::unique_ptr<SmallDisk> disk;
        if (how == "disk") {
            disk = std::make_unique<SmallDisk>(4 * 1024 * 1024);
            if (!disk->isValid())
                QSKIP(qPrintable(disk->why()));
            const QString folder = disk->path() + "/dulieu";
            QVERIFY(QDir().mkpath(folder));
            for (QString *file : {&s.FileTCCD, &s.FileHTTK, &s.FileVTTS}) {
                const QString moved = folder + "/" + QFileInfo(*file).fileName();
                QVERIFY(QFile::copy(*file, moved));
                *file = moved;
            }
            s.Thumucdulieu = folder;
            s.Dsthumucbackup = s.FileTCCD + "--" + backupOf("TCCD2026.MDB") + ";";
        }
        const QString dataFolder = QFileInfo(s.FileTCCD).absolutePath();
        QVERIFY(reopenDataSet());
        QProcess writer;
        MessageRecorder messages;
        if (how == "held") {
            Database::setBusyTimeout(300);
            writer.start(QCoreApplication::applicationFilePath(), {"--writer", s.FileTCCD});
            QVERIFY(writer.waitForReadyRead(10000));
            QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));
            messages.answers = {"ok", "yes", "no", "yes", "yes"};   // "no" to trying the held file again
        } else {
            QVERIFY(disk->leaveFree(qint64(freeKb) * 1024));
            messages.answers = {"ok", "yes", "yes", "yes"};
        }
        Khoiphucdulieu();
        Database::setBusyTimeout(5000);
        if (how == "held") {
            writer.write("commit\n");
            QVERIFY(writer.waitForFinished(10000));
        } else {
            QVERIFY(QFile::remove(disk->path() + "/.day"));
        }
        const QString first = messages.texts.last();
        QVERIFY2(first.startsWith("Việc khôi phục dữ liệu từ thư mục backup " + m_backup + " chưa thực hiện xong:"),
                 qPrintable(first));
        RestoreMarker marker;
        QVERIFY(readRestoreMarker(dataFolder, marker));
        QVERIFY(marker.hasRestored());
        // Each file restored is named with the copy holding its data from before.
        for (const RestoreMarkerFile &f : marker.files) {
            QCOMPARE(holdsDataFromBefore(f.active), !f.restored());
            if (f.restored())
                QVERIFY2(holdsDataFromBefore(toldKept(first, f.active)), qPrintable(first));
        }

        // Run again, as the message invites, every file answered "yes".
        messages.texts.clear();
        messages.answers = {"ok", "yes", "yes", "yes"};
        Khoiphucdulieu();
        const QString again = messages.texts.last();
        QVERIFY2(again.startsWith("Đã thực hiện xong việc khôi phục dữ liệu từ thư mục backup " + m_backup),
                 qPrintable(again));
        toldWhereTheDataIs(again);
        QCOMPARE(vouchers(s.FileTCCD), 7);
        QVERIFY(!QFileInfo::exists(restoreMarkerPath(dataFolder)));
        closeDataSet();
    }

    // A restore killed between two files; another machine, with a program
    // folder of its own, opens the data set: it is told, and a voucher it
    // saves is kept, and named, when the restore is run again.
    void otherMachineIsToldAndItsSaveIsKept()
    {
        AppState &s = app();
        restoreKilledAtKeptCopy(2);
        QTemporaryDir machine;
        QVERIFY(QDir().mkpath(machine.path() + "/data"));
        for (const QString &local : {s.FileHT, s.FileHTTKlocal})
            QVERIFY(QFile::copy(local, machine.path() + "/data/" + QFileInfo(local).fileName()));
        QProcess other;
        other.start(QCoreApplication::applicationFilePath(), {"--othermachine", machine.path(), m_data->folder()});
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitCode(), 0);
        const QString told = QString::fromUtf8(other.readAllStandardOutput());
        QVERIFY2(told.contains("Lần trước việc khôi phục dữ liệu từ thư mục backup " + m_backup + " chưa thực hiện xong"),
                 qPrintable(told));
        QVERIFY2(holdsDataFromBefore(toldKept(told, s.FileTCCD)), qPrintable(told));
        QVERIFY(hasVoucher(s.FileTCCD, 4444));

        QVERIFY(reopenDataSet());
        MessageRecorder messages;
        messages.answers = {"ok", "yes", "yes", "yes"};
        Khoiphucdulieu();
        const QString again = messages.texts.last();
        QVERIFY2(again.startsWith("Đã thực hiện xong việc khôi phục dữ liệu từ thư mục backup "), qPrintable(again));
        toldWhereTheDataIs(again);
        QStringList later;
        toldKept(again, s.FileTCCD, &later);
        QCOMPARE(later.size(), 1);
        QVERIFY2(hasVoucher(later.value(0), 4444), qPrintable(again));
        QVERIFY(!hasVoucher(s.FileTCCD, 4444));
    }

    // After a killed restore, the restore run again fails at a flush or a
    // write in turn (a disk error, a full disk): the marker stays, and the
    // restore run once more keeps and names the data from before.
    void failedRerunKeepsTheMarker_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("step");
        QTest::newRow("fsync EIO") << "fsync" << "error=EIO" << 1;
        QTest::newRow("pwrite64 ENOSPC") << "pwrite64" << "error=ENOSPC" << 23;
    }
    void failedRerunKeepsTheMarker()
    {
        QFETCH(QString, call);
        QFETCH(QString, fault);
        QFETCH(int, step);
        if (!straceAvailable())
            QSKIP("strace cannot run here");
        AppState &s = app();
        const QString pristine = m_data->folder() + "/../truoc";
        QVERIFY(QDir().mkpath(pristine));
        for (const QString &file : files())
            QVERIFY(QFile::copy(file, pristine + "/" + QFileInfo(file).fileName()));
        int failed = 0;
        for (int n = 1;; n += step) {
            closeDataSet();
            QDir data(m_data->folder());
            for (const QString &name : data.entryList(QDir::Files))
                QVERIFY(data.remove(name));
            for (const QString &file : files())
                QVERIFY(QFile::copy(pristine + "/" + QFileInfo(file).fileName(), file));
            restoreKilledAtKeptCopy(2);
            const ChildRun run = runUnderStrace({"--rerun", s.Thumucchuongtrinh, m_data->folder(), s.Dsthumucbackup},
                                                call, n, fault);
            QVERIFY(run.finished);
            if (!run.injected)
                break;
            const QString at = QString("%1 %2: ").arg(call).arg(n);
            const QString told = QString::fromUtf8(run.output).trimmed();
            if (told.startsWith("Đã thực hiện xong")) {
                toldWhereTheDataIs(told);
                continue;
            }
            ++failed;
            QVERIFY2(QFileInfo::exists(restoreMarkerPath(m_data->folder())), qPrintable(at + told));
            QVERIFY2(reopenDataSet(), qPrintable(at));
            MessageRecorder messages;
            messages.answers = {"ok", "yes", "yes", "yes"};
            Khoiphucdulieu();
            const QString again = messages.texts.last();
            QVERIFY2(again.startsWith("Đã thực hiện xong"), qPrintable(at + again));
            toldWhereTheDataIs(again);
        }
        QVERIFY(failed > 0);
        qInfo() << failed << "runs again failed at" << call;
    }

    // The restore run again is itself cut short: the next opening names the
    // copies of the first restore as holding the data from before, and the
    // dated copies beside them.
    void rerunCutShortNamesTheDataFromBefore()
    {
        AppState &s = app();
        restoreKilledAtKeptCopy(2);
        restoreKilledAtKeptCopy(2);
        MessageRecorder messages;
        QVERIFY(reopenDataSet());
        QCOMPARE(messages.texts.size(), 1);
        const QString told = messages.texts.first();
        // The finance file, restored by both: its copy of the first, and the dated one of the second.
        QStringList later;
        QVERIFY2(toldKept(told, s.FileTCCD, &later) == s.FileTCCD + "cu", qPrintable(told));
        QVERIFY(holdsDataFromBefore(s.FileTCCD + "cu"));
        QCOMPARE(later.size(), 1);
        QCOMPARE(vouchers(later.first()), 7);
        // The others were not replaced (the second was cut short at its kept copy).
        for (const QString &file : {s.FileVTTS, s.FileHTTK}) {
            QVERIFY2(told.contains(file + " : chưa khôi phục"), qPrintable(told));
            QVERIFY(holdsDataFromBefore(file));
        }
        // Told once in a program's run.
        closeDataSet();
        QVERIFY(reopenDataSet());
        QCOMPARE(messages.texts.size(), 1);
    }
};

// Another program in the middle of a change of the finance file until told to commit.
int writerMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    Database db;
    if (!db.open(QString::fromLocal8Bit(argv[2])))
        return 2;
    if (!db.exec("BEGIN IMMEDIATE") || !db.exec("INSERT INTO chungtu (soct, ngayctchuan) VALUES (4242, '20260201')"))
        return 3;
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return db.exec("COMMIT") ? 0 : 4;
}

// The restore of the three files, every question "yes", killed at its n-th kept copy.
int restoreMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (!openDataSetAsProgram(args.value(2), args.value(3), args.value(4)))
        return 2;
    MessageRecorder messages;
    messages.answers = {"ok", "yes", "yes", "yes"};
    int kept = 0;
    const int killAt = args.value(5).toInt();
    setFaultHook([&kept, killAt](const char *point) {
        if (qstrcmp(point, "kept-copy") == 0 && ++kept == killAt)
            ::raise(SIGKILL);
    });
    Khoiphucdulieu();
    return 3;
}

// The restore run again, every question "yes"; prints its last message.
int rerunMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (!openDataSetAsProgram(args.value(2), args.value(3), args.value(4)))
        return 2;
    MessageRecorder messages;
    messages.answers = {"ok", "yes", "yes", "yes"};
    Khoiphucdulieu();
    std::cout << messages.texts.value(messages.texts.size() - 1).toStdString() << std::endl;
    closeDataSet();
    return 0;
}

// Another machine opens the data set, prints what it is told and saves a voucher.
int otherMachineMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    setMessagePresenter([](const QString &text, const QString &) {
        std::cout << text.toStdString() << std::endl;
        return QStringLiteral("ok");
    });
    if (!openDataSetAsProgram(args.value(2), args.value(3)))
        return 2;
    if (!app().DulieuTCCD.exec("INSERT INTO chungtu (soct, ngayctchuan) VALUES (4444, '20260310')"))
        return 3;
    closeDataSet();
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--writer") == 0)
        return writerMain(argc, argv);
    if (argc == 6 && qstrcmp(argv[1], "--restore") == 0)
        return restoreMain(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--rerun") == 0)
        return rerunMain(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--othermachine") == 0)
        return otherMachineMain(argc, argv);
    QCoreApplication a(argc, argv);
    TestRestoreRun t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_restorerun.moc"
