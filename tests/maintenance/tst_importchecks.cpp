#include "ImportTestData.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/ImportSteps.h"

#include <QtTest>

using namespace importtest;

namespace {
// Runs statements on the other machine's finance file.
bool changeSource(const Source &src, const QStringList &statements)
{
    Database db;
    return db.open(src.finance) && run(db, statements);
}
} // namespace

// What the import of another machine's finance file checks of its source
// before anything of it is kept: the values of the whole-number columns,
// whether the file was imported before, and the links of the child rows.
class TestImportChecks : public QObject {
    Q_OBJECT
private slots:
    void textInAmountColumnsRefused_data();
    void textInAmountColumnsRefused();
    void failedImportedBeforeCheckImportsNothing();
    void rowsLinkedToNothingStayOut();
};

void TestImportChecks::textInAmountColumnsRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");   // SQL literal put into the source's second row
    QTest::addColumn<QString>("shown");
    QTest::newRow("text in a voucher total") << "chungtu" << "tsovnd" << "'abc'" << "abc";
    QTest::newRow("words in a line amount") << "chitietct" << "Sotienvnd" << "'mười'" << "mười";
    QTest::newRow("fraction of a thousandth") << "vattuHH" << "soluongnhap" << "2.5" << "2.5";
    QTest::newRow("beyond the amount limit") << "chitieuNSCD" << "Soquyettoan" << "9000000000000000000"
                                             << "9000000000000000000";
    QTest::newRow("text in an opening balance") << "sodudaunam" << "sodudaunamvndno" << "'1.000 đ'" << "1.000 đ";
}

// A source whose amounts do not read as whole numbers is refused by its
// table, row and column; nothing of it reaches the target.
void TestImportChecks::textInAmountColumnsRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    DataSetFixture data;
    MessageRecorder messages;
    QVERIFY(fillTarget());
    Source src;
    QVERIFY(src.ok);
    QVERIFY(changeSource(src, {QStringLiteral("INSERT OR IGNORE INTO sodudaunam (id, matk) VALUES (2, '331')"),
                               QStringLiteral("UPDATE %1 SET %2 = %3 WHERE rowid = 2").arg(table, column, value)}));
    const QStringList before = targetSnapshot();
    int done = 0;
    const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
    QVERIFY(!o.imported);
    QCOMPARE(done, 0);
    for (const QString &part : {QStringLiteral("bảng ") + table, QStringLiteral("dòng thứ 2"), QStringLiteral("cột ") + column,
                                QLatin1Char('\'') + shown + QLatin1Char('\'')})
        QVERIFY2(o.failure.contains(part, Qt::CaseInsensitive), qPrintable(o.failure + " / " + part));
    QCOMPARE(targetSnapshot(), before);
}

// The query that tells whether the file was imported before fails: the
// step says so and asks nothing, and a file imported once is not imported
// again.
void TestImportChecks::failedImportedBeforeCheckImportsNothing()
{
    DataSetFixture data;
    MessageRecorder messages;
    QVERIFY(fillTarget());
    Source src;
    QVERIFY(src.ok);
    int done = 0;
    QCOMPARE(Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done).failure, QString());
    const QStringList before = targetSnapshot();
    messages.texts.clear();
    messages.answers = {QStringLiteral("yes"), QStringLiteral("yes")};
    setImportFault([](const QString &, const QString &table) {
        return table.compare(QLatin1String("chungtu"), Qt::CaseInsensitive) == 0;
    });
    done = 0;
    const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, -1, done);
    setImportFault({});
    QVERIFY(!o.imported);
    QVERIFY(o.failure.contains(QStringLiteral("chungtu")));
    QCOMPARE(done, 0);
    QCOMPARE(messages.texts, QStringList{o.failure});
    QCOMPARE(targetSnapshot(), before);
}

// Source rows whose link is 0 or names no parent of the file stay out:
// they never join a row the target held before.
void TestImportChecks::rowsLinkedToNothingStayOut()
{
    DataSetFixture data;
    MessageRecorder messages;
    QVERIFY(fillTarget());
    Source src;
    QVERIFY(src.ok);
    QVERIFY(changeSource(src, {"INSERT INTO chitietct (id, idct, chitietctid, Sotienvnd) VALUES (9, 0, 1, 9000)",
                               "INSERT INTO tonghopchitietct (id, idct, chitietctid, Sotienvnd) VALUES (9, 0, 1, 9000)",
                               "INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc) VALUES (0, '99', '00')",
                               "INSERT INTO chitieutonghopNSCD (IDdonvi, masomuc) VALUES (0, '99')"}));
    int done = 0;
    const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
    QCOMPARE(o.failure, QString());
    const QString tc = app().FileTCCD;
    // The target's own voucher and report keep exactly their rows.
    QCOMPARE(column(tc, "SELECT Sotienvnd FROM chitietct WHERE idct = 1"), QStringList{"5000000"});
    QCOMPARE(count(tc, "SELECT count(*) FROM tonghopchitietct WHERE idct = 1"), 0);
    QCOMPARE(column(tc, "SELECT masomuc FROM chitieuNSCD WHERE IDdonvi = 1"), QStringList{"01"});
    QCOMPARE(count(tc, "SELECT count(*) FROM chitieutonghopNSCD WHERE masomuc = '99'"), 0);
    QCOMPARE(count(tc, "SELECT count(*) FROM chitietct WHERE Sotienvnd = 9000"), 0);
    QCOMPARE(o.leftOut.value("chitietct"), 2);
    QCOMPARE(o.leftOut.value("chitieuNSCD"), 2);
}

QTEST_MAIN(TestImportChecks)
#include "tst_importchecks.moc"
