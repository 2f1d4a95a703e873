/*
 * Clicks the delete button of a real voucher window and reads the result back from the databases
 * and the boxes on screen. Each test starts from three stored vouchers with the middle one shown,
 * so a deletion has a neighbour on both sides. Three tests queue the answer to the question in
 * m_messages before the click, while the keyboard test lets FrmTbao ask and sends it keys. In
 * entry mode the same button removes a line from the work table in DulieuHT and leaves the stored
 * vouchers in DulieuTCCD as they are.
 */
#include "MessageKeys.h"
#include "VoucherWindowHarness.h"

#include "common/ui/FrmTbao.h"

#include "session/AppState.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// "&Xoá" in the voucher window.
class TestNapDelete : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void deletesTheVoucherShown();
    void answerNoKeepsIt();
    void escLeavesTheQuestionOpen_data();
    void escLeavesTheQuestionOpen();
    void lineDeleteWhileEntering();

private:
    int count(const char *sql) { return app().DulieuTCCD.scalar(QString::fromUtf8(sql)).toInt(); }
    void click() { QTest::mouseClick(button("cmdDelete"), Qt::LeftButton); }
    QString shownCode() { return text("txtSohieuct"); }
};

void TestNapDelete::init()
{
    QVERIFY(start({.activeArea = true}));
    Database &tc = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (id, ngayct, ngayctchuan, loaict, sohieuct) VALUES "
                                    "(1, '02/01/2026', '20260102', 'Phiếu chi', 'PC 1'), "
                                    "(2, '03/01/2026', '20260103', 'Phiếu chi', 'PC 2'), "
                                    "(3, '04/01/2026', '20260104', 'Phiếu chi', 'PC 3')"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Strsotienvnd, Sotienvnd) "
                                    "VALUES (1, 1, '6612', '1111', '1.000', 1000000), (2, 1, '6612', '1111', '2.000', "
                                    "2000000), (3, 1, '6612', '1111', '3.000', 3000000)"));
    // Voucher 2 alone gets a summary row, so after its deletion the whole table must be empty and
    // the count needs no WHERE.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO tonghopchitietct (idct, Matkno, Matkco) VALUES (2, '6612', '1111')"));
    QVERIFY(openWindow());
    // Index 1 is the second voucher of the list, PC 2. The explicit Data1_Reposition after the
    // move brings the boxes in line with the new position.
    m_window->list().moveTo(1);
    m_window->Data1_Reposition();
    QCOMPARE(shownCode(), QStringLiteral("PC 2"));
}

void TestNapDelete::cleanup()
{
    finish();
}

void TestNapDelete::deletesTheVoucherShown()
{
    m_messages->answers << QStringLiteral("yes");
    click();
    QCOMPARE(m_messages->kinds.value(0), QStringLiteral("yesno"));
    QCOMPARE(m_messages->texts.value(0), QStringLiteral("\r\nCó chắc chắn muốn xoá chứng từ này không ?"));
    QCOMPARE(count("SELECT count(*) FROM chungtu WHERE id = 2"), 0);
    QCOMPARE(count("SELECT count(*) FROM chitietct WHERE idct = 2"), 0);
    QCOMPARE(count("SELECT count(*) FROM tonghopchitietct"), 0);
    // The list shows the voucher that followed.
    QCOMPARE(m_window->list().count(), 2);
    QCOMPARE(shownCode(), QStringLiteral("PC 3"));
    // PC 3 is now the last of the two left, so it has no follower and the window has to step back
    // to PC 1.
    m_messages->answers << QStringLiteral("yes");
    click();
    QCOMPARE(shownCode(), QStringLiteral("PC 1"));   // the last one went: the new last
}

void TestNapDelete::answerNoKeepsIt()
{
    m_messages->answers << QStringLiteral("no");
    click();
    QCOMPARE(count("SELECT count(*) FROM chungtu"), 3);
    QCOMPARE(shownCode(), QStringLiteral("PC 2"));
}

// The real question, answered from the keyboard: Esc answers nothing, the
// question waits for "&Có" or "&Không".
void TestNapDelete::escLeavesTheQuestionOpen_data()
{
    QTest::addColumn<int>("answerKey");
    QTest::addColumn<int>("left");
    QTest::newRow("then Alt+K") << int(Qt::Key_K) << 3;
    QTest::newRow("then Alt+C") << int(Qt::Key_C) << 2;
}

void TestNapDelete::escLeavesTheQuestionOpen()
{
    QFETCH(int, answerKey);
    FrmTbao::install();
    MessageKeys seen;
    // The keys are arranged before Alt+X, because the question that keystroke opens must find them
    // waiting. openAfter gets one entry per key: true after Esc, as the question is still up, and
    // false after the answer.
    keysToNextMessage({QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ALT, Qt::Key(answerKey))}, &seen);
    QSignalSpy pressed(button("cmdDelete"), &QPushButton::clicked);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_X, Qt::AltModifier);   // "&Xoá"
    QTRY_COMPARE(pressed.count(), 1);
    QVERIFY2(seen.text.contains(QStringLiteral("Có chắc chắn muốn xoá chứng từ này không ?")), qPrintable(seen.text));
    QCOMPARE(seen.openAfter, (QList<bool>{true, false}));
    QFETCH(int, left);
    QCOMPARE(count("SELECT count(*) FROM chungtu"), left);
}

void TestNapDelete::lineDeleteWhileEntering()
{
    Database &ht = app().DulieuHT;
    QVERIFY(DataSetFixture::run(ht, "DELETE FROM chitietcttemp"));
    QVERIFY(DataSetFixture::run(ht, "INSERT INTO chitietcttemp (chitietctid, Matkno, Matkco, Diengiai, Strsotienvnd, "
                                    "Sotienvnd) VALUES (1, '6612', '1111', 'Chi tiền mua văn phòng phẩm', '1.500.000', "
                                    "1500000000), (2, '6612', '1111', 'Chi', '2.000', 2000000)"));
    // Entry mode makes the button act on the grid's current line instead of the voucher. The work
    // table is filled before this switch, so the grid has both lines to show.
    m_window->setMode(QStringLiteral("nap"));
    m_window->Datchedochungtu(QStringLiteral("nap"));
    NapLineGrid *grid = lineGrid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, int(LineColumn::TKno)));
    m_messages->answers << QStringLiteral("yes");
    click();
    QVERIFY(m_messages->texts.value(0).startsWith(QStringLiteral("Có thực sự muốn xoá dòng này không ?")));
    // The description is cut after 20 characters: "Chi tiền mua văn phòng phẩm" becomes "Chi tiền
    // mua văn phò" and three dots.
    QVERIFY(m_messages->texts.value(0).endsWith(QStringLiteral("(6612, 1111, Chi tiền mua văn phò..., 1.500.000 đồng)")));
    QCOMPARE(ht.scalar("SELECT group_concat(chitietctid) FROM chitietcttemp").toString(), QStringLiteral("2"));
    QCOMPARE(text("TxtTsoVND"), QStringLiteral("2.000"));
    // On the empty new-line row: the hint to place the cursor.
    grid->setCurrentIndex(grid->model()->index(1, int(LineColumn::TKno)));
    // One line is left, in row 0, so row 1 is the empty one. No answer is queued, since a hint is
    // expected here and not a question.
    click();
    QVERIFY(m_messages->texts.value(1).startsWith(QStringLiteral("Cần đưa con trỏ")));
    QCOMPARE(count("SELECT count(*) FROM chungtu"), 3);
}

QTEST_MAIN(TestNapDelete)
#include "tst_napdelete.moc"
