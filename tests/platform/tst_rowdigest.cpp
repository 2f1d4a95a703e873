#include "platform/db/Database.h"
#include "platform/db/RowDigest.h"

#include <QCryptographicHash>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

// The digest of stored rows, read straight from the engine, is the digest
// the rows' Qt variants give (name, type id and text of every value).
class TestRowDigest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameAsTheVariants_data();
    void sameAsTheVariants();
    void anyChangeChangesIt_data();
    void anyChangeChangesIt();
    void unreadableQueryFails();

private:
    QByteArray digest(const QString &sql, const QVariantList &params = {}, const QStringList &skipped = {});
    QTemporaryDir m_dir;
    Database m_db;
};

namespace {
// The rows as QSqlQuery hands them over, hashed value by value.
QByteArray variantDigest(Database &db, const QString &sql, const QVariantList &params, const QStringList &skipped,
                         int *rows)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QSqlQuery q = db.query(sql, params);
    *rows = 0;
    while (q.next()) {
        ++*rows;
        const QSqlRecord r = q.record();
        hash.addData(QByteArray(1, 'L'));
        for (int i = 0; i < r.count(); ++i) {
            if (skipped.contains(r.fieldName(i), Qt::CaseInsensitive))
                continue;
            const QVariant v = q.value(i);
            hash.addData(r.fieldName(i).toUtf8() + '=');
            hash.addData(v.isNull() ? QByteArray("\x01") : QByteArray::number(v.typeId()) + ':' + v.toString().toUtf8());
            hash.addData(QByteArray(1, '\x1f'));
        }
    }
    return hash.result();
}
} // namespace

void TestRowDigest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_db.open(m_dir.filePath("t.db"), Database::Mode::Create));
    QVERIFY(m_db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, \"ten dv\" TEXT COLLATE VN, so INTEGER, tien REAL, "
                      "b BLOB, idcu INTEGER, x)"));
    const QList<QVariantList> rows = {
        {1, "Công đoàn Trường A", 1234567, 0.1, QByteArray("ab\xff", 3), 5, "1.234"},
        {2, "", 0, 1e20, QByteArray(), 0, 3.0},
        {3, QVariant(), -9007199254740993LL, -2.5e-7, QVariant(), QVariant(), QVariant()},
        {4, "Ấn Độ \t\"x\"", 42, 1.0 / 3.0, QByteArray("Việt", 6), 1, QByteArray("\x00\x01", 2)},
        {5, "A", 1, 100.0, QByteArray("z"), 2, 7},
    };
    for (const QVariantList &r : rows)
        QVERIFY(m_db.exec("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?, ?)", r));
    // Bytes that are not UTF-8, stored as text by an older writer.
    QVERIFY(m_db.exec("INSERT INTO t (id, \"ten dv\", x) VALUES (6, CAST(x'41c3ff42' AS TEXT), CAST(x'eda080' AS TEXT))"));
}

QByteArray TestRowDigest::digest(const QString &sql, const QVariantList &params, const QStringList &skipped)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int rows = -1;
    if (!addRowsToDigest(m_db, hash, 'L', sql, params, &rows, skipped))
        return {};
    return hash.result();
}

void TestRowDigest::sameAsTheVariants_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<int>("rows");
    QTest::newRow("every row") << "SELECT * FROM t ORDER BY id" << QVariantList{} << QStringList{} << 6;
    QTest::newRow("a column left out") << "SELECT * FROM t ORDER BY id" << QVariantList{} << QStringList{"IDCU"} << 6;
    QTest::newRow("bound values") << "SELECT *, ? AS k FROM t WHERE id > ? AND \"ten dv\" <> ?"
                                  << QVariantList{"khoá", 1, QString("a")} << QStringList{} << 3;
    QTest::newRow("expressions") << "SELECT so / 1000.0, so || '', tien * 2, NULL FROM t" << QVariantList{}
                                 << QStringList{} << 6;
    QTest::newRow("no row") << "SELECT * FROM t WHERE id = ?" << QVariantList{99} << QStringList{} << 0;
}

void TestRowDigest::sameAsTheVariants()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(QStringList, skipped);
    QFETCH(int, rows);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int read = -1;
    QVERIFY(addRowsToDigest(m_db, hash, 'L', sql, params, &read, skipped));
    QCOMPARE(read, rows);
    int expectedRows = -1;
    QCOMPARE(hash.result().toHex(), variantDigest(m_db, sql, params, skipped, &expectedRows).toHex());
}

void TestRowDigest::anyChangeChangesIt_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("text") << "UPDATE t SET \"ten dv\" = 'Công đoàn Trường B' WHERE id = 1";
    QTest::newRow("text case") << "UPDATE t SET \"ten dv\" = 'a' WHERE id = 5";
    QTest::newRow("'' to NULL") << "UPDATE t SET \"ten dv\" = NULL WHERE id = 2";
    QTest::newRow("number to its text") << "UPDATE t SET x = '7' WHERE id = 5";
    QTest::newRow("integer to real") << "UPDATE t SET x = 7.0 WHERE id = 5";
    QTest::newRow("amount") << "UPDATE t SET so = 1234568 WHERE id = 1";
    QTest::newRow("row gone") << "DELETE FROM t WHERE id = 4";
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
    QCOMPARE(digest(all), before);
}

void TestRowDigest::unreadableQueryFails()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int rows = 0;
    QVERIFY(!addRowsToDigest(m_db, hash, 'L', "SELECT * FROM missing", {}, &rows));
    QVERIFY(m_db.lastError().contains("missing"));
}

QTEST_MAIN(TestRowDigest)
#include "tst_rowdigest.moc"
