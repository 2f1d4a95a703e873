/*
 * Checks thousandthsText in two ways: against texts written out by hand for the rounding, grouping
 * and limit cases, and against Dinhdangso over a wide sweep of values. The sweep just compares the
 * two functions with each other, so the hand-written rows are what pins the format itself.
 */
#include "common/NumberText.h"
#include "common/ThousandthsText.h"

#include <QRandomGenerator>
#include <QtTest>

#include <limits>

// The text of whole thousandths is the text Dinhdangso writes of their
// quotient by 1000.
class TestThousandthsText : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void sameAsDinhdangso();
};

void TestThousandthsText::text_data()
{
    QTest::addColumn<qint64>("thousandths");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "";
    QTest::newRow("below a half") << qint64(499) << "";
    QTest::newRow("a half to even 0") << qint64(500) << "";
    QTest::newRow("beyond a half") << qint64(501) << "1";
    QTest::newRow("a half to even 2") << qint64(1500) << "2";
    QTest::newRow("a half to even 2, from above") << qint64(2500) << "2";
    QTest::newRow("negative below a half") << qint64(-400) << "";
    QTest::newRow("negative half") << qint64(-500) << "";
    QTest::newRow("negative") << qint64(-1234567890) << "-1.234.568";
    QTest::newRow("groups") << qint64(1234567000) << "1.234.567";
    QTest::newRow("three digits") << qint64(999000) << "999";
    // 999,5 lies between 999 and 1000; the even one is 1000, so rounding adds a digit and with it
    // a separator.
    QTest::newRow("up to a group") << qint64(999500) << "1.000";
    QTest::newRow("the limit") << kAmountLimit << "1.000.000.000.000.000";
    // This is 999.999.999.999.999,999, which rounds up to the text of the limit.
    QTest::newRow("below the limit") << kAmountLimit - 1 << "1.000.000.000.000.000";
    QTest::newRow("negative limit") << -kAmountLimit << "-1.000.000.000.000.000";
}

void TestThousandthsText::text()
{
    QFETCH(qint64, thousandths);
    QFETCH(QString, text);
    QCOMPARE(thousandthsText(thousandths), text);
    QCOMPARE(thousandthsText(thousandths), Dinhdangso(double(thousandths) / 1000.0, 0));
}

void TestThousandthsText::sameAsDinhdangso()
{
    QList<qint64> values;
    for (qint64 v = -3000; v <= 3000; ++v)
        values << v;
    // Powers of two from 2^10 to 2^62, with offsets of more than one whole unit either way so that
    // halves are crossed. Past 2^53 a double no longer holds every integer.
    for (int shift = 10; shift < 63; ++shift) {
        const qint64 p = qint64(1) << shift;
        for (qint64 d = -1501; d <= 1501; d += 1)
            values << p + d << -(p + d);
    }
    values << std::numeric_limits<qint64>::max() << std::numeric_limits<qint64>::min() + 1;
    QRandomGenerator random(78);
    // A shift of at least 1 clears the sign bit, so the factor alone sets the sign.
    for (int i = 0; i < 200000; ++i)
        values << qint64(random.generate64() >> (i % 40 + 1)) * (i % 2 ? 1 : -1);
    for (const qint64 v : values)
        if (thousandthsText(v) != Dinhdangso(double(v) / 1000.0, 0))
            QFAIL(qPrintable(QString::number(v) + QStringLiteral(": ") + thousandthsText(v) + QStringLiteral(" / ")
                             + Dinhdangso(double(v) / 1000.0, 0)));
}

QTEST_MAIN(TestThousandthsText)
#include "tst_thousandthstext.moc"
