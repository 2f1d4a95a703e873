/*
 * Checks the guarded copy's outcomes, the filling of the five numbered generations and the copying
 * into a backup folder chosen by the user. Each test gets a fresh TestFolder, whose path becomes
 * the program folder in the shared AppState, and an empty backup map. Tests that need a live data
 * set create a DataSetFixture as a local, so it is gone before cleanup deletes the folder. Results
 * are read from the files on disk, from the backup map in memory and in the settings file, and
 * from the texts a MessageRecorder collected.
 */
#include "BackupTestData.h"
#include "DataSetFixture.h"
#include "app/ActivityLog.h"
#include "app/BackupCopies.h"
#include "app/SettingsFiles.h"
#include "app/datafiles/DataFileCopy.h"
#include "maintenance/ExitSequence.h"
#include "maintenance/FolderBackup.h"
#include "maintenance/GuardedCopy.h"
#include "session/AppState.h"

#include <QFileInfo>
#include <QtTest>

using namespace backuptest;

// The guarded copy's rules, the five generations and the folder backup.
class TestBackupGenerations : public QObject {
    Q_OBJECT
    TestFolder *m_folder = nullptr;

    // A backup folder of the test folder holding a finance file.
    QString folderWithFinance(const QString &name, int vouchers, const QString &stamp)
    {
        // QVERIFY returns without a value and so cannot be used in a function returning QString. A
        // failure comes back as an empty string instead, which callers must check.
        const QString folder = m_folder->path() + "/" + name;
        if (!QDir().mkpath(folder) || !makeFinance(*m_folder, folder + "/TCCD2026.MDB", vouchers, stamp))
            return {};
        return folder;
    }

private slots:
    void init()
    {
        m_folder = new TestFolder(false);
        app().Thumucchuongtrinh = m_folder->path();
        // A single blank stands for the empty map. Later checks compare with " " to show that
        // nothing was registered.
        app().Dsthumucbackup = " ";
    }
    void cleanup()
    {
        delete m_folder;
        m_folder = nullptr;
    }

    void guardedCopyRules_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QString>("sourceStamp");
        QTest::addColumn<int>("sourceRows");
        QTest::addColumn<QString>("copyStamp");
        QTest::addColumn<int>("copyRows");
        QTest::addColumn<int>("outcome");
        const int copied = int(CopyOutcome::Copied), current = int(CopyOutcome::Current),
                  kept = int(CopyOutcome::Kept);
        // These stamps are one calendar day apart but 73 apart as plain numbers (20260301 -
        // 20260228), and with a threshold of 31 the copy is due. The next row is 29 apart either
        // way and stays below the threshold.
        QTest::newRow("month boundary") << "01" << 31 << "20260301" << 5 << "20260228" << 5 << copied;
        QTest::newRow("within the month") << "01" << 31 << "20260130" << 5 << "20260101" << 5 << current;
        // Threshold 0 makes almost every source due, so this row shows that an older stamp alone
        // keeps the copy.
        QTest::newRow("older source") << "05" << 0 << "20260301" << 5 << "20260305" << 5 << kept;
        // A newer source may replace the copy only while it still holds at least 80 percent of the
        // copy's rows: 80 of 100 just passes, 79 does not.
        QTest::newRow("80 of 100 rows") << "05" << 1 << "20260302" << 80 << "20260301" << 100 << copied;
        QTest::newRow("79 of 100 rows") << "05" << 1 << "20260302" << 79 << "20260301" << 100 << kept;
        // The limit must not be rounded down. 80 percent of 99 is 79.2 and of 49 is 39.2, so a
        // truncated limit would let 79 and 39 rows through, while both must be kept. 40 of 50 is
        // exactly 80 percent and passes.
        QTest::newRow("79 of 99 rows") << "03" << 1 << "20260302" << 79 << "20260301" << 99 << kept;
        QTest::newRow("39 of 49 rows") << "03" << 1 << "20260302" << 39 << "20260301" << 49 << kept;
        QTest::newRow("40 of 50 rows") << "03" << 1 << "20260302" << 40 << "20260301" << 50 << copied;
        // Two empty files: no rows are lost, so the row rule must not block the copy. The stamps
        // are 4 apart with a threshold of 4, so reaching the threshold is enough.
        QTest::newRow("empty copy") << "04" << 4 << "20260305" << 0 << "20260301" << 0 << copied;
        // With equal stamps the threshold of 1 is not reached, yet three more vouchers (5 to 8)
        // make generation 05 due. Two more do not, and generation 04 gets no such exception.
        QTest::newRow("finance 5th, 3 more") << "05" << 1 << "20260301" << 8 << "20260301" << 5 << copied;
        QTest::newRow("finance 5th, 2 more") << "05" << 1 << "20260301" << 7 << "20260301" << 5 << current;
        QTest::newRow("4th, 3 more") << "04" << 4 << "20260301" << 8 << "20260301" << 5 << current;
        // A difference of 0 reaches a threshold of 0, so equal stamps still give a copy.
        QTest::newRow("threshold 0, same stamp") << "" << 0 << "20260301" << 5 << "20260301" << 5 << copied;
    }
    void guardedCopyRules()
    {
        QFETCH(QString, suffix);
        QFETCH(int, threshold);
        QFETCH(QString, sourceStamp);
        QFETCH(int, sourceRows);
        QFETCH(QString, copyStamp);
        QFETCH(int, copyRows);
        QFETCH(int, outcome);
        const QString source = m_folder->path() + "/TCCD2026.MDB";
        // Without the "x" an empty suffix would make the copy's path the same as the source's.
        const QString copy = m_folder->path() + "/TCCD2026.MDB" + suffix + (suffix.isEmpty() ? "x" : "");
        QVERIFY(makeFinance(*m_folder, source, sourceRows, sourceStamp));
        QVERIFY(makeFinance(*m_folder, copy, copyRows, copyStamp));
        bool done = false;
        QCOMPARE(int(Saoluufile(source, copy, threshold, done, "TC")), outcome);
        // The flag must agree with the returned outcome: set for Copied, clear for both Current
        // and Kept.
        QCOMPARE(done, outcome == int(CopyOutcome::Copied));
        // The row count shows which content is in place. After "79 of 100 rows" the copy must
        // still hold its own 100.
        QCOMPARE(vouchers(copy), qint64(outcome == int(CopyOutcome::Copied) ? sourceRows : copyRows));
    }

    void oneGenerationPerExit()
    {
        DataSetFixture data;
        QVERIFY(data.isValid());
        AppState &s = app();
        s.DulieuTCCD.close();
        QVERIFY(addVouchers(s.FileTCCD, 5, "20260301"));
        const QString key = backupLocationKey(s.Thumucdulieu);
        const QString base = generationFolder() + "/TCCD2026.MDB0";
        QDir().mkpath(generationFolder());
        // Each call may fill just one missing generation. After run 3, for example, 01 to 03 exist
        // while 04 and 05 do not.
        for (int run = 1; run <= 5; ++run) {
            Tudongsaoluu("TCCD", key);
            for (int g = 1; g <= 5; ++g)
                QCOMPARE(QFileInfo::exists(base + QString::number(g)), g <= run);
        }
        // With all five present and the source unchanged, a sixth call has nothing due, so the
        // newest generation must keep the same bytes.
        const QByteArray fifth = sha(base + "5");
        Tudongsaoluu("TCCD", key);
        QCOMPARE(sha(base + "5"), fifth);
        // Three vouchers more on the same day: the finance generation 5 is due.
        QVERIFY(addVouchers(s.FileTCCD, 3, "20260301"));
        Tudongsaoluu("TCCD", key);
        // 5 + 3 = 8 vouchers reach generation 5 alone; generation 4 still holds the earlier 5.
        QCOMPARE(vouchers(base + "5"), 8);
        QCOMPARE(vouchers(base + "4"), 5);
    }

    void damagedSourceMakesNoGeneration()
    {
        DataSetFixture data;
        AppState &s = app();
        s.DulieuTCCD.close();
        QVERIFY(damage(*m_folder, s.FileTCCD, "midpage"));
        QDir().mkpath(generationFolder());
        Tudongsaoluu("TCCD", backupLocationKey(s.Thumucdulieu));
        // Neither the finished generation nor its temporary file may remain when the source cannot
        // be verified.
        QVERIFY(!QFileInfo::exists(generationFolder() + "/TCCD2026.MDB01"));
        QVERIFY(!QFileInfo::exists(generationFolder() + "/TCCD2026.MDB01.tmp"));
    }

    void menuBackupRegistersTheFolder()
    {
        DataSetFixture data;
        MessageRecorder messages;
        AppState &s = app();
        s.Dsthumucbackup = " ";
        // An entry has the form data file, "--", backup file, ";". This one belongs to another
        // data file and must pass through unchanged.
        const QString other = "/elsewhere/TCCD2025.MDB--/old/TCCD2025.MDB;";
        const QString folder = m_folder->path() + "/backup";
        QVERIFY(QDir().mkpath(folder));
        QString offered;
        // The callback stands in for the folder dialog: it receives the suggested file name and
        // returns the chosen folder.
        mnubackup([&](const QString &name) {
            offered = name;
            return folder;
        });
        QCOMPARE(offered, QStringLiteral("TCCD2026.MDB"));
        const QString entry = s.FileTCCD + "--" + folder + "/TCCD2026.MDB;";
        QCOMPARE(s.Dsthumucbackup, entry);
        // The map must also reach the settings file, where it is the second value of the first
        // record.
        QCOMPARE(readSettingsFile(sysmemPath()).value(0).value(1), entry);
        QCOMPARE(messages.texts.last(), "Đã lưu các file dữ liệu đang dùng vào thư mục : \n" + folder);
        for (const char *name : {"TCCD2026.MDB", "HT2026.MDB", "VTTS.MDB"})
            QVERIFY(QFileInfo::exists(folder + "/" + QString::fromLatin1(name)));

        // A new folder replaces only this file's entry.
        s.Dsthumucbackup = other + entry + other;
        const QString second = m_folder->path() + "/backup2";
        QVERIFY(QDir().mkpath(second));
        // The "no" turns down the registered folder, which leads to the chooser.
        messages.answers = {"no", "yes"};
        mnubackup([&](const QString &) { return second; });
        QCOMPARE(s.Dsthumucbackup, other + s.FileTCCD + "--" + second + "/TCCD2026.MDB;" + other);
    }

    // Another data set whose path ends with the active one's path keeps its
    // backup: nothing is looked up, copied or rewritten through its entry.
    void dataSetsSharingATailKeepTheirBackups()
    {
        DataSetFixture data;
        MessageRecorder messages;
        AppState &s = app();
        const QString otherFolder = folderWithFinance("backupA", 3, "20250101");
        QVERIFY(!otherFolder.isEmpty());
        const QByteArray otherBackup = sha(otherFolder + "/TCCD2026.MDB");
        // The key ends with the active file's whole path, so searching the map for that path
        // followed by "--" would wrongly find this entry. Keys must match from the start of an
        // entry.
        const QString otherEntry = "/srv" + s.FileTCCD + "--" + otherFolder + "/TCCD2026.MDB;";
        s.Dsthumucbackup = otherEntry;
        QCOMPARE(Laythumucbackup(s.FileTCCD), QString());
        QCOMPARE(registeredBackupFolder(), QString());
        exitBackups();
        QCOMPARE(sha(otherFolder + "/TCCD2026.MDB"), otherBackup);
        // The folder began with the finance file alone, so a VTTS.MDB in it would mean the exit
        // had copied there.
        QVERIFY(!QFileInfo::exists(otherFolder + "/VTTS.MDB"));

        const QString own = m_folder->path() + "/backupB";
        QVERIFY(QDir().mkpath(own));
        mnubackup([&](const QString &) { return own; });
        // The active file gets an entry of its own behind the other one, which stays as it was.
        QCOMPARE(s.Dsthumucbackup, otherEntry + s.FileTCCD + "--" + own + "/TCCD2026.MDB;");
        QCOMPARE(sha(otherFolder + "/TCCD2026.MDB"), otherBackup);
    }

    void menuBackupReportsWhatItKept()
    {
        DataSetFixture data;
        MessageRecorder messages;
        AppState &s = app();
        // The far-off stamp makes this backup newer than the active file, so the guarded copy has
        // to keep it.
        const QString folder = folderWithFinance("backup", 20, "20991231");
        QVERIFY(!folder.isEmpty());
        const QByteArray newer = sha(folder + "/TCCD2026.MDB");
        s.Dsthumucbackup = s.FileTCCD + "--" + folder + "/TCCD2026.MDB;";
        messages.answers = {"yes"};
        // No chooser is needed, since the "yes" accepts the registered folder.
        mnubackup({});
        QCOMPARE(sha(folder + "/TCCD2026.MDB"), newer);
        QVERIFY(messages.texts.last().startsWith("Chưa lưu được đầy đủ"));
        QVERIFY(messages.texts.last().contains("TCCD2026.MDB : file backup mới hơn"));
    }

    // A new folder that one of the copies did not reach: the message names
    // that copy and says the folder was not registered (the old one stays).
    void newFolderWithAFailedCopy_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("hadFolder");
        QTest::addColumn<QString>("line");
        QTest::newRow("unreadable, first folder") << "unreadable" << false << "VTTS.MDB : không sao lưu được";
        QTest::newRow("unreadable, old folder") << "unreadable" << true << "VTTS.MDB : không sao lưu được";
        QTest::newRow("copy fails, first folder") << "blocked" << false << "VTTS.MDB : không sao lưu được";
        QTest::newRow("copy fails, old folder") << "blocked" << true << "VTTS.MDB : không sao lưu được";
    }
    void newFolderWithAFailedCopy()
    {
        QFETCH(QString, how);
        QFETCH(bool, hadFolder);
        QFETCH(QString, line);
        DataSetFixture data;
        MessageRecorder messages;
        AppState &s = app();
        const QString old = m_folder->path() + "/old", chosen = m_folder->path() + "/new";
        QVERIFY(QDir().mkpath(old) && QDir().mkpath(chosen));
        const QString map = hadFolder ? s.FileTCCD + "--" + old + "/TCCD2026.MDB;" : QString(" ");
        s.Dsthumucbackup = map;
        // The settings file starts with the same map as the memory, so the later comparison shows
        // that neither was changed.
        QVERIFY(writeSysmem(s.FileTCCD, map, s.Niendo));
        if (how == "unreadable") {
            s.DulieuVTTS.close();
            QVERIFY(damage(*m_folder, s.FileVTTS, "text"));
        } else {
            // A folder that is not empty holds the copy's name, so the finished file cannot be
            // moved into its place. Here the target fails while the source is sound.
            QVERIFY(QDir().mkpath(chosen + "/VTTS.MDB/in-the-way"));
        }
        // The questions come up only if a folder is already registered; a first folder goes
        // straight to the chooser.
        if (hadFolder)
            messages.answers = {"no", "yes"};
        mnubackup([&](const QString &) { return chosen; });
        QCOMPARE(s.Dsthumucbackup, map);
        QCOMPARE(readSettingsFile(sysmemPath()).value(0).value(1), map);
        const QString text = messages.texts.last();
        QVERIFY2(text.contains(line), qPrintable(text));
        QVERIFY(!text.contains("TCCD2026.MDB : "));   // the finance copy was made
        QVERIFY(text.contains("Thư mục này chưa được đăng ký làm thư mục backup"));
        // The old folder is named only when there was one, so the presence of the text must equal
        // hadFolder.
        QCOMPARE(text.contains("thư mục backup vẫn là : " + old), hadFolder);
        QVERIFY(QFileInfo::exists(chosen + "/TCCD2026.MDB"));
    }

    void refusedFolders_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("message");
        QTest::newRow("active folder") << "active" << "Các file đang dùng chính là các file trong thư mục backup!";
        QTest::newRow("removed folder") << "removed" << "Không tìm thấy thư mục backup ";
    }
    void refusedFolders()
    {
        QFETCH(QString, which);
        QFETCH(QString, message);
        DataSetFixture data;
        MessageRecorder messages;
        // The active data folder would have its files copied onto themselves; "gone" is never
        // created.
        const QString folder = which == "active" ? data.folder() : m_folder->path() + "/gone";
        const FolderBackupResult r = Luuvaothumucbackup(folder, false);
        QVERIFY(r.refused);
        QVERIFY(messages.texts.value(0).startsWith(message));
        QCOMPARE(app().Dsthumucbackup, QStringLiteral(" "));
    }

    void unwritableSettingsGiveNoSuccess()
    {
        DataSetFixture data;
        MessageRecorder messages;
        const QString folder = m_folder->path() + "/backup";
        QVERIFY(QDir().mkpath(folder));
        QFile::remove(sysmemPath());
        // A folder cannot be opened for writing whatever the user's rights, so this fails for an
        // administrator too.
        QVERIFY(QDir().mkpath(sysmemPath()));   // a folder where the file should be
        mnubackup([&](const QString &) { return folder; });
        // One message only: the error must not be followed by a report of success, and the map in
        // memory stays empty.
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts.first().startsWith("Gặp lỗi khi đang ghi file "));
        QCOMPARE(app().Dsthumucbackup, QStringLiteral(" "));
    }
};

QTEST_GUILESS_MAIN(TestBackupGenerations)
#include "tst_backupgenerations.moc"
