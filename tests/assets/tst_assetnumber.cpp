/*
 * Checks how the next asset number is formed from the type code and the sequence numbers already
 * stored for that type. The format test covers the text alone; the next test first stores cards
 * with chosen sequence numbers, then asks Taosohieuts for the number and its sequence value.
 */
#include "AssetRows.h"
#include "DataSetFixture.h"

#include "assets/AssetNumber.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QtTest>

// The asset number of a new card: the next sequence number of its type.
class TestAssetNumber : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void format_data();
    void format();
    void next_data();
    void next();

private:
    DataSetFixture *m_data = nullptr;
};

void TestAssetNumber::init()
{
    // A new data set for every data row keeps the cards of one case from counting in the next.
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
}

void TestAssetNumber::cleanup()
{
    delete m_data;
    m_data = nullptr;
}

void TestAssetNumber::format_data()
{
    QTest::addColumn<qint64>("sots");
    QTest::addColumn<QString>("number");
    QTest::newRow("7") << qint64(7) << "211-0007";
    QTest::newRow("123") << qint64(123) << "211-0123";
    QTest::newRow("9999") << qint64(9999) << "211-9999";
    // Four digits are a minimum width, not a limit: 7 is padded to 0007, while 10000 keeps all
    // five digits.
    QTest::newRow("10000 does not wrap") << qint64(10000) << "211-10000";
}

void TestAssetNumber::format()
{
    QFETCH(qint64, sots);
    QFETCH(QString, number);
    QCOMPARE(formatAssetNumber(QStringLiteral("211"), sots), number);
}

void TestAssetNumber::next_data()
{
    QTest::addColumn<QList<qint64>>("existing");   // SoTS of cards of the type (-1: NULL)
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("number");
    QTest::addColumn<qint64>("sots");
    QTest::newRow("first of its type") << QList<qint64>{} << "Máy móc thiết bị" << "211-0001" << qint64(1);
    // The highest number counts, not the gaps: 3 and 4 stay unused and 5 is followed by 6.
    QTest::newRow("1, 2, 5 give 6") << QList<qint64>{1, 2, 5} << "Máy móc thiết bị" << "211-0006" << qint64(6);
    QTest::newRow("all 0 or empty give 1") << QList<qint64>{0, -1} << "Máy móc thiết bị" << "211-0001" << qint64(1);
    QTest::newRow("9999 gives 10000") << QList<qint64>{9999} << "Máy móc thiết bị" << "211-10000" << qint64(10000);
    // The code passed is 211 in both cases, so this shows that cards are matched by the whole type
    // name and not by the code or the start of the name.
    QTest::newRow("other name does not count") << QList<qint64>{4} << "Máy móc" << "211-0001" << qint64(1);
    // A blank type is no error: the number stays empty and the sequence value is 0.
    QTest::newRow("blank type") << QList<qint64>{4} << "  " << "" << qint64(0);
    QTest::newRow("a quote in the name") << QList<qint64>{} << "Máy 'A'" << "211-0001" << qint64(1);
}

void TestAssetNumber::next()
{
    QFETCH(QList<qint64>, existing);
    QFETCH(QString, type);
    QFETCH(QString, number);
    QFETCH(qint64, sots);
    qint64 id = 0;
    for (qint64 n : existing) {
        AssetCard c;
        c.id = ++id;
        QVERIFY(addAsset(c));
        // The sequence number is overwritten after the insert; a default QVariant binds NULL,
        // which is how -1 in the data becomes an empty field.
        QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE TSCD SET SoTS = ? WHERE id = ?"),
                                    {n < 0 ? QVariant() : QVariant(n), id}));
    }
    const AssetNumber n = Taosohieuts(app().DulieuVTTS, type, QStringLiteral("211"));
    QVERIFY2(n.error.isEmpty(), qPrintable(n.error));
    QCOMPARE(n.sohieuts, number);
    QCOMPARE(n.sots, sots);
}

QTEST_MAIN(TestAssetNumber)
#include "tst_assetnumber.moc"
