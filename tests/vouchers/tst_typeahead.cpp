/*
 * Runs type-ahead on single grid lines and on a description text, with abbreviations stored in a
 * real data set. The data set is opened once, filled with one or two rows per list, and shared by
 * the tests. The column test is driven by a table: a line is built from a short text, Tudongdien
 * is called for one column, and the cells named in the expected text are compared. The description
 * test calls expandDescription directly and checks the text and, after a space, the caret.
 */
#include "DataSetFixture.h"
#include "LineCells.h"

#include "common/Dsthamkhao.h"
#include "common/Thaychutat.h"
#include "session/AppState.h"
#include "vouchers/TypeAhead.h"

#include <QtTest>

// Type-ahead in the line grid over the shared lists of a real data set.
class TestTypeAhead : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void columns_data();
    void columns();
    void descriptionAtTheCaret();

private:
    DataSetFixture *m_data = nullptr;
};

void TestTypeAhead::initTestCase()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    Database &r = app().DulieuHTTK;
    // The abbreviation mt is in two of these lists, MLNSCD and loaits, so the column and the
    // account of the line have to decide which one is meant. Tygia is held in thousandths:
    // 23500000 is shown as 23.500.
    const char *rows[] = {
        "INSERT INTO nguonkp (nguonkp, chutat) VALUES ('Kinh phí Công đoàn', 'kpcd')",
        "INSERT INTO phongban (tenphongban, chutat, Maphongban) VALUES ('Phòng kế toán', 'pkt', 'KT01')",
        "INSERT INTO doituong (tendoituong, tenphongban, chutat) VALUES ('Nguyễn Văn An', 'Phòng kế toán', 'nva')",
        "INSERT INTO nganhang (tennganhang, sohieutaikhoannganhang, chutat) VALUES ('Ngân hàng Nông nghiệp', "
        "'1020304', 'nhnn')",
        "INSERT INTO loaitien (loaitien, chutat, Tygia) VALUES ('Đô la Mỹ', 'usd', 23500000)",
        "INSERT INTO loaitien (loaitien, chutat, Tygia) VALUES ('Yên Nhật', 'yen', 0)",
        "INSERT INTO MLNSCD (muc, tieumuc, chitieu, chutat, ketoan, ketoansnct) VALUES ('98', '00', 'Mục thử', "
        "'mt', 1, 1)",
        "INSERT INTO loaivattu (mavt, tenvt, donvitinh, chutat, lachitiet) VALUES ('VT1', 'Giấy in', 'Ram', 'gi', "
        "'CT')",
        "INSERT INTO loaivattu (mavt, tenvt, donvitinh, chutat, lachitiet) VALUES ('VT', 'Văn phòng phẩm', '', "
        "'vpp', '')",
        "INSERT INTO loaits (maloaits, tenloaits, donvitinh, tylehaomon, chutat, lachitiet) VALUES ('1A', "
        "'Máy tính', 'Chiếc', 20000, 'mt', 'CT')",
    };
    for (const char *sql : rows)
        QVERIFY(DataSetFixture::run(r, sql));
    // Free-text abbreviations go into DulieuHTTKlocal, not into the database that takes the lists
    // above.
    QVERIFY(DataSetFixture::run(app().DulieuHTTKlocal, "INSERT INTO chutat (chutat, chudu) VALUES ('tt', 'thanh toán')"));
    // Called last, so the lists are opened with the new rows already stored.
    QVERIFY(Mobangthamkhao());
}

void TestTypeAhead::cleanupTestCase()
{
    delete m_data;
}

void TestTypeAhead::columns_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("expected");   // cells that must hold, "col=text;..."
    QTest::addColumn<QString>("message");

    QTest::newRow("funding source") << "0=kpcd" << 0 << true << "0=Kinh phí Công đoàn" << "";
    QTest::newRow("unit by its code") << "8=KT01" << 8 << true << "8=Phòng kế toán" << "";
    // Only the last word is looked up: "trả" stays and "nva" becomes the name. The party's unit
    // goes into the empty cell 1.
    QTest::newRow("party fills its unit") << "2=trả nva" << 2 << true << "2=trả Nguyễn Văn An;1=Phòng kế toán" << "";
    // Cell 1 already holds a unit, so the party must not overwrite it.
    QTest::newRow("party keeps a unit") << "1=Khác;9=nva" << 9 << true << "1=Khác;9=Nguyễn Văn An" << "";
    // The abbreviation is typed in cell 4, but the bank's name goes to cell 3 and its account
    // number replaces the typed text.
    QTest::newRow("bank by the account cell") << "4=nhnn" << 4 << true
                                              << "3=Ngân hàng Nông nghiệp;4=1020304" << "";
    QTest::newRow("no such word") << "2=xyz" << 2 << false << "2=xyz" << "";
    QTest::newRow("account column") << "5=nhnn" << 5 << false << "5=nhnn" << "";
    QTest::newRow("currency with a rate") << "13=usd" << 13 << true << "13=Đô la Mỹ;17=23.500" << "";
    // The stored rate is 0, so the 5 already in cell 17 must survive.
    QTest::newRow("currency without a rate") << "13=yen;17=5" << 13 << true << "13=Yên Nhật;17=5" << "";
    QTest::newRow("budget item by number") << "15=98" << 15 << true << "15=98;16=00" << "";
    QTest::newRow("unknown budget item") << "15=97" << 15 << false << "15=97;16=00" << "";
    QTest::newRow("material") << "5=1521;20=gi" << 20 << true << "20=Giấy in;21=VT1;22=Ram" << "";
    // The row for vpp has no CT in lachitiet. It counts as found, yet the text stays as typed, the
    // code cell stays empty and a message asks for a detail code.
    QTest::newRow("material group") << "5=1521;20=vpp" << 20 << true << "20=vpp;21="
                                    << "Phải chọn mã chi tiết vật tư hàng hoá !";
    // On account 2111 the same column 20 searches the asset types instead of the materials, and
    // the quantity becomes 1.
    QTest::newRow("asset type") << "5=2111;20=mt" << 20 << true << "20=Máy tính;21=1A;22=Chiếc;23=1" << "";
    QTest::newRow("material on another account") << "5=642;20=gi" << 20 << false << "20=gi" << "";
}

void TestTypeAhead::columns()
{
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(bool, found);
    QFETCH(QString, expected);
    QFETCH(QString, message);
    VoucherLine l = lineOf(line);
    const TypeAheadResult r = Tudongdien(l, column);
    QCOMPARE(r.found, found);
    QCOMPARE(r.message, message);
    // The expected text is parsed like the input. Just the cells it names are compared, so a row
    // says nothing about changes in other cells; "21=" demands an empty cell.
    const VoucherLine want = lineOf(expected);
    for (const QString &part : expected.split(';', Qt::SkipEmptyParts)) {
        const int c = part.left(part.indexOf('=')).toInt();
        QCOMPARE(l.cell(c), want.cell(c));
    }
    // Tygia, tylehaomon and soluong are numbers beside the cells, which the "col=text" form cannot
    // express, so two rows are picked out by name. A quantity shown as 1 is 1000 in soluong.
    if (QTest::currentDataTag() == QLatin1String("currency with a rate"))
        QCOMPARE(l.Tygia, qint64(23500000));
    if (QTest::currentDataTag() == QLatin1String("asset type")) {
        QCOMPARE(l.tylehaomon, qint64(20000));
        QCOMPARE(l.soluong, qint64(1000));
    }
}

void TestTypeAhead::descriptionAtTheCaret()
{
    // A space typed after an abbreviation that is a party's, not a free text's.
    QString text = QStringLiteral("Chi nva cho");
    int caret = 8;   // after the space that follows "nva"
    QVERIFY(expandDescription(text, caret, PhimSpace));
    QCOMPARE(text, QStringLiteral("Chi Nguyễn Văn An cho"));
    // The name has 13 characters and replaces 3, so the caret moves from 8 to 18 and still stands
    // before "cho".
    QCOMPARE(caret, 18);
    text = QStringLiteral("(tt");
    // With Enter the caret stands directly behind the word, and the bracket before "tt" is not
    // part of the word looked up.
    caret = 3;
    QVERIFY(expandDescription(text, caret, PhimEnter));
    QCOMPARE(text, QStringLiteral("(thanh toán"));
}

QTEST_MAIN(TestTypeAhead)
#include "tst_typeahead.moc"
