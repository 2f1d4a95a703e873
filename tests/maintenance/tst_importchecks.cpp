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
    void voucherNumberOutsideTheNumbersRefused_data();
    void voucherNumberOutsideTheNumbersRefused();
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

void TestImportChecks::voucherNumberOutsideTheNumbersRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("value");     // SQL literal put into the number of the source's row 2 (row 1 for UNC)
    QTest::addColumn<QString>("refused");   // how the row is named, "" when it comes
    const QString voucher = QStringLiteral("1 chứng từ có số chứng từ không phải số nguyên từ 1 đến 2.147.483.647, không nhập: ");
    QTest::newRow("above the highest") << "chungtu" << "3000000000" << voucher + "PC02 06/01/2026 (số chứng từ 3.000.000.000)";
    QTest::newRow("zero") << "chungtu" << "0" << voucher + "PC02 06/01/2026 (số chứng từ 0)";
    QTest::newRow("negative") << "chungtu" << "-2" << voucher + "PC02 06/01/2026 (số chứng từ -2)";
    QTest::newRow("text") << "chungtu" << "'2a'" << voucher + "PC02 06/01/2026 (số chứng từ '2a')";
    QTest::newRow("empty") << "chungtu" << "NULL" << voucher + "PC02 06/01/2026 (số chứng từ trống)";
    QTest::newRow("payment order above the highest")
        << "UNC" << "2147483648"
        << "1 ủy nhiệm chi có số chứng từ không phải số nguyên từ 1 đến 2.147.483.647, không nhập: UNC01 08/01/2026 (số "
           "chứng từ 2.147.483.648)";
    QTest::newRow("the highest") << "chungtu" << "2147483647" << "";
}

// A voucher whose number no save would take is refused and named, on the
// first import and the next; the other rows come, and the lines of the
// refused voucher are not told as lost.
void TestImportChecks::voucherNumberOutsideTheNumbersRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, value);
    QFETCH(QString, refused);
    DataSetFixture data;
    MessageRecorder messages;
    Source src;
    QVERIFY(src.ok);
    QVERIFY(changeSource(src, {QStringLiteral("UPDATE %1 SET soct = %2 WHERE id = %3").arg(table, value).arg(table == "UNC" ? 1 : 2)}));
    const QString tc = app().FileTCCD;
    for (int pass = 0; pass < 2; ++pass) {
        int done = 0;
        const StepOutcome o = Nhapdulieuketoan(src.finance, tc, 0, done);
        QCOMPARE(o.failure, QString());
        QCOMPARE(column(tc, "SELECT sohieuct FROM chungtu ORDER BY id"),
                 refused.contains("PC02") ? QStringList{"PC01"} : QStringList({"PC01", "PC02"}));
        QCOMPARE(count(tc, "SELECT count(*) FROM UNC"), refused.contains("UNC01") ? 0 : 1);
        QCOMPARE(count(tc, "SELECT count(*) FROM chungtu WHERE NOT (typeof(soct) = 'integer' AND soct BETWEEN 1 AND 2147483647)"
                           " OR (SELECT count(*) FROM UNC WHERE soct > 2147483647) > 0"),
                 0);
        QCOMPARE(count(tc, "SELECT count(*) FROM chitietct"), refused.contains("PC02") ? 2 : 3);
        QCOMPARE(o.leftOut.value("chitietct"), pass == 0 ? 1 : 0);   // the line of voucher 99 alone
        QCOMPARE(o.leftOut.value("chitietUNC"), 0);
        if (refused.isEmpty())
            QCOMPARE(o.notes.filter("không phải số nguyên"), QStringList());
        else
            QVERIFY2(o.notes.join('\n').contains(refused + (table == "UNC" ? " (sửa số ủy nhiệm chi trong file nguồn rồi nhập lại)"
                                                                             : " (sửa số chứng từ trong file nguồn rồi nhập lại)")),
                     qPrintable(o.notes.join('\n')));
    }
    if (refused.isEmpty())
        return;
    // As told: the number put right there, and the import again brings the voucher.
    QVERIFY(changeSource(src, {QStringLiteral("UPDATE %1 SET soct = 7 WHERE id = %2").arg(table).arg(table == "UNC" ? 1 : 2)}));
    // The file is now mostly held here: asked before the rest comes.
    messages.texts.clear();
    messages.answers = {"yes"};
    int done = 0;
    const StepOutcome again = Nhapdulieuketoan(src.finance, tc, 0, done);
    QVERIFY2(messages.texts.value(0).contains("Chưa có trong dữ liệu: 1 "), qPrintable(messages.texts.value(0)));
    QCOMPARE(again.failure, QString());
    QCOMPARE(column(tc, "SELECT sohieuct FROM chungtu ORDER BY id"), QStringList({"PC01", "PC02"}));
    QCOMPARE(count(tc, "SELECT count(*) FROM UNC"), 1);
    QCOMPARE(again.notes.filter("không phải số nguyên"), QStringList());
}

QTEST_MAIN(TestImportChecks)
#include "tst_importchecks.moc"
