#include "BackupTestData.h"
#include "DataSetFixture.h"
#include "EndRecorder.h"
#include "maintenance/DataFileCopy.h"
#include "maintenance/RestoreFromBackup.h"
#include "session/AppState.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace backuptest;

// Restore of the three files from the registered backup folder.
class TestRestore : public QObject {
    Q_OBJECT
    DataSetFixture *m_data = nullptr;
    TestFolder *m_templates = nullptr;
    EndRecorder *m_ends = nullptr;
    QString m_backup;

    QString backupOf(const QString &name) const { return m_backup + "/" + name; }
    bool open() const { return app().DulieuTCCD.isOpen() && app().DulieuHTTK.isOpen() && app().DulieuVTTS.isOpen(); }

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
        QVERIFY(messages.texts.last().contains("bị lỗi hoặc không đúng niên độ"));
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

    void referenceOfAnotherUnitIsAsked()
    {
        MessageRecorder messages;
        AppState &s = app();
        {
            Database db;
            QVERIFY(db.open(backupOf("HT2026.MDB")));
            QVERIFY(db.exec("UPDATE thongtinchung SET Tendonvi = 'Công đoàn khác'"));
        }
        const QByteArray active = sha(s.FileHTTK);
        messages.answers = {"ok", "no", "no", "no"};
        Khoiphucdulieu();
        QVERIFY(messages.texts.at(3).contains("Công đoàn khác"));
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

int main(int argc, char **argv)
{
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
