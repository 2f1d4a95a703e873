/*
 * Tests how backup copies are found, ordered and offered: the folder key made from a data path,
 * the table that Timbansaoluu fills, and the folder where file dialogs start. Qt Test runs init
 * before each test, which gives it a new TestFolder and sets the global state in app() that the
 * tests then alter. Files are planted with touch, because the expected order rests on their
 * modification times.
 */
#include "TestFolder.h"

#include "app/BackupCopies.h"
#include "app/Startup.h"
#include "session/AppState.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestBackupCopies : public QObject {
    Q_OBJECT
private slots:
    void init();
    void locationKey_data();
    void locationKey();
    void newestFirstAtMostSeven();
    void tableIsRebuiltForActiveDataSet();
    void fileDialogsStartInTheBackupFolder();
private:
    QString touch(const QString &path, int daysAgo);
    std::unique_ptr<TestFolder> m_folder;
    QString m_gen;
};

QString TestBackupCopies::touch(const QString &path, int daysAgo)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write("x");
        // Without the flush the buffered byte would be written on close, after setFileTime, and
        // the modification time would jump back to now.
        f.flush();
        f.setFileTime(QDateTime::currentDateTime().addDays(-daysAgo), QFileDevice::FileModificationTime);
    }
    return path;
}

void TestBackupCopies::init()
{
    m_folder = std::make_unique<TestFolder>();
    initRunState();
    app().Niendo = "2013";
    app().FileTCCD = app().Thumucdata + "/TCCD2013.MDB";
    // A single space stands for no registered copies; tests that need one replace it.
    app().Dsthumucbackup = " ";
    m_gen = app().Thumucchuongtrinh + "/Luudulieu/" + backupLocationKey(app().Thumucdulieu);
    QVERIFY(QDir().mkpath(m_gen));
}

void TestBackupCopies::locationKey_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("key");
    // A single separator becomes a dash, while the colon and the space are dropped, so C: followed
    // by a backslash gives "C-". The next row shows accents being removed as well.
    QTest::newRow("windows") << "C:\\KT DATA\\2012" << "C-KTDATA-2012";
    QTest::newRow("linux") << "/home/kế toán/2012" << "-home-ketoan-2012";
    // A doubled separator leaves no dash at all, hence -srvx and not -srv-x.
    QTest::newRow("double separator") << "/srv//x" << "-srvx";
}

void TestBackupCopies::locationKey()
{
    QFETCH(QString, folder);
    QFETCH(QString, key);
    QCOMPARE(backupLocationKey(folder), key);
}

void TestBackupCopies::newestFirstAtMostSeven()
{
    // Generations 01 and 02 of the same day keep their order; newer ones go first.
    touch(m_gen + "/TCCD2013.MDB01", 3);
    touch(m_gen + "/TCCD2013.MDB02", 3);
    touch(m_gen + "/TCCD2013.MDB03", 1);
    touch(m_gen + "/TCCD2013.MDB04", 5);
    touch(m_gen + "/TCCD2013.MDB05", 2);
    touch(m_gen + "/TCCD2013.MDBCU", 0);
    touch(m_gen + "/TCCD2013.MDB", 4);
    touch(m_gen + "/HT2013.MDBCU", 0);
    // The registered copies are listed first among those of their day.
    const QString backup = m_folder->path() + "/bk";
    QVERIFY(QDir().mkpath(backup));
    touch(backup + "/TCCD2013.MDB", 2);
    touch(backup + "/VTTS.MDB", 6);
    touch(backup + "/HT2013.MDB", 1);
    // An entry joins the live file and its copy with two dashes and ends in a semicolon. Only the
    // TCCD copy is registered, yet the VTTS and HT copies beside it are expected below as well.
    app().Dsthumucbackup = app().FileTCCD + "--" + backup + "/TCCD2013.MDB;";
    Timbansaoluu();
    auto names = [&](int kind) {
        QStringList order;
        for (int j = 1; j <= 7; ++j)
            if (!Bangbansaoluu()[kind][j].isEmpty())
                order << QFileInfo(Bangbansaoluu()[kind][j]).fileName()
                             + (Bangbansaoluu()[kind][j].startsWith(backup) ? "@bk" : "");
        return order;
    };
    // Eight copies match, aged 0, 1, 2, 2, 3, 3, 4 and 5 days. The seven slots take them in that
    // order, so MDB04, the oldest, is left out.
    QCOMPARE(names(0), (QStringList{"TCCD2013.MDBCU", "TCCD2013.MDB03", "TCCD2013.MDB@bk", "TCCD2013.MDB05",
                                    "TCCD2013.MDB01", "TCCD2013.MDB02", "TCCD2013.MDB"}));
    // Row 1 holds the dates of the files in row 0: slot 1 is today's MDBCU and slot 3 the
    // registered copy from two days ago.
    QCOMPARE(Bangbansaoluu()[1][1], QDate::currentDate().toString("dd/MM/yyyy"));
    QCOMPARE(Bangbansaoluu()[1][3], QDate::currentDate().addDays(-2).toString("dd/MM/yyyy"));
    QCOMPARE(names(2), QStringList{"VTTS.MDB@bk"});
    QCOMPARE(names(4), (QStringList{"HT2013.MDBCU", "HT2013.MDB@bk"}));
}

void TestBackupCopies::tableIsRebuiltForActiveDataSet()
{
    touch(m_gen + "/TCCD2013.MDB01", 1);
    Timbansaoluu();
    // The second run must start the table afresh; if it appended, the same copy would also fill
    // slot 2.
    Timbansaoluu();
    QVERIFY(!Bangbansaoluu()[0][1].isEmpty());
    QVERIFY(Bangbansaoluu()[0][2].isEmpty());   // listed once
    // Another data set: the first one's copies are gone from the table.
    app().Thumucdulieu = m_folder->path() + "/other";
    // The file name stays the same, so only the folder tells the two data sets apart.
    app().FileTCCD = app().Thumucdulieu + "/TCCD2013.MDB";
    Timbansaoluu();
    QVERIFY(Bangbansaoluu()[0][1].isEmpty());
}

void TestBackupCopies::fileDialogsStartInTheBackupFolder()
{
    // The data set's folder of automatic copies, the registered folder once
    // there is one; the message text is left as it was.
    AppState &s = app();
    s.Noidungthongbao = QStringLiteral("x");
    QCOMPARE(backupStartFolder(), m_gen);
    const QString backup = m_folder->path() + "/bk";
    QVERIFY(QDir().mkpath(backup));
    s.Dsthumucbackup = s.FileTCCD + "--" + backup + "/TCCD2013.MDB;";
    QCOMPARE(backupStartFolder(), backup);
    QCOMPARE(s.Noidungthongbao, QStringLiteral("x"));
    s.Dsthumucbackup = " ";
    // With no registered copy and no folder of its own, the data set falls back to the parent
    // Luudulieu, which this removal leaves in place.
    QVERIFY(QDir(m_gen).removeRecursively());
    QCOMPARE(backupStartFolder(), s.Thumucchuongtrinh + "/Luudulieu");
}

QTEST_GUILESS_MAIN(TestBackupCopies)
#include "tst_backupcopies.moc"
