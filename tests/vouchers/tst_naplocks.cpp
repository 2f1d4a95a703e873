#include "UserKeys.h"
#include "VoucherWindowHarness.h"

#include "session/AppState.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

// The voucher window's keys against locked boxes, the save after a header
// box refused its date, the foreign amount emptied and the grid's columns
// brought into view as it takes the keyboard.
class TestNapLocks : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keysLeaveLockedBoxesAlone_data();
    void keysLeaveLockedBoxesAlone();
    void refusedDateStopsTheSave_data();
    void refusedDateStopsTheSave();
    void expandedBankStopsTheSave_data();
    void expandedBankStopsTheSave();
    void filledBudgetItemStopsTheSave();
    void emptiedForeignAmountEmptiesDong_data();
    void emptiedForeignAmountEmptiesDong();
    void gridFocusShowsTheColumnsGroup_data();
    void gridFocusShowsTheColumnsGroup();

private:
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void typeLine();
    NapLineGrid *m_grid = nullptr;
};

void TestNapLocks::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, key, modifiers);
    QCoreApplication::processEvents();
}

void TestNapLocks::init()
{
    auto seed = [] {
        Database &ht = app().DulieuHTTK;
        return DataSetFixture::run(ht, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, lachitiet) "
                                       "VALUES ('6612', 'Chi', 'CT')")
               && DataSetFixture::run(ht, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('661', '111'), "
                                          "('661', '112')")
               && DataSetFixture::run(ht, "INSERT INTO nganhang (tennganhang, sohieutaikhoannganhang, chutat) "
                                          "VALUES ('Ngân hàng Công thương', '7100', 'vtb')")
               && DataSetFixture::run(ht, "DELETE FROM MLNSCD")
               && DataSetFixture::run(ht, "INSERT INTO MLNSCD (muc, tieumuc, chitieu, ketoan) VALUES "
                                          "('31', '00', 'Chi lương', 1), ('31', '02', 'Phụ cấp', 1)");
    };
    QVERIFY(start({.seed = seed, .area = {1200, 800}, .activeArea = true, .thisYear = true}));
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO chungtu (loaict, soct, sohieuct, ngayct, ngayctchuan, "
                                                  "Strtsovnd) VALUES ('Phiếu chi', 1, 'PC 1', '02/01/2026', "
                                                  "'20260102', '7.000')"));
    QVERIFY(openWindow());
    m_grid = lineGrid();
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    m_messages->texts.clear();
}

void TestNapLocks::cleanup()
{
    finish();
}

void TestNapLocks::typeLine()
{
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("1111")));
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
    QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Mua văn phòng phẩm")));
    m_messages->texts.clear();   // the cash-balance warning of the typing
}

// F9, F6, F4 and the box's own Ctrl+V write no locked box: the type box of
// a voucher edited, the voucher total; an open box takes the paste.
void TestNapLocks::keysLeaveLockedBoxesAlone_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");   // the box's text afterwards; "=" when unchanged
    const int none = Qt::NoModifier;
    QTest::newRow("F9 on the type of a voucher edited") << "sua" << "TxtloaiCT" << int(Qt::Key_F9) << none << "=";
    QTest::newRow("F6 on the type of a voucher edited") << "sua" << "TxtloaiCT" << int(Qt::Key_F6) << none << "=";
    QTest::newRow("F4 on the type of a voucher edited") << "sua" << "TxtloaiCT" << int(Qt::Key_F4) << none << "=";
    QTest::newRow("Ctrl+V on the type of a voucher edited")
        << "sua" << "TxtloaiCT" << int(Qt::Key_V) << int(Qt::ControlModifier) << "=";
    QTest::newRow("F9 on the total") << "nap" << "TxtTsoVND" << int(Qt::Key_F9) << none << "=";
    QTest::newRow("F9 on the total of a voucher edited") << "sua" << "TxtTsoVND" << int(Qt::Key_F9) << none << "=";
    QTest::newRow("F4 on the total") << "nap" << "TxtTsoVND" << int(Qt::Key_F4) << none << "=";
    QTest::newRow("F9 on an open box") << "sua" << "Txtsoctgoc" << int(Qt::Key_F9) << none << " / ";
}

void TestNapLocks::keysLeaveLockedBoxesAlone()
{
    QFETCH(QString, state);
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    if (state == QLatin1String("sua")) {
        QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);   // the entry cancelled
        QTest::mouseClick(button("cmdsua"), Qt::LeftButton);
    }
    QCOMPARE(text("Txtchedorieng"), state);
    QApplication::clipboard()->setText(QStringLiteral(" / "));
    auto *b = child<QLineEdit>(box.toLatin1().constData());
    QVERIFY(b);
    b->setFocus();
    QTRY_VERIFY(b->hasFocus());
    b->setCursorPosition(b->text().size());
    const QString before = b->text();
    press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(b->text(), after == QLatin1String("=") ? before : after);
}

// The date's leave rule moves a date before the lock date past it and
// takes the keyboard back: the save that came with the date typed stops,
// whether Alt+G pressed the button (which leaves the keyboard in the date
// until the save moves it) or the mouse did.
void TestNapLocks::refusedDateStopsTheSave_data()
{
    QTest::addColumn<bool>("shortcut");   // Alt+G, else a click of the mouse
    QTest::newRow("mouse") << false;
    QTest::newRow("Alt+G") << true;
}

void TestNapLocks::refusedDateStopsTheSave()
{
    QFETCH(bool, shortcut);
    const QString year = app().Niendo;
    app().Ngaykhoaso = "31/03/" + year;
    typeLine();
    auto *date = child<QLineEdit>("Txtngayct");
    QTest::mouseClick(date, Qt::LeftButton);
    QTRY_VERIFY(date->hasFocus());
    press(Qt::Key_Home);
    press(Qt::Key_End, Qt::ShiftModifier);
    for (const QChar c : QString("15/03/" + year))
        press(c == '/' ? Qt::Key_Slash : Qt::Key(Qt::Key_0 + c.digitValue()));
    QCOMPARE(date->text(), "15/03/" + year);
    QPushButton *update = button("cmdUpdate");
    QSignalSpy pressed(update, &QPushButton::clicked);
    auto save = [&] {
        // A rule that refuses stops the command's Alt+letter before its
        // button is pressed, as its message stops a click on the real screen.
        if (shortcut) {
            QVERIFY(userkeys::alt('g'));
            return;
        }
        QTest::mouseClick(update, Qt::LeftButton);
        QTRY_COMPARE(pressed.count(), 1);
        pressed.clear();
    };
    save();
    QCOMPARE(m_messages->texts, QStringList{"Chỉ được nhập ngày chứng từ sau ngày khoá sổ kế toán 31/03/" + year});
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT count(*) FROM chungtu").toInt(), 1);
    QTRY_VERIFY(date->hasFocus());
    QCOMPARE(date->text(), "01/04/" + year);
    QCOMPARE(text("Txtngaynhap"), "01/04/" + year);
    // Seen, the date is saved with the next press.
    m_messages->texts.clear();
    save();
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT ngayct FROM chungtu WHERE sohieuct = 'PC 2'").toString(),
             "01/04/" + year);
}

void TestNapLocks::emptiedForeignAmountEmptiesDong_data()
{
    QTest::addColumn<QString>("foreign");
    QTest::newRow("emptied") << "";
    QTest::newRow("zero") << "0";
}

void TestNapLocks::emptiedForeignAmountEmptiesDong()
{
    QFETCH(QString, foreign);
    typeLine();
    QVERIFY(type(0, LineColumn::Tygia, QStringLiteral("25.000")));
    QVERIFY(type(0, LineColumn::Sotienngoaite, QStringLiteral("10")));
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::SotienVND)).data().toString(), QStringLiteral("250.000"));
    QVERIFY(type(0, LineColumn::Sotienngoaite, foreign));
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::SotienVND)).data().toString(), QString());
    QCOMPARE(app().DulieuHT.scalar("SELECT SotienVND FROM chitietcttemp").toLongLong(), 0);
}

// A grid scrolled away by hand shows the group of its current column again
// when the keyboard comes back to it.
void TestNapLocks::gridFocusShowsTheColumnsGroup_data()
{
    QTest::addColumn<int>("reason");
    QTest::newRow("Tab") << int(Qt::TabFocusReason);
    QTest::newRow("Shift+Tab") << int(Qt::BacktabFocusReason);
    QTest::newRow("a command") << int(Qt::OtherFocusReason);
}

void TestNapLocks::gridFocusShowsTheColumnsGroup()
{
    QFETCH(int, reason);
    typeLine();
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TKno)));
    QTRY_VERIFY(m_grid->hasFocus());
    const int shown = m_grid->horizontalScrollBar()->value();
    QScrollBar *bar = m_grid->horizontalScrollBar();
    QVERIFY(bar->maximum() > shown);
    auto *payer = child<QLineEdit>("Txtnguoigiaodich");
    payer->setFocus();
    QTRY_VERIFY(payer->hasFocus());
    bar->setValue(bar->maximum());
    m_grid->setFocus(Qt::FocusReason(reason));
    QTRY_VERIFY(m_grid->hasFocus());
    QCOMPARE(m_grid->currentIndex().column(), int(LineColumn::TKno));
    QCOMPARE(bar->value(), shown);
}

// A bank's abbreviation typed into the line's bank box and expanded as the
// save leaves the box: the caret goes to the account and the save stops,
// so that the user sees the bank first; the next press saves it.
void TestNapLocks::expandedBankStopsTheSave_data()
{
    QTest::addColumn<bool>("shortcut");   // Alt+G, else a click of the mouse
    QTest::newRow("mouse") << false;
    QTest::newRow("Alt+G") << true;
}

void TestNapLocks::expandedBankStopsTheSave()
{
    QFETCH(bool, shortcut);
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("1121")));
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
    QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Chuyển khoản")));
    auto *bank = child<QLineEdit>("TxtTennganhangco");
    QVERIFY(bank->isEnabled() && !bank->isReadOnly());
    QTest::mouseClick(bank, Qt::LeftButton);
    QTRY_VERIFY(bank->hasFocus());
    for (const Qt::Key k : {Qt::Key_V, Qt::Key_T, Qt::Key_B})
        press(k);
    QCOMPARE(bank->text(), QStringLiteral("vtb"));
    m_messages->texts.clear();
    QPushButton *update = button("cmdUpdate");
    auto save = [&] {
        // A rule that refuses stops the command's Alt+letter before its
        // button is pressed, as its message stops a click on the real screen.
        if (shortcut) {
            QVERIFY(userkeys::alt('g'));
            return;
        }
        QSignalSpy pressed(update, &QPushButton::clicked);
        QTest::mouseClick(update, Qt::LeftButton);
        QTRY_COMPARE(pressed.count(), 1);
    };
    save();
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT count(*) FROM chungtu").toInt(), 1);
    QCOMPARE(bank->text(), QStringLiteral("Ngân hàng Công thương"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(child<QLineEdit>("TxtSHtaikhoannganhangco")));
    // Seen, the bank is saved with the next press.
    m_messages->answers = {QStringLiteral("no"), QStringLiteral("no")};
    save();
    QTRY_COMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT Tennganhangco || '/' || SHtaikhoannganhangco FROM chitietct").toString(),
             QStringLiteral("Ngân hàng Công thương/7100"));
}

// A union sub-item typed into its box and found in the index as Alt+G
// leaves it: its name is filled, the caret goes to the line's item and the
// save stops; the next Alt+G saves what is shown.
void TestNapLocks::filledBudgetItemStopsTheSave()
{
    typeLine();
    auto *item = child<QLineEdit>("TxtmucNSCD");
    auto *subItem = child<QLineEdit>("TxttieumucNSCD");
    for (QLineEdit *b : {item, subItem}) {
        QTest::mouseClick(b, Qt::LeftButton);
        QTRY_VERIFY(b->hasFocus());
        QTest::qWait(20);   // the box selects its text as it takes the keyboard
        for (const QChar c : QString(b == item ? "31" : "02"))
            press(Qt::Key(Qt::Key_0 + c.digitValue()));
    }
    QCOMPARE(item->text(), QStringLiteral("31"));
    QCOMPARE(subItem->text(), QStringLiteral("02"));
    m_messages->texts.clear();
    QVERIFY(userkeys::alt('g'));   // stopped by the rule before the button is pressed
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT count(*) FROM chungtu").toInt(), 1);
    QCOMPARE(text("TxtchitieuNSCD"), QStringLiteral("Phụ cấp"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_grid));
    QCOMPARE(m_grid->currentIndex().column(), int(LineColumn::MucCD));
    m_messages->answers = {QStringLiteral("no"), QStringLiteral("no")};
    QVERIFY(pressCommand("cmdUpdate", Qt::Key_G));
    QTRY_COMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT mucNSCD || '/' || tieumucNSCD || '/' || chitieuNSCD FROM chitietct")
                 .toString(),
             QStringLiteral("31/02/Phụ cấp"));
}

QTEST_MAIN(TestNapLocks)
#include "tst_naplocks.moc"
