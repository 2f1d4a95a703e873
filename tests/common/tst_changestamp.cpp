/*
 * Exercises Demsolancapnhat, which keeps an update counter and a date in a one-row table, and
 * Danhlaimatt, which renumbers the positions in a table. Init() gives each case a new folder, and
 * the case copies a template into it or creates a database there, so nothing carries over. The
 * counter tests call Demsolancapnhat with -1, which reports through a flag whether an action is
 * due, or with 0, which counts a change. The results are then read back with SQL, because the
 * effect to check lies in the file and not just in the returned flag.
 */
#include "TestFolder.h"

#include "common/ChangeStamp.h"
#include "common/Renumber.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QtTest>

class TestChangeStamp : public QObject {
    Q_OBJECT
private slots:
    void init();
    void exitTest_data();
    void exitTest();
    void countsChange();
    void emptyStampTableChangesNothing();
    void renumber_data();
    void renumber();
private:
    // Replaced by init() before each test row; the assignment destroys the folder of the row
    // before.
    std::unique_ptr<TestFolder> m_folder;
};

void TestChangeStamp::init()
{
    m_folder = std::make_unique<TestFolder>();
}

void TestChangeStamp::exitTest_data()
{
    QTest::addColumn<QString>("tpl");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariant>("counter");
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("after");
    // A counter of 4 is below the limit for this table, so the flag becomes 0 and the counter
    // stays 4. In the next row 5 reaches the limit: the flag becomes -1 and the counter restarts
    // at 1, not 0.
    QTest::newRow("finance 4: not due") << "TCCDgoc.MDB" << "TCCD2013.MDB" << "khoa" << QVariant(4) << 0 << 4;
    QTest::newRow("finance 5: due") << "TCCDgoc.MDB" << "TCCD2013.MDB" << "khoa" << QVariant(5) << -1 << 1;
    // The limit depends on the table: here a counter of 1 is already due, and the restart value is
    // 1 again.
    QTest::newRow("reference 1: due") << "HTTKgoc.MDB" << "HT2013.MDB" << "thongtinchung" << QVariant(1) << -1 << 1;
    QTest::newRow("assets 0: not due") << "VTTSgoc.mdb" << "VTTS.MDB" << "khoa" << QVariant(0) << 0 << 0;
    // With no counter stored, nothing is decided: the flag keeps the 7 it came with, and the
    // counter starts at 1.
    QTest::newRow("empty counter") << "VTTSgoc.mdb" << "VTTS.MDB" << "khoa" << QVariant() << 7 << 1;
}

void TestChangeStamp::exitTest()
{
    QFETCH(QString, tpl);
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QVariant, counter);
    QFETCH(int, flag);
    QFETCH(int, after);
    const QString path = m_folder->data() + "/" + file;
    QVERIFY(m_folder->copyTemplate(tpl, path));
    Database db;
    QVERIFY(db.open(path));
    // A table name cannot be a bound parameter, so it is joined into the text, while the counter
    // is bound so that an empty QVariant arrives as NULL.
    QVERIFY(db.exec("UPDATE " + table + " SET solanupdate = ?", {counter}));
    int due = 7;   // left as it was when nothing is decided
    Demsolancapnhat(db, table, due, -1);
    QCOMPARE(due, flag);
    QCOMPARE(db.scalar("SELECT solanupdate FROM " + table).toInt(), after);
}

void TestChangeStamp::countsChange()
{
    const QString path = m_folder->data() + "/TCCD2013.MDB";
    QVERIFY(m_folder->copyTemplate("TCCDgoc.MDB", path));
    Database db;
    QVERIFY(db.open(path));
    // The old date differs from today, so a write to ngaycapnhatchuan shows.
    QVERIFY(db.exec("UPDATE khoa SET solanupdate = NULL, ngaycapnhatchuan = '20000101'"));
    int flag = 0;
    Demsolancapnhat(db, "khoa", flag, 0);
    QCOMPARE(db.scalar("SELECT solanupdate FROM khoa").toInt(), 1);
    // Counting from NULL gives 1 and leaves the date alone. The second call raises 1 to 2 and
    // stamps today's date.
    QCOMPARE(db.scalar("SELECT ngaycapnhatchuan FROM khoa").toString(), QString("20000101"));
    Demsolancapnhat(db, "khoa", flag, 0);
    QCOMPARE(db.scalar("SELECT solanupdate FROM khoa").toInt(), 2);
    QCOMPARE(db.scalar("SELECT ngaycapnhatchuan FROM khoa").toString(), QDate::currentDate().toString("yyyyMMdd"));
}

void TestChangeStamp::emptyStampTableChangesNothing()
{
    const QString path = m_folder->data() + "/TCCD2013.MDB";
    QVERIFY(m_folder->copyTemplate("TCCDgoc.MDB", path));
    Database db;
    QVERIFY(db.open(path));
    QVERIFY(db.exec("DELETE FROM khoa"));
    // Starts at -1, the value that means due, to show that a call without a row to read does not
    // reset it.
    int flag = -1;
    Demsolancapnhat(db, "khoa", flag, -1);
    QCOMPARE(flag, -1);
    QCOMPARE(db.scalar("SELECT count(*) FROM khoa").toInt(), 0);
}

void TestChangeStamp::renumber_data()
{
    QTest::addColumn<QList<int>>("before");   // positions of rows id 1..n after the editor stored its row
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QList<int>>("after");
    // The edited row wins a tie. Row 6 was stored at 3, where row 3 already stands, so row 6 keeps
    // 3 and rows 3, 4 and 5 move to 4, 5 and 6.
    QTest::newRow("new row at 3") << QList<int>{1, 2, 3, 4, 5, 3} << 6 << "3" << QList<int>{1, 2, 4, 5, 6, 3};
    QTest::newRow("row 5 moved to 2") << QList<int>{1, 2, 3, 4, 2} << 5 << "2" << QList<int>{1, 3, 4, 5, 2};
    // When a row moves down, the others close the gap it left: row 3 drops to 2 and row 2 takes 3.
    QTest::newRow("row 2 moved to 3") << QList<int>{1, 3, 3, 4, 5} << 2 << "3" << QList<int>{1, 3, 2, 4, 5};
    QTest::newRow("row 1 moved to 4") << QList<int>{4, 2, 3, 4, 5} << 1 << "4" << QList<int>{4, 1, 2, 3, 5};
    // A position past the end is cut to the row count, here 9 to 6.
    QTest::newRow("beyond the end") << QList<int>{1, 2, 3, 4, 5, 9} << 6 << "9" << QList<int>{1, 2, 3, 4, 5, 6};
    QTest::newRow("zero sorts first") << QList<int>{1, 2, 3, 0} << 4 << "0" << QList<int>{2, 3, 4, 1};
    // Renumbering from an unmoved row closes the hole left by a deletion: 4 and 5 become 3 and 4.
    QTest::newRow("after deleting 3") << QList<int>{1, 2, 4, 5} << 2 << "2" << QList<int>{1, 2, 3, 4};
    // Position text that is not a plain number leaves the table untouched, duplicates included.
    QTest::newRow("not a number") << QList<int>{1, 3, 3} << 2 << "3 or 1=1" << QList<int>{1, 3, 3};
}

void TestChangeStamp::renumber()
{
    QFETCH(QList<int>, before);
    QFETCH(int, id);
    QFETCH(QString, position);
    QFETCH(QList<int>, after);
    const QString path = m_folder->data() + "/HT2013.MDB";
    {
        // The inner block ends this Database object before Danhlaimatt is given the path to the
        // same file.
        Database db;
        QVERIFY(db.open(path, Database::Mode::Create));
        QVERIFY(db.exec("CREATE TABLE loaitien (id INTEGER PRIMARY KEY, matt INTEGER)"));
        for (int i = 0; i < before.size(); ++i)
            QVERIFY(db.exec("INSERT INTO loaitien (id, matt) VALUES (?, ?)", {i + 1, before.at(i)}));
    }
    // The table was created as loaitien, so the call has to accept another letter case.
    Danhlaimatt(id, position, "Loaitien", path);
    Database db;
    QVERIFY(db.open(path));
    QList<int> got;
    // Ordering by id makes entry i of the result belong to row i + 1, as in the before and after
    // lists.
    QSqlQuery q = db.query("SELECT matt FROM loaitien ORDER BY id");
    while (q.next())
        got << q.value(0).toInt();
    QCOMPARE(got, after);
}

QTEST_GUILESS_MAIN(TestChangeStamp)
#include "tst_changestamp.moc"
