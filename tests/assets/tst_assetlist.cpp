/*
 * Checks how a filter context becomes a list query and what that query returns from a small asset
 * register. One data set of five assets is built before the first test and shared by them all, so
 * the tests only read it. The filter tests fill a TSCDContext, pass it to buildAssetList and
 * compare the query itself, or the ids and texts it returns through the two static helpers. The
 * expected values follow from the quantities, units, types and marks of the five rows, so changing
 * one row can shift several tests.
 */
#include "AssetRows.h"
#include "DataSetFixture.h"

#include "assets/AssetList.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <QtTest>

// The register's list: list kinds, filters, order and the filter lists.
class TestAssetList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listed_data();
    void listed();
    void badNumberFilterIsDropped();
    void sameListIgnoresCase();
    void filterLists();
    void cardAndPanes();

private:
    static QList<qint64> ids(const AssetListQuery &q);
    static QStringList texts(const AssetListQuery &q, int column = 0);
    DataSetFixture *m_data = nullptr;
};

void TestAssetList::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        struct A {
            qint64 id;
            const char *number, *name, *code, *type, *unit, *section;
            double qty, decreased, cost, residual;
            int marked;
        };
        // Asset 2 has two pieces left and one given up, so it belongs to both the in-use and the
        // disposed list. Asset 4 has none left and shows only among the disposed. Assets 1 and 3
        // carry the mark that the chosen list reads.
        const A rows[] = {
            {1, "211-0001", "Máy tính", "211", "Máy móc thiết bị", "Văn phòng", "Kế toán", 1, 0, 10000000, 8000000, 1},
            {2, "211-0002", "Máy in", "211", "Máy móc thiết bị", "Phòng O'Brien", "Kho", 2, 1, 5000000, 2000000, 0},
            {3, "212-0001", "Ô tô", "212", "Phương tiện vận tải", "Văn phòng", "", 1, 0, 800000000, 600000000, 1},
            {4, "711-0001", "Bàn làm việc", "711", "Dụng cụ lâu bền", "Hội trường", "", 0, 1, 3000000, 0, 0},
            {5, "211-0003", "Tủ hồ sơ", "211", "Máy móc thiết bị", "Văn phòng", "Kho", 1, 0, 10000000, 500000, 0},
        };
        for (const A &a : rows) {
            AssetCard c;
            c.id = a.id;
            c.sohieuts = QLatin1String(a.number);
            c.tents = QString::fromUtf8(a.name);
            c.maloaits = QLatin1String(a.code);
            c.tenloaits = QString::fromUtf8(a.type);
            c.tenphongban = QString::fromUtf8(a.unit);
            c.bophan = QString::fromUtf8(a.section);
            c.soluong = a.qty;
            c.soluonggiam = a.decreased;
            c.nguyengia = a.cost;
            c.giatriconlai = a.residual;
            // The mark is written by its own UPDATE, which needs the row to exist already. The
            // first failure ends the filling with false.
            if (!addAsset(c) || !DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE tscd SET idcu = ? "
                                                                                        "WHERE id = ?"),
                                                     {a.marked, a.id}))
                return false;
        }
        // The later history line goes in first, so that date order can be told from insertion
        // order: cardAndPanes expects A, of January, before B, of March.
        return addHistory(1, "20200301", 1, 10000000, 9000000, 0, 0, QString(), QStringLiteral("B"))
               && addHistory(1, "20200101", 1, 10000000, 10000000, 1, 10000000, QStringLiteral("Ghi tăng TS"),
                              QStringLiteral("A"))
               && addTransfer(1, "20210101", QStringLiteral("Văn phòng"), QStringLiteral("Kho"))
               && addRepair(1, "20210505", QStringLiteral("Thay ổ cứng"));
    });
    QVERIFY(m_data->isValid());
}

void TestAssetList::cleanupTestCase()
{
    delete m_data;
}

QList<qint64> TestAssetList::ids(const AssetListQuery &q)
{
    AssetList l;
    // QVERIFY returns without a value and so cannot stand in this function. A failed open is
    // printed with its statement, and the caller's comparison has to catch it.
    if (!l.open(app().DulieuVTTS, q))
        qWarning() << l.lastError() << q.sql;
    QList<qint64> out;
    for (int i = 0; i < l.count(); ++i)
        out << l.row(i).id;
    return out;
}

QStringList TestAssetList::texts(const AssetListQuery &q, int column)
{
    QStringList out;
    // The statement runs without AssetList, so that a column of a filter list or a pane can be
    // read as well. After a failure next() returns false and the list stays empty.
    QSqlQuery r = app().DulieuVTTS.query(q.sql, q.values);
    if (!r.isActive())
        qWarning() << app().DulieuVTTS.lastError() << q.sql;
    while (r.next())
        out << r.value(column).toString();
    return out;
}

void TestAssetList::listed_data()
{
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<bool>("unitTicked");
    QTest::addColumn<QList<qint64>>("expected");
    using L = QList<qint64>;
    // The order is by asset number: 211-0003 of asset 5 comes before 212-0001 of asset 3.
    QTest::newRow("in use, by number") << true << false << "" << "" << "" << false << L{1, 2, 5, 3};
    QTest::newRow("disposed, partly included") << false << false << "" << "" << "" << false << L{2, 4};
    QTest::newRow("chosen whatever the kind") << false << true << "" << "" << "" << false << L{1, 3};
    // An empty text filters nothing, but the tick alone puts the unit first in the order: Phòng
    // O'Brien (asset 2) precedes Văn phòng (1, 5, 3).
    QTest::newRow("unit ticked, empty: order only") << true << false << "" << "" << "" << true << L{2, 1, 5, 3};
    QTest::newRow("unit, any case") << true << false << "phòng o" << "" << "" << true << L{2};
    QTest::newRow("number typed: asset number") << true << false << "" << "212" << "" << false << L{3};
    // Asset 5 is named Tủ hồ sơ and is found by its type, Máy móc thiết bị; assets 1 and 2 match
    // by name too.
    QTest::newRow("text: type or name") << true << false << "" << "máy" << "" << false << L{1, 2, 5};
    QTest::newRow("cost in shown units") << true << false << "" << "" << ">9.000.000" << false << L{1, 5, 3};
    // Both ends belong to the range: asset 2 costs exactly 5.000.000, assets 1 and 5 exactly
    // 10.000.000.
    QTest::newRow("cost range") << true << false << "" << "" << "5.000.000-10.000.000" << false << L{1, 2, 5};
}

void TestAssetList::listed()
{
    QFETCH(bool, inUse);
    QFETCH(bool, chosen);
    QFETCH(QString, unit);
    QFETCH(QString, type);
    QFETCH(QString, cost);
    QFETCH(bool, unitTicked);
    QFETCH(QList<qint64>, expected);
    TSCDContext ctx;
    ctx.dangsudung = inUse;
    ctx.chon = chosen;
    ctx.phongban = {unitTicked || !unit.isEmpty(), unit};
    ctx.loaits = {!type.isEmpty(), type};
    ctx.nguyengia = {!cost.isEmpty(), cost};
    const AssetListBuild b = buildAssetList(ctx);
    QVERIFY(b.message.isEmpty());
    // The typed text has to travel as a bound value and not inside the statement. The empty case
    // is let through first because every string contains the empty string.
    QVERIFY(unit.isEmpty() || !b.query.sql.contains(unit));
    QCOMPARE(ids(b.query), expected);
}

void TestAssetList::badNumberFilterIsDropped()
{
    TSCDContext ctx;
    ctx.phongban = {true, QStringLiteral("Văn phòng")};
    ctx.giatriconlai = {true, QStringLiteral(";")};
    const AssetListBuild b = buildAssetList(ctx);
    QVERIFY(b.message.contains(QStringLiteral("không hợp lệ")));
    // Dropping the refused condition must not leave a dangling "and" behind; the unit filter still
    // applies and gives assets 1, 5 and 3.
    QVERIFY(!b.query.sql.trimmed().endsWith(QLatin1String("and")));
    QCOMPARE(ids(b.query), (QList<qint64>{1, 5, 3}));
}

void TestAssetList::sameListIgnoresCase()
{
    TSCDContext a, b;
    a.phongban = {true, QStringLiteral("văn")};
    b.phongban = {true, QStringLiteral("văn")};
    AssetListQuery q = buildAssetList(a).query;
    // Upper-casing the statement leaves the filter text alone, since that is in the bound values.
    // The two queries then differ in letter case of the SQL only and count as the same list.
    q.sql = q.sql.toUpper();
    QVERIFY(q.sameAs(buildAssetList(b).query));
    // Bound values are compared exactly, so the same word in capitals makes another list.
    b.phongban.text = QStringLiteral("VĂN");
    QVERIFY(!q.sameAs(buildAssetList(b).query));
}

void TestAssetList::filterLists()
{
    TSCDContext ctx;
    ctx.loaits = {true, QStringLiteral("Máy tính")};
    AssetListQuery shown = buildAssetList(ctx).query;
    // Máy tính is the name of asset 1 and part of no type name, so one asset is listed and one
    // unit remains.
    AssetFilterLists l = filterListQueries(ctx, shown);
    // Type filter on, unit filter off: the units of the listed assets only.
    QCOMPARE(texts(l.units), QStringList{QStringLiteral("Văn phòng")});
    // Unit filter on: every unit of the list kind matching the type filter.
    ctx.phongban.ticked = true;
    ctx.loaits.text = QStringLiteral("máy");
    shown = buildAssetList(ctx).query;
    l = filterListQueries(ctx, shown);
    QCOMPARE(texts(l.units), (QStringList{QStringLiteral("Phòng O'Brien"), QStringLiteral("Văn phòng")}));
    // Sections of the listed assets whose unit holds the unit list's text.
    ctx.comboPhongban = QStringLiteral("phòng");
    // Assets 1, 2 and 5 sit in units holding "phòng"; their sections are Kế toán, Kho and Kho, and
    // the repeated one appears once. Kho comes first, which fits byte order: h sorts before the
    // multi-byte ế.
    QCOMPARE(texts(filterListQueries(ctx, shown).sections), (QStringList{QStringLiteral("Kho"), QStringLiteral("Kế toán")}));
    ctx.comboPhongban = QStringLiteral("O'Brien");
    QCOMPARE(texts(filterListQueries(ctx, shown).sections), QStringList{QStringLiteral("Kho")});
    // Types: code, two blanks, name; the name is the value handed over.
    ctx = TSCDContext();
    shown = buildAssetList(ctx).query;
    l = filterListQueries(ctx, shown);
    // Type 711 is absent because its one asset has quantity 0 and a fresh context lists the assets
    // in use.
    QCOMPARE(texts(l.types), (QStringList{QStringLiteral("211  Máy móc thiết bị"), QStringLiteral("212  Phương tiện vận tải")}));
    QCOMPARE(texts(l.types, 2).first(), QStringLiteral("Máy móc thiết bị"));
}

void TestAssetList::cardAndPanes()
{
    const QVariantMap card = readAssetCard(app().DulieuVTTS, 3);
    QCOMPARE(card.value(QStringLiteral("tents")).toString(), QStringLiteral("Ô tô"));
    QCOMPARE(card.value(QStringLiteral("strnguyengia")).toString(), QStringLiteral("800.000.000"));
    // An unknown id gives an empty map, which callers can test for, and not a map of empty fields.
    QVERIFY(readAssetCard(app().DulieuVTTS, 99).isEmpty());
    QCOMPARE(texts({historyQuery(), {1}}, 6), (QStringList{"A", "B"}));
    QCOMPARE(texts({transfersQuery(), {1}}).size(), 1);
    QCOMPARE(texts({repairsQuery(), {1}}).size(), 1);
    QCOMPARE(texts({repairsQuery(), {0}}).size(), 0);
}

// The tests run under a QCoreApplication, so code reached from here cannot create widgets.
QTEST_GUILESS_MAIN(TestAssetList)
#include "tst_assetlist.moc"
