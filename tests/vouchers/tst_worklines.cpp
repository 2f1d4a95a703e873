/*
 * Writes lines to the table chitietcttemp, reads them back and moves them, and looks up assets and
 * materials in rows the tests insert themselves. Each test works through the database connections
 * that app() holds, so the data set made in init() has to exist before any of them runs. The
 * work-line tests first empty the table, since their totals, line counts and order cover every row
 * in it. The data-driven tests take their input and the expected result from the columns filled by
 * the function of the same name ending in _data.
 */
#include "DataSetFixture.h"

#include "common/Dsthamkhao.h"
#include "session/AppState.h"
#include "vouchers/LineCatalogs.h"
#include "vouchers/LineMoves.h"
#include "vouchers/WorkLines.h"

#include <QtTest>

// Lines in the work table, and the look-ups of the cells on real files.
class TestWorkLines : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writesAndRereads();
    void lookupsBindTypedText_data();
    void lookupsBindTypedText();
    void moveSwapsTwoKeys_data();
    void moveSwapsTwoKeys();

private:
    DataSetFixture *m_set = nullptr;
};

void TestWorkLines::init()
{
    // Qt Test calls init() before each data row as well as each plain test, so the fixed inserts
    // of the look-up test meet a new data set every time.
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
}

void TestWorkLines::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

void TestWorkLines::writesAndRereads()
{
    Database &db = app().DulieuHT;
    QVERIFY(DataSetFixture::run(db, "DELETE FROM chitietcttemp"));
    VoucherLine a, b;
    a.cell(LineColumn::Diengiai) = QStringLiteral("Chi cho 'anh Ba'");
    a.cell(LineColumn::SotienVND) = QStringLiteral("1.500");
    a.Sotienvnd = 1500000;
    b.Sotienvnd = 2500000;
    // The write fills in rowid and chitietctid of the line passed to it. The checks below rely on
    // both, and b must get the key right after a's.
    QVERIFY(writeWorkLine(db, a));
    QVERIFY(writeWorkLine(db, b));
    QVERIFY(a.rowid > 0 && b.rowid > a.rowid);
    QCOMPARE(b.chitietctid, a.chitietctid + 1);
    QCOMPARE(workTotal(db), qint64(4000000));
    // Since a now carries its rowid, writing it again must replace its row: 500000 + 2500000 gives
    // 3000000, still with two lines.
    a.Sotienvnd = 500000;
    QVERIFY(writeWorkLine(db, a));
    QCOMPARE(workTotal(db), qint64(3000000));
    QVector<VoucherLine> lines;
    QVERIFY(readWorkLines(db, &lines));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].rowid, a.rowid);
    QCOMPARE(lines[0].cell(LineColumn::Diengiai), QStringLiteral("Chi cho 'anh Ba'"));
    QCOMPARE(lines[0].Sotienvnd, qint64(500000));
}

void TestWorkLines::lookupsBindTypedText_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("inUse");
    QTest::newRow("plain") << "1-0001" << true;
    QTest::newRow("apostrophe") << "1-'01" << true;
    // If this text were pasted between quotes, its OR would hold for every row and an asset would
    // be found. Bound as a value, it matches none.
    QTest::newRow("quote breaking a pasted statement") << "x' OR '1'='1" << false;
    QTest::newRow("none left") << "1-0002" << false;
}

void TestWorkLines::lookupsBindTypedText()
{
    QFETCH(QString, code);
    Database &vtts = app().DulieuVTTS;
    QVERIFY(DataSetFixture::run(vtts, "INSERT INTO TSCD (sohieuts, tents, soluong) VALUES "
                                      "('1-0001', 'Máy in', 1000), ('1-''01', 'Bàn', 1000), ('1-0002', 'Ghế', 0)"));
    // Only asset id 1 gets a depreciation row for 2026, so the check below expects true for that
    // id and false for another.
    QVERIFY(DataSetFixture::run(vtts, "INSERT INTO chitietNGHM (IDTSCD, nam, LoaichitietNGHM) VALUES "
                                      "(1, '2026', 'haomonnam2026')"));
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO tonghopvattuHH (masovtts, tenvtts, soluongton) "
                                                  "VALUES ('VT''1', 'Giấy', 5000)"));
    LineCatalogs look;
    const auto id = look.assetInUse(code);
    QTEST(id.has_value(), "inUse");
    if (id)
        QCOMPARE(look.depreciationRecorded(*id, QStringLiteral("2026")), *id == 1);
    // The name is typed in lower case and must still match the stored "Giấy". An unknown code
    // gives a definite false, not an empty optional.
    QCOMPARE(look.materialInStock(QStringLiteral("VT'1"), QStringLiteral("giấy")), std::optional<bool>(true));
    QCOMPARE(look.materialInStock(code, QStringLiteral("Giấy")), std::optional<bool>(false));
}

void TestWorkLines::moveSwapsTwoKeys_data()
{
    QTest::addColumn<int>("line");        // 0..2 of A, B, C keyed 10, 20, 40
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("order");   // descriptions in key order afterwards
    QTest::addColumn<qint64>("key");      // the moved line's key
    QTest::newRow("C up") << 2 << true << "ACB" << qint64(20);
    QTest::newRow("A down") << 0 << false << "BAC" << qint64(20);
    QTest::newRow("first up") << 0 << true << "ABC" << qint64(10);
    QTest::newRow("last down") << 2 << false << "ABC" << qint64(40);
}

void TestWorkLines::moveSwapsTwoKeys()
{
    QFETCH(int, line);
    QFETCH(bool, up);
    Database &db = app().DulieuHT;
    QVERIFY(DataSetFixture::run(db, "DELETE FROM chitietcttemp"));
    QVector<VoucherLine> lines(3);
    // The gap between 20 and 40 shows that a move swaps existing keys: C up gives C 20 and B 40,
    // with no new number. A line already at the end keeps its key and returns it.
    const qint64 keys[] = {10, 20, 40};
    for (int i = 0; i < 3; ++i) {
        lines[i].chitietctid = keys[i];
        lines[i].cell(LineColumn::Diengiai) = QString(QChar('A' + i));
        lines[i].Sotienvnd = (i + 1) * 1000;
        QVERIFY(writeWorkLine(db, lines[i]));
    }
    const auto key = Chuyendong(db, lines[line].rowid, up);
    QVERIFY(key.has_value());
    QTEST(*key, "key");
    QVector<VoucherLine> after;
    QVERIFY(readWorkLines(db, &after));
    QCOMPARE(after.size(), 3);
    QString order;
    for (const VoucherLine &l : after) {
        order += l.cell(LineColumn::Diengiai);
        // Every other column stays with its line.
        QCOMPARE(l.Sotienvnd, (l.cell(LineColumn::Diengiai).at(0).unicode() - 'A' + 1) * qint64(1000));
    }
    QTEST(order, "order");
    // A rowid that is not in the table gives no value, unlike a line that merely has no neighbour
    // to swap with.
    QVERIFY(!Chuyendong(db, 9999, up).has_value());
}

QTEST_MAIN(TestWorkLines)
#include "tst_worklines.moc"
