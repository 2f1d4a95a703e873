/*
 * Checks how a yearly depreciation table is calculated, built, totalled and edited. The build
 * tests put assets, history lines and earlier tables into app().DulieuVTTS, call Taobanghaomon for
 * a year and read the outcome from haomontscdtemp in app().DulieuHT, partly through workRows().
 * The rate rule and the cell edit are tested on plain values, without tables. Figures exist both
 * as text, such as 1.200.000, and as integers in thousandths, and the two forms have to agree.
 */
#include "AssetRows.h"
#include "DataSetFixture.h"

#include "assets/Depreciation.h"
#include "common/NumberText.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <QtTest>

// The yearly depreciation table: the rate rule, the assets in scope, the
// year-end figures from the history, the old rates, the build's safety,
// the total, the year list and the grid's rule.
class TestDepreciation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void amountByRateRule_data();
    void amountByRateRule();
    void scopeAndYearEndFigures();
    void oldRatesTakeLatestYearThenFirstRow();
    void failedBuildKeepsPreviousTable();
    void totalsAndYears();
    void cellEdit_data();
    void cellEdit();

private:
    // The members stand in the order of the columns selected in workRows(), which fills them by
    // position. Swapping two of the strings would still compile but mix up the figures.
    struct Row {
        QString tents, cost, residual, rate, amount;
        qint64 tylehaomon, sohaomonnam;
    };
    static QHash<qint64, Row> workRows();
    DataSetFixture *m_data = nullptr;
};

void TestDepreciation::init()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
}

void TestDepreciation::cleanup()
{
    delete m_data;
    m_data = nullptr;
}

QHash<qint64, TestDepreciation::Row> TestDepreciation::workRows()
{
    // Keyed by asset, so the order of rows in the table does not matter to the tests.
    QHash<qint64, Row> rows;
    QSqlQuery q = app().DulieuHT.query(QStringLiteral("SELECT idtscd, tents, strnguyengia, strgiatriconlai, "
                                                      "strtylehaomon, strsohaomonnam, tylehaomon, sohaomonnam, "
                                                      "namhaomon FROM haomontscdtemp"));
    while (q.next()) {
        rows.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                              q.value(4).toString(), q.value(5).toString(), q.value(6).toLongLong(),
                                              q.value(7).toLongLong()});
        // Both tests that call this build the table for 2012, so the year is fixed here. A build
        // for another year would log a warning for each row.
        if (q.value(8).toString() != QLatin1String("2012"))
            qWarning() << "row without its year" << q.value(0);
    }
    return rows;
}

void TestDepreciation::amountByRateRule_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<qint64>("residual");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("rateAfter");
    // Below 100 the rate is a percentage of the cost: 10 % of 1.200.000 is 120.000. The residual
    // is given in thousandths, here 900.000.
    QTest::newRow("percentage") << "10" << "1.200.000" << qint64(900000000) << "120.000" << "10";
    // From 100 upwards the rate is itself the yearly amount and the cost plays no part, which is
    // why a cost of 1.000 can go with 5.000.000.
    QTest::newRow("yearly amount") << "5.000.000" << "1.000" << qint64(9000000000) << "5.000.000" << "5.000.000";
    QTest::newRow("exactly 100 is an amount") << "100" << "1.000.000" << qint64(900000000) << "100" << "100";
    // 15 % of 1.000.000 would be 150.000, more than the 90.000 left. The amount is cut to the
    // residual, and the rate is replaced by that same amount.
    QTest::newRow("capped at the residual") << "15" << "1.000.000" << qint64(90000000) << "90.000" << "90.000";
    QTest::newRow("no rate") << "" << "1.000.000" << qint64(90000000) << "" << "";
    QTest::newRow("no residual") << "10" << "1.000.000" << qint64(0) << "" << "10";
    // A cost that cannot be read gives the text S in place of an amount, while the rate is kept.
    QTest::newRow("unreadable cost") << "10" << "(1.000.000" << qint64(90000000) << "S" << "10";
}

void TestDepreciation::amountByRateRule()
{
    QFETCH(QString, rate);
    QFETCH(QString, cost);
    QFETCH(qint64, residual);
    QFETCH(QString, amount);
    QFETCH(QString, rateAfter);
    const DepreciationAmount a = depreciationAmount(rate, wholeThousandths(rate), cost, residual);
    QCOMPARE(a.amountText, amount);
    // S is a marker and not a number, so the numeric amount beside it must be 0.
    QCOMPARE(a.amount, amount == QLatin1String("S") ? 0 : wholeThousandths(amount));
    QCOMPARE(a.rateText, rateAfter);
    // Only the capped row ends with the rate 90.000, and there the numeric rate must equal the
    // residual. In the other rows it stays what was passed in.
    QCOMPARE(a.rate, rateAfter == QLatin1String("90.000") ? residual : wholeThousandths(rate));
}

void TestDepreciation::scopeAndYearEndFigures()
{
    // All cards share the cost 1.200.000 and the rate 10, so an amount of 120.000 reveals a figure
    // taken from the card, and a different one a figure from the history.
    auto card = [](qint64 id, const QString &code, double qty, const QString &in, const QString &out, qint64 entered) {
        AssetCard c;
        c.id = id;
        c.tents = QStringLiteral("TS %1").arg(id);
        c.maloaits = code;
        c.soluong = qty;
        c.nguyengia = 1200000;
        c.giatriconlai = 1000000;
        c.tylehaomon = 10;
        c.ngaycttangchuan = in;
        c.ngayctgiamchuan = out;
        c.namnhapso = entered;
        return c;
    };
    QVERIFY(addAsset(card(1, "211", 1, "20100101", "", 0)));            // history gives the figures
    QVERIFY(addAsset(card(2, "711", 1, "20100101", "", 0)));            // durable tool
    QVERIFY(addAsset(card(3, "211", 1, "20130105", "", 0)));            // increased after the year
    QVERIFY(addAsset(card(4, "211", 1, "20100101", "", 2013)));         // entered in the books later
    // Its present quantity of 0 must not exclude it: the disposal dates from 2013, so the asset
    // was still held at the end of 2012. Asset 6, disposed on the last day of 2012, is already
    // out.
    QVERIFY(addAsset(card(5, "211", 0, "20100101", "20130301", 2010))); // disposed after the year
    QVERIFY(addAsset(card(6, "211", 0, "20100101", "20121231", 0)));    // disposed within the year
    QVERIFY(addAsset(card(7, "212", 1, "20100101", "", 2012)));         // no history: the card
    QVERIFY(addAsset(card(8, "211", 1, "", "", 0)));                    // no increase date
    // Asset 1: the last line of 2012 or before leaving a positive quantity wins
    // (same date: the later line); a 2013 line is not read.
    QVERIFY(addHistory(1, "20100101", 1, 1000000, 1000000));
    QVERIFY(addHistory(1, "20121231", 1, 1000000, 800000));
    // This is the line that must win for asset 1. It shares its date with the line before but was
    // added later, giving 10 % of 1.500.000, that is 150.000.
    QVERIFY(addHistory(1, "20121231", 1, 1500000, 700000));
    QVERIFY(addHistory(1, "20130301", 1, 2000000, 600000));
    // Asset 5: its disposal line leaves no quantity.
    QVERIFY(addHistory(5, "20100101", 1, 1000000, 500000));
    QVERIFY(addHistory(5, "20130301", 0, 0, 0));

    const DepreciationBuild b = Taobanghaomon(app().DulieuVTTS, app().DulieuHT, QStringLiteral("2012"));
    QVERIFY2(b.ok, qPrintable(b.error));
    const QHash<qint64, Row> rows = workRows();
    // Comparing the whole set of keys catches both an asset wrongly left out and one wrongly let
    // in.
    QCOMPARE(QSet<qint64>(rows.keyBegin(), rows.keyEnd()), (QSet<qint64>{1, 5, 7}));
    QCOMPARE(rows[1].cost, QStringLiteral("1.500.000"));
    QCOMPARE(rows[1].residual, QStringLiteral("700.000"));
    QCOMPARE(rows[1].amount, QStringLiteral("150.000"));
    // Comes from the 2010 history line with the cost 1.000.000, as the disposal line is later than
    // the year. The card would have given 120.000.
    QCOMPARE(rows[5].amount, QStringLiteral("100.000"));
    QCOMPARE(rows[7].cost, QStringLiteral("1.200.000"));
    QCOMPARE(rows[7].amount, QStringLiteral("120.000"));
    QCOMPARE(rows[7].sohaomonnam, qint64(120000000));
}

void TestDepreciation::oldRatesTakeLatestYearThenFirstRow()
{
    AssetCard a;
    a.id = 1;
    a.maloaits = QStringLiteral("211");
    a.nguyengia = 1000000;
    a.giatriconlai = 1000000;
    a.tylehaomon = 10;
    a.ngaycttangchuan = QStringLiteral("20050101");
    QVERIFY(addAsset(a));
    a.id = 2;
    a.maloaits = QStringLiteral("212");
    QVERIFY(addAsset(a));
    // Old rates are looked up by type code. For 2009 the latest earlier year with code 211 is
    // 2008, and of its two rates the first, 12, is used, neither the 14 nor the 20 of 2007. The 30
    // saved for 2010 lies after the year being built.
    QVERIFY(addSavedDepreciation("2007", 1, "211", 20, 0));
    QVERIFY(addSavedDepreciation("2008", 1, "211", 12, 0));
    QVERIFY(addSavedDepreciation("2008", 3, "211", 14, 0));
    QVERIFY(addSavedDepreciation("2010", 1, "211", 30, 0));

    QVERIFY(Taobanghaomon(app().DulieuVTTS, app().DulieuHT, QStringLiteral("2009")).ok);
    QSqlQuery q = app().DulieuHT.query(
        QStringLiteral("SELECT idtscd, strtylehaomon, strsohaomonnam FROM haomontscdtemp ORDER BY idtscd"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("12"));
    // 12 % of 1.000.000, so the old rate also drives the amount and is not merely displayed.
    QCOMPARE(q.value(2).toString(), QStringLiteral("120.000"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("10"));   // no old rate: the card's

    // From 2010 on the card's rate.
    QVERIFY(Taobanghaomon(app().DulieuVTTS, app().DulieuHT, QStringLiteral("2010")).ok);
    // The saved rates 12 and 30 are both there to be found, yet the card's own 10 must be used.
    QCOMPARE(app().DulieuHT.scalar(QStringLiteral("SELECT strtylehaomon FROM haomontscdtemp WHERE idtscd = 1")).toString(),
             QStringLiteral("10"));
}

void TestDepreciation::failedBuildKeepsPreviousTable()
{
    for (qint64 id = 1; id <= 3; ++id) {
        AssetCard a;
        a.id = id;
        a.nguyengia = 1000000;
        a.giatriconlai = 1000000;
        a.tylehaomon = 10;
        a.ngaycttangchuan = QStringLiteral("20100101");
        QVERIFY(addAsset(a));
    }
    QVERIFY(Taobanghaomon(app().DulieuVTTS, app().DulieuHT, QStringLiteral("2012")).ok);
    // The rate is doubled in both its text and its number, so a fresh build would give 200.000 per
    // asset. Any row from the failed build would stand out against the old 100.000.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE tscd SET strtylehaomon = '20', "
                                                                 "tylehaomon = 20000")));
    // The third row's write fails.
    QVERIFY(DataSetFixture::run(app().DulieuHT, QStringLiteral("CREATE TRIGGER failthird BEFORE INSERT ON "
                                                               "haomontscdtemp WHEN new.idtscd = 3 BEGIN "
                                                               "SELECT RAISE(ABORT, 'disk full'); END")));
    const DepreciationBuild b = Taobanghaomon(app().DulieuVTTS, app().DulieuHT, QStringLiteral("2012"));
    QVERIFY(!b.ok);
    QVERIFY(b.error.contains(QLatin1String("disk full")));
    // Three rows with the old amount mean that both the clearing of the table and the rows written
    // before the failure were taken back.
    const QHash<qint64, Row> rows = workRows();
    QCOMPARE(rows.size(), 3);
    for (const Row &r : rows)
        QCOMPARE(r.amount, QStringLiteral("100.000"));
}

void TestDepreciation::totalsAndYears()
{
    // With nothing saved the list of years is empty.
    QCOMPARE(Napnamhaomon(app().DulieuVTTS), QStringList());
    // The years are added out of order and 2010 twice, while the list must show each year once,
    // newest first.
    QVERIFY(addSavedDepreciation("2008", 1, "211", 10, 1000));
    QVERIFY(addSavedDepreciation("2010", 1, "211", 10, 2500.5));
    QVERIFY(addSavedDepreciation("2010", 2, "211", 10, 1000));
    QVERIFY(addSavedDepreciation("2009", 1, "211", 10, 1000));
    QCOMPARE(Napnamhaomon(app().DulieuVTTS), (QStringList{"2010", "2009", "2008"}));
    // 2.500,5 + 1.000 makes 3.500,5, and the text shows 3.500 without the fraction.
    QCOMPARE(Tinhtonghaomon(app().DulieuVTTS, QStringLiteral("haomontscd"), QStringLiteral("2010")),
             QStringLiteral("3.500"));
    // A year without rows gives an empty text and not 0.
    QCOMPARE(Tinhtonghaomon(app().DulieuVTTS, QStringLiteral("haomontscd"), QStringLiteral("2011")), QString());
    QVERIFY(hasSavedTable(app().DulieuVTTS, QStringLiteral("2009")));
    // Only saved tables were added here and no asset card, and the former do not count as assets.
    QVERIFY(!hasDepreciableAssets(app().DulieuVTTS));
}

void TestDepreciation::cellEdit_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("residualText");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("refused");
    // Column 4 is the rate and column 5 the amount. The typed text may be a calculation: 10/2
    // becomes 5, and 5 % of the cost 1.000.000 gives 50.000.
    QTest::newRow("arithmetic rate") << 4 << "10/2" << "900.000" << "5" << "50.000" << false;
    QTest::newRow("decimal rate") << 4 << "12,5" << "900.000" << "12,5" << "125.000" << false;
    QTest::newRow("yearly amount") << 4 << "3.000.000" << "9.000.000" << "3.000.000" << "3.000.000" << false;
    // 95 % would be 950.000, above the residual of 900.000. Unlike the build, which caps the
    // amount, the edit is flagged as refused: the typed rate stays in the row and the amount keeps
    // its old value.
    QTest::newRow("above the residual") << 4 << "95" << "900.000" << "95" << "70.000" << true;
    // With less than 1 left to depreciate the amount is not recalculated, so there is no refusal
    // although 20 % would be 200.000.
    QTest::newRow("residual below 1") << 4 << "20" << "0,5" << "20" << "70.000" << false;
    // An amount cannot be set by hand: the typed 1 is dropped and the amount is again 7 % of
    // 1.000.000.
    QTest::newRow("amount typed follows the rate") << 5 << "1" << "900.000" << "7" << "70.000" << false;
    QTest::newRow("emptied rate") << 4 << "" << "900.000" << "" << "70.000" << false;
}

void TestDepreciation::cellEdit()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, residualText);
    QFETCH(QString, rate);
    QFETCH(QString, amount);
    QFETCH(bool, refused);
    DepreciationRow r;
    r.texts[2] = QStringLiteral("1.000.000");
    r.texts[3] = residualText;
    r.texts[4] = QStringLiteral("7");
    // The starting row is consistent, 7 % of 1.000.000 being 70.000, so an amount of 70.000
    // afterwards means the old value still stands.
    r.texts[5] = QStringLiteral("70.000");
    r.giatriconlai = wholeThousandths(residualText);
    const DepreciationCellEdit e = depreciationCellEdited(r, column, typed);
    QCOMPARE(e.overResidual, refused);
    QCOMPARE(r.texts[4], rate);
    QCOMPARE(r.texts[5], amount);
    // The numbers must follow the texts in all rows, the refused edit and the emptied rate
    // included.
    QCOMPARE(r.tylehaomon, wholeThousandths(rate));
    QCOMPARE(r.sohaomonnam, wholeThousandths(amount));
}

// Starts only a QCoreApplication, since these tests need no GUI.
QTEST_GUILESS_MAIN(TestDepreciation)
#include "tst_depreciation.moc"
