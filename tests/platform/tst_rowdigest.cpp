/*
 * Builds one small table in a temporary database and checks how the digest of a query's rows
 * reacts to it. The table is filled once for the class; tests that change it do so inside a
 * savepoint and roll back, so later tests and data rows meet the same six rows. A helper runs a
 * query through a fresh digest and gives back its bytes, or an empty array on failure, which is
 * why the comparisons come with a check that the digests are not empty.
 */
#include "platform/db/Database.h"
#include "platform/db/RowDigest.h"

#include <QTemporaryDir>
#include <QtTest>

// The digest of stored rows tells apart every change of them, and only
// them: the same rows give the same digest on any connection.
class TestRowDigest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameRowsSameDigest();
    void anyChangeChangesIt_data();
    void anyChangeChangesIt();
    void otherRowsOtherDigest_data();
    void otherRowsOtherDigest();
    void unreadableQueryFails();

private:
    // An empty result means that the query could not be read; `rows` is then left as it was.
    // `skipped` names columns kept out of the digest.
    QByteArray digest(const QString &sql, const QVariantList &params = {}, const QStringList &skipped = {},
                      int *rows = nullptr);
    QTemporaryDir m_dir;
    // Declared after the folder and so destroyed before it: the connection object is gone when the
    // folder is removed.
    Database m_db;
};

void TestRowDigest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_db.open(m_dir.filePath("t.db"), Database::Mode::Create));
    // x and y have no declared type, so SQLite stores in them just what it is given: 7, 7.0 and
    // '7' stay three different values, which the changes below rely on.
    QVERIFY(m_db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, \"ten dv\" TEXT COLLATE VN, so INTEGER, tien REAL, "
                      "b BLOB, idcu INTEGER, x, y)"));
    // The values sit at the edges of their types: -9007199254740993 is -(2^53 + 1), which a double
    // cannot hold, 1.0 / 3.0 has no short decimal form, and one blob begins with a zero byte.
    const QList<QVariantList> rows = {
        {1, "Công đoàn Trường A", 1234567, 0.1, QByteArray("ab\xff", 3), 5, "1.234", "x"},
        {2, "", 0, 1e20, QByteArray(), 0, 3.0, ""},
        {3, QVariant(), -9007199254740993LL, -2.5e-7, QVariant(), QVariant(), QVariant(), "ab"},
        {4, "Ấn Độ \t\"x\"", 42, 1.0 / 3.0, QByteArray("Việt", 6), 1, QByteArray("\x00\x01", 2), "c"},
        {5, "A", 1, 100.0, QByteArray("z"), 2, 7, QVariant()},
    };
    for (const QVariantList &r : rows)
        QVERIFY(m_db.exec("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?, ?, ?)", r));
    // Bytes that are not UTF-8, stored as text by an older writer.
    QVERIFY(m_db.exec("INSERT INTO t (id, \"ten dv\", x) VALUES (6, CAST(x'41c3ff42' AS TEXT), CAST(x'eda080' AS TEXT))"));
}

QByteArray TestRowDigest::digest(const QString &sql, const QVariantList &params, const QStringList &skipped, int *rows)
{
    RowDigest d;
    int read = -1;
    if (!d.addRows(m_db, 'L', sql, params, &read, skipped))
        return {};
    if (rows)
        *rows = read;
    return d.result();
}

void TestRowDigest::sameRowsSameDigest()
{
    const QString all = QStringLiteral("SELECT * FROM t ORDER BY id");
    int rows = -1;
    const QByteArray first = digest(all, {}, {}, &rows);
    QVERIFY(!first.isEmpty());
    QCOMPARE(rows, 6);
    QCOMPARE(digest(all), first);
    // A query that finds no row still has a digest, so an empty array keeps its one meaning,
    // failure. The count must come back as 0, not stay at the 6 of the earlier call.
    QCOMPARE(digest("SELECT * FROM t WHERE id = ?", {99}, {}, &rows).isEmpty(), false);
    QCOMPARE(rows, 0);

    // The file attached to another connection, as the edit and the save read it.
    Database other;
    QVERIFY(other.open(m_dir.filePath("o.db"), Database::Mode::Create));
    QVERIFY(other.attach(m_db.path(), QStringLiteral("fin")));
    RowDigest d;
    // The query text differs (fin.t, not t) while the rows and column names are the same, so the
    // text itself must not enter the digest.
    QVERIFY(d.addRows(other, 'L', "SELECT * FROM fin.t ORDER BY id", {}, &rows));
    QCOMPARE(d.result(), first);

    // A column left out may change.
    const QByteArray without = digest(all, {}, {"IDCU"});
    QVERIFY(without != first);
    QVERIFY(m_db.exec("SAVEPOINT s"));
    QVERIFY(m_db.exec("UPDATE t SET idcu = 99"));
    const QByteArray marked = digest(all, {}, {"IDCU"});
    // ROLLBACK TO undoes the update but leaves the savepoint open; RELEASE closes it. The
    // comparison waits until after both, since a failing QCOMPARE returns at once and would leave
    // the table changed.
    QVERIFY(m_db.exec("ROLLBACK TO s"));
    QVERIFY(m_db.exec("RELEASE s"));
    QCOMPARE(marked, without);
}

void TestRowDigest::anyChangeChangesIt_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("text") << "UPDATE t SET \"ten dv\" = 'Công đoàn Trường B' WHERE id = 1";
    QTest::newRow("text case") << "UPDATE t SET \"ten dv\" = 'a' WHERE id = 5";
    // Neither eda080 nor eda081 is valid UTF-8. Decoded to replacement characters the two could
    // look alike, so the stored bytes have to count.
    QTest::newRow("bytes not UTF-8") << "UPDATE t SET x = CAST(x'eda081' AS TEXT) WHERE id = 6";
    QTest::newRow("'' to NULL") << "UPDATE t SET \"ten dv\" = NULL WHERE id = 2";
    QTest::newRow("0 to NULL") << "UPDATE t SET so = NULL WHERE id = 2";
    // An INTEGER column keeps '' as text, because it does not read as a number.
    QTest::newRow("0 to ''") << "UPDATE t SET so = '' WHERE id = 2";
    QTest::newRow("number to its text") << "UPDATE t SET x = '7' WHERE id = 5";
    QTest::newRow("integer to real") << "UPDATE t SET x = 7.0 WHERE id = 5";
    QTest::newRow("real to its text") << "UPDATE t SET x = '3.0' WHERE id = 2";
    QTest::newRow("text to blob") << "UPDATE t SET y = CAST('ab' AS BLOB) WHERE id = 3";
    QTest::newRow("amount") << "UPDATE t SET so = 1234568 WHERE id = 1";
    QTest::newRow("sign of an amount") << "UPDATE t SET so = -so WHERE id = 1";
    // Adds 2^62: the sum still fits a signed 64-bit integer but is far past 2^53, where doubles
    // stop holding each integer.
    QTest::newRow("amount past 2^63 / 2") << "UPDATE t SET so = so + 4611686018427387904 WHERE id = 1";
    // The two values differ in the 16th significant digit; written with 15 digits both would read
    // 0.1.
    QTest::newRow("last digit of a real") << "UPDATE t SET tien = 0.1 + 1e-16 WHERE id = 1";
    QTest::newRow("blob byte") << "UPDATE t SET b = x'6162fe' WHERE id = 1";
    QTest::newRow("values swap columns") << "UPDATE t SET \"ten dv\" = y, y = \"ten dv\" WHERE id = 1";
    // '1.234' and 'x' become '1.23' and '4x': joined without a boundary, both give 1.234x.
    QTest::newRow("a letter moves to the next column") << "UPDATE t SET x = '1.23', y = '4x' WHERE id = 1";
    QTest::newRow("row gone") << "DELETE FROM t WHERE id = 4";
    QTest::newRow("row added") << "INSERT INTO t (id) VALUES (7)";
    // With id 0 this row comes first in the order, while id 7 above comes last.
    QTest::newRow("row added, all NULL") << "INSERT INTO t (id, \"ten dv\") VALUES (0, NULL)";
}

void TestRowDigest::anyChangeChangesIt()
{
    QFETCH(QString, change);
    const QString all = QStringLiteral("SELECT * FROM t ORDER BY id");
    const QByteArray before = digest(all);
    QVERIFY(!before.isEmpty());
    QVERIFY(m_db.exec("SAVEPOINT s"));
    QVERIFY(m_db.exec(change));
    const QByteArray after = digest(all);
    QVERIFY(m_db.exec("ROLLBACK TO s"));
    QVERIFY(m_db.exec("RELEASE s"));
    QVERIFY(!after.isEmpty());
    QVERIFY(after != before);
    // The old digest returns after the rollback, which also shows that the next data row starts
    // from the untouched table.
    QCOMPARE(digest(all), before);
}

// Two queries over the same rows that differ in what they give back.
void TestRowDigest::otherRowsOtherDigest_data()
{
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("other");
    QTest::newRow("order of the rows") << "SELECT * FROM t ORDER BY id" << "SELECT * FROM t ORDER BY id DESC";
    QTest::newRow("name of a column") << "SELECT so AS a FROM t ORDER BY id" << "SELECT so AS b FROM t ORDER BY id";
    QTest::newRow("order of the columns") << "SELECT so, idcu FROM t ORDER BY id" << "SELECT idcu, so FROM t ORDER BY id";
    QTest::newRow("one row more") << "SELECT * FROM t WHERE id < 3 ORDER BY id" << "SELECT * FROM t WHERE id < 4 ORDER BY id";
    QTest::newRow("a letter moves to the next row")
        << "SELECT 'ab' AS v UNION ALL SELECT 'c'" << "SELECT 'a' AS v UNION ALL SELECT 'bc'";
    // With char(3) as a plain separator both sides would join to the same a, char(3), b, char(3),
    // c.
    QTest::newRow("a control character moves to the next column")
        << "SELECT 'a' || char(3) || 'b' AS v, 'c' AS w" << "SELECT 'a' AS v, 'b' || char(3) || 'c' AS w";
    // Eight NULLs, one for each column of t, as UNION ALL needs equal column counts.
    QTest::newRow("a blank row") << "SELECT * FROM t WHERE id = 1" << "SELECT * FROM t WHERE id = 1 UNION ALL "
                                                                      "SELECT NULL, NULL, NULL, NULL, NULL, NULL, "
                                                                      "NULL, NULL";
}

void TestRowDigest::otherRowsOtherDigest()
{
    QFETCH(QString, one);
    QFETCH(QString, other);
    const QByteArray a = digest(one), b = digest(other);
    QVERIFY(!a.isEmpty());
    QVERIFY(!b.isEmpty());
    QVERIFY(a != b);
}

void TestRowDigest::unreadableQueryFails()
{
    RowDigest d;
    int rows = 0;
    QVERIFY(!d.addRows(m_db, 'L', "SELECT * FROM missing", {}, &rows));
    QVERIFY(m_db.lastError().contains("missing"));
}

QTEST_MAIN(TestRowDigest)
#include "tst_rowdigest.moc"
