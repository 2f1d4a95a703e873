/*
 * Drives the voucher window with real keys and clicks and follows three budget and bank values on
 * their way through it. They go from the boxes into the grid's row, then into the table
 * chitietcttemp in DulieuHT once the row gets its account, and after the save into chitietct in
 * DulieuTCCD. The setup stores one voucher with one line and opens the window on it; the data rows
 * then choose between a new and an edited voucher and name the grid row to work on. The steps of
 * the test build on each other, so their order cannot be changed freely.
 */
#include "UserKeys.h"
#include "VoucherWindowHarness.h"

#include "session/AppState.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

// The budget item and bank number typed in the boxes under the grid while
// the current row holds no line yet: the grid's row shows them, and the
// line its account then makes keeps them, through the save.
class TestNapNewRow : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each data row, so the seeding and the opening of the
    // window are repeated for all three.
    void init();
    void cleanup();
    void boxesTypedBeforeTheAccount_data();
    void boxesTypedBeforeTheAccount();

private:
    // Reads what the grid's model displays, not what the table holds, so it can see values of a
    // row that has no line yet. An invalid index gives an empty string.
    QString cell(int row, LineColumn column) const
    {
        return lineGrid()->model()->index(row, int(column)).data().toString();
    }
};

void TestNapNewRow::init()
{
    // The account pair is seeded as 661 / 112, while the lines use 6612 / 1121, whose codes begin
    // with those digits. The first insert that fails makes the seed return false.
    auto seed = [] {
        Database &ht = app().DulieuHTTK;
        return DataSetFixture::run(ht, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, lachitiet) VALUES "
                                       "('6612', 'Chi', 'CT')")
               && DataSetFixture::run(ht, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('661', '112')");
    };
    QVERIFY(start({.seed = seed, .area = {1200, 800}, .activeArea = true, .thisYear = true}));
    const QString year = app().Niendo;
    Database &tc = app().DulieuTCCD;
    // Each date is stored twice, as shown and in a form that sorts: for a fiscal year 2026 these
    // are 02/01/2026 and 20260102.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (id, loaict, soct, sohieuct, ngayct, ngayctchuan, ngaynhap, "
                                    "ngaynhapchuan, noidunggiaodich) VALUES (1, 'Chứng từ khác', 1, 'CTK 1', ?, ?, ?, ?, "
                                    "'Chi phong trào')",
                                {"02/01/" + year, year + "0102", "02/01/" + year, year + "0102"}));
    // The amount is kept as text and in thousandths, so '1.000' goes with 1000000. The bank number
    // 0011 differs from the one typed later, which lets the test tell the two lines apart.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Loaitien, Strsotienvnd, "
                                    "Sotienvnd, Diengiai, MucNSCD, TieumucNSCD, SHtaikhoannganhangco) VALUES "
                                    "(1, 1, '6612', '1121', 'Đồng Việt Nam', '1.000', 1000000, 'Hội thao', '31', '00', "
                                    "'0011')"));
    QVERIFY(openWindow());
    QCOMPARE(text("txtSohieuct"), QStringLiteral("CTK 1"));
}

void TestNapNewRow::cleanup()
{
    finish();
}

void TestNapNewRow::boxesTypedBeforeTheAccount_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("row");
    // The number is the zero-based grid row. Row 1 needs a line above it, which the test types for
    // a new voucher and init has stored for the edited one.
    QTest::newRow("new voucher, first row") << "new" << 0;
    QTest::newRow("new voucher, later row") << "new" << 1;
    QTest::newRow("voucher edited, new row") << "edit" << 1;
}

void TestNapNewRow::boxesTypedBeforeTheAccount()
{
    QFETCH(QString, how);
    QFETCH(int, row);
    const bool edit = how == QLatin1String("edit");
    QVERIFY(pressCommand(edit ? "cmdsua" : "cmdAdd", edit ? Qt::Key_S : Qt::Key_N));
    QCOMPARE(text("Txtchedorieng"), edit ? QStringLiteral("sua") : QStringLiteral("nap"));
    if (!edit && row > 0) {
        // The first line from the keyboard: the date taken as it is, then the grid.
        QVERIFY(userkeys::press(Qt::Key_Return) && userkeys::press(Qt::Key_Return));
        // What follows is typed into whatever has the keyboard, so the two Enters must have
        // brought it to the grid.
        QCOMPARE(QApplication::focusWidget(), lineGrid());
        QVERIFY(userkeys::typeText(QStringLiteral("6612")) && userkeys::press(Qt::Key_Return));
        QVERIFY(typeCell(0, LineColumn::TKco, QStringLiteral("1121")));
        QVERIFY(typeCell(0, LineColumn::SotienVND, QStringLiteral("1.000")));
        QVERIFY(typeCell(0, LineColumn::Diengiai, QStringLiteral("Hội thao")));
        QCOMPARE(app().DulieuHT.scalar("SELECT Matkno || '/' || Matkco FROM chitietcttemp").toString(),
                 QStringLiteral("6612/1121"));
    }
    // Taken before the boxes are touched, so that the same count afterwards proves the typing
    // added no line.
    const QString before = app().DulieuHT.scalar("SELECT count(*) FROM chitietcttemp").toString();
    if (row > 0) {
        // The cursor on the new-line row: the boxes are empty and make no line.
        QVERIFY(clickCell(row, LineColumn::TKno));
        QCOMPARE(text("TxtmucNSCD"), QString());
    }

    QVERIFY(userkeys::typeInto(child<QLineEdit>("TxtmucNSCD"), QStringLiteral("31")));
    QVERIFY(userkeys::press(Qt::Key_Tab));
    // Just 31 was typed; the sub-item 00 and the description below are filled in when Tab leaves
    // the box.
    QCOMPARE(text("TxttieumucNSCD"), QStringLiteral("00"));
    QCOMPARE(text("TxtchitieuNSCD"), QStringLiteral("Chi hoạt động phong trào"));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("TxtSHtaikhoannganhangco"), QStringLiteral("0011223")));
    QVERIFY(userkeys::press(Qt::Key_Tab));
    // Still no line, but the row shows what it will take.
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM chitietcttemp").toString(), before);
    QCOMPARE(cell(row, LineColumn::MucCD), QStringLiteral("31"));
    QCOMPARE(cell(row, LineColumn::TieumucCD), QStringLiteral("00"));
    QCOMPARE(cell(row, LineColumn::TaikhoanNHco), QStringLiteral("0011223"));
    if (row > 0) {
        // To the line above and back: the boxes keep what was typed for the new row.
        QVERIFY(clickCell(0, LineColumn::TKno));
        // The line above shows its own bank number, 0011 from init when editing and none when the
        // test typed the line, so the values waiting for the new row have not leaked into it.
        QCOMPARE(text("TxtSHtaikhoannganhangco"), edit ? QStringLiteral("0011") : QString());
        QVERIFY(clickCell(row, LineColumn::TKco));
        QCOMPARE(text("TxtmucNSCD"), QStringLiteral("31"));
        QCOMPARE(text("TxtSHtaikhoannganhangco"), QStringLiteral("0011223"));
    }

    // The account makes the line. The query finds it by its missing amount, since the older line
    // has '1.000', and a NULL in any of the joined columns would make the whole text empty and
    // fail the comparison.
    QVERIFY(typeCell(row, LineColumn::TKno, QStringLiteral("6612")));
    QCOMPARE(app().DulieuHT.scalar("SELECT MucNSCD || '/' || TieumucNSCD || '/' || ChitieuNSCD || '/' || "
                                   "SHtaikhoannganhangco FROM chitietcttemp WHERE ifnull(Strsotienvnd, '') = ''")
                 .toString(),
             QStringLiteral("31/00/Chi hoạt động phong trào/0011223"));
    // The boxes show the line made, not an empty one.
    QCOMPARE(text("TxtmucNSCD"), QStringLiteral("31"));
    QCOMPARE(text("TxtSHtaikhoannganhangco"), QStringLiteral("0011223"));

    QVERIFY(typeCell(row, LineColumn::TKco, QStringLiteral("1121")));
    // An amount other than the 1.000 of the first line, because the query after the save finds the
    // new line by it.
    QVERIFY(typeCell(row, LineColumn::SotienVND, QStringLiteral("3.000")));
    QVERIFY(typeCell(row, LineColumn::Diengiai, QStringLiteral("Chi phong trào")));
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("no"), QStringLiteral("no")};   // no check before the save
    QVERIFY(pressCommand("cmdUpdate", Qt::Key_G));
    // The return to "xem" shows that the save went through; if it did not, the messages collected
    // since the clearing are printed.
    QVERIFY2(text("Txtchedorieng") == QLatin1String("xem"), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT MucNSCD || '/' || TieumucNSCD || '/' || SHtaikhoannganhangco "
                                     "FROM chitietct WHERE Strsotienvnd = '3.000'")
                 .toString(),
             QStringLiteral("31/00/0011223"));
}

QTEST_MAIN(TestNapNewRow)
#include "tst_napnewrow.moc"
