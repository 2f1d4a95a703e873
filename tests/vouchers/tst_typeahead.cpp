#include "DataSetFixture.h"

#include "common/Dsthamkhao.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "vouchers/TypeAhead.h"

#include <QtTest>

// Type-ahead of a line cell from the shared lists of its column.
class TestTypeAhead : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void completes_data();
    void completes();

private:
    DataSetFixture *m_data = nullptr;
};

void TestTypeAhead::initTestCase()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    Database &ref = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(app().DulieuHTTKlocal,
                                "INSERT INTO chutat (chutat, chudu) VALUES ('zqvp', 'Văn phòng phẩm')"));
    QVERIFY(DataSetFixture::run(ref, "INSERT INTO nganhang (tennganhang, sohieutaikhoannganhang, chutat) "
                                     "VALUES ('Ngân hàng Z', '0101', 'zqnh')"));
    QVERIFY(DataSetFixture::run(ref, "INSERT INTO loaitien (loaitien, chutat, Tygia, matt) "
                                     "VALUES ('Đô la Z', 'zqusd', 25000000, 99)"));
    QVERIFY(DataSetFixture::run(ref, "INSERT INTO loaivattu (mavt, tenvt, donvitinh, chutat, lachitiet) VALUES "
                                     "('ZQ1', 'Giấy Z', 'Ram', 'zqgiay', 'CT'), ('ZQ', 'Nhóm Z', '', 'zqnhom', '')"));
    QVERIFY(DataSetFixture::run(ref, "INSERT INTO loaits (maloaits, tenloaits, donvitinh, tylehaomon, chutat, "
                                     "lachitiet) VALUES ('ZQM', 'Máy Z', 'cái', 12500, 'zqmay', 'CT')"));
    QVERIFY(Mobangthamkhao());
}

void TestTypeAhead::cleanupTestCase()
{
    delete m_data;
}

void TestTypeAhead::completes_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("debit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("cells");   // "column=text;..." of the line afterwards
    QTest::addColumn<QString>("message");
    QTest::newRow("description, last word") << 12 << "" << "Mua zqvp" << true << "12=Mua Văn phòng phẩm" << "";
    QTest::newRow("no match") << 12 << "" << "Mua zzzz" << false << "12=Mua zzzz" << "";
    QTest::newRow("bank fills both cells") << 4 << "" << "zqnh" << true << "3=Ngân hàng Z;4=0101" << "";
    QTest::newRow("currency and its rate") << 13 << "" << "zqusd" << true << "13=Đô la Z;17=25.000" << "";
    QTest::newRow("material") << 20 << "1521" << "zqgiay" << true << "20=Giấy Z;21=ZQ1;22=Ram" << "";
    QTest::newRow("material group refused") << 20 << "1521" << "zqnhom" << true << "20=zqnhom"
                                            << "Phải chọn mã chi tiết vật tư hàng hoá !";
    QTest::newRow("asset") << 20 << "2111" << "zqmay" << true << "20=Máy Z;21=ZQM;22=cái;23=1" << "";
    QTest::newRow("other debit account") << 20 << "6612" << "zqgiay" << false << "20=zqgiay" << "";
}

void TestTypeAhead::completes()
{
    QFETCH(int, column);
    QFETCH(QString, debit);
    QFETCH(QString, typed);
    QFETCH(bool, found);
    QFETCH(QString, cells);
    QFETCH(QString, message);
    VoucherLine line;
    line.cell(LineColumn::TKno) = debit;
    line.cell(column) = typed;
    const TypeAhead r = Tudongdien(line, column);
    QCOMPARE(r.found, found);
    QCOMPARE(app().Timthay, found);
    QCOMPARE(r.message, message);
    QStringList got;
    for (int c = 0; c < kLineColumns; ++c)
        if (c != int(LineColumn::TKno) && !line.cell(c).isEmpty())
            got << QString::number(c) + "=" + line.cell(c);
    QCOMPARE(got.join(';'), cells);
}

QTEST_MAIN(TestTypeAhead)
#include "tst_typeahead.moc"
