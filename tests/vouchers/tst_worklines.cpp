#include "DataSetFixture.h"

#include "common/Dsthamkhao.h"
#include "session/AppState.h"
#include "vouchers/LineCatalogs.h"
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

private:
    DataSetFixture *m_set = nullptr;
};

void TestWorkLines::init()
{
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
    QVERIFY(writeWorkLine(db, a));
    QVERIFY(writeWorkLine(db, b));
    QVERIFY(a.rowid > 0 && b.rowid > a.rowid);
    QCOMPARE(b.chitietctid, a.chitietctid + 1);
    QCOMPARE(workTotal(db), qint64(4000000));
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
    QTest::newRow("quote breaking a pasted statement") << "x' OR '1'='1" << false;
    QTest::newRow("none left") << "1-0002" << false;
}

void TestWorkLines::lookupsBindTypedText()
{
    QFETCH(QString, code);
    Database &vtts = app().DulieuVTTS;
    QVERIFY(DataSetFixture::run(vtts, "INSERT INTO TSCD (sohieuts, tents, soluong) VALUES "
                                      "('1-0001', 'Máy in', 1000), ('1-''01', 'Bàn', 1000), ('1-0002', 'Ghế', 0)"));
    QVERIFY(DataSetFixture::run(vtts, "INSERT INTO chitietNGHM (IDTSCD, nam, LoaichitietNGHM) VALUES "
                                      "(1, '2026', 'haomonnam2026')"));
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO tonghopvattuHH (masovtts, tenvtts, soluongton) "
                                                  "VALUES ('VT''1', 'Giấy', 5000)"));
    LineCatalogs look;
    const auto id = look.assetInUse(code);
    QTEST(id.has_value(), "inUse");
    if (id)
        QCOMPARE(look.depreciationRecorded(*id, QStringLiteral("2026")), *id == 1);
    QCOMPARE(look.materialInStock(QStringLiteral("VT'1"), QStringLiteral("giấy")), std::optional<bool>(true));
    QCOMPARE(look.materialInStock(code, QStringLiteral("Giấy")), std::optional<bool>(false));
}

QTEST_MAIN(TestWorkLines)
#include "tst_worklines.moc"
