/*
 * Checks how Ghilaithamkhao writes a chosen row into the window that asked for it. No list is
 * opened: a case fills the Ketqua fields in forms() as a pick would, calls the function with a
 * table key, the asking control and the list's grid name, and then reads the boxes and grid of a
 * TestWindow. Targets are found by object name through CuasoGoiTheoTen, and the result depends on
 * the window's name, its state box, the current grid cell and Dungtaikhoan. Because forms() and
 * app() are shared, init() resets the fields used here before each case.
 */
#include "common/FormState.h"
#include "common/Ghilaithamkhao.h"
#include "common/ui/CuasoGoiTheoTen.h"
#include "session/AppState.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

// A calling window with the control names of voucher entry, opening
// balances and voucher search.
class TestWindow : public QWidget {
public:
    // The boxes are created up front so that write-back can find them by name. Line boxes come in
    // two numbered sets, which lets a case show that just the wanted line was filled.
    explicit TestWindow(const QString &name, const QString &state)
    {
        setObjectName(name);
        box("Txtchedorieng")->setText(state);
        for (const char *n : {"TxtTennganhangno", "TxtSHtaikhoannganhangno", "TxtTennganhangco", "TxtSHtaikhoannganhangco",
                              "TxtmucNSCD", "TxttieumucNSCD", "TxtchitieuNSCD", "TxttenloaiVTTS", "Txttylehaomon",
                              "Txttennganhang", "TxtSHtaikhoannganhang", "Txtmataikhoan", "MtxtSHtaikhoannganhangnoco",
                              "Mtxttennganhangnoco"})
            box(n);
        for (int line = 1; line <= 2; ++line)
            for (const char *n : {"MtxtmucNSCD", "MtxttieumucNSCD", "MtxtchitieuNSCD", "Mtxttennganhang", "MtxttaikhoanNH"})
                box(n, line);
        grid = new QTableView(this);
        grid->setObjectName("DBGridchitietct");
        model = new QStandardItemModel(2, 24, grid);
        grid->setModel(model);
        grid->setCurrentIndex(model->index(1, 0));
    }
    // Finds or creates a box. Boxes may share a name and differ in the "chiso" property; index -1
    // matches just the one without that property. An unknown name yields a new empty box, so a
    // check for emptiness means something only for names the constructor has created.
    QLineEdit *box(const QString &name, int index = -1)
    {
        for (QLineEdit *b : findChildren<QLineEdit *>())
            if (b->objectName() == name && (index < 0 ? !b->property("chiso").isValid() : b->property("chiso") == index))
                return b;
        auto *b = new QLineEdit(this);
        b->setObjectName(name);
        if (index >= 0)
            b->setProperty("chiso", index);
        return b;
    }
    QString cell(int col) const { return model->index(1, col).data().toString(); }
    // The current line's 24 cells joined by commas. An untouched line is therefore 23 commas, the
    // value QString(23, ',') that cases compare with.
    QString row() const
    {
        QStringList t;
        for (int c = 0; c < 24; ++c)
            t << cell(c);
        return t.join(',');
    }
    QTableView *grid;
    QStandardItemModel *model;
};

class TestGhilai : public QObject {
    Q_OBJECT
private slots:
    void init();
    void voucherSearchAppendsAndFillsPairs();
    void viewingWritesNothing();
    void bankFromTheLineGrid_data();
    void bankFromTheLineGrid();
    void budgetItemIntoLineBoxes();
    void assetTypeRate();
    void assetTypeRateInWholeThousandths_data();
    void assetTypeRateInWholeThousandths();
    void openingBalancesWithoutAccounts();
    void nothingChosen();
};

void TestGhilai::init()
{
    AppState &s = app();
    forms().Ketqua1 = forms().Ketqua2 = forms().Ketqua5 = forms().Ketqua6 = QString();
    forms().Capnhatluoi.clear();
    forms().Chisodong = 0;
    s.Dungtaikhoan = true;
}

void TestGhilai::voucherSearchAppendsAndFillsPairs()
{
    TestWindow w("frmtracuu", "");
    CuasoGoiTheoTen caller(&w);
    FormState &s = forms();
    s.Ketqua1 = "NH A";
    s.Ketqua2 = "0001";
    // The name box asked, but the account number box beside it is filled as well, from Ketqua2.
    // The account pick further down adds to its box instead of replacing the text.
    Ghilaithamkhao(caller, "Bangnganhang", {"Txttennganhang"}, "DBGridnganhang");
    QCOMPARE(w.box("Txttennganhang")->text(), QString("NH A"));
    QCOMPARE(w.box("TxtSHtaikhoannganhang")->text(), QString("0001"));
    w.box("Txtmataikhoan")->setText("111");
    s.Ketqua1 = "5111";
    Ghilaithamkhao(caller, "Bangtaikhoan", {"Txtmataikhoan"}, "DBGridtaikhoan");
    QCOMPARE(w.box("Txtmataikhoan")->text(), QString("111; 5111"));
}

void TestGhilai::viewingWritesNothing()
{
    // In state "xem" the boxes, the line and the update flag must all stay as they were, although
    // a valid choice is waiting in Ketqua1 and Ketqua2.
    TestWindow w("frmnap", "xem");
    w.show();
    w.box("Txtmataikhoan")->setFocus();
    CuasoGoiTheoTen caller(&w);
    forms().Ketqua1 = "NH A";
    forms().Ketqua2 = "0001";
    Ghilaithamkhao(caller, "Bangnganhang", {"DBGridchitietct"}, "DBGridnganhang");
    QCOMPARE(w.row(), QString(23, ','));
    QVERIFY(w.box("TxtTennganhangno")->text().isEmpty());
    QVERIFY(forms().Capnhatluoi.isEmpty());
}

void TestGhilai::bankFromTheLineGrid_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("nameBox");
    QTest::addColumn<QString>("numberBox");
    QTest::addColumn<int>("nameColumn");
    // The current column decides the side: 10 fills the credit boxes and cells 10 and 11, 3 fills
    // the debit boxes and cells 3 and 4. The number goes one column to the right of the name.
    QTest::newRow("credit side") << 10 << "TxtTennganhangco" << "TxtSHtaikhoannganhangco" << 10;
    QTest::newRow("debit side") << 3 << "TxtTennganhangno" << "TxtSHtaikhoannganhangno" << 3;
}

void TestGhilai::bankFromTheLineGrid()
{
    QFETCH(int, column);
    QFETCH(QString, nameBox);
    QFETCH(QString, numberBox);
    QFETCH(int, nameColumn);
    TestWindow w("frmnap", "nap");
    w.grid->setCurrentIndex(w.model->index(1, column));
    CuasoGoiTheoTen caller(&w);
    forms().Ketqua1 = "NH A";
    forms().Ketqua2 = "0001";
    // The key starts with a small letter here and a capital elsewhere; both spellings must be
    // accepted.
    Ghilaithamkhao(caller, "bangnganhang", {"DBGridchitietct"}, "DBGridnganhang");
    QCOMPARE(forms().Capnhatluoi, QString("cancapnhatdbgrid"));
    QCOMPARE(w.box(nameBox)->text(), QString("NH A"));
    QCOMPARE(w.box(numberBox)->text(), QString("0001"));
    QCOMPARE(w.cell(nameColumn), QString("NH A"));
    QCOMPARE(w.cell(nameColumn + 1), QString("0001"));
    QCOMPARE(w.model->index(0, nameColumn).data().toString(), QString());   // other lines untouched
}

void TestGhilai::budgetItemIntoLineBoxes()
{
    TestWindow w("frmnap", "sua");
    CuasoGoiTheoTen caller(&w);
    FormState &s = forms();
    s.Chisodong = 2;
    s.Ketqua1 = "28";
    s.Ketqua2 = "01";
    s.Ketqua5 = "Chi A";
    Ghilaithamkhao(caller, "BangMLNSCD", {"MtxtmucNSCD", 2}, "DBGridMLNSCD");
    QCOMPARE(w.box("MtxtmucNSCD", 2)->text(), QString("28"));
    QCOMPARE(w.box("MtxttieumucNSCD", 2)->text(), QString("01"));
    QCOMPARE(w.box("MtxtchitieuNSCD", 2)->text(), QString("Chi A"));
    QVERIFY(w.box("MtxtmucNSCD", 1)->text().isEmpty());
    QVERIFY(w.box("TxtmucNSCD")->text().isEmpty());
    QCOMPARE(w.cell(15), QString("28"));
    QCOMPARE(w.cell(16), QString("01"));
    QVERIFY(s.Capnhatluoi.isEmpty());
}

void TestGhilai::assetTypeRate()
{
    TestWindow w("frmnap", "nap");
    CuasoGoiTheoTen caller(&w);
    FormState &s = forms();
    s.Ketqua1 = "Nhà làm việc";
    s.Ketqua2 = "1-01";
    s.Ketqua5 = "cái";
    // The rate is stored in thousandths, so 12,5 becomes 12500. The pick also sets cell 23 to 1.
    s.Ketqua6 = "12,5";
    Ghilaithamkhao(caller, "BangloaiTS", {"DBGridchitietct"}, "DBGridloaits");
    QCOMPARE(w.box("Txttylehaomon")->text(), QString("12500"));
    QCOMPARE(w.box("TxttenloaiVTTS")->text(), QString("Nhà làm việc"));
    QCOMPARE(w.cell(20), QString("Nhà làm việc"));
    QCOMPARE(w.cell(21), QString("1-01"));
    QCOMPARE(w.cell(22), QString("cái"));
    QCOMPARE(w.cell(23), QString("1"));
    // an asset picked from the assets in use is read by the window itself
    TestWindow w2("frmnap", "nap");
    CuasoGoiTheoTen caller2(&w2);
    // Ketqua2, Ketqua5 and Ketqua6 still hold the values of the first pick, so a blank line shows
    // that the marker "TSCD" stops the writing altogether.
    s.Ketqua1 = "TSCD";
    Ghilaithamkhao(caller2, "BangloaiTS", {"DBGridchitietct"}, "DBGrid1");
    QCOMPARE(w2.row(), QString(23, ','));
}

void TestGhilai::assetTypeRateInWholeThousandths_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("stored");
    QTest::newRow("1,36") << "1,36" << "1360";
    // 1,005 has no exact binary form: multiplied by 1000 as a double it comes out just below 1005,
    // and cutting off the fraction would store 1004. The product has to be rounded, which also
    // turns 6666,7 into 6667.
    QTest::newRow("1,005") << "1,005" << "1005";
    QTest::newRow("1,481") << "1,481" << "1481";
    QTest::newRow("4,35") << "4,35" << "4350";
    QTest::newRow("33,33") << "33,33" << "33330";
    QTest::newRow("fourth decimal") << "6,6667" << "6667";
    QTest::newRow("whole") << "10" << "10000";
}

void TestGhilai::assetTypeRateInWholeThousandths()
{
    QFETCH(QString, rate);
    QFETCH(QString, stored);
    TestWindow w("frmnap", "sua");
    CuasoGoiTheoTen caller(&w);
    forms().Ketqua1 = "Máy";
    forms().Ketqua6 = rate;
    Ghilaithamkhao(caller, "BangloaiTS", {"DBGridchitietct"}, "DBGridloaits");
    QCOMPARE(w.box("Txttylehaomon")->text(), stored);
}

void TestGhilai::openingBalancesWithoutAccounts()
{
    TestWindow w("frmsodudaunam", "nap");
    CuasoGoiTheoTen caller(&w);
    AppState &s = app();
    s.Dungtaikhoan = false;
    forms().Ketqua1 = "NH A";
    forms().Ketqua2 = "0001";
    // Without accounts the pair goes into the two opening balance boxes and the line grid stays
    // blank. With Dungtaikhoan set again and the account box asking, the same pair lands in cells
    // 8 and 9.
    Ghilaithamkhao(caller, "Bangnganhang", {"Mtxttennganhangnoco"}, "DBGridnganhang");
    QCOMPARE(w.box("Mtxttennganhangnoco")->text(), QString("NH A"));
    QCOMPARE(w.box("MtxtSHtaikhoannganhangnoco")->text(), QString("0001"));
    QCOMPARE(w.row(), QString(23, ','));
    s.Dungtaikhoan = true;
    Ghilaithamkhao(caller, "Bangnganhang", {"Txtmataikhoan"}, "DBGridnganhang");
    QCOMPARE(w.cell(8), QString("NH A"));
    QCOMPARE(w.cell(9), QString("0001"));
}

void TestGhilai::nothingChosen()
{
    for (const char *window : {"frmtracuu", "frmNSCD", "frmnap"}) {
        TestWindow w(window, "nap");
        CuasoGoiTheoTen caller(&w);
        // The marker for a list closed without a choice. It is ordinary text in Ketqua1, so a
        // window that skipped the check would show it in the box.
        forms().Ketqua1 = "frmthamkhaodat";
        Ghilaithamkhao(caller, "Bangtaikhoan", {"Txtmataikhoan"}, "DBGridtaikhoan");
        QVERIFY(w.box("Txtmataikhoan")->text().isEmpty());
    }
    TestWindow inso("frminso", "");
    CuasoGoiTheoTen caller(&inso);
    // A real choice for the print window is written straight into the box that asked, even with an
    // empty grid name.
    forms().Ketqua1 = "Công ty A";
    Ghilaithamkhao(caller, "Bangdoituong", {"Txtmataikhoan"}, "");
    QCOMPARE(inso.box("Txtmataikhoan")->text(), QString("Công ty A"));
}

QTEST_MAIN(TestGhilai)
#include "tst_ghilai.moc"
