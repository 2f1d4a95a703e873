/*
 * Drives the search and results windows with simulated clicks, key presses and direct calls to
 * their click handlers, and follows the user into the voucher window and back. init() starts the
 * harness and inserts three vouchers with four lines; searchFor() then fills one box, presses the
 * search button and hands back the results window. app().Dangmohopthoai and vouchers().Chedotracuu
 * carry state between the windows, so several tests check them on the way. The keyboard tables
 * replay short step strings and check where the focus and the selection end up.
 */
#include "FocusSteps.h"
#include "UserKeys.h"
#include "VoucherWindowHarness.h"

#include "common/Dsthamkhao.h"
#include "search/ui/FrmKetquatracuu.h"
#include "search/ui/FrmTracuu.h"
#include "search/ui/SearchCommands.h"
#include "session/AppState.h"
#include "vouchers/VoucherState.h"
#include "vouchers/ui/FrmNap.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The search window, the results window and the way back and forth with
// the voucher window.
class TestSearchWindows : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void searchShowsCountTotalsAndComesBack();
    void refusedSearchShowsNoRows();
    void nothingFound();
    void rangeKeptOnEnter();
    void decimalCommaHoldsOnlyItsBox();
    void abbreviationsExpand();
    void openingMarksAndShowsVouchers();
    void fromVoucherWindowMovesToTheVoucher();
    void printsBothVolumes();
    void checkListsFaultyLines();
    void resultsF8CopiesTheFocusedControl_data();
    void resultsF8CopiesTheFocusedControl();
    void recordBoxSelectsItsTextOnFocus();
    void spaceWorksOutTheSum_data();
    void spaceWorksOutTheSum();
    void searchKeyboardAfterEachStep_data();
    void searchKeyboardAfterEachStep();
    void resultsKeyboardAfterEachStep_data();
    void resultsKeyboardAfterEachStep();

private:
    FrmTracuu *search();
    FrmKetquatracuu *searchFor(const QString &box, const QString &text);
    static bool visible(QWidget *w);
};

// A window in the MDI area sits in a QMdiSubWindow, and it is that frame's visibility that says
// whether the window is shown. Elsewhere the window answers for itself. w is used at once, so it
// must not be null.
bool TestSearchWindows::visible(QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        return sub->isVisible();
    return w->isVisible();
}

void TestSearchWindows::init()
{
    QVERIFY(start({.area = {1400, 900}, .activeArea = true}));
    installSearchCommands();
    Database &tc = app().DulieuTCCD;
    const QStringList types = {QStringLiteral("Phiếu thu"), QStringLiteral("Phiếu chi"), QStringLiteral("Phiếu thu")};
    // The ids also serve as day numbers, with the 0 written into the patterns: id 2 gives
    // 02/03/2026 and 20260302. This works for ids up to 9.
    for (int id = 1; id <= 3; ++id)
        QVERIFY(DataSetFixture::run(tc, QStringLiteral("INSERT INTO chungtu (id, loaict, soct, sohieuct, ngayct, "
                                                       "ngayctchuan) VALUES (?, ?, ?, ?, ?, ?)"),
                                    {id, types.at(id - 1), id * 10, QStringLiteral("CT %1").arg(id),
                                     QStringLiteral("0%1/03/2026").arg(id), QStringLiteral("2026030%1").arg(id)}));
    struct L { int idct, ctid; const char *no, *co; qint64 vnd; };
    for (const L &l : {L{1, 1, "1111", "511", 1000000}, L{1, 2, "1111", "", 2000000}, L{2, 3, "661", "1111", 500000},
                       L{3, 4, "3111", "511", 7000000}})
        QVERIFY(DataSetFixture::run(tc, QStringLiteral("INSERT INTO chitietct (id, idct, chitietctid, matkno, matkco, "
                                                       "sotienvnd, loaitien, diengiai) VALUES (?,?,?,?,?,?,?,?)"),
                                    {l.ctid, l.idct, l.ctid, QLatin1String(l.no), QLatin1String(l.co), l.vnd,
                                     QStringLiteral("Đồng Việt Nam"), QStringLiteral("Dòng %1").arg(l.ctid)}));
}

void TestSearchWindows::cleanup()
{
    finish();
}

// Reuses the window if there is one, so texts typed earlier in the same test can still be in its
// boxes.
FrmTracuu *TestSearchWindows::search()
{
    if (!FrmTracuu::current())
        FrmTracuu::open();
    return FrmTracuu::current();
}

// Returns null when no results window is open after the click, which is how the tests see a
// refused or empty search. A results window left open from an earlier search could be returned
// just the same, so close it before searching again.
FrmKetquatracuu *TestSearchWindows::searchFor(const QString &box, const QString &text)
{
    FrmTracuu *w = search();
    // Without this, the condition of an earlier search would be combined with the new one, since
    // search() hands back the same window.
    w->cmdxoa_Click();
    w->box(box)->setText(text);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdtracuu")), Qt::LeftButton);
    return FrmKetquatracuu::current();
}

void TestSearchWindows::searchShowsCountTotalsAndComesBack()
{
    FrmKetquatracuu *r = searchFor(QStringLiteral("Txtmatknohoacco"), QStringLiteral("111"));
    QVERIFY(r);
    QCOMPARE(r->findChild<QLineEdit *>(QStringLiteral("Txttsochungtu"))->text(), QStringLiteral("2"));
    QCOMPARE(r->findChild<QLineEdit *>(QStringLiteral("TxtTsoVND"))->text(), QStringLiteral("3.500"));
    QCOMPARE(r->findChild<QTableView *>(QStringLiteral("DBGridchitietct"))->model()->rowCount(), 3);
    QCOMPARE(r->findChild<QLineEdit *>(QStringLiteral("mrecnum"))->text(), QStringLiteral("1/3"));
    // The search window is only hidden, which keeps its conditions for the way back. The flag
    // stays set here until that window is closed as well.
    QVERIFY(!visible(FrmTracuu::current()));
    QVERIFY(app().Dangmohopthoai);
    QTest::mouseClick(r->findChild<QPushButton *>(QStringLiteral("cmdclose")), Qt::LeftButton);
    QVERIFY(!FrmKetquatracuu::current());
    QVERIFY(visible(FrmTracuu::current()));
    QCOMPARE(FrmTracuu::current()->box(QStringLiteral("Txtmatknohoacco"))->text(), QStringLiteral("111"));
    QVERIFY(app().Dangmohopthoai);
    FrmTracuu::current()->cmdclose_Click();
    QVERIFY(!visible(FrmTracuu::current()));
    QVERIFY(!app().Dangmohopthoai);
}

void TestSearchWindows::refusedSearchShowsNoRows()
{
    // A search that works comes first, so the failure after it is down to the changed path and the
    // unit condition. Its results window is closed because searchFor() could otherwise return it.
    QVERIFY(searchFor(QStringLiteral("Txtmatkno"), QStringLiteral("111")));
    FrmKetquatracuu::current()->cmdclose_Click();
    // Unit types are kept in the second database, so pointing its path at a missing folder makes
    // the next search fail while it runs, not when its conditions are read.
    app().FileHTTK = m_data->folder() + QStringLiteral("/missing/HT.MDB");
    QVERIFY(!searchFor(QStringLiteral("Txtloaidonvi"), QStringLiteral("Công")));
    QVERIFY(m_messages->texts.last().startsWith(QStringLiteral("Gặp lỗi khi đang tìm kiếm")));
    QVERIFY(visible(FrmTracuu::current()));
}

void TestSearchWindows::nothingFound()
{
    // The vouchers are numbered 10, 20 and 30, so 99 is a valid condition that finds nothing. Both
    // searches return null; the messages tell an empty result from a refused text.
    QVERIFY(!searchFor(QStringLiteral("Txtsoct"), QStringLiteral("99")));
    QCOMPARE(m_messages->texts.last(), QStringLiteral("Không có chứng từ nào thoả mãn điều kiện tìm kiếm !"));
    QVERIFY(!searchFor(QStringLiteral("Txtsoct"), QStringLiteral("chữ")));
    QVERIFY(m_messages->texts.last().startsWith(QStringLiteral("Điều kiện  'chữ'  không hợp lệ!")));
}

void TestSearchWindows::rangeKeptOnEnter()
{
    QLineEdit *amount = search()->box(QStringLiteral("Txtsotienvnd"));
    amount->setFocus();
    // A range looks like a subtraction but is a condition and must not turn into -35, while 100*3
    // below is worked out on Enter.
    amount->setText(QStringLiteral("10-45"));
    QTest::keyClick(amount, Qt::Key_Return);
    QCOMPARE(amount->text(), QStringLiteral("10-45"));
    amount->setText(QStringLiteral("100*3"));
    QTest::keyClick(amount, Qt::Key_Return);
    QCOMPARE(amount->text(), QStringLiteral("300"));
    QTest::keyClick(amount, Qt::Key_F4);
    QCOMPARE(amount->text(), QString());
    QTest::keyClicks(amount, QStringLiteral("1200000"));
    QCOMPARE(amount->text(), QStringLiteral("1.200.000"));
}

// After a decimal comma in one amount box the next box groups its digits again.
void TestSearchWindows::decimalCommaHoldsOnlyItsBox()
{
    QLineEdit *rate = search()->box(QStringLiteral("Txttygia"));
    QLineEdit *amount = search()->box(QStringLiteral("Txtsotienvnd"));
    rate->clear();
    amount->clear();
    rate->setFocus();
    QTest::keyClicks(rate, QStringLiteral("1,5"));
    QCOMPARE(rate->text(), QStringLiteral("1,5"));
    amount->setFocus();
    QTest::keyClicks(amount, QStringLiteral("1200000"));
    QCOMPARE(amount->text(), QStringLiteral("1.200.000"));
}

void TestSearchWindows::abbreviationsExpand()
{
    QVERIFY(DataSetFixture::run(app().DulieuHTTKlocal, QStringLiteral("INSERT INTO chutat (chutat, chudu, matt) VALUES "
                                                                 "('tdp', 'Thu đoàn phí', 'tdp')")));
    QVERIFY(Mobangthamkhao());
    QLineEdit *text = search()->box(QStringLiteral("Txtdiengiai"));
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("tdp"));
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(text->text(), QStringLiteral("Thu đoàn phí"));
}

void TestSearchWindows::openingMarksAndShowsVouchers()
{
    FrmKetquatracuu *r = searchFor(QStringLiteral("Txtmatknohoacco"), QStringLiteral("111"));
    QVERIFY(r);
    r->setCurrentRow(2);   // the line of voucher 2
    QTest::mouseClick(r->findChild<QPushButton *>(QStringLiteral("cmdsua")), Qt::LeftButton);
    QVERIFY(!FrmKetquatracuu::current());
    FrmNap *nap = FrmNap::current();
    QVERIFY(nap);
    QCOMPARE(nap->list().count(), 2);
    QCOMPARE(nap->list().currentId(), qint64(2));
    QCOMPARE(nap->state().Txtkiemtra, QStringLiteral("tracuu"));
    QCOMPARE(nap->findChild<QLabel *>(QStringLiteral("lbltrangthai"))->text(), QStringLiteral("Xem chứng từ đã chọn"));
    QVERIFY(!nap->findChild<QPushButton *>(QStringLiteral("cmdAdd"))->isEnabled());
    QVERIFY(!app().Dangmohopthoai);
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT group_concat(id) FROM chungtu WHERE idcu = 1")).toString(),
             QStringLiteral("1,2"));
}

void TestSearchWindows::fromVoucherWindowMovesToTheVoucher()
{
    // The voucher window is open before the search, so Chedotracuu becomes timkiem-nap and
    // cmdsua_Click() has to bring back this same window, moved to voucher 2, the one with debit
    // 661, instead of opening another.
    FrmNap *nap = FrmNap::open();
    QVERIFY(nap);
    QTest::mouseClick(nap->findChild<QPushButton *>(QStringLiteral("cmdtracuu")), Qt::LeftButton);
    QCOMPARE(vouchers().Chedotracuu, QStringLiteral("timkiem-nap"));
    QVERIFY(visible(FrmTracuu::current()));
    FrmKetquatracuu *r = searchFor(QStringLiteral("Txtmatkno"), QStringLiteral("661"));
    QVERIFY(r);
    r->cmdsua_Click();
    QCOMPARE(FrmNap::current(), nap);
    QVERIFY(visible(nap));
    QCOMPARE(nap->list().currentId(), qint64(2));
    QVERIFY(!visible(FrmTracuu::current()));
    QVERIFY(vouchers().Chedotracuu.isEmpty());
    QVERIFY(app().Dangmonap);
}

void TestSearchWindows::printsBothVolumes()
{
    // QFile::copy() does not overwrite, so this fails if a report of that name is already in the
    // program folder.
    for (const char *name : {"brketquatracuu.rpt", "brketquatracuu2.rpt"})
        QVERIFY(QFile::copy(QStringLiteral(DUMARET_SOURCE_DIR "/report/") + QLatin1String(name),
                            app().Thumucchuongtrinh + QStringLiteral("/report/") + QLatin1String(name)));
    FrmKetquatracuu *r = searchFor(QStringLiteral("Txtmatkno"), QStringLiteral("1"));
    QVERIFY(r);
    QVERIFY(r->Cmdin_Click());
    QFile::remove(app().Thumucchuongtrinh + QStringLiteral("/report/brketquatracuu2.rpt"));
    QVERIFY(!r->Cmdin_Click());
    QVERIFY(m_messages->texts.last().contains(QStringLiteral("brketquatracuu2.rpt")));
    QVERIFY(FrmKetquatracuu::current());
}

void TestSearchWindows::checkListsFaultyLines()
{
    mnukiemtra_Click();
    FrmKetquatracuu *r = FrmKetquatracuu::current();
    QVERIFY(r);
    QCOMPARE(r->findChild<QLabel *>(QStringLiteral("lbltrangthai"))->text(), QStringLiteral("Xem kết quả kiểm tra CT"));
    QCOMPARE(r->rows().rows.size(), 2);
    QCOMPARE(r->rows().value(0, QStringLiteral("chitietctid")).toInt(), 2);
    QCOMPARE(r->findChild<QLineEdit *>(QStringLiteral("Txttsochungtu"))->text(), QStringLiteral("2"));
    // The mode goes along with the user: Chedotracuu holds kiemtra while the results are shown,
    // then the voucher window has it in Txtkiemtra. After that Chedotracuu is empty again and the
    // table temp is gone.
    QCOMPARE(vouchers().Chedotracuu, QStringLiteral("kiemtra"));
    r->cmdsua_Click();
    FrmNap *nap = FrmNap::current();
    QVERIFY(nap);
    QCOMPARE(nap->state().Txtkiemtra, QStringLiteral("kiemtra"));
    QCOMPARE(nap->list().count(), 2);
    QVERIFY(!app().DulieuTCCD.hasTable(QStringLiteral("temp")));
    QVERIFY(vouchers().Chedotracuu.isEmpty());
}

// F8 anywhere in the results window puts the focused control's text (the
// current cell of the grid) on the clipboard.
void TestSearchWindows::resultsF8CopiesTheFocusedControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("copied");
    QTest::newRow("grid") << "DBGridchitietct" << "02/03/2026";
    QTest::newRow("description") << "Txtdiengiai" << "Dòng 3";
    QTest::newRow("record number") << "mrecnum" << "3/3";
    QTest::newRow("total") << "TxtTsoVND" << "3.500";
}

void TestSearchWindows::resultsF8CopiesTheFocusedControl()
{
    QFETCH(QString, control);
    QFETCH(QString, copied);
    FrmKetquatracuu *r = searchFor(QStringLiteral("Txtmatknohoacco"), QStringLiteral("111"));
    QVERIFY(r);
    r->setCurrentRow(2);
    // Put a different text there first, so a key that copies nothing cannot pass on what an
    // earlier data row left on the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("cũ"));
    auto *w = r->findChild<QWidget *>(control);
    QVERIFY(w);
    QTest::keyClick(w, Qt::Key_F8);
    QCOMPARE(QApplication::clipboard()->text(), copied);
}

void TestSearchWindows::recordBoxSelectsItsTextOnFocus()
{
    FrmKetquatracuu *r = searchFor(QStringLiteral("Txtmatknohoacco"), QStringLiteral("111"));
    QVERIFY(r);
    auto *recnum = r->findChild<QLineEdit *>(QStringLiteral("mrecnum"));
    recnum->deselect();
    // The event is sent by hand, so no real mouse click or change of focus is needed. QTRY_COMPARE
    // waits, so a selection made shortly after the event still counts.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(recnum, &in);
    QTRY_COMPARE(recnum->selectedText(), QStringLiteral("1/3"));
}

// Space in an amount box of the search window works out a typed sum; a
// range stays a condition, other boxes keep the text.
void TestSearchWindows::spaceWorksOutTheSum_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("product") << "Txtsotienvnd" << "100*3" << "300";
    QTest::newRow("quotient") << "Txtsoluong" << "12/4" << "3";
    QTest::newRow("sum") << "Txttygia" << "20+5" << "25";
    // In the last two rows nothing is worked out and Space is typed as usual, hence the blank at
    // the end of the expected text.
    QTest::newRow("range") << "Txtsotienvnd" << "10-45" << "10-45 ";
    QTest::newRow("not an amount box") << "Txtsoctgoc" << "1+2" << "1+2 ";
}

void TestSearchWindows::spaceWorksOutTheSum()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QLineEdit *b = search()->box(box);
    QVERIFY(b);
    b->clear();
    b->setFocus();
    QTest::keyClicks(b, typed);
    QTest::keyClick(b, Qt::Key_Space);
    QCOMPARE(b->text(), shown);
}

// Where the keyboard lands in the search window after each command and key.
void TestSearchWindows::searchKeyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::newRow("clear conditions") << "click:Txtdiengiai type:thu Alt+X" << "Txtngaynhap1" << "empty";
    // In the reversed rows the focus is moved to Txtdiengiai before Alt+T, so finding it on a date
    // box shows that the refused search put it there.
    QTest::newRow("entry dates reversed")
        << "click:Txtngaynhap1 type:10/03/2026 click:Txtngaynhap2 type:01/03/2026 click:Txtdiengiai Alt+T"
        << "Txtngaynhap1" << "none";
    QTest::newRow("voucher dates reversed")
        << "click:Txtngayct1 type:10/03/2026 click:Txtngayct2 type:01/03/2026 click:Txtdiengiai Alt+T"
        << "Txtngayct1" << "none";
    QTest::newRow("both pairs reversed")
        << "click:Txtngayct1 type:10/03/2026 click:Txtngayct2 type:01/03/2026 click:Txtngaynhap1 type:10/03/2026 "
           "click:Txtngaynhap2 type:01/03/2026 click:Txtdiengiai Alt+T"
        << "Txtngaynhap1" << "none";
    // There is no day 45 or month 45: leaving the box empties it and the focus ends up in it
    // again. The next row shows that the emptied box can then be left.
    QTest::newRow("unreadable date") << "click:Txtngayct1 type:45/45 Tab" << "Txtngayct1" << "empty";
    QTest::newRow("emptied date left") << "click:Txtngayct1 type:45/45 Tab click:Txtdiengiai"
                                       << "Txtdiengiai" << "empty";
    QTest::newRow("F4") << "click:Txtdiengiai type:thu F4" << "Txtdiengiai" << "empty";
    QTest::newRow("F5 in a date box") << "click:Txtngayct2 F5" << "Txtngayct2" << "none";
    QTest::newRow("F8") << "click:Txtsotienvnd type:12 F8" << "Txtsotienvnd" << "none";
    QTest::newRow("F9") << "click:Txtdiengiai F9" << "Txtdiengiai" << "none";
    QTest::newRow("Enter in a text box") << "click:Txtdiengiai type:thu Enter" << "Txtdiengiai" << "none";
    QTest::newRow("Esc") << "click:Txtdiengiai Esc" << "Txtdiengiai" << "empty";
}

void TestSearchWindows::searchKeyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    // Gives the clipboard a known text, so keys that use it do not depend on what was there
    // before.
    QApplication::clipboard()->setText(QStringLiteral("ab"));
    QVERIFY(userkeys::activate(search()->window()));
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

// The same for the results window of a search.
void TestSearchWindows::resultsKeyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    const QString grid = QStringLiteral("DBGridchitietct");
    QTest::newRow("record box clicked") << "click:Txtdiengiai click:mrecnum" << "mrecnum" << "all";
    // Clicking the record box selects its text, so the typed digit replaces it. The search gives
    // three rows: 2 is a valid number, 0 and 9 lie outside, and the focus goes to the grid in all
    // three cases.
    QTest::newRow("record number") << "click:mrecnum type:2 Enter" << grid << "none";
    QTest::newRow("record number 0") << "click:mrecnum type:0 Enter" << grid << "none";
    QTest::newRow("record number too big") << "click:mrecnum type:9 Enter" << grid << "none";
    QTest::newRow("F8 in the grid") << "click:DBGridchitietct F8" << grid << "none";
    QTest::newRow("F8 in the record box") << "click:mrecnum F8" << "mrecnum" << "all";
    QTest::newRow("Esc") << "click:mrecnum Esc" << "mrecnum" << "all";
}

void TestSearchWindows::resultsKeyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    FrmKetquatracuu *r = searchFor(QStringLiteral("Txtmatknohoacco"), QStringLiteral("111"));
    QVERIFY(r);
    QVERIFY(userkeys::activate(r->window()));
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

// These tests open widgets, so they need a full QApplication.
QTEST_MAIN(TestSearchWindows)
#include "tst_searchwindows.moc"
