/*
 * Drives the text boxes of the voucher window as a user would and checks what they fill in: other
 * boxes, the current grid line and the working table chitietcttemp. seed() supplies the look-up
 * records, and a test adds its vouchers and businesses before it opens the window. Header and
 * detail boxes are reached through box(), panel boxes through panelBox(). A typed code or
 * abbreviation is expanded when its box is left, so fill() wraps the typing in a focus in and a
 * focus out. An entry started with clickAdd() is left with a second clickAdd() before the test
 * ends.
 */
#include "UserKeys.h"
#include "VoucherWindowHarness.h"

#include "common/FormState.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/FrmThamkhao.h"
#include "session/AppState.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// The header, detail and panel boxes of the voucher window: the number box
// while viewing, Tab to the grid, the panel payer, the union item kept in
// step with the line, F5 look-ups, the year warning and the business code
// kept for the next opening.
class TestNapBoxes : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void numberBoxFindsTheVoucher_data();
    void numberBoxFindsTheVoucher();
    void tabFromDescriptionGoesToTheGrid();
    void headerAndDetailBoxesExpand();
    void panelPayerFilledFromAUnit();
    void panelFollowsTheSavedVouchers();
    void panelOwnAccountTakesTheCaretBack();
    void unionItemWrittenIntoTheLine();
    void f5PicksAUnitForThePayer();
    void yearWarningOncePerOpening();
    void businessCodeKeptForTheNextOpening();

private:
    QLineEdit *box(const char *name) { return child<QLineEdit>(name); }
    // The tests click in pairs: the first click starts an entry, the second leaves it.
    void clickAdd() { QTest::mouseClick(button("cmdAdd"), Qt::LeftButton); }
    // A text typed into a box between focus in and out (marked changed when asked).
    static void fill(QLineEdit *b, const QString &text, bool changed = false);
    // Without manv the voucher names no business, which suits the tests that do not look at the
    // panel.
    void voucher(qint64 id, qint64 soct, const QString &manv = {});
    // Static, so that init() can hand it to start() as a plain function.
    static bool seed();
};

void TestNapBoxes::init()
{
    QVERIFY(start({.seed = seed, .area = {1200, 800}, .thisYear = true}));
}

void TestNapBoxes::cleanup()
{
    finish();
}

// setText() clears the modified flag of a QLineEdit, so setModified(true) has to come after it.
// The tests ask for the flag with the type and number boxes, to pass for a user's change.
void TestNapBoxes::fill(QLineEdit *b, const QString &text, bool changed)
{
    enter(b);
    b->setText(text);
    if (changed)
        b->setModified(true);
    leave(b);
}

// A unit, two union items, a bank and an abbreviation for the look-ups.
bool TestNapBoxes::seed()
{
    // The unit can be found by its code X01 or its abbreviation xap. MLNSCD is emptied first so
    // that item 31 has exactly the two sub-items 00 and 02. The abbreviation hd goes into the
    // local database, the other records into the shared one.
    Database &ht = app().DulieuHTTK;
    return DataSetFixture::run(ht, "INSERT INTO phongban (tenphongban, chutat, maphongban, diachi, tennganhang, "
                                   "taikhoan, masonsnn, makhobac) VALUES ('Xã An Phú', 'xap', 'X01', '12 Lê Lợi', "
                                   "'Vietcombank', '0011', '1050', 'KB Ba Đình')")
           && DataSetFixture::run(ht, "DELETE FROM MLNSCD")
           && DataSetFixture::run(ht, "INSERT INTO MLNSCD (muc, tieumuc, chitieu, ketoan) VALUES "
                                      "('31', '00', 'Chi lương', 1), ('31', '02', 'Phụ cấp', 1)")
           && DataSetFixture::run(ht, "INSERT INTO nganhang (tennganhang, sohieutaikhoannganhang, chutat) "
                                      "VALUES ('Ngân hàng Công thương', '7100', 'vtb')")
           && DataSetFixture::run(app().DulieuHTTKlocal,
                                  "INSERT INTO chutat (chutat, chudu) VALUES ('hd', 'Hoá đơn giá trị gia tăng')");
}

void TestNapBoxes::voucher(qint64 id, qint64 soct, const QString &manv)
{
    // The description carries the id, not the number, so a test can tell which voucher is on
    // screen. The date is 5 January of the data year, written for display and as yyyymmdd.
    const QString year = app().Niendo;
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO chungtu (id, loaict, soct, sohieuct, ngayct, ngayctchuan, manv, tennv, "
                                "noidunggiaodich) VALUES (?, 'Phiếu thu', ?, ?, ?, ?, ?, 'Thu', ?)",
                                {id, soct, QStringLiteral("PT %1").arg(soct), "05/01/" + year, year + "0105", manv,
                                 QStringLiteral("Nội dung %1").arg(id)}));
}


void TestNapBoxes::numberBoxFindsTheVoucher_data()
{
    // shown is the id of the voucher expected on screen. Number 15 belongs to voucher 3, so an id
    // taken for a number would be noticed. The last text begins with 15 and must still not lead to
    // voucher 3.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("shown");
    QTest::newRow("listed number") << "15" << qint64(3);
    QTest::newRow("number not listed") << "99" << qint64(1);
    QTest::newRow("zero") << "0" << qint64(1);
    QTest::newRow("not a number") << "15'; x" << qint64(1);
}

void TestNapBoxes::numberBoxFindsTheVoucher()
{
    QFETCH(QString, typed);
    QFETCH(qint64, shown);
    voucher(1, 1);
    voucher(2, 2);
    voucher(3, 15);
    QVERIFY(openWindow());
    // Starts from voucher 1, which is where a number that cannot be found must leave the window.
    m_window->list().moveFirst();
    m_window->Data1_Reposition();
    QLineEdit *number = box("Txtsoct");
    // The number box stays writable while viewing, since it serves as the search box there.
    QVERIFY(!number->isReadOnly());
    number->setText(typed);
    // setText() leaves the box unmodified, so the flag is set by hand to pass for typing.
    number->setModified(true);
    leave(number);
    QCOMPARE(m_window->list().currentId(), shown);
    // After a failed search the box goes back to the number of the voucher still shown, here 1.
    QCOMPARE(number->text(), shown == 3 ? QStringLiteral("15") : QStringLiteral("1"));
    QCOMPARE(box("Txtnoidunggiaodich")->text(), QStringLiteral("Nội dung %1").arg(shown));
    // A flag left set would make the number pass for a change still to be handled.
    QVERIFY(!number->isModified());
}

void TestNapBoxes::tabFromDescriptionGoesToTheGrid()
{
    voucher(1, 1);
    // The grid needs a line for the Tab to land on.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO chitietct (idct, chitietctid, matkno, matkco) "
                                                  "VALUES (1, 1, '1111', '5111')"));
    QVERIFY(openWindow());
    auto *grid = lineGrid();
    // A column other than TKno, so that the last check proves that Tab chose the column itself.
    grid->setCurrentIndex(grid->model()->index(0, int(LineColumn::Diengiai)));
    m_window->activateWindow();
    // A text longer than the box is shown whole while the box has the focus.
    box("Txtnoidunggiaodich")->setText(QString(300, QLatin1Char('x')));
    enter(box("Txtnoidunggiaodich"));
    // The enlarged text is a separate label, shown when the box is entered and hidden when it is
    // left.
    auto *grown = m_window->findChild<QLabel *>("lblhopmorong");
    QVERIFY(grown && grown->isVisible());
    box("Txtnoidunggiaodich")->setFocus();
    // Leaving by mouse must not send the focus to the grid. The short wait below gives a delayed
    // move the time to show itself.
    leave(box("Txtnoidunggiaodich"), Qt::MouseFocusReason);
    QVERIFY(!grown->isVisible());
    QTest::qWait(10);
    QVERIFY(!grid->hasFocus());
    box("Txtnoidunggiaodich")->setFocus();
    QTRY_VERIFY(box("Txtnoidunggiaodich")->hasFocus());
    // At once, for the keys typed right after the Tab.
    QVERIFY(userkeys::press(Qt::Key_Tab, Qt::NoModifier, false));
    // Checked without waiting: a focus that arrived later would lose the first keys typed after
    // the Tab.
    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->currentIndex().column(), int(LineColumn::TKno));
}

void TestNapBoxes::headerAndDetailBoxesExpand()
{
    voucher(1, 1);
    QVERIFY(openWindow());
    clickAdd();
    // A unit's code as the payer: the unit's name, address and bank details.
    QLineEdit *payer = box("Txtnguoigiaodich");
    // Typed as the code here; panelPayerFilledFromAUnit() uses the abbreviation xap for the same
    // unit.
    fill(payer, "X01");
    QCOMPARE(payer->text(), QStringLiteral("Xã An Phú"));
    QCOMPARE(box("Txtdiachidienthoai")->text(), QStringLiteral("12 Lê Lợi"));
    QCOMPARE(box("Txttennganhang")->text(), QStringLiteral("Vietcombank"));
    QCOMPARE(box("Txtmasonsnn")->text(), QStringLiteral("1050"));
    // A standard abbreviation, then the cut and the cleaning.
    QLineEdit *source = box("Txtsoctgoc");
    // The last word, hd, is expanded, and "Số 5" in front of it stays.
    fill(source, "Số 5 hd");
    QCOMPARE(source->text(), QStringLiteral("Số 5 Hoá đơn giá trị gia tăng"));
    // The type by its abbreviation, then a number typed builds the code.
    QLineEdit *type = box("TxtloaiCT");
    // The type comes before the number, because the code is built from both: "Phiếu chi" and 7
    // give "PC 7".
    fill(type, "pc", true);
    QCOMPARE(type->text(), QStringLiteral("Phiếu chi"));
    QLineEdit *number = box("Txtsoct");
    fill(number, "7", true);
    QCOMPARE(box("txtSohieuct")->text(), QStringLiteral("PC 7"));
    // A bank's abbreviation on a line's credit side lands in the line.
    QVERIFY(DataSetFixture::run(app().DulieuHT, "INSERT INTO chitietcttemp (matkno, matkco) VALUES ('6612', '1121')"));
    // The line was written straight into the table, so the grid has to read it again before a line
    // can be made current.
    m_window->Datchedochungtu(QStringLiteral("nap"));
    auto *grid = lineGrid();
    // Detail boxes write into the current line, so one must be chosen before the bank is typed.
    grid->setCurrentIndex(grid->model()->index(0, int(LineColumn::Diengiai)));
    QLineEdit *bank = box("TxtTennganhangco");
    fill(bank, "vtb");
    QCOMPARE(bank->text(), QStringLiteral("Ngân hàng Công thương"));
    QCOMPARE(box("TxtSHtaikhoannganhangco")->text(), QStringLiteral("7100"));
    // The number must reach both the grid and the table behind it, which the next check reads.
    QCOMPARE(grid->model()->index(0, int(LineColumn::TaikhoanNHco)).data().toString(), QStringLiteral("7100"));
    QCOMPARE(app().DulieuHT.scalar("SELECT shtaikhoannganhangco FROM chitietcttemp").toString(),
             QStringLiteral("7100"));
    // After other words only the last one is expanded; the words before it stay.
    QLineEdit *debitBank = box("TxtTennganhangno");
    fill(debitBank, "CN Hà Nội vtb");
    QCOMPARE(debitBank->text(), QStringLiteral("CN Hà Nội Ngân hàng Công thương"));
    QCOMPARE(box("TxtSHtaikhoannganhangno")->text(), QStringLiteral("7100"));
    // In SQL, || gives NULL when either side is NULL, so this one comparison proves that both
    // columns were filled.
    QCOMPARE(app().DulieuHT.scalar("SELECT tennganhangno || '/' || shtaikhoannganhangno FROM chitietcttemp").toString(),
             QStringLiteral("CN Hà Nội Ngân hàng Công thương/7100"));
    clickAdd();
}

void TestNapBoxes::panelPayerFilledFromAUnit()
{
    // The tests that work with the panel turn this off before they open the window.
    app().Dungtaikhoan = false;
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO nghiepvu (stt, manv, tennv, loaict, tkno, tkco) VALUES "
                                "(1, 'TCDTM', 'Thu của đơn vị cấp dưới', 'Phiếu thu', '1111', '3412')"));
    QVERIFY(openWindow());
    clickAdd();
    // No voucher is shown, and the new entry takes the one business in the table.
    QCOMPARE(m_window->state().Manghiepvu, QStringLiteral("TCDTM"));
    QLineEdit *payer = panelBox("Mtxtnguoigiaodich");
    fill(payer, "xap");
    QCOMPARE(payer->text(), QStringLiteral("Xã An Phú"));
    QCOMPARE(panelBox("Mtxtdiachidienthoai")->text(), QStringLiteral("12 Lê Lợi"));
    // The panel has filled the unit's account and treasury code into the header's own boxes, hence
    // box() and not panelBox().
    QCOMPARE(box("Txttaikhoan")->text(), QStringLiteral("0011"));
    QCOMPARE(box("Txtmakhobac")->text(), QStringLiteral("KB Ba Đình"));
    // The counterpart of such a business takes the unit's code.
    QLineEdit *counterpart = panelBox("Mtxttendoituongnoco");
    fill(counterpart, "xap");
    // The same abbreviation gives the name in the payer box but the code X01 in this one.
    QCOMPARE(counterpart->text(), QStringLiteral("X01"));
    clickAdd();
}

void TestNapBoxes::panelFollowsTheSavedVouchers()
{
    app().Dungtaikhoan = false;
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO nghiepvu (stt, manv, tennv, loaict, tkno, tkco) VALUES "
                                "(1, 'TKPTM', 'Thu kinh phí', 'Phiếu thu', '1111', '5111'), "
                                "(2, 'CKPTG', 'Chi kinh phí bằng tiền gửi', 'Phiếu thu', '6612', '1121')"));
    // manv ties a voucher to its row in nghiepvu. The two vouchers differ in business, amount and
    // description, so a panel that did not follow would show.
    voucher(1, 1, "TKPTM");
    voucher(2, 2, "CKPTG");
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO chitietct (idct, chitietctid, matkno, matkco, StrSotienvnd, "
                                "SHtaikhoannganhangno, SHtaikhoannganhangco, Tennganhangco) VALUES "
                                "(1, 1, '1111', '5111', '1.000', '', '', ''), "
                                "(2, 2, '6612', '1121', '3.000', '', '7100', 'Ngân hàng Công thương')"));
    QVERIFY(openWindow());
    m_window->list().moveFirst();
    m_window->Data1_Reposition();
    // The value goes with the business of the voucher shown: 0 for TKPTM here and 3 for CKPTG
    // after the move.
    QCOMPARE(forms().Chisodong, 0);
    QCOMPARE(panelBox("MtxtStrsotienvnd")->text(), QStringLiteral("1.000"));
    m_window->list().moveNext();
    m_window->Data1_Reposition();
    QCOMPARE(forms().Chisodong, 3);
    QCOMPARE(panelBox("MtxtStrsotienvnd")->text(), QStringLiteral("3.000"));
    // The line has its bank account on the credit side and an empty one on the debit side; the
    // panel's single account box shows the credit one.
    QCOMPARE(panelBox("MtxtSHtaikhoannganhangnoco")->text(), QStringLiteral("7100"));
    QCOMPARE(panelBox("Mtxtnoidunggiaodich")->text(), QStringLiteral("Nội dung 2"));
    // While viewing, the panel shows the voucher but takes no typing.
    QVERIFY(panelBox("Mtxtnguoigiaodich")->isReadOnly());
}

// The unit's own account in a deposit panel, typed as an abbreviation and
// left with Tab: bank and number filled, the caret back in the account.
void TestNapBoxes::panelOwnAccountTakesTheCaretBack()
{
    app().Dungtaikhoan = false;
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO nghiepvu (stt, manv, tennv, loaict, tkno, tkco) VALUES "
                                "(1, 'CKPTG', 'Chi kinh phí bằng tiền gửi', 'Phiếu chi', '6612', '1121')"));
    QVERIFY(openWindow());
    // The test follows the real keyboard focus, which needs an active window.
    m_area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_area));
    clickAdd();
    QCOMPARE(m_window->state().Manghiepvu, QStringLiteral("CKPTG"));
    QLineEdit *account = panelBox("MtxtSHtaikhoannganhangnoco");
    QVERIFY(account && account->isVisible());
    // A real click, not enter(), because the focus itself is under test.
    QTest::mouseClick(account, Qt::LeftButton);
    QTRY_VERIFY(account->hasFocus());
    // The keys go to whichever widget has the focus, as on a keyboard, so typing that lost its box
    // would fail the checks below.
    for (const char c : {'v', 't', 'b'})
        QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(account->text(), QStringLiteral("7100"));
    QCOMPARE(panelBox("Mtxttennganhangnoco")->text(), QStringLiteral("Ngân hàng Công thương"));
    // Polled, because the caret may come back after the Tab's own focus move. The cast gives both
    // sides the same pointer type, which the macro needs.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(account));
    clickAdd();
}

void TestNapBoxes::unionItemWrittenIntoTheLine()
{
    QVERIFY(openWindow());
    clickAdd();
    QVERIFY(DataSetFixture::run(app().DulieuHT, "INSERT INTO chitietcttemp (matkno, matkco, diengiai) "
                                                "VALUES ('6612', '1111', 'Lương tháng')"));
    m_window->Datchedochungtu(QStringLiteral("nap"));   // the lines read again
    auto *grid = lineGrid();
    grid->setCurrentIndex(grid->model()->index(0, int(LineColumn::Diengiai)));
    QLineEdit *item = box("TxtmucNSCD");
    // Item 31 alone brings in sub-item 00 and its description, the first of the two seeded rows.
    // The grid moves to the item's column, and the line holds the same values.
    fill(item, "31");
    QCOMPARE(box("TxttieumucNSCD")->text(), QStringLiteral("00"));
    QCOMPARE(box("TxtchitieuNSCD")->text(), QStringLiteral("Chi lương"));
    QCOMPARE(grid->currentIndex().column(), int(LineColumn::MucCD));
    QCOMPARE(grid->model()->index(0, int(LineColumn::TieumucCD)).data().toString(), QStringLiteral("00"));
    QCOMPARE(app().DulieuHT.scalar("SELECT mucNSCD || '/' || tieumucNSCD || '/' || chitieuNSCD FROM chitietcttemp")
                 .toString(),
             QStringLiteral("31/00/Chi lương"));
    // F5 on the sub-item: the list stands on the typed sub-item, and the
    // choice lands in the boxes and the line.
    item->clear();
    box("TxttieumucNSCD")->setText("02");
    // Set before the key press, because the look-up runs its own event loop inside keyClick(). The
    // timer fires there and picks the row on which the list stands.
    QTimer::singleShot(0, this, [] {
        if (FrmThamkhao *list = Cuasothamkhao())
            list->chonTrongLuoi(list->luoiDangHien());
    });
    QTest::keyClick(box("TxttieumucNSCD"), Qt::Key_F5);
    QCOMPARE(item->text(), QStringLiteral("31"));
    QCOMPARE(box("TxtchitieuNSCD")->text(), QStringLiteral("Phụ cấp"));
    QCOMPARE(app().DulieuHT.scalar("SELECT mucNSCD || '/' || tieumucNSCD || '/' || chitieuNSCD FROM chitietcttemp")
                 .toString(),
             QStringLiteral("31/02/Phụ cấp"));
    clickAdd();
}

void TestNapBoxes::f5PicksAUnitForThePayer()
{
    voucher(1, 1);
    QString mode;
    QString pattern;
    // Replaces the list with a fixed choice and records what was asked for. Ketqua2 carries the
    // name; Ketqua1 carries address, account, bank, budget code and treasury code, parted by
    // semicolons in that order.
    setPickerRunner([&](const QString &m, const Dieukien &c) {
        mode = m;
        pattern = c.pattern();
        forms().Ketqua2 = QStringLiteral("Xã An Phú");
        forms().Ketqua1 = QStringLiteral("12 Lê Lợi; 0011; Vietcombank; 1050; KB Ba Đình");
    });
    QVERIFY(openWindow());
    QLineEdit *payer = box("Txtnguoigiaodich");
    // The look-up still opens, as the recorded mode shows, but its result is dropped.
    QTest::keyClick(payer, Qt::Key_F5, Qt::ShiftModifier);   // viewing: nothing is written
    QCOMPARE(mode, QStringLiteral("bangphongban"));
    QVERIFY(payer->text().isEmpty());
    clickAdd();
    payer->setText("An");
    QTest::keyClick(payer, Qt::Key_F5, Qt::ShiftModifier);
    // The text already in the box becomes a "contains" pattern, with an asterisk on both sides.
    QCOMPARE(pattern, QStringLiteral("*An*"));
    QCOMPARE(payer->text(), QStringLiteral("Xã An Phú"));
    QCOMPARE(box("Txtdiachidienthoai")->text(), QStringLiteral("12 Lê Lợi"));
    QCOMPARE(box("Txttaikhoan")->text(), QStringLiteral("0011"));
    QCOMPARE(box("Txttennganhang")->text(), QStringLiteral("Vietcombank"));
    QCOMPARE(box("Txtmasonsnn")->text(), QStringLiteral("1050"));
    QCOMPARE(box("Txtmakhobac")->text(), QStringLiteral("KB Ba Đình"));
    QTest::keyClick(payer, Qt::Key_F5);   // plain F5: the parties
    QCOMPARE(mode, QStringLiteral("bangdoituong"));
    // Emptied first, so that the date found afterwards can come just from F5.
    box("Txtngayct")->clear();
    QTest::keyClick(box("Txtngayct"), Qt::Key_F5);
    QCOMPARE(box("Txtngayct")->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    clickAdd();
}

void TestNapBoxes::yearWarningOncePerOpening()
{
    // A data year one behind today's date, the case the warning is for.
    app().Niendo = QString::number(QDate::currentDate().year() - 1);
    QVERIFY(openWindow());
    clickAdd();
    // The messages are not cleared in between, so the counts are running totals: 1 after two
    // entries in this opening, 2 after the first entry of the next.
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY(m_messages->texts.first().startsWith("Chú ý : Bạn đang nhập chứng từ vào dữ liệu năm " + app().Niendo));
    clickAdd();
    clickAdd();
    QCOMPARE(m_messages->texts.size(), 1);
    clickAdd();
    // Closing the window is what allows the warning to appear again.
    m_window->closeWindow();
    QVERIFY(openWindow());
    clickAdd();
    QCOMPARE(m_messages->texts.size(), 2);
    clickAdd();
}

void TestNapBoxes::businessCodeKeptForTheNextOpening()
{
    app().Dungtaikhoan = false;
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO nghiepvu (stt, manv, tennv, loaict, tkno, tkco) VALUES "
                                "(1, 'TKPTM', 'Thu kinh phí', 'Phiếu thu', '1111', '5111'), "
                                "(2, 'CKPTM', 'Chi tiền mặt', 'Phiếu chi', '6612', '1111')"));
    // The voucher has the second business, CKPTM, so a start that simply took the first row would
    // fail the checks at the end.
    voucher(1, 1, "CKPTM");
    QVERIFY(openWindow());
    // Starting an entry takes over the business of the voucher shown; the second click leaves the
    // entry, and the code has to outlive the closing.
    clickAdd();
    clickAdd();
    m_window->closeWindow();
    // With the vouchers gone, none can supply the code at the next opening.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "DELETE FROM chungtu"));
    QVERIFY(openWindow());
    clickAdd();   // no voucher shown: the business of the last start
    // Rows count from 0, so row 1 is the second business, CKPTM.
    QCOMPARE(m_window->findChild<QTableWidget *>("DBGridnghiepvu")->currentRow(), 1);
    QCOMPARE(m_window->state().Manghiepvu, QStringLiteral("CKPTM"));
    clickAdd();
}

QTEST_MAIN(TestNapBoxes)
#include "tst_napboxes.moc"
