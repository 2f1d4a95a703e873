#include "BackupTestData.h"
#include "ChildProgram.h"
#include "DataSetFixture.h"
#include "EndRecorder.h"
#include "FullDisk.h"
#include "app/datafiles/DataFileCopy.h"
#include "app/DataSetChoice.h"
#include "app/DataSetFiles.h"
#include "app/DataFileUpgrade.h"
#include "app/FiscalYear.h"
#include "app/OpenDataSet.h"
#include "app/Startup.h"
#include "platform/os/PresenceLock.h"
#include "app/datafiles/RestoreMarker.h"
#include "maintenance/RestoreFromBackup.h"
#include "session/AppState.h"
#include "session/DataSetPresence.h"
#include "session/Thongbao.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <QThread>

#include <csignal>
#include <iostream>
#include <string>

using namespace backuptest;

// Restore of the three files from the registered backup folder.
class TestRestore : public QObject {
    Q_OBJECT
    DataSetFixture *m_data = nullptr;
    TestFolder *m_templates = nullptr;
    EndRecorder *m_ends = nullptr;
    QString m_backup;

    QString backupOf(const QString &name) const { return m_backup + "/" + name; }
    static bool hasVoucher(const QString &path, int soct)
    {
        Database db;
        return db.open(path, Database::Mode::ReadOnly)
               && db.scalar("SELECT count(*) FROM chungtu WHERE soct = ?", {soct}).toInt() == 1;
    }
    void startWriter(QProcess &writer, const QString &mode)
    {
        writer.start(QCoreApplication::applicationFilePath(), {"--writer", app().FileTCCD, mode});
        QVERIFY(writer.waitForReadyRead(10000));
        QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));
    }
    bool open() const { return app().DulieuTCCD.isOpen() && app().DulieuHTTK.isOpen() && app().DulieuVTTS.isOpen(); }
    // Another program with this data set open, as the program opens it.
    void startProgram(QProcess &other)
    {
        other.start(QCoreApplication::applicationFilePath(),
                    {"--program", app().Thumucchuongtrinh, m_data->folder(), QString()});
        QVERIFY(other.waitForReadyRead(10000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));
    }

    // Marks the data of each active file from before the restore.
    void markDataFromBefore()
    {
        AppState &s = app();
        closeDataSet();
        for (const QString &file : {s.FileTCCD, s.FileVTTS, s.FileHTTK}) {
            Database db;
            QVERIFY(db.open(file));
            QVERIFY(db.exec("CREATE TABLE truockhoiphuc (x TEXT)"));
        }
    }
    static bool holdsDataFromBefore(const QString &path)
    {
        Database db;
        return db.open(path, Database::Mode::ReadOnly) && db.hasTable("truockhoiphuc");
    }
    // A copy of the file in its folder that holds the data from before the
    // restore: its kept copy "...cu" or a dated copy.
    static QString keptDataFromBefore(const QString &active)
    {
        const QFileInfo info(active);
        for (const QString &name : info.dir().entryList({info.fileName() + "?*"}, QDir::Files)) {
            if (name.endsWith(".tmp") || name.endsWith("-journal") || name.endsWith("-wal") || name.endsWith("-shm"))
                continue;
            if (holdsDataFromBefore(info.dir().filePath(name)))
                return name;
        }
        return {};
    }
    // The restore of the three files in another program, killed by the
    // system at the n-th call of `call`. False when it ran to its end.
    bool restoreKilledAt(const QString &call, int n)
    {
        AppState &s = app();
        const ChildRun run = runUnderStrace({"--restoreall", s.Thumucchuongtrinh, m_data->folder(), s.Dsthumucbackup},
                                            call, n, "signal=KILL");
        if (!run.finished)
            qFatal("restore child hangs");
        return run.killed;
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
        QVERIFY(s.DulieuTCCD.open(s.FileTCCD));
        s.Dsthumucbackup = s.FileTCCD + "--" + backupOf("TCCD2026.MDB") + ";";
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

    void noRegisteredBackup()
    {
        MessageRecorder messages;
        app().Dsthumucbackup = " ";
        Khoiphucdulieu();
        QCOMPARE(messages.texts, QStringList{"Chưa có file backup cho dữ liệu đang dùng!"});
        QVERIFY(open());
    }

    void answeringNoChangesNothing()
    {
        MessageRecorder messages;
        AppState &s = app();
        const QByteArray tc = sha(s.FileTCCD), ht = sha(s.FileHTTK), vt = sha(s.FileVTTS);
        Khoiphucdulieu();
        QCOMPARE(sha(s.FileTCCD), tc);
        QCOMPARE(sha(s.FileHTTK), ht);
        QCOMPARE(sha(s.FileVTTS), vt);
        QVERIFY(!QFileInfo::exists(s.FileTCCD + "cu"));
        QVERIFY(open());
        QCOMPARE(messages.kinds.count("yesno"), 3);
        QVERIFY(messages.texts.first().startsWith("Chú ý : Các file dữ liệu đang dùng không nằm trong thư mục "));
        QVERIFY(messages.texts.last().startsWith("Đã thực hiện xong việc khôi phục dữ liệu từ thư mục backup "));
    }

    void restoresOneFileKeepingTheOld()
    {
        MessageRecorder messages;
        AppState &s = app();
        messages.answers = {"ok", "yes", "no", "no"};
        const QByteArray old = sha(s.FileTCCD);
        const QByteArray backup = sha(backupOf("TCCD2026.MDB"));
        Khoiphucdulieu();
        QVERIFY(open());
        QCOMPARE(s.DulieuTCCD.scalar("SELECT count(*) FROM chungtu").toInt(), 7);
        QCOMPARE(vouchers(s.FileTCCD + "cu"), 5);
        QCOMPARE(sha(backupOf("TCCD2026.MDB")), backup);
        QVERIFY(sha(s.FileTCCD) != old);
        QVERIFY(!QFileInfo::exists(s.FileVTTS + "cu"));
        QVERIFY(!QFileInfo::exists(s.FileHTTK + "cu"));
        QVERIFY(!QFileInfo::exists(restoreMarkerPath(m_data->folder())));
    }

    // Another program in the middle of a change holds the finance file: the
    // restore waits, then asks; "Không" leaves the file and that program's
    // change untouched, "Có" waits for it and keeps the change in the "cu" copy.
    void busyFileIsAskedAbout_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Không") << "no";
        QTest::newRow("Có") << "yes";
    }
    void busyFileIsAskedAbout()
    {
        QFETCH(QString, answer);
        AppState &s = app();
        Database::setBusyTimeout(300);
        QProcess writer;
        startWriter(writer, "hold");
        QStringList texts, answers{"ok", "yes", answer, "no", "no"};
        const MessagePresenter before = setMessagePresenter([&](const QString &text, const QString &kind) {
            texts << text;
            if (text.contains("thử lại không ?")) {
                // The other program finishes its change while the question stands.
                writer.write("commit\n");
                writer.waitForFinished(10000);
            }
            return answers.isEmpty() ? (kind == "yesno" ? QString("no") : QString("ok")) : answers.takeFirst();
        });
        Khoiphucdulieu();
        setMessagePresenter(before);
        Database::setBusyTimeout(5000);
        QCOMPARE(writer.exitCode(), 0);
        QVERIFY(open());
        QCOMPARE(texts.filter("thử lại không ?").size(), 1);
        if (answer == "no") {
            QVERIFY(!QFileInfo::exists(s.FileTCCD + "cu"));
            QCOMPARE(vouchers(s.FileTCCD), 6);
            QVERIFY(hasVoucher(s.FileTCCD, 4242));
            QVERIFY(texts.last().contains("đang được một chương trình khác sử dụng, chưa khôi phục"));
            QVERIFY(texts.last().startsWith("Việc khôi phục dữ liệu từ thư mục backup " + m_backup
                                            + " chưa thực hiện xong:"));
        } else {
            QCOMPARE(vouchers(s.FileTCCD), 7);
            QCOMPARE(vouchers(s.FileTCCD + "cu"), 6);
            QVERIFY(hasVoucher(s.FileTCCD + "cu", 4242));
        }
        QVERIFY(!QFileInfo::exists(restoreMarkerPath(m_data->folder())));
    }

    // Another program with the data set open, idle: the restore refuses and
    // changes nothing; once that program has ended, or was killed, it runs.
    void otherProgramStopsTheRestore_data()
    {
        QTest::addColumn<QString>("other");
        QTest::newRow("open") << "open";
        QTest::newRow("ended") << "ended";
        QTest::newRow("killed") << "killed";
    }
    void otherProgramStopsTheRestore()
    {
        QFETCH(QString, other);
        AppState &s = app();
        QProcess program;
        startProgram(program);
        if (other == "ended") {
            program.write("end\n");
            QVERIFY(program.waitForFinished(10000));
            QCOMPARE(program.exitCode(), 0);
        } else if (other == "killed") {
            program.kill();
            QVERIFY(program.waitForFinished(10000));
        }
        const QByteArray tc = sha(s.FileTCCD), ht = sha(s.FileHTTK), vt = sha(s.FileVTTS);
        MessageRecorder messages;
        messages.answers = {"ok", "yes", "yes", "yes"};
        Khoiphucdulieu();
        QVERIFY(open());
        QVERIFY(!QFileInfo::exists(restoreMarkerPath(m_data->folder())));
        if (other == "open") {
            QCOMPARE(messages.texts.size(), 2);
            QCOMPARE(messages.texts.at(1), dataSetInUseText(m_data->folder()));
            QCOMPARE(sha(s.FileTCCD), tc);
            QCOMPARE(sha(s.FileHTTK), ht);
            QCOMPARE(sha(s.FileVTTS), vt);
            for (const QString &file : {s.FileTCCD, s.FileHTTK, s.FileVTTS})
                QVERIFY(!QFileInfo::exists(file + "cu"));
            program.write("end\n");
            QVERIFY(program.waitForFinished(10000));
        } else {
            QCOMPARE(vouchers(s.FileTCCD), 7);
            QCOMPARE(vouchers(s.FileTCCD + "cu"), 5);
            QVERIFY(messages.texts.last().startsWith("Đã thực hiện xong việc khôi phục dữ liệu từ thư mục backup "));
        }
    }

    // A program that opens the data set while a restore holds it never works
    // on it unmarked: it says why it waits and opens once the restore has
    // ended, holding its mark; or the user gives up and nothing is opened
    // (a program starting then ends).
    void programOpenedDuringARestoreWaits_data()
    {
        QTest::addColumn<bool>("starting");
        QTest::addColumn<QString>("answer");
        QTest::newRow("opening, waits") << false << "yes";
        QTest::newRow("opening, gives up") << false << "no";
        QTest::newRow("starting, waits") << true << "yes";
        QTest::newRow("starting, gives up") << true << "no";
    }
    void programOpenedDuringARestoreWaits()
    {
        QFETCH(bool, starting);
        QFETCH(QString, answer);
        AppState &s = app();
        const QString folder = QFileInfo(s.FileTCCD).absolutePath();
        closeDataSet();
        releaseDataSetMark();
        QProcess restoring;
        restoring.start(QCoreApplication::applicationFilePath(),
                        {"--restoring", s.Thumucchuongtrinh, m_data->folder(), s.Dsthumucbackup});
        QVERIFY(restoring.waitForReadyRead(10000));
        QCOMPARE(restoring.readLine().trimmed(), QByteArray("asking"));   // sits on its first question
        auto letRestoreEnd = [&restoring] {
            restoring.write("go\n");
            return restoring.waitForReadyRead(20000) && restoring.readLine().trimmed() == "restored";
        };
        setPresenceWait(300);
        QStringList asked;
        bool ended = false;
        const MessagePresenter before = setMessagePresenter([&](const QString &text, const QString &) {
            asked << text;
            if (answer == "yes")
                ended = letRestoreEnd();
            return answer;
        });
        const bool opened = starting ? checkAndOpenDataSet() : Mofiledulieu();
        setMessagePresenter(before);
        setPresenceWait(5000);
        QCOMPARE(asked, QStringList{restoreRunningText(folder, starting ? "(Chọn 'Không' để kết thúc chương trình.)"
                                                                        : "(Chọn 'Không' để không mở các file dữ liệu này.)")});
        QCOMPARE(m_ends->codes, starting && answer == "no" ? QList<int>{0} : QList<int>{});
        m_ends->codes.clear();
        if (answer == "no")
            QVERIFY(letRestoreEnd());
        QVERIFY(ended || answer == "no");
        restoring.write("end\n");
        QVERIFY(restoring.waitForFinished(10000));
        QCOMPARE(restoring.exitCode(), 0);
        QCOMPARE(opened, answer == "yes");
        for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
            QCOMPARE(db->isOpen(), opened);
        if (opened) {
            QCOMPARE(s.DulieuTCCD.scalar("SELECT count(*) FROM chungtu").toInt(), 7);   // the restored file
            // Marked: no restore can take the data set from under it.
            PresenceLock other;
            QCOMPARE(int(other.lock(presenceFileOf(folder), PresenceLock::Mode::Exclusive)),
                     int(PresenceLock::Result::HeldElsewhere));
        }
    }

    // Choosing a data set that a restore holds checks, upgrades or opens
    // none of its files before the restore has ended; giving up keeps the
    // data set in use open and marked as it was.
    void choosingADataSetDuringARestoreWaits_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("waits") << "yes";
        QTest::newRow("gives up") << "no";
    }
    void choosingADataSetDuringARestoreWaits()
    {
        QFETCH(QString, answer);
        AppState &s = app();
        const QString folder = m_data->folder();
        const QString chosen = s.FileTCCD;
        const QString backups = s.Dsthumucbackup;
        const QStringList files{s.FileTCCD, s.FileHTTK, s.FileVTTS};
        {
            // An older fixed-assets file: the check of the choice adds its index.
            Database vt;
            QVERIFY(vt.open(s.FileVTTS));
            const QString index =
                vt.scalar("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL").toString();
            QVERIFY(!index.isEmpty());
            QVERIFY(vt.exec("DROP INDEX \"" + index + "\""));
        }
        QVERIFY(m_data->openAnother("khac"));   // the data set in use is another one
        const QString current = s.FileTCCD;
        QProcess restoring;
        restoring.start(QCoreApplication::applicationFilePath(), {"--restoring", s.Thumucchuongtrinh, folder, backups});
        QVERIFY(restoring.waitForReadyRead(10000));
        QCOMPARE(restoring.readLine().trimmed(), QByteArray("asking"));   // sits on its first question
        auto letRestoreEnd = [&restoring] {
            restoring.write("go\n");
            return restoring.waitForReadyRead(20000) && restoring.readLine().trimmed() == "restored";
        };
        auto digests = [&files] {
            QList<QByteArray> out;
            for (const QString &f : files)
                out << sha(f);
            return out;
        };
        const QList<QByteArray> before = digests();
        setPresenceWait(300);
        QStringList asked;
        bool untouched = false, ended = false;
        const MessagePresenter presenter = setMessagePresenter([&](const QString &text, const QString &) {
            asked << text;
            untouched = digests() == before;
            if (answer == "yes")
                ended = letRestoreEnd();
            return answer;
        });
        const DataSetChoiceResult result = Chondulieu(chosen, {}, [] {
            app().Tennguoidung = "Kế toán";
            app().Quyennguoidung = "Ks";
        });
        setMessagePresenter(presenter);
        setPresenceWait(5000);
        QVERIFY(untouched);
        QCOMPARE(asked, QStringList{restoreRunningText(
                            folder, "(Chọn 'Không' để tiếp tục dùng các file dữ liệu đang dùng.)")});
        if (answer == "no") {
            QCOMPARE(digests(), before);
            QVERIFY(letRestoreEnd());
        }
        QVERIFY(ended || answer == "no");
        restoring.write("end\n");
        QVERIFY(restoring.waitForFinished(10000));
        QCOMPARE(restoring.exitCode(), 0);
        for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
            QVERIFY(db->isOpen());
        QCOMPARE(int(result), int(answer == "yes" ? DataSetChoiceResult::Accepted : DataSetChoiceResult::Refused));
        QCOMPARE(s.FileTCCD, answer == "yes" ? chosen : current);
        QCOMPARE(s.DulieuTCCD.path(), s.FileTCCD);
        if (answer == "yes")
            QCOMPARE(s.DulieuTCCD.scalar("SELECT count(*) FROM chungtu").toInt(), 7);   // the restored file
        // The data set open is marked: no restore can take it.
        PresenceLock other;
        QCOMPARE(int(other.lock(presenceFileOf(QFileInfo(s.FileTCCD).absolutePath()), PresenceLock::Mode::Exclusive)),
                 int(PresenceLock::Result::HeldElsewhere));
    }

    // A change of the fiscal year marks its data set before it makes or
    // checks the year's files: while a restore holds the data set it asks,
    // and makes nothing until the restore has ended.
    void changingTheYearDuringARestoreWaits_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("waits") << "yes";
        QTest::newRow("gives up") << "no";
    }
    void changingTheYearDuringARestoreWaits()
    {
        QFETCH(QString, answer);
        AppState &s = app();
        const QString folder = m_data->folder();
        const QString year = QString::number(s.Niendo.toInt() - 1);
        const QString yearFile = folder + "/TCCD" + year + ".MDB";
        QVERIFY(QFile::copy(s.FileTCCD, yearFile));
        QVERIFY(QFile::copy(s.FileHTTK, folder + "/HT" + year + ".MDB"));
        {
            // An older file of that year: its check adds the index.
            Database tc;
            QVERIFY(tc.open(yearFile));
            const QString index =
                tc.scalar("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL").toString();
            QVERIFY(!index.isEmpty());
            QVERIFY(tc.exec("DROP INDEX \"" + index + "\""));
        }
        const QByteArray before = sha(yearFile);
        releaseDataSetMark();   // the program's mark is elsewhere
        QProcess restoring;
        restoring.start(QCoreApplication::applicationFilePath(),
                        {"--restoring", s.Thumucchuongtrinh, folder, s.Dsthumucbackup});
        QVERIFY(restoring.waitForReadyRead(10000));
        QCOMPARE(restoring.readLine().trimmed(), QByteArray("asking"));
        setPresenceWait(300);
        QStringList asked;
        bool untouched = false, ended = false;
        const MessagePresenter presenter = setMessagePresenter([&](const QString &text, const QString &) {
            asked << text;
            untouched = sha(yearFile) == before;
            if (answer == "yes") {
                restoring.write("go\n");
                ended = restoring.waitForReadyRead(20000) && restoring.readLine().trimmed() == "restored";
            }
            return answer;
        });
        const FiscalYearResult result = Thaydoiniendo(year);
        setMessagePresenter(presenter);
        setPresenceWait(5000);
        QVERIFY(untouched);
        QCOMPARE(asked, QStringList{restoreRunningText(folder, "(Chọn 'Không' để không chuyển niên độ kế toán.)")});
        QVERIFY(ended || answer == "no");
        restoring.write(answer == "no" ? "go\nend\n" : "end\n");
        QVERIFY(restoring.waitForFinished(20000));
        QCOMPARE(restoring.exitCode(), 0);
        QCOMPARE(int(result), int(answer == "yes" ? FiscalYearResult::Finished : FiscalYearResult::Unchanged));
        QCOMPARE(sha(yearFile) == before, answer == "no");
        QCOMPARE(s.Niendo, answer == "yes" ? year : QString("2026"));
        QVERIFY(s.DulieuTCCD.isOpen());
    }

    // A change of another program racing the restore is never lost: a
    // program with the data set open keeps the restore from running, and a
    // connection opened without the mark (a program that began while the
    // restore held the data set) writes into the restored file, never into a
    // file no longer in place.
    void laterChangeOfAnotherProgramIsKept_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("program") << "lateprogram";
        QTest::newRow("connection only") << "late";
    }
    void laterChangeOfAnotherProgramIsKept()
    {
        QFETCH(QString, mode);
        AppState &s = app();
        QProcess writer;
        startWriter(writer, mode);
        MessageRecorder messages;
        messages.answers = {"ok", "yes", "no", "no"};
        Khoiphucdulieu();
        QVERIFY(writer.waitForFinished(20000));
        QCOMPARE(writer.exitCode(), 0);
        QCOMPARE(s.DulieuTCCD.scalar("PRAGMA quick_check").toString(), QStringLiteral("ok"));
        if (mode == "lateprogram") {
            QCOMPARE(messages.texts.value(1), dataSetInUseText(m_data->folder()));
            QVERIFY(hasVoucher(s.FileTCCD, 4343));
            QCOMPARE(vouchers(s.FileTCCD), 6);
            QVERIFY(!QFileInfo::exists(s.FileTCCD + "cu"));
            return;
        }
        // Written after the restore (the usual case) or, on a slow machine, before it.
        const bool after = hasVoucher(s.FileTCCD, 4343);
        QVERIFY(after != hasVoucher(s.FileTCCD + "cu", 4343));
        QCOMPARE(vouchers(s.FileTCCD), after ? 8 : 7);
        QCOMPARE(vouchers(s.FileTCCD + "cu"), after ? 5 : 6);
    }

    // A restore killed between two files: the next start names the restored
    // file and its kept copy, and the file not restored.
    void killedRestoreIsToldAtTheNextStart()
    {
        AppState &s = app();
        closeDataSet();
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {"--restore", s.Thumucchuongtrinh, m_data->folder(), s.Dsthumucbackup});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFileInfo::exists(restoreMarkerPath(m_data->folder())));
        QCOMPARE(vouchers(s.FileTCCD), 7);
        QCOMPARE(vouchers(s.FileTCCD + "cu"), 5);
        MessageRecorder messages;
        tellInterruptedRestore(m_data->folder());
        QCOMPARE(messages.texts.size(), 1);
        const QString text = messages.texts.first();
        QVERIFY(text.startsWith("(căn trái)Lần trước việc khôi phục dữ liệu từ thư mục backup " + m_backup));
        QVERIFY(text.contains(s.FileTCCD + " : đã khôi phục, file cũ được giữ lại là " + s.FileTCCD + "cu"));
        QVERIFY(text.contains(s.FileVTTS + " : chưa khôi phục"));
        QVERIFY(text.contains(s.FileHTTK + " : chưa khôi phục"));
        // Told once; it stays for the restore run again.
        QVERIFY(QFileInfo::exists(restoreMarkerPath(m_data->folder())));
        tellInterruptedRestore(m_data->folder());
        QCOMPARE(messages.texts.size(), 1);
    }

    // One restore that runs to its end keeps each file as "...cu".
    void restoreKeepsTheDataFromBeforeAsCu()
    {
        AppState &s = app();
        markDataFromBefore();
        QVERIFY(reopenDataSet());
        MessageRecorder messages;
        messages.answers = {"ok", "yes", "yes", "yes"};
        Khoiphucdulieu();
        QVERIFY(messages.texts.last().startsWith("Đã thực hiện xong việc khôi phục dữ liệu từ thư mục backup "));
        for (const QString &file : {s.FileTCCD, s.FileVTTS, s.FileHTTK}) {
            QVERIFY(!holdsDataFromBefore(file));
            QVERIFY2(holdsDataFromBefore(file + "cu"), qPrintable(file));
        }
        QCOMPARE(vouchers(s.FileTCCD), 7);
    }

    void rerunAfterAKillKeepsTheDataFromBefore_data()
    {
        QTest::addColumn<QString>("call");
        for (const char *call : {"fsync", "fdatasync", "rename"})
            QTest::newRow(call) << QString::fromLatin1(call);
    }
    // The restore killed at each flush or rename, then run again as the next
    // start tells: the data of each file from before is still in the folder.
    void rerunAfterAKillKeepsTheDataFromBefore()
    {
        QFETCH(QString, call);
        if (!straceAvailable())
            QSKIP("strace cannot run here");
        AppState &s = app();
        markDataFromBefore();
        const QString pristine = m_data->folder() + "/../truoc";
        QVERIFY(QDir().mkpath(pristine));
        const QStringList files{s.FileTCCD, s.FileVTTS, s.FileHTTK};
        for (const QString &file : files)
            QVERIFY(QFile::copy(file, pristine + "/" + QFileInfo(file).fileName()));
        int killed = 0;
        for (int n = 1;; ++n) {
            closeDataSet();
            QDir data(m_data->folder());
            for (const QString &name : data.entryList(QDir::Files))
                QVERIFY(data.remove(name));
            for (const QString &file : files)
                QVERIFY(QFile::copy(pristine + "/" + QFileInfo(file).fileName(), file));
            QFile::remove(restoreMarkerPath(m_data->folder()));
            if (!restoreKilledAt(call, n))
                break;
            ++killed;
            const QString at = call + QString(" %1").arg(n);
            // The next start, then the restore again.
            MessageRecorder messages;
            QVERIFY2(reopenDataSet(), qPrintable(at));
            tellInterruptedRestore(m_data->folder());
            messages.texts.clear();
            messages.answers = {"ok", "yes", "yes", "yes"};
            Khoiphucdulieu();
            QVERIFY2(messages.texts.last().startsWith("Đã thực hiện xong việc khôi phục dữ liệu từ thư mục backup "),
                     qPrintable(at + ": " + messages.texts.join(" | ")));
            QCOMPARE(vouchers(s.FileTCCD), 7);
            for (const QString &file : files) {
                QVERIFY2(!holdsDataFromBefore(file), qPrintable(at + " " + file));
                QVERIFY2(!keptDataFromBefore(file).isEmpty(),
                         qPrintable(at + " " + file + " lost: " + QDir(m_data->folder()).entryList(QDir::Files).join(", ")
                                    + " | " + messages.texts.join(" | ")));
            }
        }
        qInfo() << call << "killed at" << killed << "points";
        if (call == "fsync" || call == "rename")
            QVERIFY(killed > 0);
    }

    void failedKeptCopyLeavesTheActiveFile()
    {
        MessageRecorder messages;
        AppState &s = app();
        QVERIFY(QDir().mkpath(s.FileTCCD + "cu"));   // a folder where the kept copy should go
        messages.answers = {"ok", "yes", "no", "no"};
        const QByteArray active = sha(s.FileTCCD);
        Khoiphucdulieu();
        QCOMPARE(sha(s.FileTCCD), active);
        QVERIFY(open());
        QVERIFY(messages.texts.last().contains("file đang dùng được giữ nguyên"));
        QVERIFY(!messages.texts.last().startsWith("Đã thực hiện xong"));
    }

    void refusedBackupIsLeftAsItWas_data() { addDamageRows(); }
    void refusedBackupIsLeftAsItWas()
    {
        QFETCH(QString, how);
        MessageRecorder messages;
        AppState &s = app();
        QVERIFY(damage(*m_templates, backupOf("TCCD2026.MDB"), how));
        const QByteArray backup = sha(backupOf("TCCD2026.MDB")), active = sha(s.FileTCCD);
        messages.answers = {"ok", "yes", "yes", "yes"};
        Khoiphucdulieu();
        QCOMPARE(sha(backupOf("TCCD2026.MDB")), backup);
        QCOMPARE(sha(s.FileTCCD), active);
        QCOMPARE(messages.kinds.count("yesno"), 2);   // no question for the finance file
        QVERIFY(open());
        // Told when found, before the question on the assets file.
        QCOMPARE(messages.texts.at(1), "File " + backupOf("TCCD2026.MDB")
                                           + " bị lỗi hoặc không đúng niên độ, không khôi phục được.");
        QVERIFY(messages.texts.at(2).startsWith("Có muốn khôi phục dữ liệu về tài sản"));
        // The closing box does not tell the restore as done, and names the
        // files that hold the data from before; the marker stays.
        QCOMPARE(messages.texts.last(), "Việc khôi phục dữ liệu từ thư mục backup " + m_backup
                                            + " chưa thực hiện xong:\n" + messages.texts.at(1) + "\n- " + s.FileVTTS
                                            + " : đã khôi phục, file cũ được giữ lại là " + s.FileVTTS + "cu\n- "
                                            + s.FileHTTK + " : đã khôi phục, file cũ được giữ lại là " + s.FileHTTK
                                            + "cu");
        RestoreMarker marker;
        QVERIFY(readRestoreMarker(m_data->folder(), marker));
        QCOMPARE(marker.files.value(0).state, QString("chua"));
        QCOMPARE(marker.files.value(1).state, QString("xong"));
        QCOMPARE(marker.files.value(2).state, QString("xong"));
    }

    // Backups made before later versions added their columns: the restored
    // files gain them, as at the start, and the backups stay as they were.
    void olderBackupIsBroughtUpToDate()
    {
        MessageRecorder messages;
        AppState &s = app();
        for (const auto &[file, sql] : {std::pair{backupOf("TCCD2026.MDB"), "ALTER TABLE khoa DROP COLUMN ngaycapnhatchuan"},
                                        std::pair{backupOf("HT2026.MDB"), "ALTER TABLE phongban DROP COLUMN masonsnn"}}) {
            Database db;
            QVERIFY(db.open(file));
            QVERIFY2(db.exec(sql), qPrintable(db.lastError()));
        }
        const QByteArray tc = sha(backupOf("TCCD2026.MDB")), ht = sha(backupOf("HT2026.MDB"));
        messages.answers = {"ok", "yes", "no", "yes"};
        Khoiphucdulieu();
        QVERIFY(open());
        QVERIFY2(messages.texts.last().startsWith("Đã thực hiện xong"), qPrintable(messages.texts.join('\n')));
        QCOMPARE(vouchers(s.FileTCCD), 7);
        QCOMPARE(sha(backupOf("TCCD2026.MDB")), tc);
        QCOMPARE(sha(backupOf("HT2026.MDB")), ht);
        // The writes that need the columns: a voucher's stamp, a unit.
        QVERIFY2(s.DulieuTCCD.exec("UPDATE khoa SET ngaycapnhatchuan = '20260305'"), qPrintable(s.DulieuTCCD.lastError()));
        QVERIFY2(s.DulieuHTTK.exec("INSERT INTO phongban (tenphongban, masonsnn) VALUES ('Tổ A', '123')"),
                 qPrintable(s.DulieuHTTK.lastError()));
    }

    // A backup of the assets file made before assets files carried an identity is this data
    // set's: restored, it keeps the identity the level above knows its cards by. One that
    // carries an identity keeps its own.
    void assetsBackupKeepsTheDataSetsIdentity_data()
    {
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("kept");
        const QString ours(40, 'e'), its(40, 'b');
        QTest::newRow("made before identities") << "ALTER TABLE khoa DROP COLUMN madulieu" << ours;
        QTest::newRow("none given yet") << "UPDATE khoa SET madulieu = ''" << ours;
        QTest::newRow("its own") << "UPDATE khoa SET madulieu = '" + its + "'" << its;
    }
    void assetsBackupKeepsTheDataSetsIdentity()
    {
        QFETCH(QString, backup);
        QFETCH(QString, kept);
        MessageRecorder messages;
        AppState &s = app();
        QVERIFY(s.DulieuVTTS.exec("UPDATE khoa SET madulieu = ?", {QString(40, 'e')}));
        {
            Database db;
            QVERIFY(db.open(backupOf("VTTS.MDB")));
            QVERIFY2(db.exec(backup), qPrintable(db.lastError()));
        }
        messages.answers = {"ok", "no", "yes", "no"};
        Khoiphucdulieu();
        QVERIFY(open());
        QVERIFY2(messages.texts.last().startsWith("Đã thực hiện xong"), qPrintable(messages.texts.join('\n')));
        QVERIFY(QFileInfo::exists(s.FileVTTS + "cu"));
        QCOMPARE(s.DulieuVTTS.scalar("SELECT group_concat(madulieu) FROM khoa").toString(), kept);
    }

    // The restored assets file's check and identity cannot be written (a full disk): the file in
    // use goes back with its identity, told; run again with room, the backup comes with it.
    void assetsIdentityWriteFailedPutsTheFileBack()
    {
        MessageRecorder messages;
        AppState &s = app();
        const QString ours(40, 'e');
        QVERIFY(s.DulieuVTTS.exec("UPDATE khoa SET madulieu = ?", {ours}));
        {
            Database db;
            QVERIFY(db.open(backupOf("VTTS.MDB")));
            QVERIFY(db.exec("ALTER TABLE khoa DROP COLUMN madulieu"));
        }
        {
            FullDisk disk("VTTS.MDB");
            setFaultHook([&](const char *point) {
                if (qstrcmp(point, "swapped") == 0)
                    disk.arm(true);
                if (qstrcmp(point, "before-reopen") == 0)
                    disk.arm(false);
            });
            messages.answers = {"ok", "no", "yes", "no"};
            Khoiphucdulieu();
            setFaultHook({});
        }
        QVERIFY(open());
        QCOMPARE(messages.texts.last(), "Việc khôi phục dữ liệu từ thư mục backup " + m_backup
                                            + " chưa thực hiện xong:\nKhông khôi phục được file " + s.FileVTTS
                                            + ", file đang dùng được giữ nguyên (xem file log.txt).");
        QCOMPARE(s.DulieuVTTS.scalar("SELECT group_concat(madulieu) FROM khoa").toString(), ours);
        messages.texts.clear();
        messages.answers = {"ok", "no", "yes", "no"};
        Khoiphucdulieu();
        QVERIFY(open());
        QVERIFY2(messages.texts.last().startsWith("Đã thực hiện xong"), qPrintable(messages.texts.join('\n')));
        QCOMPARE(s.DulieuVTTS.scalar("SELECT group_concat(madulieu) FROM khoa").toString(), ours);
    }

    void financeOfAnotherYearIsRefused()
    {
        MessageRecorder messages;
        AppState &s = app();
        QVERIFY(makeFinance(*m_templates, backupOf("TCCD2026.MDB"), 4, "20251231", "2025"));
        const QByteArray active = sha(s.FileTCCD);
        messages.answers = {"ok", "yes", "yes", "yes"};
        Khoiphucdulieu();
        QCOMPARE(sha(s.FileTCCD), active);
        QCOMPARE(messages.kinds.count("yesno"), 2);
    }

    void referenceOfAnotherUnitIsAsked_data()
    {
        QTest::addColumn<QString>("restore");   // the answer to the file's question
        QTest::addColumn<QString>("anyway");    // the answer to the other unit's warning, "" when not asked
        QTest::newRow("not this file") << "no" << "";
        QTest::newRow("other unit refused") << "yes" << "no";
        QTest::newRow("other unit taken") << "yes" << "yes";
    }
    void referenceOfAnotherUnitIsAsked()
    {
        QFETCH(QString, restore);
        QFETCH(QString, anyway);
        MessageRecorder messages;
        AppState &s = app();
        {
            Database db;
            QVERIFY(db.open(backupOf("HT2026.MDB")));
            QVERIFY(db.exec("UPDATE thongtinchung SET Tendonvi = 'Công đoàn khác'"));
        }
        const QByteArray active = sha(s.FileHTTK);
        messages.answers = {"ok", "no", "no", restore};
        if (!anyway.isEmpty())
            messages.answers << anyway;
        Khoiphucdulieu();
        // The file's own question comes first, the other unit's warning after it.
        QVERIFY(messages.texts.at(3).startsWith("Có muốn khôi phục dữ liệu thông tin hệ thống"));
        QCOMPARE(messages.texts.at(4).contains("Công đoàn khác"), !anyway.isEmpty());
        QCOMPARE(messages.kinds.count("yesno"), anyway.isEmpty() ? 3 : 4);
        if (anyway == "yes")
            QCOMPARE(s.DulieuHTTK.scalar("SELECT Tendonvi FROM thongtinchung").toString(), QString("Công đoàn khác"));
        else
            QCOMPARE(sha(s.FileHTTK), active);
    }

    void staleJournalIsNotReplayedOnTheRestoredFile()
    {
        MessageRecorder messages;
        AppState &s = app();
        s.DulieuTCCD.close();
        QVERIFY(addVouchers(s.FileTCCD, 2000, "20260301"));
        // A writer killed in the middle of a large change leaves a hot journal.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--child", s.FileTCCD});
        QVERIFY(child.waitForFinished(20000));
        QVERIFY(QFileInfo(s.FileTCCD + "-journal").size() > 0);
        messages.answers = {"ok", "yes", "no", "no"};
        Khoiphucdulieu();
        QVERIFY(open());
        QCOMPARE(s.DulieuTCCD.scalar("SELECT count(*) FROM chungtu").toInt(), 7);
        QCOMPARE(s.DulieuTCCD.scalar("PRAGMA quick_check").toString(), QStringLiteral("ok"));
        QCOMPARE(vouchers(s.FileTCCD + "cu"), 2005);
    }

    // The upgrade of a restored older backup fails on a write: the kept file
    // goes back whole, with no journal of the failed upgrade beside it.
    void failedUpgradePutsTheOldFileBackWhole()
    {
        MessageRecorder messages;
        AppState &s = app();
        {
            Database db;
            QVERIFY(db.open(backupOf("TCCD2026.MDB")));
            QVERIFY(db.exec("ALTER TABLE khoa DROP COLUMN ngaycapnhatchuan"));
        }
        FullDisk disk("TCCD2026.MDB");
        bool journalLeft = true;
        setFaultHook([&](const char *point) {
            if (qstrcmp(point, "swapped") == 0)
                disk.arm(true);
            if (qstrcmp(point, "before-reopen") == 0) {
                disk.arm(false);
                journalLeft = QFileInfo::exists(s.FileTCCD + "-journal") || QFileInfo::exists(s.FileTCCD + "-wal");
            }
        });
        messages.answers = {"ok", "yes", "no", "no"};
        Khoiphucdulieu();
        setFaultHook({});
        QVERIFY(!journalLeft);
        QVERIFY(open());
        QCOMPARE(s.DulieuTCCD.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
        QCOMPARE(s.DulieuTCCD.scalar("SELECT count(*) FROM chungtu").toInt(), 5);
        QCOMPARE(messages.texts.last(), "Việc khôi phục dữ liệu từ thư mục backup " + m_backup
                                            + " chưa thực hiện xong:\nKhông khôi phục được file " + s.FileTCCD
                                            + ", file đang dùng được giữ nguyên (xem file log.txt).");
    }

    // A damaged active file is kept under its dated name: the copy an
    // earlier restore kept stays as it was.
    void damagedFileNeverReplacesTheKeptCopy()
    {
        MessageRecorder messages;
        AppState &s = app();
        s.DulieuTCCD.close();
        QVERIFY(QFile::copy(s.FileTCCD, s.FileTCCD + "cu"));
        const QByteArray kept = sha(s.FileTCCD + "cu");
        QVERIFY(damage(*m_templates, s.FileTCCD, "text"));
        const QByteArray damaged = sha(s.FileTCCD);
        messages.answers = {"ok", "yes", "no", "no"};
        Khoiphucdulieu();
        QVERIFY(open());
        QCOMPARE(vouchers(s.FileTCCD), 7);
        QCOMPARE(sha(s.FileTCCD + "cu"), kept);
        QCOMPARE(sha(s.FileTCCD + QDate::currentDate().toString("ddMMyy")), damaged);
        QVERIFY(messages.texts.last().startsWith("Đã thực hiện xong"));
    }

    // The reopening fails twice: the restored file is put back, and the
    // next start does not tell it as restored.
    void filesPutBackAreNotToldAsRestored()
    {
        MessageRecorder messages;
        AppState &s = app();
        messages.answers = {"ok", "yes", "no", "no"};
        setFaultHook([&](const char *point) {
            if (qstrcmp(point, "before-reopen") == 0) {
                damage(*m_templates, s.FileTCCD, "text");
                damage(*m_templates, s.FileHT, "text");   // not restored, so not put back
            }
        });
        Khoiphucdulieu();
        setFaultHook({});
        QCOMPARE(m_ends->codes, QList<int>{0});
        m_ends->codes.clear();
        QVERIFY(messages.texts.last().startsWith("Gặp lỗi khi đang khôi phục dữ liệu từ thư mục backup "));
        QCOMPARE(vouchers(s.FileTCCD), 5);
        RestoreMarker marker;
        QVERIFY(readRestoreMarker(m_data->folder(), marker));
        QCOMPARE(marker.files.value(0).state, QStringLiteral("chua"));
        QCOMPARE(interruptedRestoreText(marker), QString());
    }

    void failedReopenPutsTheFilesBack()
    {
        MessageRecorder messages;
        AppState &s = app();
        messages.answers = {"ok", "yes", "no", "no"};
        bool spoiled = false;
        setFaultHook([&](const char *point) {
            if (qstrcmp(point, "before-reopen") == 0 && !spoiled) {
                spoiled = true;
                damage(*m_templates, s.FileTCCD, "text");
            }
        });
        Khoiphucdulieu();
        setFaultHook({});
        QVERIFY(spoiled);
        QVERIFY(open());
        QCOMPARE(s.DulieuTCCD.scalar("SELECT count(*) FROM chungtu").toInt(), 5);
        QVERIFY(messages.texts.last().contains("đã được trả lại như trước khi khôi phục"));
        QVERIFY(!s.endRequested);
    }
};

// Another program on the finance file: "hold" keeps a change open until told
// to commit; "late" has the file open and adds a voucher two seconds later.
int writerMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    Database db;
    const QString file = QString::fromLocal8Bit(argv[2]);
    if (qstrcmp(argv[3], "lateprogram") == 0 && !markDataSetInUse(QFileInfo(file).absolutePath()))
        return 6;
    if (!db.open(file))
        return 2;
    if (qstrcmp(argv[3], "hold") == 0) {
        if (!db.exec("BEGIN IMMEDIATE") || !db.exec("INSERT INTO chungtu (soct, ngayctchuan) VALUES (4242, '20260201')"))
            return 3;
        std::cout << "ready" << std::endl;
        std::string line;
        std::getline(std::cin, line);
        return db.exec("COMMIT") ? 0 : 4;
    }
    db.scalar("SELECT count(*) FROM chungtu");
    std::cout << "ready" << std::endl;
    QThread::msleep(2000);
    return db.exec("INSERT INTO chungtu (soct, ngayctchuan) VALUES (4343, '20260201')") ? 0 : 5;
}

bool openAsProgram(const QStringList &args)
{
    return openDataSetAsProgram(args.value(2), args.value(3), args.value(4));
}

// Another program with the data set open, idle until told to end.
int programMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    if (!openAsProgram(a.arguments()))
        return 2;
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    closeDataSet();
    return 0;
}

// A restore of the finance file that waits on its first question until told
// to go on, then tells when it has ended.
int restoringMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    if (!openAsProgram(a.arguments()))
        return 2;
    int questions = 0;
    setMessagePresenter([&questions](const QString &, const QString &kind) {
        if (kind != "yesno")
            return QString("ok");
        if (++questions == 1) {
            std::cout << "asking" << std::endl;
            std::string line;
            std::getline(std::cin, line);
            return QString("yes");
        }
        return QString("no");
    });
    Khoiphucdulieu();
    std::cout << "restored" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    closeDataSet();
    return 0;
}

// The restore of a data set, killed when the second file is about to be replaced.
int restoreMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    if (!openAsProgram(a.arguments()))
        return 2;
    MessageRecorder messages;
    messages.answers = {"ok", "yes", "yes", "yes"};
    int kept = 0;
    setFaultHook([&kept](const char *point) {
        if (qstrcmp(point, "kept-copy") == 0 && ++kept == 2)
            ::raise(SIGKILL);
    });
    Khoiphucdulieu();
    return 3;
}

// The restore of the three files, every question answered "yes".
int restoreAllMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    if (!openAsProgram(a.arguments()))
        return 2;
    MessageRecorder messages;
    messages.answers = {"ok", "yes", "yes", "yes"};
    Khoiphucdulieu();
    closeDataSet();
    return messages.texts.last().startsWith("Đã thực hiện xong") ? 0 : 3;
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--restoreall") == 0)
        return restoreAllMain(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--writer") == 0)
        return writerMain(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--restore") == 0)
        return restoreMain(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--program") == 0)
        return programMain(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--restoring") == 0)
        return restoringMain(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0) {
        // Deletes every voucher with a tiny cache, so pages reach the file, then dies.
        QCoreApplication a(argc, argv);
        Database db;
        if (!db.open(QString::fromLocal8Bit(argv[2])))
            return 2;
        db.exec("PRAGMA cache_size = 1");
        db.exec("BEGIN");
        db.exec("UPDATE chungtu SET noidunggiaodich = 'da xoa'");
        db.exec("DELETE FROM chungtu");
        ::raise(SIGKILL);
        return 3;
    }
    QCoreApplication a(argc, argv);
    TestRestore t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_restore.moc"
