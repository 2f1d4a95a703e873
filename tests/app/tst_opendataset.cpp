/*
 * Runs the program's start on data folders in various states and checks which files end up open,
 * what the user is told and whether the program is asked to end. A case arranges the files, calls
 * readSettingsFiles() and then checkAndOpenDataSet(), and reads the outcome from app(), the
 * recorded messages and the count of end requests. The databases in app() outlive a case, so
 * cleanup() closes them. Later cases start a local data set, change rows in it and check the
 * settings loaded from them.
 */
#include "FileLock.h"
#include "TestFolder.h"

#include "app/DataFileCheck.h"
#include "app/OpenDataSet.h"
#include "app/SettingsFiles.h"
#include "app/Startup.h"
#include "session/AppState.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QtTest>

class TestOpenDataSet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshFolderMakesLocalDataSet();
    void secondStartOpensSameDataSet();
    void busyFinanceFileEndsStartWithoutRepair();
    void oversizedWorkDatabaseIsReplaced_data();
    void oversizedWorkDatabaseIsReplaced();
    void workDatabaseMissingIndexRowsIsReplaced();
    void missingWorkTemplateEndsProgram();
    void otherFolderFailingFallsBackOnYes();
    void otherFolderFailingEndsOnNo();
    void reportFolderWarning();
    void missingFixedAssetsFileReportsFailure();
    void bookLock_data();
    void bookLock();
    void lockTableCreatedWhenMissing();
    void printOrientation();
    void unitOptions_data();
    void unitOptions();
    void unitOptionsEmptyTableKeepsValues();
private:
    void startLocal();
    // Replaced by the next init() and not dropped in cleanup(), so a case can call cleanup()
    // itself and start again on the same files.
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    // How often the program was asked to end; the handler set in init() counts instead of ending
    // the test.
    int m_ends = 0;
    QString m_year;
};

void TestOpenDataSet::init()
{
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->isValid());
    m_messages = std::make_unique<MessageRecorder>();
    m_ends = 0;
    // Part of the shared state, so a case that ended the program would otherwise pass its request
    // on to the next one.
    app().endRequested = false;
    setProgramEndHandler([this](int) { ++m_ends; });
    // A local data set is named after the current year, as in TCCD2024.MDB for a start in 2024.
    m_year = QString::number(QDate::currentDate().year());
    initRunState();
}

// Also called inside cases to stand for leaving the program. It drops the recorder, so such a case
// must make a new one before it starts again.
void TestOpenDataSet::cleanup()
{
    AppState &s = app();
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        db->close();
    m_messages.reset();
}

// The settings come first because they set the file paths that the opening then uses. A failed
// check returns from this helper only; the calling case runs on, though it is marked as failed.
void TestOpenDataSet::startLocal()
{
    readSettingsFiles();
    QVERIFY(checkAndOpenDataSet());
}

void TestOpenDataSet::freshFolderMakesLocalDataSet()
{
    startLocal();
    const QString d = m_folder->data();
    const QStringList files{d + "/TCCD" + m_year + ".MDB", d + "/HT" + m_year + ".MDB", d + "/VTTS.MDB", d + "/HT.MDB"};
    // Matched by position with the files above: each file must pass as its own kind.
    const QStringList kinds{"TC", "HTTK", "VTTS", "HT"};
    for (int i = 0; i < files.size(); ++i)
        QVERIFY2(KiemtraMDB(files.at(i), kinds.at(i), "test"), qPrintable(files.at(i)));
    QVERIFY(m_messages->texts.isEmpty());   // first run: silent
    AppState &s = app();
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        QVERIFY(db->isOpen());
    QCOMPARE(s.DulieuTCCD.path(), files.at(0));
    // A single blank, not an empty string, stands for books that are not locked; the caption then
    // offers to lock them.
    QCOMPARE(s.Ngaykhoaso, QString(" "));
    QCOMPARE(s.captionKhoaso, QString("Khoá sổ kế toán"));
    QCOMPARE(s.statusText, "Varonia - File dữ liệu : " + files.at(0));
    Napthongtinchung();
    QVERIFY(s.Dungtaikhoan);
    QVERIFY(s.Nhapngayct);
}

void TestOpenDataSet::secondStartOpensSameDataSet()
{
    startLocal();
    QVERIFY(app().DulieuTCCD.exec("INSERT INTO chungtu (soct) VALUES ('PT1')"));
    cleanup();
    m_messages = std::make_unique<MessageRecorder>();
    initRunState();
    startLocal();
    // The row is still there, so the second start opened the existing file and did not make it
    // again from the template.
    QCOMPARE(app().DulieuTCCD.scalar("SELECT soct FROM chungtu").toString(), QString("PT1"));
    QVERIFY(m_messages->texts.isEmpty());
}

// Another program writing to the finance file at start-up: the user stops
// waiting, the program ends and the file keeps every row.
void TestOpenDataSet::busyFinanceFileEndsStartWithoutRepair()
{
    startLocal();
    AppState &s = app();
    const QString finance = s.FileTCCD;
    QVERIFY(s.DulieuTCCD.exec("INSERT INTO chungtu (soct) VALUES ('PT1')"));
    cleanup();
    m_messages = std::make_unique<MessageRecorder>();
    initRunState();
    // The start waits for a busy file; 50 ms instead of the 5000 set again below keeps the case
    // short.
    Database::setBusyTimeout(50);
    {
        // The other writer holds the file during the whole start. The block ends before the file
        // is opened for the last check, which frees the lock and leaves PT2 in the file.
        FileLock other(finance, FileLock::Exclusive, "INSERT INTO chungtu (soct) VALUES ('PT2');");
        QVERIFY2(other.isHeld(), qPrintable(other.error()));
        readSettingsFiles();
        QVERIFY(!checkAndOpenDataSet());
    }
    Database::setBusyTimeout(5000);
    QCOMPARE(m_ends, 1);
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY(m_messages->texts.first().contains("đang được một chương trình khác sử dụng"));
    // A busy file must not be reported as a damaged one, since that would lead to it being set
    // aside and replaced.
    QVERIFY(!m_messages->texts.first().contains("bị lỗi"));
    // A file set aside keeps its name with digits added after .MDB; no such name may appear here.
    QCOMPARE(QDir(m_folder->data()).entryList({"TCCD*.MDB[0-9]*"}), QStringList());
    Database db;
    QVERIFY(db.open(finance));
    QCOMPARE(db.scalar("SELECT group_concat(soct, ',') FROM (SELECT soct FROM chungtu ORDER BY soct)").toString(),
             QString("PT1,PT2"));
}

// The two sizes lie on either side of the limit: 999999 bytes is still kept, 1000000 is already
// replaced.
void TestOpenDataSet::oversizedWorkDatabaseIsReplaced_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("999999") << qint64(999999) << false;
    QTest::newRow("1000000") << qint64(1000000) << true;
}

void TestOpenDataSet::oversizedWorkDatabaseIsReplaced()
{
    QFETCH(qint64, size);
    QFETCH(bool, replaced);
    const QString ht = m_folder->data() + "/HT.MDB";
    QVERIFY(m_folder->copyTemplate("HTgoc.MDB", ht));
    QFile f(ht);
    QVERIFY(f.resize(size));   // SQLite ignores trailing bytes past its pages
    startLocal();
    // A kept file still has the size given to it, while a replaced one has the template's.
    // Comparing with the flag covers both rows.
    QCOMPARE(QFileInfo(ht).size() != size, replaced);
}

// A work file whose index lacks rows (as a kill during a write with its
// journal in memory left it) passes the quick check: the start checks it
// whole and replaces it by its template.
void TestOpenDataSet::workDatabaseMissingIndexRowsIsReplaced()
{
    const QString ht = m_folder->data() + "/HT.MDB";
    QVERIFY(m_folder->copyTemplate("HTgoc.MDB", ht));
    {
        Database db;
        QVERIFY(db.open(ht));
        QVERIFY(db.exec("CREATE TABLE hong (a INTEGER, b INTEGER)"));
        QVERIFY(db.exec("CREATE INDEX hong_a ON hong (a)"));
        // The values of a and b differ in each row, so once the definition names b, the stored
        // entries 1 and 2 disagree with the 10 and 20 it calls for.
        QVERIFY(db.exec("INSERT INTO hong (a, b) VALUES (1, 10), (2, 20)"));
        // The index now claims to hold b, while its entries hold a.
        QVERIFY(db.exec("PRAGMA writable_schema = ON"));
        // Only the text of the definition changes; SQLite does not rebuild the index for it.
        QVERIFY(db.exec("UPDATE sqlite_master SET sql = 'CREATE INDEX hong_a ON hong (b)' WHERE name = 'hong_a'"));
    }
    {
        // A new connection reads the altered definition from the file. The two checks prove the
        // setup: quick_check does not compare index entries with table rows, integrity_check does.
        Database db;
        QVERIFY(db.open(ht, Database::Mode::ReadOnly));
        QCOMPARE(db.scalar("PRAGMA quick_check").toString(), QString("ok"));
        QVERIFY(db.scalar("PRAGMA integrity_check").toString() != QLatin1String("ok"));
    }
    startLocal();
    Database db;
    QVERIFY(db.open(ht, Database::Mode::ReadOnly));
    QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QString("ok"));
    // The added table is gone, so the file was replaced and not merely reindexed.
    QCOMPARE(db.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'hong'").toInt(), 0);
}

// With the work file broken and its template gone, nothing can take its place: the start fails,
// asks once for the program to end and names the missing template.
void TestOpenDataSet::missingWorkTemplateEndsProgram()
{
    QVERIFY(QFile::remove(m_folder->data() + "/HTgoc.MDB"));
    QFile f(m_folder->data() + "/HT.MDB");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("broken");
    f.close();
    readSettingsFiles();
    QVERIFY(!checkAndOpenDataSet());
    QCOMPARE(m_ends, 1);
    QVERIFY(m_messages->texts.value(0).startsWith("Không tìm thấy file gốc " + m_folder->data() + "/HTgoc.MDB\n"
                                                  "Cần copy file này từ đĩa CD gốc vào thư mục "));
}

void TestOpenDataSet::otherFolderFailingFallsBackOnYes()
{
    // The quote and the blank in the folder name must survive being written to the settings file
    // and read back.
    const QString other = m_folder->path() + "/it's data";
    QVERIFY(QDir().mkpath(other));
    QVERIFY(m_folder->copyTemplate("TCCDgoc.MDB", other + "/TCCD2012.MDB"));
    QVERIFY(m_folder->copyTemplate("HTTKgoc.MDB", other + "/HT2012.MDB"));   // no VTTS.MDB there
    QVERIFY(writeSysmem(other + "/TCCD2012.MDB", "x--y;", "2012"));
    // Queued beforehand, because the question is asked in the middle of checkAndOpenDataSet().
    m_messages->answers << "yes";
    readSettingsFiles();
    // Only the finance file's path was stored; the path of this file follows from its folder.
    QCOMPARE(app().FileVTTS, other + "/VTTS.MDB");
    QVERIFY(checkAndOpenDataSet());
    QCOMPARE(m_messages->kinds.value(0), QString("yesno"));
    QVERIFY(m_messages->texts.value(0).startsWith("Không mở được các file dữ liệu trong thư mục " + other + ".\n"));
    QCOMPARE(app().FileTCCD, m_folder->data() + "/TCCD" + m_year + ".MDB");
    QCOMPARE(app().Dsthumucbackup, QString(" "));
    // The fallback is written back too, so the next start goes to the local files. The backup list
    // "x--y;" stored above has become a blank.
    QCOMPARE(readSettingsFile(sysmemPath()).value(0),
             (QStringList{app().FileTCCD, " ", m_year}));
    QVERIFY(app().DulieuVTTS.isOpen());
}

void TestOpenDataSet::otherFolderFailingEndsOnNo()
{
    // The folder "gone" is never made, so none of its files can be opened.
    QVERIFY(writeSysmem(m_folder->path() + "/gone/TCCD2012.MDB", " ", "2012"));
    m_messages->answers << "no";
    readSettingsFiles();
    QVERIFY(!checkAndOpenDataSet());
    QCOMPARE(m_ends, 1);
}

void TestOpenDataSet::reportFolderWarning()
{
    warnIfReportFolderMissing();
    QVERIFY(m_messages->texts.isEmpty());
    QVERIFY(QDir(m_folder->path() + "/report").removeRecursively());
    warnIfReportFolderMissing();
    QCOMPARE(m_messages->texts.value(0),
             "Không tìm thấy thư mục Report, việc in ấn sẽ bị lỗi,cần copy toàn bộ thư mục 'Report' trong đĩa "
             "chương trình gốc vào thư mục chứa phần mềm này là :\n" + m_folder->path());
}

void TestOpenDataSet::missingFixedAssetsFileReportsFailure()
{
    startLocal();
    // Only this path is made wrong after a good start. Mofiledulieu() must report the failure and
    // still leave the other files open.
    app().FileVTTS = m_folder->data() + "/none/VTTS.MDB";
    QVERIFY(!Mofiledulieu());
    QVERIFY(app().DulieuTCCD.isOpen());
    QVERIFY(app().DulieuHT.isOpen());
    QVERIFY(app().DulieuVTTS.isOpen());   // keeps what it held
    QVERIFY(!app().statusText.isEmpty());
}

void TestOpenDataSet::bookLock_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("lock");
    QTest::newRow("valid date kept as stored") << "31/12/2012" << "31/12/2012";
    QTest::newRow("letters") << "abc" << " ";
    // Has the form of a date but is no day of the calendar, so checking the form alone would let
    // it through.
    QTest::newRow("31 February") << "31/02/2012" << " ";
    QTest::newRow("blank") << " " << " ";
}

void TestOpenDataSet::bookLock()
{
    QFETCH(QString, stored);
    QFETCH(QString, lock);
    startLocal();
    QVERIFY(app().DulieuTCCD.exec("UPDATE khoa SET khoa = ?", {stored}));
    Napkhoaso();
    QCOMPARE(app().Ngaykhoaso, lock);
    // The caption names the action on offer: locking while the lock is blank, otherwise reopening,
    // with the date of the lock.
    QCOMPARE(app().captionKhoaso, lock == " " ? QString("Khoá sổ kế toán")
                                               : "Mở lại sổ kế toán (Đã khoá ngày " + lock + ")");
}

void TestOpenDataSet::lockTableCreatedWhenMissing()
{
    startLocal();
    QVERIFY(app().DulieuTCCD.exec("DROP TABLE khoa"));
    // A stale date, to show that Napkhoaso() sets the value again when it has to create the table.
    app().Ngaykhoaso = "01/01/2000";
    Napkhoaso();
    QCOMPARE(app().Ngaykhoaso, QString(" "));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT khoa FROM khoa").toString(), QString(" "));
    app().Ngaykhoaso = "05/05/2013";
    // The table still holds a blank, yet the caption shows 05/05/2013: with "Taocaption" the
    // caption is built from the value in memory, without reading the table again.
    Napkhoaso("Taocaption");
    QCOMPARE(app().captionKhoaso, QString("Mở lại sổ kế toán (Đã khoá ngày 05/05/2013)"));
}

void TestOpenDataSet::printOrientation()
{
    startLocal();
    // The caption offers the orientation not in use: once InA5ngang is set below, it changes from
    // "ngang" to "dọc".
    QCOMPARE(app().captionInchungtu, QString("In chứng từ A5 ngang"));
    QVERIFY(app().DulieuHTTKlocal.exec("UPDATE thongtinchung SET inchungtuA5ngang = 1"));
    // The flag was changed in the database alone; opening the files again is what loads it.
    QVERIFY(Mofiledulieu());
    QVERIFY(app().InA5ngang);
    QCOMPARE(app().captionInchungtu, QString("In chứng từ A5 dọc"));
}

void TestOpenDataSet::unitOptions_data()
{
    QTest::addColumn<QString>("rates");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("capdutoan");
    QTest::addColumn<QString>("r22");
    QTest::addColumn<QString>("r23");
    QTest::addColumn<bool>("dnhcsn");
    QTest::addColumn<bool>("nhapngay");
    QTest::newRow("30 - 70") << "30 - 70" << "Doanh nghiệp khác" << "ConhapngayCT=1" << "30" << "70" << true << true;
    // Without a dash the text is not split, and both rates become 0, even though 30 alone would be
    // a valid rate.
    QTest::newRow("no dash") << "30" << "Doanh nghiệp" << "conhapngayct=0" << "0" << "0" << false << false;
    QTest::newRow("empty") << "" << "Cơ sở HCSN trung ương" << "" << "0" << "0" << true << true;
    // Each side is judged by itself: 150 becomes 0 while 20 stays. In these rows only
    // conhapngayct=0 turns date entry off; an empty text or "x" leaves it on.
    QTest::newRow("150 out of range") << "150 - 20" << "Công đoàn cơ sở" << "x" << "0" << "20" << false << true;
    // Comma and point are both accepted as the decimal sign, and the rate keeps the text as typed.
    QTest::newRow("comma and point") << "12,5 - 7.5" << "" << "ConhapngayCT=1" << "12,5" << "7.5" << false << true;
}

void TestOpenDataSet::unitOptions()
{
    QFETCH(QString, rates);
    QFETCH(QString, kind);
    QFETCH(QString, capdutoan);
    QFETCH(QString, r22);
    QFETCH(QString, r23);
    QFETCH(bool, dnhcsn);
    QFETCH(bool, nhapngay);
    startLocal();
    QVERIFY(app().DulieuHTTK.exec("UPDATE thongtinchung SET Chucdanhthutruong=?, Loaidonvi=?, Capdutoan=?, pin='1', "
                                  "Codungtaikhoan=0, NguonKPmacdinh='Kinh phí CĐ'",
                                  {rates, kind, capdutoan}));
    // Set to the opposite of what is expected, so the check below proves that loading changed it;
    // a stored pin of '1' gives false.
    app().InPIN = true;
    Napthongtinchung();
    QCOMPARE(app().Tylemuc22, r22);
    QCOMPARE(app().Tylemuc23, r23);
    QCOMPARE(app().DonviDNHCSN, dnhcsn);
    QCOMPARE(app().Nhapngayct, nhapngay);
    QVERIFY(!app().InPIN);
    QVERIFY(!app().Dungtaikhoan);
    QCOMPARE(app().Nguonmacdinh, QString("Kinh phí CĐ"));
}

// Without a row to read, Dungtaikhoan still goes from false to true, while the rate keeps the 45
// it had.
void TestOpenDataSet::unitOptionsEmptyTableKeepsValues()
{
    startLocal();
    QVERIFY(app().DulieuHTTK.exec("DELETE FROM thongtinchung"));
    app().Dungtaikhoan = false;
    app().Tylemuc22 = "45";
    Napthongtinchung();
    QVERIFY(app().Dungtaikhoan);
    QCOMPARE(app().Tylemuc22, QString("45"));
}

// Needs no windows: messages go to the recorder and questions take their answers from its list.
QTEST_GUILESS_MAIN(TestOpenDataSet)
#include "tst_opendataset.moc"
