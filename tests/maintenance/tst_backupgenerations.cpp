#include "BackupTestData.h"
#include "DataSetFixture.h"
#include "app/ActivityLog.h"
#include "app/BackupCopies.h"
#include "app/SettingsFiles.h"
#include "maintenance/DataFileCopy.h"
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

private slots:
    void init()
    {
        m_folder = new TestFolder(false);
        app().Thumucchuongtrinh = m_folder->path();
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
        QTest::newRow("month boundary") << "01" << 31 << "20260301" << 5 << "20260228" << 5 << copied;
        QTest::newRow("within the month") << "01" << 31 << "20260130" << 5 << "20260101" << 5 << current;
        QTest::newRow("older source") << "05" << 0 << "20260301" << 5 << "20260305" << 5 << kept;
        QTest::newRow("80 of 100 rows") << "05" << 1 << "20260302" << 80 << "20260301" << 100 << copied;
        QTest::newRow("79 of 100 rows") << "05" << 1 << "20260302" << 79 << "20260301" << 100 << kept;
        QTest::newRow("empty copy") << "04" << 4 << "20260305" << 0 << "20260301" << 0 << copied;
        QTest::newRow("finance 5th, 3 more") << "05" << 1 << "20260301" << 8 << "20260301" << 5 << copied;
        QTest::newRow("finance 5th, 2 more") << "05" << 1 << "20260301" << 7 << "20260301" << 5 << current;
        QTest::newRow("4th, 3 more") << "04" << 4 << "20260301" << 8 << "20260301" << 5 << current;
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
        const QString copy = m_folder->path() + "/TCCD2026.MDB" + suffix + (suffix.isEmpty() ? "x" : "");
        QVERIFY(makeFinance(*m_folder, source, sourceRows, sourceStamp));
        QVERIFY(makeFinance(*m_folder, copy, copyRows, copyStamp));
        bool done = false;
        QCOMPARE(int(Saoluufile(source, copy, threshold, done, "TC")), outcome);
        QCOMPARE(done, outcome == int(CopyOutcome::Copied));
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
        for (int run = 1; run <= 5; ++run) {
            Tudongsaoluu("TCCD", key);
            for (int g = 1; g <= 5; ++g)
                QCOMPARE(QFileInfo::exists(base + QString::number(g)), g <= run);
        }
        const QByteArray fifth = sha(base + "5");
        Tudongsaoluu("TCCD", key);
        QCOMPARE(sha(base + "5"), fifth);
        // Three vouchers more on the same day: the finance generation 5 is due.
        QVERIFY(addVouchers(s.FileTCCD, 3, "20260301"));
        Tudongsaoluu("TCCD", key);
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
        QVERIFY(!QFileInfo::exists(generationFolder() + "/TCCD2026.MDB01"));
        QVERIFY(!QFileInfo::exists(generationFolder() + "/TCCD2026.MDB01.tmp"));
    }

    void menuBackupRegistersTheFolder()
    {
        DataSetFixture data;
        MessageRecorder messages;
        AppState &s = app();
        s.Dsthumucbackup = " ";
        const QString other = "/elsewhere/TCCD2025.MDB--/old/TCCD2025.MDB;";
        const QString folder = m_folder->path() + "/backup";
        QVERIFY(QDir().mkpath(folder));
        QString offered;
        mnubackup([&](const QString &name) {
            offered = name;
            return folder;
        });
        QCOMPARE(offered, QStringLiteral("TCCD2026.MDB"));
        const QString entry = s.FileTCCD + "--" + folder + "/TCCD2026.MDB;";
        QCOMPARE(s.Dsthumucbackup, entry);
        QCOMPARE(readSettingsFile(sysmemPath()).value(0).value(1), entry);
        QCOMPARE(messages.texts.last(), "Đã lưu các file dữ liệu đang dùng vào thư mục : \n" + folder);
        for (const char *name : {"TCCD2026.MDB", "HT2026.MDB", "VTTS.MDB"})
            QVERIFY(QFileInfo::exists(folder + "/" + QString::fromLatin1(name)));

        // A new folder replaces only this file's entry.
        s.Dsthumucbackup = other + entry + other;
        const QString second = m_folder->path() + "/backup2";
        QVERIFY(QDir().mkpath(second));
        messages.answers = {"no", "yes"};
        mnubackup([&](const QString &) { return second; });
        QCOMPARE(s.Dsthumucbackup, other + s.FileTCCD + "--" + second + "/TCCD2026.MDB;" + other);
    }

    void failedCopyLeavesTheFolderUnregistered()
    {
        DataSetFixture data;
        MessageRecorder messages;
        AppState &s = app();
        s.Dsthumucbackup = " ";
        const QString folder = m_folder->path() + "/backup";
        QVERIFY(QDir().mkpath(folder + "/VTTS.MDB"));   // a folder where a copy should go
        mnubackup([&](const QString &) { return folder; });
        QCOMPARE(s.Dsthumucbackup, QStringLiteral(" "));
        QVERIFY(!readSettingsFile(sysmemPath()).value(0).value(1).contains(folder));
        QVERIFY(messages.texts.last().contains("VTTS.MDB : không sao lưu được"));
    }

    void menuBackupReportsWhatItKept()
    {
        DataSetFixture data;
        MessageRecorder messages;
        AppState &s = app();
        const QString folder = m_folder->path() + "/backup";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(makeFinance(*m_folder, folder + "/TCCD2026.MDB", 20, "20991231"));
        const QByteArray newer = sha(folder + "/TCCD2026.MDB");
        s.Dsthumucbackup = s.FileTCCD + "--" + folder + "/TCCD2026.MDB;";
        messages.answers = {"yes"};
        mnubackup({});
        QCOMPARE(sha(folder + "/TCCD2026.MDB"), newer);
        QVERIFY(messages.texts.last().startsWith("Chưa lưu được đầy đủ"));
        QVERIFY(messages.texts.last().contains("TCCD2026.MDB : file backup mới hơn"));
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
        QVERIFY(QDir().mkpath(sysmemPath()));   // a folder where the file should be
        mnubackup([&](const QString &) { return folder; });
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts.first().startsWith("Gặp lỗi khi đang ghi file "));
        QCOMPARE(app().Dsthumucbackup, QStringLiteral(" "));
    }
};

QTEST_GUILESS_MAIN(TestBackupGenerations)
#include "tst_backupgenerations.moc"
