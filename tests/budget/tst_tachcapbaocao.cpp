/*
 * Checks how one line's amount, given as a total and its parts by level, is divided between the
 * reporting unit's own book row and the rows of the levels below it. The level code decides which
 * part the unit keeps, which parts get a row of their own and which type code the own row ends
 * with. Amounts are added to the field named in the call, so the same rows can take several lines
 * in turn.
 */
#include "budget/consolidation/Tachcapbaocao.h"

#include <QtTest>

// The split of a superior-level report's line into the book rows of its levels.
class TestTachcapbaocao : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void addsUp();
};

void TestTachcapbaocao::split_data()
{
    QTest::addColumn<QString>("level");
    // The two level parts that vary by row; the other three figures of the line are fixed in
    // split().
    QTest::addColumn<qint64>("coso");
    QTest::addColumn<qint64>("cqqh");
    // own amount and code; level rows' amounts (-1: not handed out) and names
    QTest::addColumn<qint64>("own");
    QTest::addColumn<int>("ownCode");
    QTest::addColumn<qint64>("rowCoso");
    QTest::addColumn<qint64>("rowHuyen");
    QTest::addColumn<qint64>("rowTinh");
    // line: total 100 = coso + cqqh + cqtn 20 + confederation 10
    QTest::newRow("district office") << "cqqh" << qint64(40) << qint64(30) << qint64(30) << 7 << qint64(40) << qint64(-1)
                                     << qint64(-1);
    QTest::newRow("district, no grassroots part") << "cqqh" << qint64(0) << qint64(70) << qint64(70) << 7 << qint64(-1)
                                                  << qint64(-1) << qint64(-1);
    // A province office keeps its own 20 and hands out 40 and 30. An attached unit, further down,
    // keeps the whole 100 and hands out nothing.
    QTest::newRow("province office") << "cqtn" << qint64(40) << qint64(30) << qint64(20) << 46 << qint64(40) << qint64(30)
                                     << qint64(-1);
    QTest::newRow("confederation") << "cqvrn" << qint64(40) << qint64(30) << qint64(10) << 60 << qint64(40) << qint64(30)
                                   << qint64(20);
    QTest::newRow("attached unit") << "dvtt" << qint64(40) << qint64(30) << qint64(100) << 50 << qint64(-1) << qint64(-1)
                                   << qint64(-1);
    QTest::newRow("grassroots") << "cosohctw" << qint64(40) << qint64(30) << qint64(100) << 7 << qint64(-1) << qint64(-1)
                                << qint64(-1);
}

void TestTachcapbaocao::split()
{
    QFETCH(QString, level);
    QFETCH(qint64, coso);
    QFETCH(qint64, cqqh);
    QFETCH(qint64, own);
    QFETCH(int, ownCode);
    QFETCH(qint64, rowCoso);
    QFETCH(qint64, rowHuyen);
    QFETCH(qint64, rowTinh);
    const PhanCap line{100, coso, cqqh, 20, 10};
    DongSocai r[4];
    // Set beforehand so that an expected 7 means the split left the code alone, while 46, 60 and
    // 50 were written by it.
    r[0].PloaiBC = 7;
    CoCap flags;
    Tachcapbaocao(line, r[0], r[1], r[2], r[3], "f2201", level, "LĐLĐ B", flags);
    QCOMPARE(r[0].f.value("f2201"), own);
    QCOMPARE(r[0].PloaiBC, ownCode);
    const struct {
        qint64 expected;
        bool flag;
        const char *name;
        int code;
    } rows[] = {{rowCoso, flags.coso, "CĐCS-LĐLĐ B", 17}, {rowHuyen, flags.huyen, "CĐTCS-LĐLĐ B", 28},
                {rowTinh, flags.tinh, "CĐTN-LĐLĐ B", 40}};
    for (int i = 0; i < 3; ++i) {
        // A flag is set just when the level got a row, so a part of 0, as in the second district
        // row, must leave it unset.
        QCOMPARE(rows[i].flag, rows[i].expected >= 0);
        if (rows[i].expected < 0)
            continue;
        QCOMPARE(r[i + 1].f.value("f2201"), rows[i].expected);
        QCOMPARE(r[i + 1].tendonvibc, QString::fromUtf8(rows[i].name));
        QCOMPARE(r[i + 1].PloaiBC, rows[i].code);
    }
}

void TestTachcapbaocao::addsUp()
{
    DongSocai own, coso, huyen, tinh;
    CoCap flags;
    const PhanCap line{9, 5, 4, 0, 0};
    // Two passes over the same rows: the own row gets 4 + 4 = 8 and the grassroots row 5 + 5 = 10.
    // Overwriting instead of adding would leave 4 and 5.
    for (int i = 0; i < 2; ++i)
        Tachcapbaocao(line, own, coso, huyen, tinh, "f05", "cqqh", "X", flags);
    QCOMPARE(own.f.value("f05"), qint64(8));
    QCOMPARE(coso.f.value("f05"), qint64(10));
}

QTEST_APPLESS_MAIN(TestTachcapbaocao)
#include "tst_tachcapbaocao.moc"
