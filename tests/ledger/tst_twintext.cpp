/*
 * Compares the three twin text functions, which take stored thousandths, with Dinhdangso on the
 * same value divided by 1000, over a full small range and many large random values.
 */
#include "common/NumberText.h"
#include "ledger/TwinText.h"

#include <QRandomGenerator>
#include <QtTest>

// The ledger's twin texts equal the general number text.
class TestTwinText : public QObject {
    Q_OBJECT
private slots:
    void sameAsDinhdangso();
};

void TestTwinText::sameAsDinhdangso()
{
    QList<qint64> values;
    for (qint64 v = -30000; v <= 30000; ++v)
        values << v;
    // The fixed seed makes a failure repeatable.
    QRandomGenerator rng(11);
    for (int i = 0; i < 200000; ++i) {
        const qint64 v = qint64(rng.generate64() % 2000000000000000ULL);
        // The last two values are rounding ties: 1234567 gives 1234500 and 1234565, halfway for 0
        // and for 2 decimals.
        values << v << -v << v / 1000 * 1000 + 500 << v / 10 * 10 + 5;
    }
    for (qint64 v : values) {
        QCOMPARE(twinText0(v), Dinhdangso(v / 1000.0, 0));
        QCOMPARE(twinText2(v), Dinhdangso(v / 1000.0, 2));
        QCOMPARE(twinTextQuantity(v), Dinhdangso(v / 1000.0, 103));
    }
}

QTEST_GUILESS_MAIN(TestTwinText)
#include "tst_twintext.moc"
