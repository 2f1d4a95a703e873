/*
 * Checks two sources of figures for a report: the sums of items 43 and 44 taken from voucher
 * lines, and the choice of the earliest and latest input report for a unit and type. The sums are
 * compared with the same expected values twice, once from a query for one unit and once from the
 * batch made for a whole period. initTestCase fills the voucher tables once and the tests only
 * read them, so a line added there can shift the expected sums of several rows. The period bounds
 * and the report choice are tested with plain values passed in.
 */
#include "DataSetFixture.h"

#include "budget/consolidation/Chonbaocaodauvao.h"
#include "budget/lines/Tongmuc4344.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QtTest>

// addColumn and QFETCH carry a cell through Qt's metatype system, so the list type has to be
// declared before chosen_data uses it as a column.
Q_DECLARE_METATYPE(QList<InputReport>)

// Items 43 and 44 from the books; the earliest and latest input reports.
class TestReportSources : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void items4344_data();
    void items4344();
    void periodBounds_data();
    void periodBounds();
    void chosen_data();
    void chosen();

private:
    DataSetFixture *m_set = nullptr;
};

void TestReportSources::initTestCase()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    Database &tc = app().DulieuTCCD;
    // Days are yyyymmdd text, so text order is date order. Vouchers 1 and 2 sit on the first and
    // last day of the first quarter, voucher 3 on the day after it.
    const struct {
        int id;
        const char *day;
    } vouchers[] = {{1, "20260101"}, {2, "20260331"}, {3, "20260401"}, {4, "20260215"}};
    for (const auto &v : vouchers)
        QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (id, ngayctchuan) VALUES (?, ?)", {v.id, v.day}));
    // voucher, debit unit, credit unit, item, mark, amount (thousandths)
    const struct {
        int idct;
        const char *no, *co, *muc;
        int mark;
        qint64 amount;
    } lines[] = {{1, "CĐ Trường A", "", "44", 0, 1000},     {2, "", "cđ trường a", "44", 0, 200},
                 {3, "CĐ Trường A", "", "44", 0, 9999},     {4, "CĐ Trường A", "CĐ Trường A", "43", 0, 50},
                 {4, "CĐ Trường A", "", "43", 1, 80},       {4, "CĐ Trường A Xa", "", "43", 0, 7},
                 {4, "CĐ Trường B", "", "43", 1, 30},       {4, "CĐ Trường A", "", "30", 0, 5},
                 {4, "CĐ Trường D", "CĐ Trường E", "44", 0, 4}, {4, "CĐ Trường E", "cđ trường e", "43", 0, 6}};
    for (const auto &l : lines)
        QVERIFY(DataSetFixture::run(tc,
                                    "INSERT INTO chitietct (idct, Tenphongbanno, Tenphongbanco, mucNSCD, idNSCD, Sotienvnd) "
                                    "VALUES (?,?,?,?,?,?)",
                                    {l.idct, QString::fromUtf8(l.no), QString::fromUtf8(l.co), l.muc, l.mark, l.amount}));
}

void TestReportSources::cleanupTestCase()
{
    delete m_set;
}

void TestReportSources::items4344_data()
{
    // The first row traced: item 43 of CĐ Trường A is 50 less 80, so -30; item 44 is 1000 from the
    // debit side plus 200 from the credit side, so 1200. The 7 of CĐ Trường A Xa, the 5 on item 30
    // and the 9999 of 1 April stay out.
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<qint64>("muc43");
    QTest::addColumn<qint64>("muc44");
    // Both ends of the period count, a line naming the unit twice counts once,
    // reductions subtract, names match whole and without regard to case.
    QTest::newRow("first quarter") << "CĐ Trường A" << "20260101" << "20260331" << qint64(-30) << qint64(1200);
    // The unit's one line is a reduction of 30, so the sum goes below zero and is not cut off at
    // 0.
    QTest::newRow("only reductions") << "CĐ Trường B" << "20260101" << "20261231" << qint64(-30) << qint64(0);
    // The apostrophe would end a quoted SQL string early, so the name has to reach the query bound
    // or escaped. A unit without lines gives 0, not an error.
    QTest::newRow("unknown unit") << "CĐ O'Brien" << "20260101" << "20261231" << qint64(0) << qint64(0);
    QTest::newRow("second quarter") << "CĐ Trường A" << "20260401" << "20260630" << qint64(0) << qint64(9999);
    // The line of 4 counts in full for both its debit and its credit unit; it is not shared
    // between them.
    QTest::newRow("a line of two units: debit") << "CĐ Trường D" << "20260101" << "20260331" << qint64(0) << qint64(4);
    QTest::newRow("a line of two units: credit") << "cĐ trường e" << "20260101" << "20260331" << qint64(6) << qint64(4);
}

void TestReportSources::items4344()
{
    QFETCH(QString, unit);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(qint64, muc43);
    QFETCH(qint64, muc44);
    Muc4344 m;
    QString error;
    QVERIFY2(Tongmuc4344(app().DulieuTCCD, unit, start, end, &m, &error), qPrintable(error));
    QCOMPARE(m.muc43, muc43);
    QCOMPARE(m.muc44, muc44);
    // The sums of every unit of the period, made in one pass, are the same.
    Muc4344ByUnit batch(app().DulieuTCCD);
    QVERIFY2(batch.make(start, end, &error), qPrintable(error));
    // The batch answers for the period it was made for; with another end date its sums would be
    // wrong, so covers must say no.
    QVERIFY(batch.covers(start, end) && !batch.covers(start, "20991231"));
    // Starting from 7 proves that unit() writes 0 for a unit without lines instead of leaving the
    // caller's old value.
    Muc4344 b{7, 7};
    QVERIFY2(batch.unit(unit, &b, &error), qPrintable(error));
    QCOMPARE(b.muc43, muc43);
    QCOMPARE(b.muc44, muc44);
}

void TestReportSources::periodBounds_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // Bounds are month and day without the year; an unknown period gives empty text for both.
    QTest::newRow("year") << "Cả năm" << "0101" << "1231";
    QTest::newRow("nine months") << "9 tháng đầu năm" << "0101" << "0930";
    QTest::newRow("second half") << "6 tháng cuối năm" << "0701" << "1231";
    QTest::newRow("Q2") << "Quý II" << "0401" << "0630";
    QTest::newRow("unknown") << "" << "" << "";
}

void TestReportSources::periodBounds()
{
    QFETCH(QString, period);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QCOMPARE(Mocthoigian("mutdau", period), start);
    QCOMPARE(Mocthoigian("mutcuoi", period), end);
}

void TestReportSources::chosen_data()
{
    QTest::addColumn<QList<InputReport>>("candidates");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("earliest");
    QTest::addColumn<QString>("latest");
    const QString a = QStringLiteral("CĐ A"), b07 = QStringLiteral("B07-X"), b7b = QStringLiteral("B07b-Y");
    QTest::newRow("four quarters") << QList<InputReport>{{14, a, b07, "Quý IV"}, {11, a, b07, "Quý I"},
                                                         {13, a, b07, "Quý III"}, {12, a, b07, "Quý II"}}
                                   << "Cả năm" << "-11-" << "-14-";
    // Same start: the report stored first (lowest id) wins, whatever the input order.
    QTest::newRow("tie by id") << QList<InputReport>{{22, a, b07, "6 tháng đầu năm"}, {21, a, b07, "Quý I"}}
                               << "6 tháng đầu năm" << "-21-" << "-22-";
    // A period without bounds sorts before 1 January, so 32 comes ahead of Quý I.
    QTest::newRow("unknown period is earliest") << QList<InputReport>{{31, a, b07, "Quý I"}, {32, a, b07, "lạ"}}
                                                << "Cả năm" << "-32-" << "-31-";
    // 41 and 43 form one group because unit names match without regard to case: 41 starts first,
    // 43 ends last. 44 and 42 are alone in their groups and so stand in both lists. The ids come
    // out by type, then unit.
    QTest::newRow("two types, two units")
        << QList<InputReport>{{41, a, b07, "Quý I"}, {42, a, b7b, "Quý II"}, {43, "cđ a", b07, "Quý II"},
                              {44, "CĐ B", b07, "Quý I"}}
        << "Cả năm" << "-41--44--42-" << "-43--44--42-";
    QTest::newRow("summary outside the list") << QList<InputReport>{{51, a, b07, "lạ"}} << "lạ" << "" << "";
}

void TestReportSources::chosen()
{
    QFETCH(QList<InputReport>, candidates);
    QFETCH(QString, summary);
    QFETCH(QString, earliest);
    QFETCH(QString, latest);
    const ChosenReports c = Chonbaocaodauvao(candidates, summary);
    QCOMPARE(c.DsIDdau, earliest);
    QCOMPARE(c.DsIDcuoi, latest);
    // The dashes around each id keep 14 from being found inside 141.
    QVERIFY(!ChosenReports::contains("-141-", 14));
}

QTEST_MAIN(TestReportSources)
#include "tst_reportsources.moc"
