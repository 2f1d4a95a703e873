/*
 * Drives the voucher window through its edit, cancel, new and summary commands and compares the
 * boxes, the grid, the work tables in DulieuHT and the stored vouchers in DulieuTCCD. An edit
 * copies the stored lines into a work table, where changes stay until the edit ends, and the same
 * button then cancels it and shows the stored voucher again. Several tests follow the F6 memories
 * in NapState, which repeat values of an earlier voucher or line. Each test starts with vouchers 1
 * and 2 stored but no window open, so that it can change the data or settings before calling
 * openOn.
 */
#include "VoucherWindowHarness.h"

#include "common/FormState.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/FrmThamkhao.h"
#include "session/AppState.h"
#include "vouchers/NapState.h"
#include "vouchers/VoucherState.h"
#include "vouchers/ui/FrmNap.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The edit command and the summary command of the voucher window.
class TestNapEdit : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void editCopiesLinesAndCancelRestores();
    void failedCopyKeepsTheVoucherViewed();
    void missingBusinessCodeRefusesTheEdit();
    void summaryRowsOpenForTheirDescriptions();
    void listedVouchersGetTheirSummaries();
    void editStartsFromTheStoredVoucher();
    void memoriesLastAcrossReopening();
    void budgetItemRepeatedIsStoredAsShown();
    void newVoucherRepeatsTheVoucherShown();

private:
    void voucher(qint64 id, const QString &manv = {});
    void openOn(qint64 id);
    static void releaseF6(QWidget *w, int key = Qt::Key_F6);
    // Sends a key to whatever widget has the focus, so the caller must first have an active window
    // and the focus where it wants it. Pending events are processed afterwards, so that work the
    // key has queued is done before the next check.
    static void press(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *w = QApplication::focusWidget();
        QVERIFY(w);
        QTest::keyClick(w, key, m);
        QCoreApplication::processEvents();
    }
    // A command button's Alt+letter.
    static void command(Qt::Key letter)
    {
        press(letter, Qt::AltModifier);
    }
};

void TestNapEdit::init()
{
    QVERIFY(start({.area = {1200, 800}, .thisYear = true}));
    voucher(1);
    voucher(2);
}

void TestNapEdit::cleanup()
{
    finish();
    // Ketqua6 lives outside the window, so a request left there by a test that stopped early would
    // reach the next one.
    forms().Ketqua6.clear();
}

void TestNapEdit::voucher(qint64 id, const QString &manv)
{
    Database &fin = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(fin,
                                "INSERT INTO chungtu (id, loaict, soct, sohieuct, ngayct, ngayctchuan, nguoigiaodich, "
                                "manv, idcu) VALUES (?, 'Phiếu chi', ?, ?, '05/01/2026', '20260105', ?, ?, 1)",
                                {id, id, QStringLiteral("PC %1").arg(id), QStringLiteral("Người %1").arg(id), manv}));
    for (int n = 1; n <= 2; ++n)
        QVERIFY(DataSetFixture::run(fin, "INSERT INTO chitietct (idct, chitietctid, matkno, matkco, Sotienvnd, "
                                         "Strsotienvnd, diengiai) VALUES (?, ?, '6612', '1111', ?, ?, ?)",
                                    {id, n, n * 1000000, QString::number(n) + ".000",
                                     QStringLiteral("Chi %1.%2").arg(id).arg(n)}));
}

// Delivers only the release of a key, straight to the given widget and without the press before
// it. The call returns after the widget has handled the event. The key can be replaced, which is
// how F7 is sent.
void TestNapEdit::releaseF6(QWidget *w, int key)
{
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Opens the window, moves its list to the voucher with this id and then has the boxes follow. The
// id must be in the list already, so vouchers are stored before the call. A failed check here
// returns from this helper only, not from the test that called it.
void TestNapEdit::openOn(qint64 id)
{
    QVERIFY(openWindow());
    QVERIFY(m_window->list().findId(id));
    m_window->Data1_Reposition();
}

void TestNapEdit::editCopiesLinesAndCancelRestores()
{
    openOn(2);
    QVERIFY(DataSetFixture::run(app().DulieuHT, "INSERT INTO chitietcttemp (matkno) VALUES ('left over')"));
    QTest::mouseClick(button("cmdsua"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("sua"));
    QCOMPARE(button("cmdsua")->text(), QStringLiteral("&Huỷ sửa"));
    QVERIFY(button("cmdUpdate")->isEnabled() && !button("cmdAdd")->isEnabled() && !button("cmdclose")->isEnabled());
    QCOMPARE(child<QLabel>("lbltrangthai")->text(), QStringLiteral("Sửa chứng từ"));
    QVERIFY(child<QLineEdit>("TxtloaiCT")->isReadOnly());
    QCOMPARE(app().DulieuHT.scalar("SELECT group_concat(diengiai, ',') FROM chitietcttemp").toString(),
             QStringLiteral("Chi 2.1,Chi 2.2"));
    QCOMPARE(vouchers().IDhientai, 2);
    QCOMPARE(m_window->list().currentId(), 2);
    // Voucher 2 is edited because it has one before it: the header memory comes from voucher 1,
    // while the line memory comes from voucher 2 itself. Slot 12 of the line memory matches grid
    // column 12, the description.
    QCOMPARE(m_window->state().Nhodauphieu[7], QStringLiteral("Người 1"));   // the voucher before
    QCOMPARE(m_window->state().Bangnhodong[12], QStringLiteral("Chi 2.2"));  // its own last line

    // F6 in a header box repeats the voucher before; in the grid, the stored last line.
    QLineEdit *payer = child<QLineEdit>("Txtnguoigiaodich");
    // A widget gets the keyboard focus only in an active window, so the test waits for that before
    // it sets the focus.
    m_area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_area));
    payer->setFocus();
    payer->clear();
    releaseF6(payer);
    QCOMPARE(payer->text(), QStringLiteral("Người 1"));
    auto *lines = child<QTableView>("DBGridchitietct");
    lines->setFocus();
    lines->setCurrentIndex(lines->model()->index(0, 12));
    releaseF6(lines);
    // The first line held "Chi 2.1", so finding "Chi 2.2" there shows that F6 wrote the remembered
    // text to the work table and not just to the cell.
    QCOMPARE(app().DulieuHT.scalar("SELECT diengiai FROM chitietcttemp ORDER BY chitietctid LIMIT 1").toString(),
             QStringLiteral("Chi 2.2"));
    // F7 takes a payment-order line into the voucher; the cancel frees it again.
    Database &fin = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(fin, "INSERT INTO chitietUNC (idct, chitietctid, matkno, matkco, diengiai, donvitinh) "
                                     "VALUES (60, 1, '3311', '1121', 'UNC một', '')"));
    // The timer is set before F7 because the key event is handled within releaseF6 and the result
    // is read right after it. The choice therefore has to be made while the list is still open
    // inside that call.
    QTimer::singleShot(0, [] {   // the line chosen in the list, the list closed
        Cuasothamkhao()->chonTrongLuoi("DBGridUNC");
        static_cast<QDialog *>(Cuasothamkhao())->reject();
    });
    lines->setFocus();
    releaseF6(lines, Qt::Key_F7);
    // The taken payment-order line is marked with the id of the voucher that took it, here 2. The
    // cancel has to empty this mark, or the line would still count as used by a voucher that never
    // got it.
    QCOMPARE(fin.scalar("SELECT donvitinh FROM chitietUNC").toString(), QStringLiteral("2"));
    m_messages->texts.clear();   // the fixture's accounts are not in the chart
    // This text is never saved. After the cancel both the box and the stored voucher must read
    // "Người 2" again.
    payer->setText(QStringLiteral("typed"));
    QTest::mouseClick(button("cmdsua"), Qt::LeftButton);
    QCOMPARE(fin.scalar("SELECT donvitinh FROM chitietUNC").toString(), QString());
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(button("cmdsua")->text(), QStringLiteral("&Sửa"));
    QCOMPARE(text("Txtnguoigiaodich"), QStringLiteral("Người 2"));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT nguoigiaodich FROM chungtu WHERE id = 2").toString(),
             QStringLiteral("Người 2"));
    QVERIFY(m_messages->texts.isEmpty());
}

void TestNapEdit::failedCopyKeepsTheVoucherViewed()
{
    openOn(2);
    // The trigger makes each insert into the work table fail, so the copy of the lines breaks at
    // its first row. The window must then report it once and stay in view mode with its buttons as
    // before.
    QVERIFY(DataSetFixture::run(app().DulieuHT, "CREATE TRIGGER full BEFORE INSERT ON chitietcttemp "
                                                "BEGIN SELECT RAISE(ABORT, 'đĩa đầy'); END"));
    m_messages->texts.clear();
    QTest::mouseClick(button("cmdsua"), Qt::LeftButton);
    QCOMPARE(m_messages->texts.size(), 1);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(button("cmdsua")->text(), QStringLiteral("&Sửa"));
    QVERIFY(button("cmdAdd")->isEnabled());
    // A trigger stays in the database until it is dropped, and would block later copies into this
    // table.
    QVERIFY(DataSetFixture::run(app().DulieuHT, "DROP TRIGGER full"));
}

void TestNapEdit::missingBusinessCodeRefusesTheEdit()
{
    app().Dungtaikhoan = false;
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO nghiepvu (manv, tennv) VALUES ('CTG', 'Chi')"));
    // Voucher 1 gets "ctg", which differs from the stored code "CTG" only in case and must still
    // be found. Voucher 2 gets "XX", which has no row in nghiepvu, so its edit is refused.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "UPDATE chungtu SET manv = CASE id WHEN 1 THEN 'ctg' ELSE 'XX' END"));
    openOn(2);
    QTest::mouseClick(button("cmdsua"), Qt::LeftButton);
    QCOMPARE(m_messages->texts,
             QStringList{"Không tìm thấy mã nghiệp vụ của chứng từ đang sửa. Cần sửa chứng từ này ở chế độ đầy đủ."});
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(button("cmdsua")->text(), QStringLiteral("&Sửa"));

    // The refusal is cleared away so that the last check sees only messages from the edit of
    // voucher 1.
    m_messages->texts.clear();
    m_window->list().findId(1);
    m_window->Data1_Reposition();
    QTest::mouseClick(button("cmdsua"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("sua"));
    QVERIFY(!button("cmdDelete")->isEnabled());
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('|')));
}

void TestNapEdit::summaryRowsOpenForTheirDescriptions()
{
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO tonghopchitietct (idct, matkno, matkco, diengiai) "
                                                  "VALUES (2, '6612', '1111', 'Chi 2.1 + Chi 2.2')"));
    openOn(2);
    QVERIFY(button("Cmdsuabangtonghop")->isEnabled());
    QTest::mouseClick(button("Cmdsuabangtonghop"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("suasuatonghopct"));
    QCOMPARE(child<QLabel>("lbltrangthai")->text(), QStringLiteral("Sửa diễn giải"));
    QVERIFY(!button("cmdDelete")->isEnabled() && !button("cmdAdd")->isEnabled());
    QVERIFY(child<QLineEdit>("Txtnguoigiaodich")->isReadOnly());
    // The same model is read again after the cancel, so it has to survive the switch from the
    // voucher's lines to the summary rows and back.
    QAbstractItemModel *grid = child<QTableView>("DBGridchitietct")->model();
    QCOMPARE(grid->index(0, 12).data().toString(), QStringLiteral("Chi 2.1 + Chi 2.2"));
    QAbstractItemDelegate *cells = child<QTableView>("DBGridchitietct")->itemDelegate();
    QLineEdit editor;
    editor.setText(QStringLiteral("Chi tiền mặt"));
    // The delegate is called directly with an editor of the test's own, which stores the text as
    // if a cell edit had just been finished. The text belongs in the summary work table, not in
    // the one for lines.
    cells->setModelData(&editor, grid, grid->index(0, 12));
    QCOMPARE(app().DulieuHT.scalar("SELECT diengiai FROM tonghopchitietcttemp").toString(),
             QStringLiteral("Chi tiền mặt"));
    // Column 14 is not the description, so the same text is turned down with a message.
    cells->setModelData(&editor, grid, grid->index(0, 14));
    QCOMPARE(m_messages->texts, QStringList{"Chỉ được sửa cột diễn giải !"});
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM chitietcttemp WHERE diengiai = 'Chi tiền mặt'").toInt(), 0);

    QTest::mouseClick(button("cmdsua"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    // There was a single summary row, so a value in row 1 means that the grid is back on the
    // voucher's two lines.
    QCOMPARE(grid->index(1, 12).data().toString(), QStringLiteral("Chi 2.2"));
}

void TestNapEdit::listedVouchersGetTheirSummaries()
{
    openOn(1);
    m_window->setListOrigin(QStringLiteral("tracuu"));
    QCOMPARE(m_window->list().count(), 2);
    // With this value in Ketqua6 the button builds summaries for the listed vouchers instead of
    // opening the descriptions for editing. The window uses the request up and closes itself.
    forms().Ketqua6 = QStringLiteral("Lapbangtonghop");
    QTest::mouseClick(button("Cmdsuabangtonghop"), Qt::LeftButton);
    // Both lines of a voucher share the accounts 6612 and 1111, so they fold into one row each for
    // the two vouchers, with 1000000 + 2000000 = 3000000 as the amount.
    QCOMPARE(app().DulieuTCCD.scalar("SELECT count(*) FROM tonghopchitietct").toInt(), 2);
    QCOMPARE(app().DulieuTCCD.scalar("SELECT SotienVND FROM tonghopchitietct WHERE idct = 2").toLongLong(), 3000000);
    QVERIFY(forms().Ketqua6.isEmpty());
    QVERIFY(!FrmNap::current());
}

// Another machine changed the voucher after it was shown: the edit starts
// from the voucher as stored now (boxes and lines) and remembers it.
void TestNapEdit::editStartsFromTheStoredVoucher()
{
    openOn(2);
    {
        // A second connection to the same database file plays the other machine. It goes out of
        // scope before the edit starts.
        Database other;
        QVERIFY(other.open(app().DulieuTCCD.path()));
        QVERIFY(other.exec("UPDATE chungtu SET nguoigiaodich = 'Máy B' WHERE id = 2"));
        QVERIFY(other.exec("UPDATE chitietct SET diengiai = 'Sửa ở máy B' WHERE idct = 2 AND chitietctid = 1"));
    }
    QCOMPARE(text("Txtnguoigiaodich"), QStringLiteral("Người 2"));
    QTest::mouseClick(button("cmdsua"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("sua"));
    QCOMPARE(text("Txtnguoigiaodich"), QStringLiteral("Máy B"));
    QCOMPARE(child<QTableView>("DBGridchitietct")->model()->index(0, int(LineColumn::Diengiai)).data().toString(),
             QStringLiteral("Sửa ở máy B"));
    QVERIFY(!m_window->state().editBase.isEmpty());
}

// The F6 memories belong to the run: closing the window and opening it
// again keeps them; a unit keeping double-entry accounts starts the window
// with an empty header memory and line slots, the simplified entry with all.
void TestNapEdit::memoriesLastAcrossReopening()
{
    openOn(2);
    m_area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_area));
    command(Qt::Key_S);   // "&Sửa": the memories load
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("sua"));
    command(Qt::Key_H);   // "&Huỷ sửa"
    command(Qt::Key_K);   // "&Kết thúc"
    // The window may go away only once the event loop runs, so the test waits for m_window to
    // become null before opening another.
    QTRY_VERIFY(!m_window);
    // The simplified entry comes first, while the memories are still those the edit loaded.
    // Dungtaikhoan is set before each opening because the starting memories depend on it.
    // Dongnhocu keeps the last line in both cases.
    for (const bool doubleEntry : {false, true}) {
        app().Dungtaikhoan = doubleEntry;
        QVERIFY(openWindow());
        const NapState &st = m_window->state();
        QCOMPARE(st.Dongnhocu[12], QStringLiteral("Chi 2.2"));
        QCOMPARE(st.Bangnhodong[12], doubleEntry ? QString() : QStringLiteral("Chi 2.2"));
        QCOMPARE(st.Nhodauphieu[7], doubleEntry ? QString() : QStringLiteral("Người 1"));
        QVERIFY(m_window->closeWindow());
        QTRY_VERIFY(!m_window);
    }
    app().Dungtaikhoan = true;
}

// F6 on the budget item of a line repeats the item remembered, also one the
// unit's index does not hold: the line stores the item, sub-item and
// target the boxes show.
void TestNapEdit::budgetItemRepeatedIsStoredAsShown()
{
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "UPDATE chitietct SET mucNSCD = '31', tieumucNSCD = '77', "
                                                  "chitieuNSCD = 'Riêng' WHERE idct = 2 AND chitietctid = 2"));
    openOn(2);
    m_area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_area));
    command(Qt::Key_S);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("sua"));
    auto *lines = child<QTableView>("DBGridchitietct");
    const QModelIndex at = lines->model()->index(0, int(LineColumn::MucCD));
    // The cell must be scrolled into view first, as the click is aimed at its place inside the
    // viewport.
    lines->scrollTo(at);
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, lines->visualRect(at).center());
    QTRY_VERIFY(lines->hasFocus());
    QCOMPARE(lines->currentIndex(), at);
    press(Qt::Key_F6);
    QCOMPARE(text("TxtchitieuNSCD"), QStringLiteral("Riêng"));
    // In SQL a NULL part would make the whole joined text NULL, so the match needs all three
    // fields filled.
    QCOMPARE(app().DulieuHT.scalar("SELECT mucNSCD || '|' || tieumucNSCD || '|' || chitieuNSCD FROM chitietcttemp "
                                   "ORDER BY chitietctid LIMIT 1").toString(),
             QStringLiteral("31|77|Riêng"));
    command(Qt::Key_H);
}

// "Nhập mới" over a shown voucher: F6 on the first line repeats that
// voucher's last line, not a line of the voucher edited before it.
void TestNapEdit::newVoucherRepeatsTheVoucherShown()
{
    openOn(2);
    m_area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_area));
    command(Qt::Key_S);   // "&Sửa" and "&Huỷ sửa": the work table holds voucher 2
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("sua"));
    command(Qt::Key_H);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    // Voucher 1 is shown now, while the edit before it was of voucher 2. The two last lines, "Chi
    // 1.2" and "Chi 2.2", tell which voucher F6 repeats.
    QVERIFY(m_window->list().findId(1));
    m_window->Data1_Reposition();
    command(Qt::Key_N);   // "&Nhập mới"
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    auto *lines = child<QTableView>("DBGridchitietct");
    const QModelIndex at = lines->model()->index(0, int(LineColumn::Diengiai));
    QVERIFY(at.isValid());
    lines->scrollTo(at);
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, lines->visualRect(at).center());
    QTRY_VERIFY(lines->hasFocus());
    press(Qt::Key_F6);
    QCOMPARE(lines->model()->index(0, int(LineColumn::Diengiai)).data().toString(), QStringLiteral("Chi 1.2"));
    // The whole work table is listed here: the lines of voucher 2 must be gone, and F6 must have
    // added exactly one described line.
    QCOMPARE(app().DulieuHT.scalar("SELECT group_concat(diengiai, ',') FROM chitietcttemp").toString(),
             QStringLiteral("Chi 1.2"));
    QCOMPARE(QApplication::focusWidget(), lines);
    command(Qt::Key_H);   // "&Huỷ nhập"
}

QTEST_MAIN(TestNapEdit)
#include "tst_napedit.moc"
