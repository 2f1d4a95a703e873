#include "FileLock.h"
#include "FullDisk.h"
#include "TestFolder.h"

#include "platform/db/CommitFailure.h"
#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/Recordset.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void init();
    // First: the timeout is the program's default only until a test sets it.
    void defaultTimeoutWaitsForAnotherConnection();
    void vietnameseCaseFolding_data();
    void vietnameseCaseFolding();
    void jetFunctions_data();
    void jetFunctions();
    void recordsetEdits();
    void recordsetFind();
    void compactKeepsDataAndReplacesAtomically();
    void compactFailingAfterWritingKeepsFile_data();
    void compactFailingAfterWritingKeepsFile();
    void compactKeepsAnotherConnectionsCommit_data();
    void compactKeepsAnotherConnectionsCommit();
    void busyTimeoutWaitsForAnotherConnection();
    void garbageFileDoesNotOpen();
    void attachWithQuoteInPath();
    void attachOverAnEarlierAttachment();
    void attachNeverMakesAFile();
    void engineErrorsInVietnamese_data();
    void engineErrorsInVietnamese();
    void failedCommitKeepsItsReason();
    void failureToldAsUnchanged_data();
    void failureToldAsUnchanged();
private:
    QTemporaryDir m_dir;
    QString m_file;
};

void TestDatabase::init()
{
    m_file = m_dir.path() + QStringLiteral("/t.db");
    QFile::remove(m_file);
    QFile::remove(m_file + QStringLiteral("-journal"));
    Database db;
    QVERIFY(db.open(m_file, Database::Mode::Create));
    QVERIFY(db.execScript(QStringLiteral(
        "CREATE TABLE ds (id INTEGER PRIMARY KEY AUTOINCREMENT, ten VARCHAR(50) COLLATE VN, so INTEGER);"
        "INSERT INTO ds (ten, so) VALUES ('Đức', 1), ('Ấn Độ', 2), ('an', 3), ('Bảo', 4);")));
}

// Another connection holds a file for about a second: a connection opened
// meanwhile, with the timeout no one has set, waits for it and reads.
void TestDatabase::defaultTimeoutWaitsForAnotherConnection()
{
    FileLock lock(m_file, FileLock::Exclusive, "UPDATE ds SET so = 10 WHERE id = 1;");
    QVERIFY2(lock.isHeld(), qPrintable(lock.error()));
    lock.release(1000);
    Database db;
    QVERIFY2(db.open(m_file), qPrintable(db.lastError()));
    QCOMPARE(db.scalar("SELECT so FROM ds WHERE id = 1").toInt(), 10);
}

void TestDatabase::vietnameseCaseFolding_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("count");
    QTest::newRow("equal folds Đ") << "ten = ?" << "đỨC" << 1;
    QTest::newRow("equal keeps accents") << "ten = ?" << "Duc" << 0;
    QTest::newRow("like folds capital with tone") << "ten LIKE ?" << "ấn%" << 1;
    QTest::newRow("like underscore") << "ten LIKE ?" << "B_o" << 1;
    QTest::newRow("like too short") << "ten LIKE ?" << "B_" << 0;
    QTest::newRow("like one char") << "ten LIKE ?" << "B_%" << 1;
    QTest::newRow("ascii") << "ten = ?" << "AN" << 1;
}

void TestDatabase::vietnameseCaseFolding()
{
    QFETCH(QString, where);
    QFETCH(QString, value);
    QFETCH(int, count);
    Database db;
    QVERIFY(db.open(m_file));
    QCOMPARE(db.scalar("SELECT count(*) FROM ds WHERE " + where, {value}).toInt(), count);
}

void TestDatabase::jetFunctions_data()
{
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("result");
    QTest::newRow("iif") << "IIf(1>0,'a','b')" << "a";
    QTest::newRow("nz") << "Nz(NULL,'x')" << "x";
    QTest::newRow("val") << "Val(' 12.5abc')" << "12.5";
    QTest::newRow("mid") << "Mid('Công đoàn',3,2)" << "ng";
    QTest::newRow("left") << "\"Left\"('Đức',1)" << "Đ";
    QTest::newRow("right") << "\"Right\"('2013',2)" << "13";
    QTest::newRow("instr") << "InStr('QKs-Ts','ks')" << "2";
    QTest::newRow("format zeros") << "Format(7,'00')" << "07";
    QTest::newRow("format date") << "Format('31/12/2012','yyyymmdd')" << "20121231";
    QTest::newRow("ucase vn") << "UCase('đức')" << "ĐỨC";
    QTest::newRow("jetlike star and folding") << "jetlike('Công ĐOÀN', '*đoàn')" << "1";
    QTest::newRow("jetlike one char") << "jetlike('abc', 'a?c')" << "1";
    QTest::newRow("jetlike digit") << "jetlike('a1c', 'a#c') + jetlike('abc', 'a#c')" << "1";
    QTest::newRow("jetlike range") << "jetlike('B7', '[a-c]#')" << "1";
    QTest::newRow("jetlike negated set") << "jetlike('d', '[!a-c]') + jetlike('b', '[!a-c]')" << "1";
    QTest::newRow("jetlike literal star") << "jetlike('a*b', 'a[*]b') + jetlike('axb', 'a[*]b')" << "1";
    QTest::newRow("jetlike empty set skipped") << "jetlike('ab', 'a[]b')" << "1";
    QTest::newRow("jetlike sql wildcards literal") << "jetlike('a%b', 'a%b') + jetlike('axxb', 'a%b')" << "1";
    QTest::newRow("jetlike whole text") << "jetlike('abc', 'ab')" << "0";
    QTest::newRow("jetlike length of accented text")
        << "jetlike('Tồn đầu năm', 'T?n ??u n?m') || jetlike('Tồn đầu năm.', 'T?n ??u n?m')" << "10";
    QTest::newRow("jetlike pair of units") << "jetlike('a😀', 'a??') || jetlike('a😀', 'a?')" << "10";
    QTest::newRow("jetlike two stars") << "jetlike('abc', '*b*') || jetlike('b', '*b*') || jetlike('ac', '*b*')" << "110";
    QTest::newRow("jetlike pattern kept over rows")
        << "(SELECT group_concat(jetlike(v, 'a?'), '') FROM (SELECT 'ab' AS v UNION ALL SELECT 'abc' UNION ALL SELECT 'AX'))"
        << "101";
    QTest::newRow("jetlike null") << "coalesce(jetlike(NULL, '*'), 'null')" << "null";
}

void TestDatabase::jetFunctions()
{
    QFETCH(QString, expr);
    QFETCH(QString, result);
    Database db;
    QVERIFY(db.open(m_file));
    QCOMPARE(db.scalar("SELECT " + expr).toString(), result);
}

void TestDatabase::recordsetEdits()
{
    Database db;
    QVERIFY(db.open(m_file));
    Recordset rs = Recordset::fromTable(db, QStringLiteral("ds"), {}, {}, QStringLiteral("id"));
    QVERIFY(rs.isOpen());
    QCOMPARE(rs.recordCount(), 4);
    rs.addNew();
    rs.setValue(QStringLiteral("ten"), QStringLiteral("O'Neil"));
    QVERIFY(rs.update());
    QVERIFY(rs.value(QStringLiteral("id")).toInt() > 0);
    rs.moveFirst();
    QVERIFY(rs.edit());
    rs.setValue(QStringLiteral("so"), 10);
    QVERIFY(rs.update());
    rs.moveNext();
    QVERIFY(rs.remove());
    QCOMPARE(db.scalar("SELECT so FROM ds WHERE ten='Đức'").toInt(), 10);
    QCOMPARE(db.scalar("SELECT count(*) FROM ds").toInt(), 4);
    QCOMPARE(db.scalar("SELECT count(*) FROM ds WHERE ten=?", {"o'neil"}).toInt(), 1);
}

void TestDatabase::recordsetFind()
{
    Database db;
    QVERIFY(db.open(m_file));
    Recordset rs = Recordset::fromQuery(db, QStringLiteral("SELECT * FROM ds ORDER BY id"));
    QVERIFY(rs.findFirst(QStringLiteral("ten"), QStringLiteral("AN")));
    QCOMPARE(rs.value(QStringLiteral("so")).toInt(), 3);
    const int mark = rs.bookmark();
    QVERIFY(!rs.findNext(QStringLiteral("ten"), QStringLiteral("an")));
    QVERIFY(rs.noMatch());
    QCOMPARE(rs.bookmark(), mark);
    rs.moveLast();
    rs.moveNext();
    QVERIFY(rs.eof());
}

void TestDatabase::compactKeepsDataAndReplacesAtomically()
{
    QString err;
    QVERIFY2(dbfile::compact(m_file, &err) == dbfile::Result::Ok, qPrintable(err));
    QVERIFY(!QFile::exists(m_file + "TMP"));
    Database db;
    QVERIFY(db.open(m_file));
    QCOMPARE(db.scalar("SELECT count(*) FROM ds").toInt(), 4);
    db.close();
    // A file that cannot be compacted stays as it was.
    const QString bad = m_dir.path() + "/bad.db";
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    QCOMPARE(dbfile::compact(bad, &err), dbfile::Result::Failed);
    QCOMPARE(QFileInfo(bad).size(), 4096);
    QVERIFY(!QFile::exists(bad + "TMP"));
}

void TestDatabase::compactFailingAfterWritingKeepsFile_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<int>("result");
    QTest::newRow("disk full while writing") << true << int(dbfile::Result::Failed);
    QTest::newRow("another connection writing") << false << int(dbfile::Result::Busy);
}

// The compaction cannot write the file: the disk is full, or another
// connection is in the middle of a write and keeps it past the wait.
void TestDatabase::compactFailingAfterWritingKeepsFile()
{
    QFETCH(bool, diskFull);
    QFETCH(int, result);
    Database::setBusyTimeout(100);
    {
        Database db;   // room for the compaction to give back
        QVERIFY(db.open(m_file));
        QVERIFY(db.exec("INSERT INTO ds (ten, so) SELECT ten || so, so FROM ds"));
        QVERIFY(db.exec("DELETE FROM ds WHERE id > 4"));
    }
    QFile original(m_file);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    std::unique_ptr<FullDisk> disk;
    std::unique_ptr<FileLock> writer;
    if (diskFull) {
        disk = std::make_unique<FullDisk>(QStringLiteral("t.db"));
        disk->arm();
    } else {
        writer = std::make_unique<FileLock>(m_file, FileLock::Write, "INSERT INTO ds (ten, so) VALUES ('khác', 9);");
        QVERIFY2(writer->isHeld(), qPrintable(writer->error()));
    }
    QString err;
    QCOMPARE(int(dbfile::compact(m_file, &err)), result);
    QVERIFY(!err.isEmpty());
    disk.reset();
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
    original.close();
    // The other connection's write lands in the file.
    writer.reset();
    Database db;
    QVERIFY(db.open(m_file));
    QCOMPARE(db.scalar("SELECT count(*) FROM ds").toInt(), diskFull ? 4 : 5);
    QCOMPARE(db.scalar("PRAGMA quick_check").toString(), QString("ok"));
    Database::setBusyTimeout(5000);
}

void TestDatabase::compactKeepsAnotherConnectionsCommit_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("writer commits") << int(FileLock::Write);
    QTest::newRow("reader lets go") << int(FileLock::Read);
}

// Another connection holds the file as the compaction begins and lets go
// while it waits: what that connection committed stays in the file.
void TestDatabase::compactKeepsAnotherConnectionsCommit()
{
    QFETCH(int, kind);
    std::unique_ptr<FileLock> other;
    dbfile::setCompactionHook([&](const QString &path) {
        const QString sql = kind == FileLock::Write ? "INSERT INTO ds (ten, so) VALUES ('khác', 9);" : "";
        other = std::make_unique<FileLock>(path, FileLock::Kind(kind), sql);
        QVERIFY2(other->isHeld(), qPrintable(other->error()));
        other->release(300);
    });
    QString err;
    const dbfile::Result result = dbfile::compact(m_file, &err);
    dbfile::setCompactionHook({});
    QVERIFY2(result == dbfile::Result::Ok, qPrintable(err));
    other.reset();
    Database db;
    QVERIFY(db.open(m_file));
    QCOMPARE(db.scalar("SELECT count(*) FROM ds").toInt(), kind == FileLock::Write ? 5 : 4);
    QCOMPARE(db.scalar("SELECT count(*) FROM ds WHERE ten = 'khác'").toInt(), kind == FileLock::Write ? 1 : 0);
}

void TestDatabase::busyTimeoutWaitsForAnotherConnection()
{
    FileLock lock(m_file, FileLock::Exclusive, "UPDATE ds SET so = 10 WHERE id = 1;");
    QVERIFY2(lock.isHeld(), qPrintable(lock.error()));
    Database::setBusyTimeout(50);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(dbfile::verify(m_file), dbfile::Result::Busy);
    QVERIFY(clock.elapsed() < 3000);
    // A lock let go within the wait is waited for.
    Database::setBusyTimeout(10000);
    lock.release(300);
    QCOMPARE(dbfile::verify(m_file), dbfile::Result::Ok);
    Database db;
    QVERIFY(db.open(m_file));
    QCOMPARE(db.scalar("SELECT so FROM ds WHERE id = 1").toInt(), 10);
    Database::setBusyTimeout(5000);
}

void TestDatabase::garbageFileDoesNotOpen()
{
    const QString bad = m_dir.path() + "/garbage.MDB";
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a database at all, just some text that is long enough to matter..........");
    f.close();
    Database db;
    QVERIFY(!db.open(bad));
    QCOMPARE(dbfile::verify(bad), dbfile::Result::Failed);
    QVERIFY(!db.open(m_dir.path() + "/missing.MDB"));
    QVERIFY(!QFile::exists(m_dir.path() + "/missing.MDB"));
}

void TestDatabase::attachWithQuoteInPath()
{
    const QString other = m_dir.path() + "/it's.db";
    QVERIFY(QFile::copy(m_file, other));
    Database db;
    QVERIFY(db.open(m_file));
    QVERIFY2(db.attach(other, "tc"), qPrintable(db.lastError()));
    QCOMPARE(db.scalar("SELECT count(*) FROM tc.ds WHERE ten = 'BẢO'").toInt(), 1);
    QVERIFY(db.detach("tc"));
}

// A name left attached by an earlier pass: kept for the same file, given
// to the new file otherwise.
void TestDatabase::attachOverAnEarlierAttachment()
{
    const QString other = m_dir.path() + "/other.db";
    QFile::remove(other);
    {
        Database o;
        QVERIFY(o.open(other, Database::Mode::Create));
        QVERIFY(o.exec("CREATE TABLE ds (id INTEGER PRIMARY KEY, ten TEXT)"));
    }
    Database db;
    QVERIFY(db.open(m_file));
    QVERIFY(db.attach(m_file, "tc"));
    QVERIFY2(db.attach(m_file, "tc"), qPrintable(db.lastError()));
    QCOMPARE(db.scalar("SELECT count(*) FROM tc.ds").toInt(), 4);
    QVERIFY2(db.attach(other, "tc"), qPrintable(db.lastError()));
    QCOMPARE(db.scalar("SELECT count(*) FROM tc.ds").toInt(), 0);
    QVERIFY(db.detach("tc"));
    QVERIFY(!db.detach("tc"));
}

// An attach opens a file that is there: a missing one is told by its name
// and none is made; a read-only connection attaches a file too.
void TestDatabase::attachNeverMakesAFile()
{
    Database db;
    QVERIFY(db.open(m_file));
    for (const char *name : {"/TCCD.MDB", "/dữ liệu #1?.MDB", "/khác/TCCD.MDB"}) {
        const QString missing = m_dir.path() + QString::fromUtf8(name);
        QVERIFY(!db.attach(missing, "tc"));
        QVERIFY2(db.lastError().contains(missing), qPrintable(db.lastError()));
        QVERIFY(!QFile::exists(missing));
        QVERIFY(!db.isAttached("tc"));
    }
    const QString other = m_dir.path() + "/dữ liệu #2.MDB";
    QFile::remove(other);
    QVERIFY(QFile::copy(m_file, other));
    Database ro;
    QVERIFY(ro.open(m_file, Database::Mode::ReadOnly));
    QVERIFY2(ro.attach(other, "tc"), qPrintable(ro.lastError()));
    QCOMPARE(ro.scalar("SELECT count(*) FROM tc.ds").toInt(), 4);
}

// Each engine failure reaches the user in Vietnamese, the engine's own
// words after them.
void TestDatabase::engineErrorsInVietnamese_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("engine");
    QTest::newRow("locked") << "locked" << "đang được một chương trình khác hoặc máy khác sử dụng"
                            << "database is locked";
    QTest::newRow("disk full") << "full" << "Ổ đĩa đã đầy" << "database or disk is full";
    QTest::newRow("read-only") << "readonly" << "chỉ cho phép đọc" << "attempt to write a readonly database";
    QTest::newRow("no such table") << "table" << "Lỗi khi truy cập dữ liệu" << "no such table";
}

void TestDatabase::engineErrorsInVietnamese()
{
    QFETCH(QString, cause);
    QFETCH(QString, words);
    QFETCH(QString, engine);
    std::unique_ptr<FileLock> lock;
    std::unique_ptr<FullDisk> disk;
    if (cause == "locked") {
        lock = std::make_unique<FileLock>(m_file, FileLock::Exclusive);
        QVERIFY(lock->isHeld());
        Database::setBusyTimeout(50);
    }
    if (cause == "full") {
        disk = std::make_unique<FullDisk>(QStringLiteral("t.db"));
        disk->arm();
    }
    Database db;
    QVERIFY(db.open(m_file, cause == "readonly" ? Database::Mode::ReadOnly : Database::Mode::ReadWrite)
            || cause == "locked");
    const bool done = db.isOpen() && db.exec(cause == "table" ? "UPDATE missing SET so = 1"
                                                              : "UPDATE ds SET so = 7 WHERE id = 1");
    Database::setBusyTimeout(5000);
    if (disk)
        disk->arm(false);
    db.close();
    QVERIFY(!done);
    const QString error = db.lastError();
    QVERIFY2(error.contains(words) && error.contains(QLatin1Char('(') + engine), qPrintable(error));
    QVERIFY2(!error.startsWith(engine), qPrintable(error));
    QCOMPARE(engineErrorText(0, QStringLiteral("as it is")), QStringLiteral("as it is"));
}

// A COMMIT the engine could not finish (a full disk) ends the transaction
// itself: the reason told is the COMMIT's, not that of the ROLLBACK after it.
void TestDatabase::failedCommitKeepsItsReason()
{
    FullDisk disk(QStringLiteral("t.db"));
    Database db;
    QVERIFY(db.open(m_file));
    QVERIFY(db.exec("BEGIN"));
    QVERIFY(db.exec("UPDATE ds SET so = 7 WHERE id = 1"));
    disk.arm();
    QVERIFY(!db.exec("COMMIT"));
    db.undo(QStringLiteral("ROLLBACK"));
    disk.arm(false);
    QVERIFY2(db.lastError().contains("database or disk is full"), qPrintable(db.lastError()));
    db.close();
    Database check;
    QVERIFY(check.open(m_file));
    QCOMPARE(check.scalar("SELECT so FROM ds WHERE id = 1").toInt(), 1);
}

void TestDatabase::failureToldAsUnchanged_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a full disk at the commit") << "full";
    QTest::newRow("a commit another connection's read holds off") << "busy";
    QTest::newRow("a statement refused") << "statement";
}

// Failures that leave the file as it was are told as nothing changed: only
// a commit the disk failed (made for real in the tests of the saves) may
// have stored its change.
void TestDatabase::failureToldAsUnchanged()
{
    QFETCH(QString, how);
    FullDisk disk(QStringLiteral("t.db"));
    Database db, reader;
    Database::setBusyTimeout(50);
    QVERIFY(db.open(m_file));
    QVERIFY(reader.open(m_file));
    Database::setBusyTimeout(5000);
    QVERIFY(db.exec("BEGIN"));
    QVERIFY(db.exec("UPDATE ds SET so = 7 WHERE id = 1"));
    bool ok = true;
    if (how == QLatin1String("full")) {
        disk.arm();
        ok = db.commit();
        disk.arm(false);
    } else if (how == QLatin1String("busy")) {
        QVERIFY(reader.exec("BEGIN"));
        QVERIFY(reader.scalar("SELECT count(*) FROM ds").isValid());
        ok = db.exec("COMMIT");
        db.undo(QStringLiteral("ROLLBACK"));
        reader.exec("ROLLBACK");
    } else {
        ok = db.exec("UPDATE nosuchtable SET so = 1");
        db.undo(QStringLiteral("ROLLBACK"));
    }
    QVERIFY(!ok);
    QVERIFY(!lastCommitMayHaveStored(db));
    QCOMPARE(failedChangeText(db, QStringLiteral("Không ghi được, dữ liệu chưa thay đổi: "), QStringLiteral("danh sách"),
                              QStringLiteral("lỗi")),
             QStringLiteral("Không ghi được, dữ liệu chưa thay đổi: lỗi"));
    db.close();
    Database check;
    QVERIFY(check.open(m_file));
    QCOMPARE(check.scalar("SELECT so FROM ds WHERE id = 1").toInt(), 1);
    // What a commit the disk failed is told.
    QCOMPARE(failedChangeText(true, QStringLiteral("Không ghi được, dữ liệu chưa thay đổi: "), QStringLiteral("danh sách"),
                              QStringLiteral("lỗi")),
             QStringLiteral("Ổ đĩa bị lỗi khi ghi danh sách: thay đổi có thể đã được lưu, cũng có thể chưa. Cần kiểm "
                            "tra ổ đĩa, rồi xem lại danh sách trước khi làm lại.\r\nlỗi"));
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
