/*
 * Runs the checking, upgrading, repairing, replacing, compacting, copying and logging of data
 * files against real SQLite files in a temporary folder. init() gives each test a new folder,
 * message recorder and program-end counter before it resets the run state held in app(). A typical
 * test copies a template under a working name, ages or damages it, calls the function under test,
 * then reopens the file and compares its rows and schema with the recorded messages and the log.
 * The Database used for the preparation sits in its own block, so its connection is closed before
 * the function under test opens or replaces the file.
 */
#include "FileLock.h"
#include "TestFolder.h"

#include "app/ActivityLog.h"
#include "app/DataFileCheck.h"
#include "app/DataFileRepair.h"
#include "app/DataFileUpgrade.h"
#include "app/Startup.h"
#include "app/TableCopy.h"
#include "platform/os/FileFlush.h"
#include "platform/os/OwnTemporary.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it; a slot
// whose name ends in _data supplies the rows for the slot of the same name. The helpers log() and
// garbage() stand in a plain private section, since as slots they would be run as tests too.
class TestDataFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void kindOfTemplateFile_data();
    void kindOfTemplateFile();
    void missingFileAnswersFalseWithoutLog();
    void upgradeAddsStampColumnOnce();
    void assetsFileTakesAnIdentityOnce();
    void upgradeAddsMissingIndexes_data();
    void upgradeAddsMissingIndexes();
    void repeatedDepreciationRowsKeepTheFileUsable();
    void missingStampTableIsCompactedThenLogged();
    void missingKindTableIsRefusedWithoutRepair();
    void readOnlyDataFileIsMadeWritable();
    void damagedFileIsReplacedKeepingCopies();
    void failedSafetyCopyLeavesDamagedFile();
    void busyFileIsNeverRepaired();
    void compactionRepairsThenSecondCheckPasses();
    void missingFileRestoredSilentlyOnFirstRun();
    void assetsFileMadeHereCarriesItsIdentity();
    void replacedAssetsFileKeepsTheDataSetsIdentity_data();
    void replacedAssetsFileKeepsTheDataSetsIdentity();
    void damagedTemplateEndsProgram();
    void replaceOnlyReportsRealSuccess();
    void compactionKeepsDataAndFailureKeepsFile();
    void copyAndDeleteLogFailures();
    void tableDefinitionCopy();
    void fieldList();
    void logEntryFormat();
    void logRotation_data();
    void logRotation();
    void driveKinds_data();
    void driveKinds();
    void timfile();
private:
    QString log();
    QString garbage(const QString &name);
    // This folder outlives cleanup() and is replaced by the next init(), while the recorder below
    // is already dropped in cleanup(), so two recorders never exist at once.
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    int m_ends = 0;
};

void TestDataFiles::init()
{
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->isValid());
    m_messages = std::make_unique<MessageRecorder>();
    m_ends = 0;
    app().endRequested = false;
    // Counts the request so that a test can go on and look at m_ends. The lambda holds this, so it
    // may only be called while the test object lives.
    setProgramEndHandler([this](int) { ++m_ends; });
    initRunState();
}

void TestDataFiles::cleanup()
{
    m_messages.reset();
}

// A log that is absent or cannot be opened reads as an empty string, so log().isEmpty() means that
// nothing was logged, whether or not the file was created.
QString TestDataFiles::log()
{
    QFile f(logPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Makes a file of 8192 bytes of 'z', which lacks the SQLite header and so cannot be read as a
// database. The size doubles as a mark: tests recognise the damaged file, or a kept copy of it, by
// finding 8192 bytes, and a missing file would give 0.
QString TestDataFiles::garbage(const QString &name)
{
    const QString path = m_folder->data() + "/" + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray(8192, 'z'));
    return path;
}

void TestDataFiles::kindOfTemplateFile_data()
{
    QTest::addColumn<QString>("tpl");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("passes");
    // Each row names the template, the name it gets in the data folder, the kind asked for and the
    // expected answer. The last two rows use an intact file, so their refusal can only come from
    // the kind: an HT file asked for as TC, and a kind XX that no other row knows.
    QTest::newRow("finance") << "TCCDgoc.MDB" << "TCCD2013.MDB" << "TC" << true;
    QTest::newRow("assets") << "VTTSgoc.mdb" << "VTTS.MDB" << "VTTS" << true;
    QTest::newRow("reference") << "HTTKgoc.MDB" << "HT2013.MDB" << "HTTK" << true;
    QTest::newRow("work") << "HTgoc.MDB" << "HT.MDB" << "HT" << true;
    QTest::newRow("template as such") << "TCCDgoc.MDB" << "TCCDgoc.MDB" << "TC" << true;
    QTest::newRow("wrong kind") << "HTgoc.MDB" << "HT.MDB" << "TC" << false;
    QTest::newRow("unknown kind") << "HTgoc.MDB" << "HT.MDB" << "XX" << false;
}

void TestDataFiles::kindOfTemplateFile()
{
    QFETCH(QString, tpl);
    QFETCH(QString, target);
    QFETCH(QString, kind);
    QFETCH(bool, passes);
    const QString path = m_folder->data() + "/" + target;
    // When both names are the same, the template is checked where it lies in the data folder;
    // copying it onto itself would test nothing. For "template as such" the path is the folder
    // plus TCCDgoc.MDB.
    if (tpl != target)
        QVERIFY(m_folder->copyTemplate(tpl, path));
    QCOMPARE(KiemtraMDB(path, kind, "test"), passes);
    // Also holds for the two rows that answer false: a file of the wrong kind is refused without a
    // log entry.
    QVERIFY(log().isEmpty());
}

void TestDataFiles::missingFileAnswersFalseWithoutLog()
{
    // Filled beforehand so that the empty text afterwards proves that the check cleared it;
    // starting from an empty text would prove nothing.
    app().Noidungthongbao = "x";
    QVERIFY(!KiemtraMDB(m_folder->data() + "/TCCD2001.MDB", "TC", "test"));
    QVERIFY(app().Noidungthongbao.isEmpty());
    QVERIFY(log().isEmpty());
}

void TestDataFiles::upgradeAddsStampColumnOnce()
{
    const QString path = m_folder->data() + "/TCCD2013.MDB";
    QVERIFY(m_folder->copyTemplate("TCCDgoc.MDB", path));
    {
        Database db;
        QVERIFY(db.open(path));
        // Rebuilds khoa with its first column alone and without rows, as a file made before the
        // stamp column would have it. The line below confirms the starting point, so a later
        // success cannot come from a column that was there all along.
        QVERIFY(db.execScript("CREATE TABLE k2 (khoa VARCHAR(10)); DROP TABLE khoa; ALTER TABLE k2 RENAME TO khoa;"));
        QVERIFY(!db.hasField("khoa", "ngaycapnhatchuan"));
    }
    QVERIFY(KiemtraMDB(path, "TC", "test"));
    // The second call meets the column that the first one added. SQLite refuses to add a column
    // twice, so the upgrade has to look before it alters; the table must end with two fields, the
    // one left above plus the new one.
    QVERIFY(KiemtraMDB(path, "TC", "test"));
    Database db;
    QVERIFY(db.open(path));
    const QList<FieldDef> fields = db.fields("khoa");
    QCOMPARE(fields.size(), 2);
    QCOMPARE(fields.at(1).name, QString("ngaycapnhatchuan"));
    QCOMPARE(fields.at(1).size, 8);
    QVERIFY(log().isEmpty());
}

// An assets file made before files carried an identity, and a new one from the template, each
// take one of their own when first opened; it is kept by later opens and by a copy.
void TestDataFiles::assetsFileTakesAnIdentityOnce()
{
    // An assets file is named VTTS.MDB without a year, so two of them need separate folders.
    const QString older = m_folder->data() + "/cu/VTTS.MDB", fresh = m_folder->data() + "/moi/VTTS.MDB";
    QVERIFY(QDir().mkpath(QFileInfo(older).path()) && QDir().mkpath(QFileInfo(fresh).path()));
    QVERIFY(m_folder->copyTemplate("VTTSgoc.mdb", older) && m_folder->copyTemplate("VTTSgoc.mdb", fresh));
    {
        Database db;
        QVERIFY(db.open(older));
        // The new khoa has no madulieu column but does have one row, which gives the identity a
        // place to be written once the column is added.
        QVERIFY(db.execScript("CREATE TABLE k2 (khoa VARCHAR(10), solanupdate INTEGER, ngaycapnhatchuan VARCHAR(8)); "
                              "INSERT INTO k2 (khoa) VALUES (' '); DROP TABLE khoa; ALTER TABLE k2 RENAME TO khoa;"));
    }
    // Tells three states apart: "none" when the file cannot be opened or lacks the column, an
    // empty string when the column holds no value, otherwise the identity. group_concat joins the
    // rows with commas, so a comma in the result would show that more than one row carries a
    // value. The file is opened read-only so that looking cannot change it.
    const auto identity = [](const QString &path) {
        Database db;
        return db.open(path, Database::Mode::ReadOnly) && db.hasField("khoa", "madulieu")
                   ? db.scalar("SELECT group_concat(madulieu, ',') FROM khoa").toString()
                   : QString("none");
    };
    QCOMPARE(identity(older), QString("none"));
    QCOMPARE(identity(fresh), QString(""));
    QVERIFY(KiemtraMDB(older, "VTTS", "test") && KiemtraMDB(fresh, "VTTS", "test"));
    const QString first = identity(older);
    QVERIFY2(QRegularExpression("^[0-9a-f]{40}$").match(first).hasMatch(), qPrintable(first));
    QVERIFY(QRegularExpression("^[0-9a-f]{40}$").match(identity(fresh)).hasMatch());
    // Two files that took the same identity would pass for one data set, so files that start
    // separately must differ even though both came from one template.
    QVERIFY(identity(fresh) != first);
    // A further check must find the identity and leave it. A new one drawn at each opening would
    // cut the file off from the copies made of it.
    QVERIFY(KiemtraMDB(older, "VTTS", "test"));
    QCOMPARE(identity(older), first);
    QCOMPARE(identity(older).count(','), 0);
    QVERIFY(log().isEmpty());
}

void TestDataFiles::upgradeAddsMissingIndexes_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("kind");
    QTest::newRow("finance") << "TCCDgoc.MDB" << "TCCD2013.MDB" << "TC";
    QTest::newRow("assets") << "VTTSgoc.mdb" << "VTTS.MDB" << "VTTS";
    QTest::newRow("reference") << "HTTKgoc.MDB" << "HT2026.MDB" << "HTTK";
}

// A file made before an index came gets it, with the rows kept.
void TestDataFiles::upgradeAddsMissingIndexes()
{
    QFETCH(QString, templateName);
    QFETCH(QString, fileName);
    QFETCH(QString, kind);
    const QString path = m_folder->data() + "/" + fileName;
    QVERIFY(m_folder->copyTemplate(templateName, path));
    // Entries without sql text are the indexes SQLite makes itself for UNIQUE and PRIMARY KEY;
    // they cannot be dropped and are left out. The names are sorted so that the lists before and
    // after can be compared as plain strings.
    const QString indexes = "SELECT group_concat(name, ',') FROM "
                            "(SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name)";
    QString expected;
    {
        Database db;
        QVERIFY(db.open(path));
        expected = db.scalar(indexes).toString();
        QVERIFY(!expected.isEmpty());
        // Dropping the template's own list of indexes keeps the test valid when the template gains
        // one: the expected result is read from the file, not written here.
        for (const QString &name : expected.split(','))
            QVERIFY(db.exec("DROP INDEX \"" + name + "\""));
    }
    QVERIFY(KiemtraMDB(path, kind, "test"));
    Database db;
    QVERIFY(db.open(path));
    QCOMPARE(db.scalar(indexes).toString(), expected);
    QVERIFY(log().isEmpty());
}

// An older assets file whose depreciation rows repeat an asset in a year
// passes the check with its rows; only the unique key stays out.
void TestDataFiles::repeatedDepreciationRowsKeepTheFileUsable()
{
    const QString path = m_folder->data() + "/VTTS.MDB";
    QVERIFY(m_folder->copyTemplate("VTTSgoc.mdb", path));
    {
        Database db;
        QVERIFY(db.open(path));
        // The unique index has to go first, or the second of the two equal rows ('2008', 1) below
        // would be refused. The other index is dropped as well, to show that failing to build the
        // unique one does not keep the check from building the rest.
        QVERIFY(db.exec("DROP INDEX haomonTSCD_namhaomon_idtscd"));
        QVERIFY(db.exec("DROP INDEX chitietNGHM_linkCTTS"));
        QVERIFY(db.exec("INSERT INTO haomonTSCD (namhaomon, idtscd) VALUES ('2008', 1), ('2008', 1)"));
    }
    QVERIFY(KiemtraMDB(path, "VTTS", "test"));
    Database db;
    QVERIFY(db.open(path));
    // Both rows survive: the check may not delete data to make a unique key fit. Of the two
    // dropped indexes one is back and one is still absent, and neither outcome writes to the log.
    QCOMPARE(db.scalar("SELECT count(*) FROM haomonTSCD").toInt(), 2);
    QCOMPARE(db.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'chitietNGHM_linkCTTS'").toInt(), 1);
    QCOMPARE(db.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'haomonTSCD_namhaomon_idtscd'").toInt(), 0);
    QVERIFY(log().isEmpty());
}

void TestDataFiles::missingStampTableIsCompactedThenLogged()
{
    const QString path = m_folder->data() + "/HT2013.MDB";
    QVERIFY(m_folder->copyTemplate("HTTKgoc.MDB", path));
    {
        Database db;
        QVERIFY(db.open(path));
        QVERIFY(db.exec("DROP TABLE phongban"));
    }
    // The last argument is free text from the caller that ends up in the log entry after the path,
    // which lets a reader of the log see where the check was called from.
    QVERIFY(!KiemtraMDB(path, "HTTK", "ngu canh"));
    QVERIFY(app().Noidungthongbao.isEmpty());
    QVERIFY(log().contains("Sub KiemtraMDB : Gap loi khi dang mo file " + path + " -  ngu canh"));
    // One call leaves one entry, however many times the file is tried inside it.
    QCOMPARE(log().count("KiemtraMDB"), 1);
    // The path with TMP added is the name compaction works under; a failed attempt must not leave
    // it beside the data file.
    QVERIFY(!QFile::exists(path + "TMP"));
}

void TestDataFiles::missingKindTableIsRefusedWithoutRepair()
{
    const QString path = m_folder->data() + "/TCCD2013.MDB";
    QVERIFY(m_folder->copyTemplate("TCCDgoc.MDB", path));
    {
        Database db;
        QVERIFY(db.open(path));
        // Without chungtu the file still opens as a database but is not a finance file. In
        // contrast to the missing phongban above, the answer is a plain false with nothing logged.
        QVERIFY(db.exec("DROP TABLE chungtu"));
    }
    QVERIFY(!KiemtraMDB(path, "TC", "test"));
    QVERIFY(log().isEmpty());
}

void TestDataFiles::readOnlyDataFileIsMadeWritable()
{
    const QString path = m_folder->data() + "/VTTS.MDB";
    QVERIFY(m_folder->copyTemplate("VTTSgoc.mdb", path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    QVERIFY(KiemtraMDB(path, "VTTS", "test"));
    QVERIFY(QFile::permissions(path) & QFile::WriteOwner);
    // A template is treated differently from a working file: it passes the check while read-only
    // and stays read-only. Making it writable would expose the source from which damaged files are
    // restored.
    const QString tpl = m_folder->data() + "/VTTSgoc.mdb";
    QVERIFY(QFile::setPermissions(tpl, QFile::ReadOwner));
    QVERIFY(KiemtraMDB(tpl, "VTTS", "test"));
    QVERIFY(!(QFile::permissions(tpl) & QFile::WriteOwner));
}

void TestDataFiles::damagedFileIsReplacedKeepingCopies()
{
    const QString path = garbage("TCCD2013.MDB");
    // The name under which the damaged file is kept: the full path, extension included, followed
    // by the day as six digits.
    const QString dated = path + QDate::currentDate().toString("ddMMyy");
    QVERIFY(Khoiphuctudbgoc(path, "TC", "", "ctx"));
    // The damaged file has been replaced under its own name by one that passes as TC, while the
    // 8192 bytes below show that the dated file is the damaged one and not the replacement.
    QVERIFY(KiemtraMDB(path, "TC", "test"));
    QCOMPARE(QFileInfo(dated).size(), 8192);
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY(m_messages->texts.first().startsWith("File dữ liệu đang dùng " + path + " đã bị lỗi."));
    QVERIFY(log().contains("Thong bao mat du lieu file " + path + " -  ctx"));
    // A second repair on the same day keeps the first copy.
    garbage("TCCD2013.MDB");
    QVERIFY(Khoiphuctudbgoc(path, "TC", "", "ctx"));
    QCOMPARE(QFileInfo(dated).size(), 8192);
    // garbage() has overwritten the repaired file, so this repair has something to set aside
    // again. The dated name is taken, hence the added _2; reusing the name would lose the first
    // damaged file, which may be the only one with the user's data.
    QCOMPARE(QFileInfo(dated + "_2").size(), 8192);
}

void TestDataFiles::failedSafetyCopyLeavesDamagedFile()
{
    const QString path = garbage("TCCD2013.MDB");
    // The copy is written beside its name first: the disk refuses its flush.
    const QString dated = path + QDate::currentDate().toString("ddMMyy");
    // The fault hits only a temporary that belongs to the dated name. Other files are flushed as
    // usual, so the failure is certain to come from the safety copy.
    setFlushFault([dated](const QString &file) {
        return OwnTemporary::isTemporaryOf(QFileInfo(file).fileName(), QFileInfo(dated).fileName());
    });
    // QVERIFY and QCOMPARE leave the function on failure, so the fault is removed by a guard;
    // otherwise it would stay set for the tests that follow.
    auto noFault = qScopeGuard([] { setFlushFault({}); });
    QVERIFY(!Khoiphuctudbgoc(path, "TC", "", "ctx"));
    // Without a safety copy the damaged file must not be replaced, since it would then be the last
    // trace of the data. It keeps its 8192 bytes, no partial dated file remains, the user is told
    // once, and the program is not asked to end.
    QCOMPARE(QFileInfo(path).size(), 8192);
    QVERIFY(!QFile::exists(dated));
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY(m_messages->texts.first().startsWith("Không lưu được bản sao của file dữ liệu bị lỗi " + path));
    QVERIFY(log().contains("Co loi khi dang copy file tu " + path));
    QCOMPARE(m_ends, 0);
}

void TestDataFiles::busyFileIsNeverRepaired()
{
    const QString path = m_folder->data() + "/TCCD2013.MDB";
    QVERIFY(m_folder->copyTemplate("TCCDgoc.MDB", path));
    // Holds the file exclusively with an inserted row PT99. That row is looked for at the end, to
    // show that the file finally accepted is the one the other program wrote to.
    FileLock other(path, FileLock::Exclusive, "INSERT INTO chungtu (soct) VALUES ('PT99');");
    QVERIFY2(other.isHeld(), qPrintable(other.error()));
    // A short wait makes each attempt on the locked file give up quickly; the longer wait is set
    // again further down, once the lock is gone.
    Database::setBusyTimeout(50);
    // The user stops: the file is neither compacted, set aside nor replaced.
    QCOMPARE(checkDataFile(path, "TC", "ctx"), DataFileState::Busy);
    QVERIFY(!Khoiphuctudbgoc(path, "TC", "", "ctx"));
    QCOMPARE(m_messages->texts.size(), 2);
    for (const QString &text : m_messages->texts)
        QVERIFY2(text.startsWith("File dữ liệu " + path + " đang được một chương trình khác sử dụng."), qPrintable(text));
    // Each of the two calls asked one yes/no question. The extra parentheses are needed because
    // the preprocessor would otherwise take the comma inside the braces as separating macro
    // arguments.
    QCOMPARE(m_messages->kinds, (QStringList{"yesno", "yesno"}));
    QVERIFY(!log().contains("KiemtraMDB"));
    QVERIFY(log().contains("File dang duoc chuong trinh khac su dung " + path + " -  ctx"));
    // The first pattern matches dated safety copies, whose names go on with a digit after .MDB,
    // and the second the working file of a compaction. An empty list proves that neither step was
    // begun.
    QCOMPARE(QDir(m_folder->data()).entryList({"TCCD2013.MDB[0-9]*", "TCCD2013.MDBTMP"}), QStringList());
    QVERIFY(app().Noidungthongbao.isEmpty());
    // Once the other program lets go, "yes" tries again and the file passes
    // with the other program's row in it.
    setMessagePresenter([&other](const QString &, const QString &) {
        other.release();
        return QStringLiteral("yes");
    });
    QCOMPARE(checkDataFile(path, "TC", "ctx"), DataFileState::Usable);
    Database::setBusyTimeout(5000);
    Database db;
    QVERIFY(db.open(path));
    QCOMPARE(db.scalar("SELECT count(*) FROM chungtu WHERE soct = 'PT99'").toInt(), 1);
}

// A wrong free-page count fails the check; the compacted copy has none.
void TestDataFiles::compactionRepairsThenSecondCheckPasses()
{
    const QString path = m_folder->data() + "/TCCD2013.MDB";
    QVERIFY(m_folder->copyTemplate("TCCDgoc.MDB", path));
    {
        Database db;
        QVERIFY(db.open(path));
        // Twenty blobs of 3000 random bytes are written and their table dropped, which leaves
        // their pages in the file as free pages. The count must exceed 3, because 3 is the number
        // forged below and would otherwise be correct.
        QVERIFY(db.execScript("CREATE TABLE rac (b BLOB);"
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                              "INSERT INTO rac SELECT randomblob(3000) FROM n;"
                              "INSERT INTO chungtu (soct) VALUES ('PC01');"
                              "DROP TABLE rac;"));
        QVERIFY(db.scalar("PRAGMA freelist_count").toInt() > 3);
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // SQLite keeps the number of free pages in the four bytes at offset 36 of the file header,
    // highest byte first, so 00000003 claims three. The connection is already closed, so nothing
    // writes the true count back.
    f.seek(36);
    f.write(QByteArray::fromHex("00000003"));
    f.close();
    // Confirms that the damage is seen before the check runs; only then does the Ok further down
    // show a repair.
    QCOMPARE(dbfile::verify(path), dbfile::Result::Failed);
    QVERIFY(KiemtraMDB(path, "TC", "ctx"));
    QVERIFY(log().isEmpty());
    QCOMPARE(dbfile::verify(path), dbfile::Result::Ok);
    Database db;
    QVERIFY(db.open(path));
    QCOMPARE(db.scalar("SELECT soct FROM chungtu").toString(), QString("PC01"));
}

void TestDataFiles::missingFileRestoredSilentlyOnFirstRun()
{
    const QString path = m_folder->data() + "/VTTS.MDB";
    // With "landau" a missing file is made from the template without a message or a loss entry in
    // the log. The second call, with an empty mode, finds a missing file too but tells the user.
    QVERIFY(Khoiphuctudbgoc(path, "VTTS", "landau", "ctx"));
    QVERIFY(KiemtraMDB(path, "VTTS", "test"));
    QVERIFY(m_messages->texts.isEmpty());
    QVERIFY(!log().contains("Thong bao mat"));
    QVERIFY(Khoiphuctudbgoc(m_folder->data() + "/HT2013.MDB", "HTTK", "", "ctx"));
    QVERIFY(m_messages->texts.value(0).startsWith("Không tìm thấy file dữ liệu đang dùng "));
}

// The assets file a first start makes carries its identity at once: a copy taken
// before the next start (a laptop's) is this data set, not one of its own.
void TestDataFiles::assetsFileMadeHereCarriesItsIdentity()
{
    const QString path = m_folder->data() + "/VTTS.MDB", copy = m_folder->data() + "/laptop/VTTS.MDB";
    QVERIFY(Khoiphuctudbgoc(path, "VTTS", "landau", "ctx"));
    const QString identity = dataSetIdentityOf(path);
    QVERIFY2(QRegularExpression("^[0-9a-f]{40}$").match(identity).hasMatch(), qPrintable(identity));
    // The copy is taken before either file goes through KiemtraMDB. Had the identity been given
    // only by that check, the two files would each have taken a different one here.
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()) && QFile::copy(path, copy));
    QVERIFY(KiemtraMDB(copy, "VTTS", "test") && KiemtraMDB(path, "VTTS", "test"));
    QCOMPARE(dataSetIdentityOf(copy), identity);
    QCOMPARE(dataSetIdentityOf(path), identity);
    QVERIFY(m_messages->texts.isEmpty());
}

// A copy of the assets file put in place of the current one: one made before assets
// files carried an identity keeps the data set's; one that carries its own keeps it.
void TestDataFiles::replacedAssetsFileKeepsTheDataSetsIdentity_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("kept");
    // The first column is an SQL statement run on the copy, the second the identity expected
    // afterwards. Forty times e belongs to the current file and forty times b to the copy, so the
    // result shows at sight where it came from.
    QTest::newRow("made before identities") << "ALTER TABLE khoa DROP COLUMN madulieu" << QString(40, 'e');
    QTest::newRow("its own") << "UPDATE khoa SET madulieu = '" + QString(40, 'b') + "'" << QString(40, 'b');
}
void TestDataFiles::replacedAssetsFileKeepsTheDataSetsIdentity()
{
    QFETCH(QString, chosen);
    QFETCH(QString, kept);
    const QString current = m_folder->data() + "/VTTS.MDB", copy = m_folder->path() + "/VTTS.MDB";
    QVERIFY(m_folder->copyTemplate("VTTSgoc.mdb", current) && m_folder->copyTemplate("VTTSgoc.mdb", copy));
    QVERIFY(takeDataSetIdentity(current, QString(40, 'e')));
    {
        Database db;
        QVERIFY(db.open(copy));
        QVERIFY2(db.exec(chosen), qPrintable(db.lastError()));
    }
    // The last argument names where the replaced file is saved. In the first row the copy has no
    // identity and the current e's are carried over; in the second its own b's stay. The saved
    // file holds the e's in both.
    QCOMPARE(Thaydulieu(current, copy, "VTTS", current + "TMP"), ReplaceResult::Replaced);
    QCOMPARE(dataSetIdentityOf(current), kept);
    QCOMPARE(dataSetIdentityOf(current + "TMP"), QString(40, 'e'));
}

void TestDataFiles::damagedTemplateEndsProgram()
{
    // Overwrites the template itself, so there is no source left to restore from. The program is
    // asked to end once, and no data file is made from the damaged source.
    garbage("TCCDgoc.MDB");
    const QString path = m_folder->data() + "/TCCD2013.MDB";
    QVERIFY(!Khoiphuctudbgoc(path, "TC", "", "ctx"));
    QCOMPARE(m_ends, 1);
    QCOMPARE(m_messages->texts.value(0), "file gốc " + m_folder->data() + "/TCCDgoc.MDB đã bị hỏng.\n"
                                         "Cần copy lại file này từ đĩa gốc !");
    QVERIFY(log().contains("Hong file goc "));
    QVERIFY(!QFile::exists(path));
}

void TestDataFiles::replaceOnlyReportsRealSuccess()
{
    const QString current = m_folder->data() + "/TCCD2013.MDB";
    QVERIFY(m_folder->copyTemplate("TCCDgoc.MDB", current));
    QVERIFY(QDir(m_folder->path()).mkdir("copy"));
    const QString chosen = m_folder->path() + "/copy/TCCD2013.MDB";
    QVERIFY(m_folder->copyTemplate("TCCDgoc.MDB", chosen));
    {
        Database db;
        QVERIFY(db.open(chosen));
        QVERIFY(db.exec("INSERT INTO chungtu (soct) VALUES ('PT01')"));
        // A copy made before the stamp column: the restore must not upgrade it.
        QVERIFY(db.execScript("CREATE TABLE k2 (khoa VARCHAR(10)); DROP TABLE khoa; ALTER TABLE k2 RENAME TO khoa;"));
    }
    const auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Taken after the block above has closed the copy, so its last changes are in the bytes
    // compared at the end.
    const QByteArray chosenBytes = bytes(chosen);
    const QString bad = garbage("bad.MDB");
    const QByteArray badBytes = bytes(bad);
    // Thaydulieu reports through this flag, so it is cleared first. The two failing calls come
    // before the good one, which replaces the current file and sets the flag.
    app().Timthay = false;
    Thaydulieu(current, bad, "TC", "");
    QVERIFY(!app().Timthay);
    QCOMPARE(bytes(bad), badBytes);
    // The saved copy cannot be written: nothing is replaced.
    Thaydulieu(current, chosen, "TC", m_folder->path() + "/no/such/dir/save");
    QVERIFY(!app().Timthay);
    Thaydulieu(current, chosen, "TC", current + "TMP");
    QVERIFY(app().Timthay);
    Database db;
    QVERIFY(db.open(current));
    QCOMPARE(db.scalar("SELECT soct FROM chungtu").toString(), QString("PT01"));
    QVERIFY(QFile::exists(current + "TMP"));
    QCOMPARE(bytes(chosen), chosenBytes);   // the backup copy is only read
}

void TestDataFiles::compactionKeepsDataAndFailureKeepsFile()
{
    const QString path = m_folder->data() + "/TCCD2013.MDB";
    QVERIFY(m_folder->copyTemplate("TCCDgoc.MDB", path));
    // The program's own connection is open while the file is compacted. compactMDB has to close
    // it, since it would otherwise go on using the file that was replaced; the caller finds it
    // closed and must open it again. The row written through it must be in the new file.
    QVERIFY(app().DulieuTCCD.open(path));
    QVERIFY(app().DulieuTCCD.exec("INSERT INTO chungtu (soct) VALUES ('PC07')"));
    compactMDB(path, "");
    QVERIFY(app().Noidungthongbao.isEmpty());
    QVERIFY(!app().DulieuTCCD.isOpen());
    {
        Database db;
        QVERIFY(db.open(path));
        QCOMPARE(db.scalar("SELECT soct FROM chungtu").toString(), QString("PC07"));
    }
    const QString bad = garbage("x.MDB");
    // An empty TMP file plays the leftover of an interrupted run. It must be gone after the failed
    // compaction, while the file that could not be compacted keeps its 8192 bytes.
    QFile stale(bad + "TMP");
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    compactMDB(bad, "cosua");
    QCOMPARE(app().Noidungthongbao, QString("loicompact"));
    QCOMPARE(QFileInfo(bad).size(), 8192);
    QVERIFY(!QFile::exists(bad + "TMP"));
}

void TestDataFiles::copyAndDeleteLogFailures()
{
    const QString src = garbage("a.MDB");
    QVERIFY(Copyxoafile(src, m_folder->data() + "/b.MDB", "copy", "ctx"));
    QCOMPARE(QFileInfo(m_folder->data() + "/b.MDB").size(), 8192);
    QVERIFY(!Copyxoafile(m_folder->data() + "/none.MDB", m_folder->data() + "/c.MDB", "copy", "ctx1"));
    QVERIFY(log().contains("Co loi khi dang copy file tu " + m_folder->data() + "/none.MDB den " + m_folder->data()
                           + "/c.MDB -  ctx1"));
    // On Linux the file's own write permission does not prevent its deletion, since only the
    // folder's counts. The refusal therefore has to come from Copyxoafile itself.
    QVERIFY(QFile::setPermissions(src, QFile::ReadOwner));
    QVERIFY(!Copyxoafile(src, "", "xoa", "ctx2"));
    QVERIFY(QFile::exists(src));
    QVERIFY(Copyxoafile(m_folder->data() + "/b.MDB", "", "xoa", "ctx3"));
    QVERIFY(!QFile::exists(m_folder->data() + "/b.MDB"));
}

void TestDataFiles::tableDefinitionCopy()
{
    const QString tc = m_folder->data() + "/TCCD2013.MDB";
    QVERIFY(m_folder->copyTemplate("TCCDgoc.MDB", tc));
    const QString ht = m_folder->data() + "/HT.MDB";
    QVERIFY(m_folder->copyTemplate("HTgoc.MDB", ht));
    Database src, dst;
    QVERIFY(src.open(tc));
    // The table brings together what a copied definition can lose: an automatic key, a collation,
    // text and number defaults, NOT NULL, and a unique index. Its one row must not be copied, as
    // only the structure is.
    QVERIFY(src.execScript("CREATE TABLE mau (id INTEGER PRIMARY KEY AUTOINCREMENT, ten VARCHAR(30) COLLATE VN "
                           "DEFAULT 'x', so INTEGER NOT NULL DEFAULT 0, ghichu TEXT);"
                           "CREATE UNIQUE INDEX ix_mau_ten ON mau (ten);"
                           "INSERT INTO mau (ten, so) VALUES ('a', 1);"));
    QVERIFY(dst.open(ht));
    // The source is named in capitals although it was created as mau; the lookup has to ignore
    // case as SQLite does.
    QVERIFY(Copycautrucbang(src, dst, "MAU", "mautemp"));
    QCOMPARE(dst.scalar("SELECT count(*) FROM mautemp").toInt(), 0);
    const QList<FieldDef> a = src.fields("mau"), b = dst.fields("mautemp");
    QCOMPARE(b.size(), a.size());
    for (int i = 0; i < a.size(); ++i) {
        QCOMPARE(b.at(i).name, a.at(i).name);
        QCOMPARE(b.at(i).type, a.at(i).type);
        QCOMPARE(b.at(i).notNull, a.at(i).notNull);
        QCOMPARE(b.at(i).defaultValue, a.at(i).defaultValue);
        QCOMPARE(b.at(i).primaryKey, a.at(i).primaryKey);
    }
    const QList<IndexDef> idx = dst.indexes("mautemp");
    QCOMPARE(idx.size(), 1);
    QVERIFY(idx.first().unique);
    QCOMPARE(idx.first().fields, QStringList{"ten"});
    // Text compares without regard to case in the copy too.
    QVERIFY(dst.exec("INSERT INTO mautemp (ten) VALUES ('Đ')"));
    QVERIFY(!dst.exec("INSERT INTO mautemp (ten) VALUES ('đ')"));
    // An existing table is never touched; a missing source gives false.
    QVERIFY(!Copycautrucbang(src, dst, "mau", "mautemp"));
    QCOMPARE(dst.scalar("SELECT count(*) FROM mautemp").toInt(), 1);
    QVERIFY(!Copycautrucbang(src, dst, "khong", "khongtemp"));
    QVERIFY(!dst.hasTable("khongtemp"));
    // A second copy of the same table gets its own index name.
    QVERIFY(Copycautrucbang(src, dst, "mau", "mautemp2"));
    QCOMPARE(dst.indexes("mautemp2").size(), 1);
}

void TestDataFiles::fieldList()
{
    const QString tc = m_folder->data() + "/x.MDB";
    Database db;
    QVERIFY(db.open(tc, Database::Mode::Create));
    QVERIFY(db.execScript("CREATE TABLE t (ID INTEGER PRIMARY KEY, idcu INTEGER, ten TEXT);"
                          "CREATE TABLE only (id INTEGER);"));
    // The key column is left out whatever its case, but only on the whole name: ID goes and idcu
    // stays. A table with nothing but id gives an empty list, just as a missing table does.
    QCOMPARE(Dsachtruong("t", db), QString("idcu,ten"));
    QCOMPARE(Dsachtruong("only", db), QString());
    QCOMPARE(Dsachtruong("none", db), QString());
}

void TestDataFiles::logEntryFormat()
{
    // An empty text creates the log without writing an entry, so the file exists with size 0.
    Ghilog("");
    QVERIFY(QFile::exists(logPath()));
    QCOMPARE(QFileInfo(logPath()).size(), 0);
    Ghilog("Sub KiemtraMDB : Gặp lỗi đường dẫn");
    Ghilog("hai");
    // An entry is two lines of two spaces, then the date, the time in brackets and the text
    // without Vietnamese marks: "Gặp lỗi đường dẫn" becomes "Gap loi duong dan". The anchors at
    // both ends allow the two entries in this order and nothing else.
    static const QRegularExpression entry(
        "^  \r\n  \r\n- \\d\\d/\\d\\d/\\d{4} \\(\\d\\d:\\d\\d\\) : Sub KiemtraMDB : Gap loi duong dan"
        "  \r\n  \r\n- \\d\\d/\\d\\d/\\d{4} \\(\\d\\d:\\d\\d\\) : hai$");
    QVERIFY2(entry.match(log()).hasMatch(), qPrintable(log()));
}

void TestDataFiles::logRotation_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("rotated");
    // The two sides of the limit: 19999 bytes stay in place, and from 20000 on the log is moved.
    QTest::newRow("19999") << 19999 << false;
    QTest::newRow("20000") << 20000 << true;
}

void TestDataFiles::logRotation()
{
    QFETCH(int, size);
    QFETCH(bool, rotated);
    QFile f(logPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'l'));
    f.close();
    rotateLogIfLarge();
    const QString copy = m_folder->data() + "/log" + QDate::currentDate().toString("ddMMyyyy") + ".txt";
    // Rotation moves the log to a name with the day in it, so the usual name is free afterwards.
    // Without rotation the dated file is missing, for which QFileInfo gives size 0.
    QCOMPARE(QFile::exists(logPath()), !rotated);
    QCOMPARE(QFileInfo(copy).size(), rotated ? qint64(size) : qint64(0));
}

void TestDataFiles::driveKinds_data()
{
    QTest::addColumn<QString>("fs");
    QTest::addColumn<bool>("removable");
    QTest::addColumn<QString>("kind");
    // The file system decides before the removable flag where both could apply: iso9660 is a CDROM
    // although it is removable, while vfat on a removable drive is a USB one. A memory file system
    // gets no kind.
    QTest::newRow("ext4") << "ext4" << false << "Local Hard Disk";
    QTest::newRow("usb") << "vfat" << true << "Floppy USB";
    QTest::newRow("cifs") << "cifs" << false << "Network Driver";
    QTest::newRow("nfs4") << "nfs4" << false << "Network Driver";
    QTest::newRow("sshfs") << "fuse.sshfs" << false << "Network Driver";
    QTest::newRow("cd") << "iso9660" << true << "CDROM";
    QTest::newRow("ram") << "tmpfs" << false << "";
}

void TestDataFiles::driveKinds()
{
    QFETCH(QString, fs);
    QFETCH(bool, removable);
    QFETCH(QString, kind);
    QCOMPARE(driveKindFor(fs, removable), kind);
}

void TestDataFiles::timfile()
{
    const QString path = garbage("TCCD2013.MDB");
    // Names come back without their folder, each followed by a semicolon, the last one too.
    // Nothing found and an empty argument both give an empty string. The wildcard below also meets
    // the template that the test folder holds.
    QCOMPARE(Timfile(path), QString("TCCD2013.MDB;"));
    QCOMPARE(Timfile(m_folder->data() + "/none"), QString());
    QCOMPARE(Timfile(""), QString());
    QVERIFY(!Timfile(m_folder->data()).isEmpty());
    QCOMPARE(Timfile(m_folder->data() + "/TCCD*.MDB"), QString("TCCD2013.MDB;TCCDgoc.MDB;"));
}

// Runs without a graphical application, so these tests need no display.
QTEST_GUILESS_MAIN(TestDataFiles)
#include "tst_datafiles.moc"
