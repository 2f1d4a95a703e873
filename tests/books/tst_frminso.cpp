/*
 * Exercises FrmInso, the window that prints the accounting books, by finding its widgets by object
 * name and sending them clicks and keys. Before a test or data row, init() builds a new data set
 * with one opening balance and one receipt, then opens the window; cleanup() takes it all down in
 * reverse. Results come back through shared fields: a preview opener counts the previews and keeps
 * the first page's texts, and a recorder collects the messages. A test that adds rows which the
 * window's lists depend on must call reopen() afterwards, and one that sends keys to the focused
 * widget must first have an active window.
 */
#include "DataSetFixture.h"
#include "FocusSteps.h"
#include "UserKeys.h"

#include "balances/Vattu.h"
#include "books/ui/FrmInso.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

// The book window driven as the user does: choose a book, type a period,
// print, and end.
class TestFrmInso : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void shortAndFullList_data();
    void shortAndFullList();
    void cashBookFromQuarterShortcut();
    void unknownPeriodRefused();
    void noVoucherNoReport();
    void trialBalanceAndAccountSummary();
    void receiptsBookPrintsThreeVolumes();
    void volumeThatCannotRunIsTold();
    void shortListDetailPresets_data();
    void shortListDetailPresets();
    void shortListFundingBookPrints();
    void printNeedsWhatTheBookNeeds();
    void summaryEntriesOfTheDetailBook();
    void partyListsFollowTheAccount();
    void wrongAccountRefused();
    void accountEnterKeepsTheListAndLeavingChecks();
    void f4EmptiesTheBox_data();
    void f4EmptiesTheBox();
    void assetBooksNeedNoPeriod();
    void periodHintStandsApart();
    void typedDatesPrintTheirPeriod();
    void assetBooksListTheRegistersUnits();
    void closingFrameOfTheBooks_data();
    void closingFrameOfTheBooks();
    void materialsBooksTitles_data();
    void materialsBooksTitles();
    void detailBookGroupsByItsSide();
    void itemNameOnlyFromTheItemsRow();
    void periodModeChosenWhenABoxIsLeft();
    void spaceAndCommaApplyTheShortcut_data();
    void spaceAndCommaApplyTheShortcut();
    void currenciesWithForeignAmounts();
    void materialsBooksPrintWithAStockAccount();
    void printShortcutLeavesTheBox_data();
    void printShortcutLeavesTheBox();
    void printShortcutChecksTheTypedAccount();
    void printShortcutAfterAnotherAccountTyped();
    void noBookChosenUntilClickOrEnter();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();

private:
    // The helpers stay outside the private slots section, because Qt Test would run parameterless
    // ones such as showActive() and typeQ2() as tests of their own.
    QStringList items(const char *name);
    void copyTemplates(const QStringList &names);
    // Gives nullptr when no child has both this object name and this type. The callers dereference
    // the result directly, so a widget renamed in the form must be renamed here too.
    template <class T>
    T *c(const char *name) { return m_w->findChild<T *>(QLatin1String(name)); }
    void chon(const QString &title);
    // An entry taken from a combo's list as a user does: Alt+Down, the keys, Enter.
    [[nodiscard]] bool chooseFromList(QComboBox *combo, const QString &entry);
    // Holds the databases behind app(). It has to outlive m_w, which works on them.
    std::unique_ptr<DataSetFixture> m_set;
    std::unique_ptr<MessageRecorder> m_messages;
    // Owned by the test object and deleted in cleanup(). A test that makes the window close itself
    // must set this to nullptr, or the window would be deleted twice.
    FrmInso *m_w = nullptr;
    // Counts up through a whole test, so a second print is expected as 2 and not as 1. A report in
    // several volumes adds one for each volume.
    int m_previews = 0;
    // The first page of the latest preview alone; an earlier volume's page is overwritten. init()
    // does not clear it, so check m_previews before reading it.
    QStringList m_page;
    // The left and top position requested for each preview, in the order the previews were opened.
    QList<QPoint> m_pos;
    void typePeriod(const QString &period);
    void typeQ2() { typePeriod(QStringLiteral("q2")); }
    // Needed after changes to the tables or to Dungtaikhoan that the window takes in when it
    // opens, such as its book list and its party, unit and currency lists.
    void reopen(bool dungtaikhoan);
    // Keys as the keyboard sends them, to the widget that has the focus.
    void showActive();
    void into(const char *box);
    // Types into a box, then the key that applies or leaves it.
    void enter(const char *box, const QString &text, int then)
    {
        // The steps go through the focused widget, so the last key may move the focus and set off
        // the box's leaving rule, as Tab does, or apply the text in place, as Return does in the
        // period box.
        into(box);
        type(text);
        key(then);
    }
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // The target is looked up at every call. A key that moves the focus therefore sends the
        // next key to the new box, as on a real keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
    }
    static void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
};

// Focus changes and Alt shortcuts need an active window, so this comes before into(), enter() and
// key(). A failed QVERIFY here returns from this helper alone; the calling test goes on to its
// next line.
void TestFrmInso::showActive()
{
    m_w->show();
    m_w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w));
}

// The user puts the caret into a box.
void TestFrmInso::into(const char *box)
{
    // The focus comes with the mouse's reason, but no click is sent. The wait is there because the
    // focus may arrive only after events have been handled.
    auto *e = c<QLineEdit>(box);
    e->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), e);
}

// Qt Test runs this before each test function and again for each data row, so rows never see one
// another's data. The settings and table rows must be in place before FrmInso::open(), since the
// window builds its lists from them.
void TestFrmInso::init()
{
    m_set = std::make_unique<DataSetFixture>();
    QVERIFY(m_set->isValid());
    // The year the tests rely on: periods print as "Quý II - 2026", and the vouchers are dated in
    // 2026.
    app().Niendo = "2026";
    app().Dungtaikhoan = true;
    app().DonviDNHCSN = false;
    Database &tc = app().DulieuTCCD;
    // Amounts are stored as thousandths: 5000000 here is 5.000 in print. With the receipt of
    // 750000 below, account 1111 closes at 5750000, which the tests look for as "5.750".
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO sodudaunam (matk, sodudaunamvndno) VALUES ('1111', 5000000)"));
    // The date is stored twice, as shown to the user and as yyyymmdd. 12 May falls in quarter II
    // and in month 5, but not in March, which noVoucherNoReport() uses for an empty period.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (ngayct, ngayctchuan, IDloaict, sohieuct) "
                                    "VALUES ('12/05/2026', '20260512', 1, 'PT09')"));
    // max(id) ties the line to the voucher inserted just before, so the two inserts must stay in
    // this order with no other voucher between them.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Diengiai, Sotienvnd) "
                                    "SELECT max(id), 1, '1111', '5111', 'Thu đoàn phí', 750000 FROM chungtu"));
    const QString dir = app().Thumucchuongtrinh + "/report/";
    QDir().mkpath(dir);
    for (const char *mau : {"brsoquytienmatvnd.rpt", "brcandoitk.rpt", "brtonghoptk2.rpt"}) {
        // QFile::copy() does not overwrite, so a template left by an earlier test must go first.
        // This also restores a template that a test has damaged.
        QFile::remove(dir + mau);
        QVERIFY(QFile::copy(DUMARET_PROGRAM_DIR "/report/" + QString(mau), dir + mau));
    }
    m_messages = std::make_unique<MessageRecorder>();
    m_previews = 0;
    m_pos.clear();
    // Takes the place of the preview window, so a print ends here with its pages. The lambda
    // captures this object, which is why cleanup() takes it away again.
    ReportControl::setPreviewOpener([this](const report::PageModel &pages, int left, int top) {
        ++m_previews;
        m_page = pages.pageTexts(0);
        m_pos << QPoint(left, top);
    });
    m_w = FrmInso::open();
    QVERIFY(m_w);
}

// The window is deleted before the recorder and the data set, because it works with both. Deleting
// m_w does nothing when a test has closed the window and set the pointer to nullptr.
void TestFrmInso::cleanup()
{
    ReportControl::setPreviewOpener(nullptr);
    delete m_w;
    m_w = nullptr;
    m_messages.reset();
    m_set.reset();
}

// The match has to be exact because some titles begin with another one: "Sổ chi tiết các tài
// khoản" also starts the titles of the books by currency and by MLNS CĐ.
void TestFrmInso::chon(const QString &title)
{
    auto *list = c<QListWidget>("List1");
    const auto found = list->findItems(title, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // Clicked, as a user chooses a book.
    list->scrollToItem(found.first());
    // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not to
    // the list itself. Without the scroll above, an item further down would lie outside the
    // visible area and the click would miss it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    QCOMPARE(list->currentItem(), found.first());
}

// Returns false instead of failing the test itself, so callers wrap it in QVERIFY. That happens
// for an entry not in the list, a combo without an edit line, or a step that does not take effect
// in time. It activates the window on its own, so showActive() is not needed before it.
bool TestFrmInso::chooseFromList(QComboBox *combo, const QString &entry)
{
    const int i = combo->findText(entry);
    if (i < 0 || !combo->lineEdit())
        return false;
    combo->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(combo->window()))
        return false;
    // An editable combo is the focus proxy of its line edit, so a click in the edit line gives the
    // focus to the combo. This is why the tests compare focusWidget() with the combo and not with
    // its line edit.
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    if (!QTest::qWaitFor([combo] { return combo->hasFocus(); }, 1000))
        return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    if (!QTest::qWaitFor([combo] { return combo->view()->isVisible(); }, 1000))
        return false;
    // Home makes the walk start at row 0 whatever entry was current. An entry at index 3 is then
    // reached by three Downs.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    for (int k = 0; k < i; ++k)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Both parts matter: the list must have closed, and the box must show the entry, which catches
    // a walk that ended on a neighbouring row.
    return QTest::qWaitFor([combo] { return !combo->view()->isVisible(); }, 1000) && combo->currentText() == entry;
}

// The last row has both flags on and still expects 18 books: DonviDNHCSN brings the short list
// even when accounts are kept.
void TestFrmInso::shortAndFullList_data()
{
    QTest::addColumn<bool>("dungtaikhoan");
    QTest::addColumn<bool>("dnhcsn");
    QTest::addColumn<int>("count");
    QTest::newRow("keeps accounts") << true << false << 35;
    QTest::newRow("no accounts") << false << false << 18;
    QTest::newRow("enterprise") << true << true << 18;
}

void TestFrmInso::shortAndFullList()
{
    QFETCH(bool, dungtaikhoan);
    QFETCH(bool, dnhcsn);
    QFETCH(int, count);
    // The window from init() was built with the default flags. The flags have to change before the
    // new window is constructed, as the list is already complete after the constructor, without
    // any show().
    delete m_w;
    app().Dungtaikhoan = dungtaikhoan;
    app().DonviDNHCSN = dnhcsn;
    m_w = new FrmInso;
    QCOMPARE(c<QListWidget>("List1")->count(), count);
    // The two lists also start differently: the long one with the journal-ledger, the short one
    // with the cash book.
    QCOMPARE(c<QListWidget>("List1")->item(0)->text(),
             count == 35 ? QString("Nhật ký - Sổ cái") : QString("Sổ quỹ tiền mặt đồng Việt Nam"));
}

// Follows one print from start to end: book chosen, period shortcut expanded, Print enabled,
// preview shown, work table filled, and the table emptied again when the window closes.
void TestFrmInso::cashBookFromQuarterShortcut()
{
    QCOMPARE(app().statusText, "Đang dùng file dữ liệu : " + app().FileTCCD);
    chon("Sổ quỹ tiền mặt đồng Việt Nam");
    QCOMPARE(c<QLineEdit>("Txttenso")->text(), QString("Sổ quỹ tiền mặt đồng Việt Nam"));
    auto *in = c<QPushButton>("Cmdin");
    // A chosen book is not enough for this print; the button stays off until a period has been
    // applied.
    QVERIFY(!in->isEnabled());
    auto *thang = c<QLineEdit>("Txtthang");
    thang->setFocus();
    QTest::keyClicks(thang, "q2");
    // Return applies the shortcut: "q2" becomes "Quý II", and the printed heading adds the year.
    QTest::keyClick(thang, Qt::Key_Return);
    QCOMPARE(thang->text(), QString("Quý II"));
    QVERIFY(in->isEnabled());
    QTest::mouseClick(in, Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(m_previews, 1);
    QVERIFY(m_page.contains("SỔ QUỸ TIỀN MẶT"));
    QVERIFY(m_page.contains("Quý II - 2026"));
    QVERIFY(m_page.contains("5.750"));
    QCOMPARE(m_w->report().windowTitle(), QString("So quy tien mat VND"));
    // Printing leaves its rows in soquytienmat after the preview. They stay until the window is
    // closed, as the zero count below shows.
    QVERIFY(app().DulieuHT.scalar("SELECT count(*) FROM soquytienmat").toInt() > 0);
    QTest::mouseClick(c<QPushButton>("cmdclose"), Qt::LeftButton);
    // Without this, cleanup() would delete the window a second time, and c() would search a
    // deleted object.
    m_w = nullptr;   // closed and deleted
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM soquytienmat").toInt(), 0);
    QVERIFY(!app().statusText.startsWith("Đang dùng file dữ liệu"));
}

// Leaving the box with a text that is no known period raises no message and keeps the named-period
// option. The refusal comes at Print.
void TestFrmInso::unknownPeriodRefused()
{
    showActive();
    chon("Sổ quỹ tiền mặt đồng Việt Nam");
    enter("Txtthang", "abc", Qt::Key_Tab);
    QVERIFY(c<QRadioButton>("Optionthang")->isChecked());
    key(Qt::Key_I, Qt::AltModifier);
    // The Alt shortcut may act after the key call has returned, so the message is waited for. The
    // preview count is read after that, when the refusal is known to have happened.
    QTRY_COMPARE(m_messages->texts, QStringList{"Cần phải chọn thời gian để in sổ kế toán!"});
    QCOMPARE(m_previews, 0);
}

// The one voucher is in đồng and dated in May, so a USD book for March finds nothing. The print
// then ends with a message and no preview.
void TestFrmInso::noVoucherNoReport()
{
    showActive();
    chon("Sổ quỹ tiền mặt ngoại tệ");
    enter("Txtthang", "t3", Qt::Key_Return);
    QVERIFY(!c<QPushButton>("Cmdin")->isEnabled());   // no currency yet
    auto *loaitien = m_w->findChild<QComboBox *>("DBComboloaitien");
    loaitien->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(loaitien));
    type("USD");
    // The currency counts as soon as it is typed; the box need not be left first.
    QVERIFY(c<QPushButton>("Cmdin")->isEnabled());
    key(Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(m_messages->texts, QStringList{"Không tìm thấy chứng từ nào như điều kiện đặt ra!"});
    QCOMPARE(m_previews, 0);
}

// Prints two books from one window, so the second must set up its own frames and conditions while
// the period typed for the first stays valid.
void TestFrmInso::trialBalanceAndAccountSummary()
{
    chon("Bảng cân đối tài khoản");
    // isVisibleTo() asks whether the frame would show if the window did, so the answer does not
    // depend on the window being on screen.
    QVERIFY(c<QWidget>("Frameketchuyen")->isVisibleTo(m_w));
    QVERIFY(c<QRadioButton>("OptionLayCTketchuyen")->isChecked());
    QVERIFY(!c<QWidget>("Framedkdoituongphongban")->isVisibleTo(m_w));
    typePeriod("cn");
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(m_previews, 1);
    QVERIFY(m_page.contains("BẢNG CÂN ĐỐI TÀI KHOẢN"));
    QVERIFY(m_page.contains("5.750"));   // closing balance of 111
    // The account summary needs its account.
    chon("Sổ tổng hợp tài khoản");
    QVERIFY(c<QComboBox>("DBCombotaikhoan")->isVisibleTo(m_w));
    QVERIFY(!c<QPushButton>("Cmdin")->isEnabled());
    QVERIFY(chooseFromList(c<QComboBox>("DBCombotaikhoan"), "5111"));
    QVERIFY(c<QPushButton>("Cmdin")->isEnabled());
    // The party box is ticked although the receipt names no party. The book must still print, with
    // the 750000 of the receipt shown as "750".
    c<QCheckBox>("Checkdoituong")->setChecked(true);
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList());
    // The second print of this test, counted on top of the trial balance.
    QCOMPARE(m_previews, 2);
    QVERIFY(m_page.contains("SỔ TỔNG HỢP TÀI KHOẢN"));
    QVERIFY(m_page.contains("750"));
}

// One press of Print runs three templates. m_page and the window title are those of the third
// volume at the end, since each preview replaces the one before.
void TestFrmInso::receiptsBookPrintsThreeVolumes()
{
    const QString dir = app().Thumucchuongtrinh + "/report/";
    for (const char *mau : {"brsothuchicdcs.rpt", "brsothuchicdcs2a.rpt", "brsothuchicdcs3.rpt"}) {
        QFile::remove(dir + mau);
        QVERIFY(QFile::copy(DUMARET_PROGRAM_DIR "/report/" + QString(mau), dir + mau));
    }
    chon("Sổ thu chi ngân sách công đoàn cơ sở");
    auto *thang = c<QLineEdit>("Txtthang");
    thang->setFocus();
    QTest::keyClicks(thang, "q2");
    QTest::keyClick(thang, Qt::Key_Return);
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(m_previews, 3);
    QVERIFY(m_page.contains("Số dư đầu kỳ"));
    QCOMPARE(m_w->report().windowTitle(), QString("So thu chi ngan sach cong doan co so (Tap 3)"));
    // Each further volume 50 down and 40 right of the one before.
    QCOMPARE(m_pos, QList<QPoint>({QPoint(150, 80), QPoint(190, 130), QPoint(230, 180)}));
}

// A volume whose template cannot be laid out: told with its reason, and the
// volumes after it are not run.
void TestFrmInso::volumeThatCannotRunIsTold()
{
    copyTemplates({"brsothuchicdcs.rpt", "brsothuchicdcs2a.rpt", "brsothuchicdcs3.rpt"});
    const QString broken = app().Thumucchuongtrinh + "/report/brsothuchicdcs2a.rpt";
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The height is not a number, so the layout of this template fails. It replaces the good copy
    // made above, and closing the file puts the text on disk before the print reads it.
    f.write("paper A4 portrait\nsection detail height=abc\n");
    f.close();
    chon("Sổ thu chi ngân sách công đoàn cơ sở");
    typeQ2();
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    // The first volume was shown before the second one failed. A count of 2 would mean that the
    // third volume had been run after the failure.
    QCOMPARE(m_previews, 1);
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY2(m_messages->texts.first().startsWith("Không in được báo cáo:"), qPrintable(m_messages->texts.first()));
    // The message has to name the template's full path, so that the user can tell which volume's
    // file is at fault.
    QVERIFY(m_messages->texts.first().contains(broken));
}

// The keys go straight to the period box and not to the focused widget, so tests that never call
// showActive() can use this too.
void TestFrmInso::typePeriod(const QString &period)
{
    auto *thang = c<QLineEdit>("Txtthang");
    thang->setFocus();
    QTest::keyClicks(thang, period);
    QTest::keyClick(thang, Qt::Key_Return);
}

// The setting changes while no window exists, so the new window sees one consistent value from its
// construction on. A failed open() leaves m_w null and ends this helper.
void TestFrmInso::reopen(bool dungtaikhoan)
{
    delete m_w;
    app().Dungtaikhoan = dungtaikhoan;
    m_w = FrmInso::open();
    QVERIFY(m_w);
}

// Each row gives the account the book sets for itself, and which of the party and unit boxes it
// ticks. The funding book ticks neither.
void TestFrmInso::shortListDetailPresets_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("party");
    QTest::addColumn<bool>("unit");
    QTest::newRow("advances") << "Sổ tạm ứng, cho vay, đầu tư tài chính" << "311" << true << false;
    QTest::newRow("payables") << "Sổ theo dõi các khoản phải trả" << "331" << true << false;
    QTest::newRow("funding") << "Sổ theo dõi nguồn kinh phí" << "461" << false << false;
    QTest::newRow("allocations") << "Sổ theo dõi cấp phát, thu nộp của CĐ cơ sở" << "341" << false << true;
}

// A unit without double-entry accounts: each short-list detail book sets
// its own account and party or unit, whatever the book chosen before, and
// prints once the period is set.
void TestFrmInso::shortListDetailPresets()
{
    QFETCH(QString, title);
    QFETCH(QString, account);
    QFETCH(bool, party);
    QFETCH(bool, unit);
    reopen(false);
    // The first book ticks the unit box and the second the party box, each with its own account. A
    // preset that does not clear the earlier choice would show up here: the funding row, for
    // example, would end with a box still ticked.
    chon("Sổ theo dõi cấp phát, thu nộp của CĐ cơ sở");
    chon("Sổ theo dõi các khoản phải trả");
    chon(title);
    QCOMPARE(c<QComboBox>("DBCombotaikhoan")->currentText(), account);
    // The account is set in the box but the box is hidden, so in the short list the user cannot
    // change it.
    QVERIFY(!c<QComboBox>("DBCombotaikhoan")->isVisibleTo(m_w));
    QCOMPARE(c<QCheckBox>("Checkdoituong")->isChecked(), party);
    QCOMPARE(c<QCheckBox>("Checkphongban")->isChecked(), unit);
    QVERIFY(!c<QPushButton>("Cmdin")->isEnabled());
    typeQ2();
    QVERIFY(c<QPushButton>("Cmdin")->isEnabled());
}

void TestFrmInso::shortListFundingBookPrints()
{
    // The balance is on 4612 while the book's own account is 461, so the book has to take in
    // sub-accounts. 9000000 prints as "9.000".
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO sodudaunam (matk, sodudaunamvndco) VALUES ('4612', 9000000)"));
    const QString dir = app().Thumucchuongtrinh + "/report/";
    QFile::remove(dir + "brtheodoinguonkinhphi.rpt");
    QVERIFY(QFile::copy(DUMARET_PROGRAM_DIR "/report/brtheodoinguonkinhphi.rpt", dir + "brtheodoinguonkinhphi.rpt"));
    reopen(false);
    chon("Sổ theo dõi các khoản phải trả");
    chon("Sổ theo dõi nguồn kinh phí");
    typeQ2();
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(m_previews, 1);
    QVERIFY(m_page.contains("SỔ THEO DÕI NGUỒN KINH PHÍ"));
    QVERIFY(m_page.contains("9.000"));
    // The payables book chosen first sets account 331. None of it may remain in the funding book's
    // page.
    QVERIFY(!m_page.join(' ').contains("331"));
    QCOMPARE(m_w->report().windowTitle(), QString("So theo doi nguon kinh phi"));
}

// Print waits for what the book cannot do without: a currency for the
// detail book by currency, a ticked volume for the journal-ledger.
void TestFrmInso::printNeedsWhatTheBookNeeds()
{
    auto *in = c<QPushButton>("Cmdin");
    chon("Sổ chi tiết các tài khoản theo ngoại tệ");
    typeQ2();
    // setEditText() changes the text without giving the box the focus, so Print is tested on the
    // text alone and no leaving rule takes part.
    c<QComboBox>("DBCombotaikhoan")->setEditText("1112");
    QVERIFY(!in->isEnabled());
    c<QComboBox>("DBComboloaitien")->setEditText("USD");
    QVERIFY(in->isEnabled());

    chon("Nhật ký - Sổ cái");
    QVERIFY(c<QWidget>("Framebuttoantonghop")->isVisibleTo(m_w));
    QVERIFY(c<QRadioButton>("Optioninsotonghop")->isChecked());
    auto *tap1 = c<QCheckBox>("Check1");
    QVERIFY(tap1 && tap1->isChecked());
    // Print is on at once because the period typed for the previous book is kept when another book
    // is chosen, and the first volume is ticked from the start.
    QVERIFY(in->isEnabled());
    tap1->setChecked(false);
    QVERIFY(!in->isEnabled());
    tap1->setChecked(true);
    QVERIFY(in->isEnabled());
}

// The detail book offers "In bút toán tổng hợp"; printing it unticks the
// party and unit boxes.
void TestFrmInso::summaryEntriesOfTheDetailBook()
{
    const QString dir = app().Thumucchuongtrinh + "/report/";
    QFile::remove(dir + "brchitiettk1.rpt");
    QVERIFY(QFile::copy(DUMARET_PROGRAM_DIR "/report/brchitiettk1.rpt", dir + "brchitiettk1.rpt"));
    chon("Sổ quỹ tiền mặt đồng Việt Nam");
    QVERIFY(!c<QWidget>("Framebuttoantonghop")->isVisibleTo(m_w));
    chon("Sổ chi tiết các tài khoản");
    QVERIFY(c<QWidget>("Framebuttoantonghop")->isVisibleTo(m_w));
    QVERIFY(c<QRadioButton>("Optioninsochitiet")->isChecked());
    c<QRadioButton>("Optioninsotonghop")->setChecked(true);
    // Ticked on purpose so that the check after the print can see it being cleared.
    c<QCheckBox>("Checkdoituong")->setChecked(true);
    c<QComboBox>("DBCombotaikhoan")->setEditText("1111");
    typeQ2();
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(m_previews, 1);
    QVERIFY(!c<QCheckBox>("Checkdoituong")->isChecked());
    QVERIFY(m_page.contains("Số dư đầu kỳ"));
    QVERIFY(!m_page.contains("Thu đoàn phí"));   // a voucher line, not a summary entry
}

// The party and unit lists hold the names used with the book's account (or
// the account chosen); a name picked from a list goes into its box.
void TestFrmInso::partyListsFollowTheAccount()
{
    Database &tc = app().DulieuTCCD;
    // Without a WHERE this changes the receipt line from init(): debit 1111 gets "Ông A" and
    // "Phòng 1", credit 5111 gets "Cty X". It has to run before the next insert, which brings its
    // own names.
    QVERIFY(DataSetFixture::run(tc, "UPDATE chitietct SET Tendoituongno = 'Ông A', Tendoituongco = 'Cty X', "
                                    "Tenphongbanno = 'Phòng 1'"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Sotienvnd, "
                                    "Tendoituongno, Tendoituongco) SELECT max(id), 2, '6612', '1111', 1000, 'Bà C', "
                                    "'Bà B' FROM chungtu"));
    reopen(true);
    auto ten = [this](const char *name) {
        QStringList t;
        auto *ds = c<QComboBox>(name);
        for (int i = 0; i < ds->count(); ++i)
            t << ds->itemText(i);
        return t;
    };
    // With no book chosen yet, the names of both sides of both lines are listed, sorted.
    QCOMPARE(ten("DBCombodoituong"), QStringList({"Bà B", "Bà C", "Cty X", "Ông A"}));
    chon("Sổ quỹ tiền mặt đồng Việt Nam");
    // Each name belongs to the account on its own side. 1111 is debited in the first line, giving
    // "Ông A", and credited in the second, giving "Bà B". "Cty X" goes with 5111 and "Bà C" with
    // 6612, so both drop out.
    QCOMPARE(ten("DBCombodoituong"), QStringList({"Bà B", "Ông A"}));
    QCOMPARE(ten("DBCombophongban"), QStringList({"Phòng 1"}));
    chon("Sổ chi tiết các tài khoản");
    QVERIFY(chooseFromList(c<QComboBox>("DBCombotaikhoan"), "5111"));
    QCOMPARE(ten("DBCombodoituong"), QStringList({"Cty X"}));
    // 5111 stands on the credit side of its line, and the unit was entered for the debit side, so
    // no unit belongs to this account.
    QCOMPARE(ten("DBCombophongban"), QStringList());
    auto *ds = c<QComboBox>("DBCombodoituong");
    ds->setCurrentIndex(0);
    // Qt emits activated() when the user picks an entry, not for setCurrentIndex(), so the signal
    // is sent by hand to reach the window's handler.
    emit ds->activated(0);
    QCOMPARE(c<QLineEdit>("Txtdoituong")->text(), QString("Cty X"));
    QVERIFY(c<QCheckBox>("Checkdoituong")->isChecked());
}

// Three cases in one box: an account not in use is refused but its text kept, an empty box may be
// left, and a materials book refuses even a used account that is no stock account.
void TestFrmInso::wrongAccountRefused()
{
    showActive();
    chon("Sổ chi tiết các tài khoản");
    auto *tk = c<QComboBox>("DBCombotaikhoan");
    tk->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tk));
    type("999");
    key(Qt::Key_Tab);
    QCOMPARE(m_messages->texts, QStringList{"Phải chọn đúng tài khoản đã sử dụng !"});
    QCOMPARE(tk->currentText(), QString("999"));
    // An empty box may be left.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tk));
    // Empties the box by keys, so the same handlers run as for a user who clears it.
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    QCOMPARE(tk->currentText(), QString());
    key(Qt::Key_Tab);
    QVERIFY(!tk->hasFocus());
    QCOMPARE(m_messages->texts.size(), 1);
    // A materials book takes a stock account.
    chon("Sổ chi tiết Vật liệu,DC,SP,HH");
    QVERIFY(tk->isVisibleTo(m_w));
    QVERIFY(chooseFromList(tk, "5111"));
    // 5111 is in the list and so passes the check for used accounts; the materials book then
    // refuses it for its kind. last() is read because the message about 999 is still recorded.
    QCOMPARE(m_messages->texts.last(), QString("Cần chọn tài khoản 152 hoặc 155 cho các sổ vật tư, dụng cụ, hàng hoá !"));
}

// Enter in the account box keeps an account not in use out of the list and
// the caret in the box; leaving the box refuses it and brings the caret
// back; a listed account typed is taken when the box is left.
void TestFrmInso::accountEnterKeepsTheListAndLeavingChecks()
{
    showActive();
    chon("Sổ chi tiết các tài khoản");
    enter("Txtthang", "q2", Qt::Key_Return);
    auto *tk = c<QComboBox>("DBCombotaikhoan");
    auto *in = c<QPushButton>("Cmdin");
    // Taken before the typing, to compare with later. An editable QComboBox by default adds a
    // typed text to its list on Enter, which would make a wrong account look like a used one.
    const QStringList accounts = items("DBCombotaikhoan");
    QVERIFY(!accounts.contains("9999"));
    QTest::mouseClick(tk->lineEdit(), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tk));
    type("9999");
    key(Qt::Key_Return);
    QCOMPARE(items("DBCombotaikhoan"), accounts);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tk));
    QCOMPARE(tk->currentText(), QString("9999"));
    QCOMPARE(m_messages->texts, QStringList());
    key(Qt::Key_Tab);
    // The caret leaves and is put back, so the return is waited for. The refusal comes with
    // leaving and not with the earlier Enter, which recorded no message.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tk));
    QCOMPARE(m_messages->texts, QStringList{"Phải chọn đúng tài khoản đã sử dụng !"});
    QCOMPARE(tk->currentText(), QString("9999"));
    QCOMPARE(items("DBCombotaikhoan"), accounts);
    QVERIFY(!in->isEnabled());

    key(Qt::Key_A, Qt::ControlModifier);
    type("5111");
    key(Qt::Key_Return);
    key(Qt::Key_Tab);
    QTRY_VERIFY(QApplication::focusWidget() != static_cast<QWidget *>(tk));
    // Gives anything still queued time to run, so a late second refusal would be counted by the
    // next line.
    QTest::qWait(20);
    QCOMPARE(m_messages->texts.size(), 1);
    QCOMPARE(tk->currentText(), QString("5111"));
    QCOMPARE(items("DBCombotaikhoan"), accounts);
    QVERIFY(in->isEnabled());
}

// The left column differs from empty for the margin alone: emptied with F4 and left, it goes back
// to "10".
void TestFrmInso::f4EmptiesTheBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");   // typed
    QTest::addColumn<QString>("left");   // the text once the emptied box is left
    QTest::newRow("period") << "Txtthang" << "q2" << "";
    QTest::newRow("start date") << "Txtngay1" << "01/04/2026" << "";
    QTest::newRow("end date") << "Txtngay2" << "30/06/2026" << "";
    QTest::newRow("party") << "Txtdoituong" << "OngA" << "";
    QTest::newRow("unit") << "Txtphongban" << "Phong1" << "";
    QTest::newRow("margin, as loaded") << "TxtLetren" << "" << "10";
}

void TestFrmInso::f4EmptiesTheBox()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, left);
    showActive();
    chon("Sổ quỹ tiền mặt đồng Việt Nam");
    into(box.toLatin1());
    // For the margin row the text is empty and no key is sent, so F4 meets the loaded value.
    type(text);   // into the empty box; the margin holds "10" from the start
    auto *e = c<QLineEdit>(box.toLatin1());
    QVERIFY(!e->text().isEmpty());
    key(Qt::Key_F4);
    QCOMPARE(e->text(), QString());
    if (box == "Txtthang")
        QVERIFY(!c<QPushButton>("Cmdin")->isEnabled());
    // F4 empties the box and stays in it. Leaving is a second step, as it is then that the margin
    // gets its value back.
    key(Qt::Key_Tab);
    QTRY_VERIFY(QApplication::focusWidget() != e);
    QCOMPARE(e->text(), left);
}

// None of these prints has a period typed, and Print is on all the same. The three prints differ
// in their data: a form without assets, a register without assets, and a register with one asset.
void TestFrmInso::assetBooksNeedNoPeriod()
{
    const QString dir = app().Thumucchuongtrinh + "/report/";
    for (const char *mau : {"brsotscd2.rpt", "brsotscd3.rpt", "brbienbankiemketscd.rpt"}) {
        QFile::remove(dir + mau);
        QVERIFY(QFile::copy(DUMARET_PROGRAM_DIR "/report/" + QString(mau), dir + mau));
    }
    // The inventory record prints its form with no asset at all.
    chon("Biên bản kiểm kê TSCĐ");
    QVERIFY(c<QPushButton>("Cmdin")->isEnabled());
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(m_previews, 1);
    QVERIFY(m_page.contains("BIÊN BẢN KIỂM KÊ TÀI SẢN CỐ ĐỊNH"));
    // The register with no asset: nothing to print.
    chon("Sổ tài sản cố định");
    QVERIFY(c<QPushButton>("Cmdin")->isEnabled());
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList{"Không tìm thấy chứng từ nào như điều kiện đặt ra!"});
    // Still the one preview of the inventory record; the empty register added a message and
    // nothing else.
    QCOMPARE(m_previews, 1);
    // One asset: both volumes of the register, the year the fiscal year.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, "INSERT INTO tscd (sohieuts, tents, maloaits, tenloaits, soluong, "
                                                  "nguyengia, ngaycttangchuan) VALUES ('211-0001', 'Máy vi tính', "
                                                  "'211', 'Máy móc thiết bị', 1000, 12500000000, '20260105')"));
    // The asset was inserted while the window was open, and no reopen() is needed: the print reads
    // the register anew. Two volumes bring the count from 1 to 3.
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_previews, 3);
    QVERIFY(m_page.contains("Máy vi tính"));
    QVERIFY(m_page.contains("2026"));
    QCOMPARE(m_w->report().windowTitle(), QString("So tai san co dinh (Tap 2)"));
}

// The period's help text shows whole and apart from the "Tùy chọn" option.
void TestFrmInso::periodHintStandsApart()
{
    m_w->resize(560, 520);   // narrow: the text takes three lines
    m_w->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_w));
    QLabel *hint = nullptr;
    // The help label is found by the start of its text and not by an object name, so rewording
    // that start makes the test fail at the check below.
    for (QLabel *l : m_w->findChildren<QLabel *>())
        if (l->text().startsWith(QStringLiteral("(Có thể gõ chữ tắt")))
            hint = l;
    QVERIFY(hint);
    auto *option = c<QRadioButton>("Optiontuychon");
    const QRect text = hint->contentsRect().adjusted(0, 0, 0, -hint->contentsMargins().bottom());
    // A wrapped label needs more height as it gets narrower. Less than heightForWidth() would mean
    // that lines are cut off.
    QVERIFY(hint->height() >= hint->heightForWidth(hint->width()));
    const int gap = hint->fontMetrics().lineSpacing() / 2;
    // Both points are mapped to the window's coordinates, since the two widgets may have different
    // parents. With a line spacing of 16 the gap is 8, so a text ending at 200 needs the option to
    // start below 208.
    QVERIFY2(hint->mapTo(m_w, text.bottomLeft()).y() + gap < option->mapTo(m_w, QPoint(0, 0)).y(),
             qPrintable(QStringLiteral("%1 / %2").arg(hint->mapTo(m_w, text.bottomLeft()).y())
                            .arg(option->mapTo(m_w, QPoint(0, 0)).y())));
}

// Entries in the order shown, so comparing with a list checks the sorting and the absence of
// duplicates as well as the content.
QStringList TestFrmInso::items(const char *name)
{
    QStringList t;
    auto *ds = c<QComboBox>(name);
    for (int i = 0; i < ds->count(); ++i)
        t << ds->itemText(i);
    return t;
}

// For templates beyond the three that init() copies. Call it before the print that needs them. A
// failed copy marks the test as failed but returns from this helper only.
void TestFrmInso::copyTemplates(const QStringList &names)
{
    const QString dir = app().Thumucchuongtrinh + "/report/";
    for (const QString &mau : names) {
        QFile::remove(dir + mau);
        QVERIFY(QFile::copy(DUMARET_PROGRAM_DIR "/report/" + mau, dir + mau));
    }
}

// Dates typed after a named period print the dates: leaving the period box
// unchanged, and "&In", keep "Tùy chọn".
void TestFrmInso::typedDatesPrintTheirPeriod()
{
    showActive();
    chon("Sổ quỹ tiền mặt đồng Việt Nam");
    // Sets the named period first, so that the two dates afterwards have something to override.
    enter("Txtthang", "q2", Qt::Key_Return);
    enter("Txtngay1", "01/05/2026", Qt::Key_Tab);
    enter("Txtngay2", "31/05/2026", Qt::Key_Tab);
    into("Txtthang");
    key(Qt::Key_Tab);
    // Tab left the period box with "Quý II" still in it. If leaving alone chose the named period,
    // the typed dates would be dropped without a word.
    QVERIFY(c<QRadioButton>("Optiontuychon")->isChecked());
    key(Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(m_previews, 1);
    QCOMPARE(m_messages->texts, QStringList());
    const QString page = m_page.join(' ');
    QVERIFY2(page.contains("( Từ 01/05/2026 đến 31/05/2026)"), qPrintable(page));
    QVERIFY(!page.contains("Quý II - 2026"));
    QVERIFY(c<QRadioButton>("Optiontuychon")->isChecked());
    // A changed period name chooses the named period again.
    into("Txtthang");
    key(Qt::Key_A, Qt::ControlModifier);
    type("t5");
    key(Qt::Key_Tab);
    QCOMPARE(c<QLineEdit>("Txtthang")->text(), QString("Tháng 5"));
    QVERIFY(c<QRadioButton>("Optionthang")->isChecked());
}

// The asset books list the units of the asset register; the party list
// stays as it was.
void TestFrmInso::assetBooksListTheRegistersUnits()
{
    // Two of the three assets share a unit, so the list must hold it once: three rows give two
    // entries, sorted.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, "INSERT INTO tscd (sohieuts, tents, tenphongban) VALUES "
                                                  "('211-0001', 'Máy tính', 'Phòng Kế toán'), ('211-0002', 'Bàn', "
                                                  "'Phòng Kế toán'), ('211-0003', 'Ghế', 'Ban Nữ công')"));
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "UPDATE chitietct SET Tenphongbanno = 'Phòng 1', "
                                                  "Tendoituongno = 'Ông A'"));
    reopen(true);
    chon("Sổ quỹ tiền mặt đồng Việt Nam");
    QCOMPARE(items("DBCombophongban"), QStringList{"Phòng 1"});
    chon("Sổ theo dõi tài sản cơ quan");
    QCOMPARE(items("DBCombophongban"), QStringList({"Ban Nữ công", "Phòng Kế toán"}));
    QCOMPARE(items("DBCombodoituong"), QStringList{"Ông A"});
    auto *ds = c<QComboBox>("DBCombophongban");
    ds->setCurrentIndex(1);
    emit ds->activated(1);
    QCOMPARE(c<QLineEdit>("Txtphongban")->text(), QString("Phòng Kế toán"));
    // Going back to a voucher book must bring the vouchers' units back; the register's units may
    // not stay in the list.
    chon("Sổ quỹ tiền mặt đồng Việt Nam");
    QCOMPARE(items("DBCombophongban"), QStringList{"Phòng 1"});
}

void TestFrmInso::closingFrameOfTheBooks_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("shown");
    QTest::newRow("detail") << "Sổ chi tiết các tài khoản" << true;
    QTest::newRow("detail by union item") << "Sổ chi tiết các tài khoản theo MLNS CĐ" << false;
    QTest::newRow("summary") << "Sổ tổng hợp tài khoản" << true;
    QTest::newRow("trial balance") << "Bảng cân đối tài khoản" << true;
}

// The closing-voucher frame goes with the detail book, the summary and the
// trial balance only.
void TestFrmInso::closingFrameOfTheBooks()
{
    QFETCH(QString, title);
    QFETCH(bool, shown);
    // The detail book comes first because it shows the frame. The row that expects it hidden then
    // proves that the next book takes it away, and not merely that it was never shown.
    chon("Sổ chi tiết các tài khoản");
    chon(title);
    QCOMPARE(c<QWidget>("Frameketchuyen")->isVisibleTo(m_w), shown);
}

void TestFrmInso::materialsBooksTitles_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("title");
    // An empty account means that none is chosen: the stock book prints without one.
    QTest::newRow("stock book") << "Sổ kho" << "" << "So kho vat tu hang hoa";
    QTest::newRow("detail") << "Sổ chi tiết Vật liệu,DC,SP,HH" << "152" << "So chi tiet vat lieu, hang hoa";
    QTest::newRow("summary") << "Bảng tổng hợp chi tiết Vật liệu,DC,SP,HH" << "152"
                             << "Bang tong hop chi tiet vat lieu, hang hoa";
}

// The materials books print under their titles, without the group tree.
void TestFrmInso::materialsBooksTitles()
{
    QFETCH(QString, book);
    QFETCH(QString, account);
    QFETCH(QString, title);
    copyTemplates({"brsokho.rpt", "brsochitietvattuhh2.rpt", "brsothopvattuhh2.rpt"});
    Database &tc = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (ngayct, ngayctchuan, IDloaict, sohieuct) "
                                    "VALUES ('05/05/2026', '20260505', 1, 'PN01')"));
    // The figures fit together: 4 units at 5.000 make 20.000, stored as 4000, 5000000 and
    // 20000000. The text columns next to them hold the same values as they are shown.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Diengiai, Sotienvnd, "
                                    "Strsotienvnd, TenVTTS, MasoVTTS, Donvitinh, dongia, StrDongia, soluong, "
                                    "StrSoluong, Tendoituongno) SELECT max(id), 1, '1521', '3311', 'Nhập giấy', "
                                    "20000000, '20.000', 'Giấy A4', 'G01', 'Ram', 5000000, '5.000', 4000, '4', "
                                    "'Kho A' FROM chungtu"));
    QString error;
    // Runs after the voucher is in the tables, because it works from that data, and before the
    // window opens. Its error text goes into the failure message.
    QVERIFY2(Tinhlaibangvattu(tc, app().Niendo, &error), qPrintable(error));
    reopen(true);
    chon(book);
    if (!account.isEmpty()) {
        // The voucher uses 1521, while the entry picked is its parent account 152, so the list has
        // to offer the parent too.
        QVERIFY(chooseFromList(c<QComboBox>("DBCombotaikhoan"), account));
    }
    typeQ2();
    QVERIFY(c<QPushButton>("Cmdin")->isEnabled());
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('|')));
    QCOMPARE(m_previews, 1);
    QCOMPARE(m_w->report().windowTitle(), title);
    QVERIFY(!m_w->report().groupingFlag());
}

// Book 8 by unit: a line is labelled and kept by the unit of the book's side,
// not by the other side's.
void TestFrmInso::detailBookGroupsByItsSide()
{
    copyTemplates({"brchitiettk1.rpt"});
    Database &tc = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (ngayct, ngayctchuan, IDloaict, sohieuct) "
                                    "VALUES ('20/05/2026', '20260520', 2, 'PC10')"));
    // Both lines debit 3111 and name the same unit, the first on the debit side and the second on
    // the credit side. A book on 311 may give the unit's label to the first line only.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Diengiai, Sotienvnd, "
                                    "Tenphongbanno, Tenphongbanco) SELECT max(id), 1, '3111', '1111', 'Tạm ứng Tổ B', "
                                    "4000000, 'Tổ B', '' FROM chungtu UNION ALL SELECT max(id), 2, '3111', '3311', "
                                    "'Tạm ứng chung', 2000000, '', 'Tổ B' FROM chungtu"));
    reopen(true);
    chon("Sổ chi tiết các tài khoản");
    c<QComboBox>("DBCombotaikhoan")->setEditText("311");
    c<QCheckBox>("Checkphongban")->setChecked(true);
    typeQ2();
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(m_previews, 1);
    // Reads the work table the print has filled. Rows without a date are left out, so the voucher
    // lines remain, and sorting makes the result independent of the row order.
    const auto nhan = [] {
        QStringList t;
        QSqlQuery q = app().DulieuHT.query("SELECT diengiai || '|' || strsotienngoaiteno FROM soquytienmat "
                                           "WHERE ngayct <> ''");
        while (q.next())
            t << q.value(0).toString();
        t.sort();
        return t;
    };
    QCOMPARE(nhan(), QStringList({"Tạm ứng Tổ B|    -Tổ B", "Tạm ứng chung|"}));
    // Tổ B's book keeps its own lines only.
    c<QLineEdit>("Txtphongban")->setText("Tổ B");
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_previews, 2);
    QCOMPARE(nhan(), QStringList{"Tạm ứng Tổ B|    -Tổ B"});
}

// Books 21 and 23 name a state-budget item from its own "00" row only.
void TestFrmInso::itemNameOnlyFromTheItemsRow()
{
    copyTemplates({"brchitietchihdgrppban.rpt", "brchitietchihdgrppban2.rpt", "brchitietchihdgrppban3.rpt"});
    // Item 6000 has just the row of its sub-item 6001, while 6050 has a "00" row as well. The
    // first must stay without a name instead of borrowing "Lương chính"; the second is called
    // "Tiền công".
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO MLNSNN (muc, tieumuc, chitieu) VALUES "
                                                  "('6000', '6001', 'Lương chính'), ('6050', '00', 'Tiền công'), "
                                                  "('6050', '6051', 'Tiền công hợp đồng')"));
    Database &tc = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (ngayct, ngayctchuan, IDloaict, sohieuct) "
                                    "VALUES ('20/05/2026', '20260520', 2, 'PC11')"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Diengiai, Sotienvnd, "
                                    "MucNSNN, TieumucNSNN) SELECT max(id), 1, '6612', '1111', 'Lương', 3000000, "
                                    "'6000', '6001' FROM chungtu UNION ALL SELECT max(id), 2, '6612', '1111', "
                                    "'Tiền công', 1000000, '6050', '6051' FROM chungtu"));
    reopen(true);
    chon("Sổ chi tiết chi hoạt động NSNN");
    typeQ2();
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(m_previews, 3);
    QStringList ten;
    QSqlQuery q = app().DulieuHT.query("SELECT DISTINCT mucnsnn || '|' || tennganhang FROM soquytienmat ORDER BY 1");
    while (q.next())
        ten << q.value(0).toString();
    // The part after the bar is empty for 6000, so that item appears in the book with no name.
    QCOMPARE(ten, QStringList({"6000|", "6050|Tiền công"}));
}

// The mode follows the box the user leaves: a date box left as it was, or
// left with an invalid date, keeps the named period and its Print.
void TestFrmInso::periodModeChosenWhenABoxIsLeft()
{
    showActive();
    chon("Sổ quỹ tiền mặt đồng Việt Nam");
    // Dates first, then "q2": the box applied last decides the mode, so the test starts on the
    // named period with both dates still filled in.
    enter("Txtngay1", "01/05/2026", Qt::Key_Tab);
    enter("Txtngay2", "31/05/2026", Qt::Key_Tab);
    QVERIFY(c<QRadioButton>("Optiontuychon")->isChecked());
    enter("Txtthang", "q2", Qt::Key_Return);
    QVERIFY(c<QRadioButton>("Optionthang")->isChecked());
    // A character typed and deleted again.
    into("Txtngay1");
    key(Qt::Key_End);
    // The text is changed here but the box not left, so the mode must not move yet. Once the
    // character is deleted, the date is the same as on entry and leaving counts as no change.
    type("5");
    QVERIFY(c<QRadioButton>("Optionthang")->isChecked());
    key(Qt::Key_Backspace);
    key(Qt::Key_Tab);
    QVERIFY(c<QRadioButton>("Optionthang")->isChecked());
    // An invalid date: told, emptied, the caret back in the box; the period stays.
    into("Txtngay2");
    // F4 clears the old date so that "32/13" stands alone. Print stays on during the typing
    // because the named period is still the one chosen.
    key(Qt::Key_F4);
    type("32/13");
    QVERIFY(c<QPushButton>("Cmdin")->isEnabled());
    key(Qt::Key_Tab);
    QCOMPARE(m_messages->texts, QStringList{"Cần nhập lại ngày tháng năm cho đúng!"});
    QTRY_COMPARE(QApplication::focusWidget(), c<QLineEdit>("Txtngay2"));
    QCOMPARE(c<QLineEdit>("Txtngay2")->text(), QString());
    QVERIFY(c<QRadioButton>("Optionthang")->isChecked());
    QVERIFY(c<QPushButton>("Cmdin")->isEnabled());
    key(Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(m_previews, 1);
    QVERIFY2(m_page.join(' ').contains("Quý II - 2026"), qPrintable(m_page.join(' ')));
}

void TestFrmInso::spaceAndCommaApplyTheShortcut_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mode");
    // In each row the separator is consumed: it applies the shortcut and does not appear in the
    // text. A short date such as "15/3" is filled up to "15/03/2026", the year that init() sets.
    QTest::newRow("period, space") << "Txtthang" << "q3" << int(Qt::Key_Space) << "Quý III" << "Optionthang";
    QTest::newRow("period, comma") << "Txtthang" << "t12" << int(Qt::Key_Comma) << "Tháng 12" << "Optionthang";
    QTest::newRow("date, comma") << "Txtngay1" << "15/3" << int(Qt::Key_Comma) << "15/03/2026" << "Optiontuychon";
    QTest::newRow("date, space") << "Txtngay2" << "15/3" << int(Qt::Key_Space) << "15/03/2026" << "Optiontuychon";
}

// Space or comma in the period and date boxes applies the shortcut at once;
// the caret stays in the box.
void TestFrmInso::spaceAndCommaApplyTheShortcut()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, separator);
    QFETCH(QString, text);
    QFETCH(QString, mode);
    showActive();
    chon("Sổ quỹ tiền mặt đồng Việt Nam");
    into(box.toLatin1());
    type(typed);
    key(separator);
    auto *e = c<QLineEdit>(box.toLatin1());
    QCOMPARE(e->text(), text);
    // The difference from Tab: the shortcut is applied while the focus stays where it was, and the
    // mode changes without the box being left.
    QCOMPARE(QApplication::focusWidget(), e);
    QVERIFY(c<QRadioButton>(mode.toLatin1())->isChecked());
}

// The currency list holds the currencies of foreign amounts only.
void TestFrmInso::currenciesWithForeignAmounts()
{
    Database &tc = app().DulieuTCCD;
    // USD has a foreign amount and belongs in the list. EUR has a zero amount and does not,
    // although its line has an amount in đồng.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Sotienvnd, Loaitien, "
                                    "Sotienngoaite) SELECT max(id), 2, '1112', '5111', 2500000, 'USD', 100000 FROM chungtu "
                                    "UNION ALL SELECT max(id), 3, '1112', '5111', 1000000, 'EUR', 0 FROM chungtu"));
    // Opening balances count as well: GBP comes in by its credit balance of 5000, while JPY has a
    // đồng balance but zero foreign amounts on both sides. This leaves GBP and USD.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO sodudaunam (matk, loaitien, sodudaunamvndno, sodudaunamngoaiteno, "
                                    "sodudaunamngoaiteco) VALUES ('1112', 'JPY', 1000000, 0, 0), ('1112', 'GBP', 0, 0, 5000)"));
    reopen(true);
    chon("Sổ quỹ tiền mặt ngoại tệ");
    QCOMPARE(items("DBComboloaitien"), QStringList({"GBP", "USD"}));
}

// The materials books print once a stock account is in the account box and
// the box is left; typing in it takes Print away again.
void TestFrmInso::materialsBooksPrintWithAStockAccount()
{
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO sodudaunam (matk, sodudaunamvndno) VALUES ('1521', 1000)"));
    reopen(true);
    showActive();
    chon("Sổ chi tiết Vật liệu,DC,SP,HH");
    enter("Txtthang", "q2", Qt::Key_Return);
    auto *in = c<QPushButton>("Cmdin");
    QVERIFY(!in->isEnabled());
    auto *tk = c<QComboBox>("DBCombotaikhoan");
    tk->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tk));
    type("1");
    QVERIFY(!in->isEnabled());   // no stock account
    // The text is now "152", and Print comes on while the caret is still in the box. The account
    // seeded is 1521, so its parent is accepted.
    type("52");
    QVERIFY(in->isEnabled());
    key(Qt::Key_Tab);
    QTRY_VERIFY(QApplication::focusWidget() != static_cast<QWidget *>(tk));
    QVERIFY(in->isEnabled());
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tk));
    // One Backspace empties the box, since the whole text is selected when the focus comes back to
    // it.
    key(Qt::Key_Backspace);
    QCOMPARE(tk->currentText(), QString());
    QVERIFY(!in->isEnabled());
    QCOMPARE(m_messages->texts, QStringList());
}

void TestFrmInso::printShortcutLeavesTheBox_data()
{
    QTest::addColumn<QString>("start");   // the period mode before the typing
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("printed");   // empty: nothing printed
    QTest::addColumn<QString>("mode");
    QTest::newRow("period shortcut") << "Optiontuychon" << "Txtthang" << "q2" << "Quý II - 2026" << "Optionthang";
    QTest::newRow("date") << "Optionthang" << "Txtngay2" << "31/05/2026" << "( Từ 01/01/2026 đến 31/05/2026)"
                          << "Optiontuychon";
    QTest::newRow("short date") << "Optionthang" << "Txtngay2" << "31/5" << "( Từ 01/01/2026 đến 31/05/2026)"
                                << "Optiontuychon";
    // The invalid date expects "Optionthang", the mode it started with: a refused date must not
    // change the period's mode.
    QTest::newRow("invalid date") << "Optionthang" << "Txtngay2" << "32/13" << "" << "Optionthang";
}

// "&In" by Alt+I with the caret still in the period or a date box first
// applies that box's leaving rule, then prints the period shown.
void TestFrmInso::printShortcutLeavesTheBox()
{
    QFETCH(QString, start);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, printed);
    QFETCH(QString, mode);
    showActive();
    chon("Sổ quỹ tiền mặt đồng Việt Nam");
    // The mode follows the box applied last, so the order builds the starting state: "t1" before
    // the dates leaves the typed dates chosen, and "t1" after them leaves the named period chosen.
    // Either way all the boxes are filled and Print is on.
    const auto datesThen = [&] {
        enter("Txtngay1", "01/01/2026", Qt::Key_Tab);
        enter("Txtngay2", "31/01/2026", Qt::Key_Tab);
    };
    if (start == "Optiontuychon")
        enter("Txtthang", "t1", Qt::Key_Return);
    datesThen();
    if (start == "Optionthang")
        enter("Txtthang", "t1", Qt::Key_Return);
    QVERIFY(c<QRadioButton>(start.toLatin1())->isChecked());
    QVERIFY(c<QPushButton>("Cmdin")->isEnabled());
    into(box.toLatin1());
    key(Qt::Key_A, Qt::ControlModifier);
    type(typed);
    key(Qt::Key_I, Qt::AltModifier);
    auto *e = c<QLineEdit>(box.toLatin1());
    if (printed.isEmpty()) {
        QTRY_COMPARE(m_messages->texts, QStringList{"Cần nhập lại ngày tháng năm cho đúng!"});
        QTRY_COMPARE(QApplication::focusWidget(), e);
        QCOMPARE(e->text(), QString());
        // A print that is merely late would get past an immediate check, so the test waits before
        // it states that nothing was printed.
        QTest::qWait(200);
        QCOMPARE(m_previews, 0);
    } else {
        QTRY_COMPARE(m_previews, 1);
        QCOMPARE(m_messages->texts, QStringList());
        const QString page = m_page.join(' ');
        QVERIFY2(page.contains(printed), qPrintable(page));
    }
    QVERIFY(c<QRadioButton>(mode.toLatin1())->isChecked());
}

// Alt+I with an account typed and not yet applied checks it first: a
// refused one is told, nothing printed and the caret stays; a listed one
// typed after it prints.
void TestFrmInso::printShortcutChecksTheTypedAccount()
{
    copyTemplates({"brchitiettk1.rpt"});
    showActive();
    chon("Sổ chi tiết các tài khoản");
    enter("Txtthang", "q2", Qt::Key_Return);
    auto *tk = c<QComboBox>("DBCombotaikhoan");
    auto *in = c<QPushButton>("Cmdin");
    QVERIFY(userkeys::clickInto(tk));
    type("999");
    // Typing an unlisted account does not switch Print off in this book. The check is made when
    // the box is left, and so the shortcut has to run it first.
    QVERIFY(in->isEnabled());
    key(Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(m_messages->texts, QStringList{"Phải chọn đúng tài khoản đã sử dụng !"});
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tk));
    QTest::qWait(200);
    QCOMPARE(m_previews, 0);
    QCOMPARE(tk->currentText(), QString("999"));
    key(Qt::Key_A, Qt::ControlModifier);
    type("5111");
    QVERIFY(in->isEnabled());
    key(Qt::Key_I, Qt::AltModifier);
    // The message count below stays at 1 from the first refusal, so the listed account went
    // through without another one. 5111 is the credit side of the receipt, whose text is looked
    // for in the page.
    QTRY_COMPARE(m_previews, 1);
    QCOMPARE(m_messages->texts.size(), 1);
    QCOMPARE(tk->currentText(), QString("5111"));
    QVERIFY(m_page.join(' ').contains("Thu đoàn phí"));
}

// An account applied by Tab, the box entered again by Shift+Tab and
// another account typed: Alt+I prints the one typed.
void TestFrmInso::printShortcutAfterAnotherAccountTyped()
{
    copyTemplates({"brchitiettk1.rpt"});
    Database &tc = app().DulieuTCCD;
    // A second voucher without 1111, so that the page shows which account was printed: "Thu đoàn
    // phí" belongs to 1111 and "Nhập giấy" to 3311.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (ngayct, ngayctchuan, IDloaict, sohieuct) "
                                    "VALUES ('05/05/2026', '20260505', 1, 'PN01')"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Diengiai, Sotienvnd) "
                                    "SELECT max(id), 1, '1521', '3311', 'Nhập giấy', 20000000 FROM chungtu"));
    reopen(true);
    showActive();
    chon("Sổ chi tiết các tài khoản");
    enter("Txtthang", "q2", Qt::Key_Return);
    auto *tk = c<QComboBox>("DBCombotaikhoan");
    auto *in = c<QPushButton>("Cmdin");
    QVERIFY(userkeys::clickInto(tk));
    type("3311");
    key(Qt::Key_Tab);
    QTRY_VERIFY(QApplication::focusWidget() != static_cast<QWidget *>(tk));
    QVERIFY(in->isEnabled());
    key(Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tk));
    // The first digit replaces "3311", because the box selects its text on entry; otherwise the
    // two accounts would run together. The comparison below makes sure of it before the print.
    type("1111");
    QCOMPARE(tk->currentText(), QString("1111"));
    key(Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(m_previews, 1);
    QCOMPARE(m_messages->texts, QStringList());
    const QString page = m_page.join(' ');
    QVERIFY2(page.contains("Thu đoàn phí") && !page.contains("Nhập giấy"), qPrintable(page));
}

// Opened, no book is chosen and "In" is off, also once the list has the
// keyboard and a period is typed; Enter on a book chooses it.
void TestFrmInso::noBookChosenUntilClickOrEnter()
{
    showActive();
    auto *list = c<QListWidget>("List1");
    auto *in = c<QPushButton>("Cmdin");
    // The keyboard comes to the list by Tab.
    const auto tabToList = [list] {
        // The limit of 40 Tabs ends the loop if the list cannot be reached by keyboard, and the
        // caller's QVERIFY then fails instead of the test hanging.
        for (int i = 0; i < 40 && QApplication::focusWidget() != list; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == list;
    };
    QVERIFY(tabToList());
    QCOMPARE(c<QLineEdit>("Txttenso")->text(), QString());
    QVERIFY(!in->isEnabled());
    into("Txtthang");
    QTest::keyClicks(QApplication::focusWidget(), "cn");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!c<QLineEdit>("Txtthang")->text().isEmpty());   // the year's shortcut taken
    QCOMPARE(c<QLineEdit>("Txttenso")->text(), QString());
    QVERIFY(!in->isEnabled());
    // Back in the list: Down and Enter choose the second book.
    QVERIFY(tabToList());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Moving in the list changes the current row but chooses no book; the title stays empty until
    // Enter.
    QCOMPARE(c<QLineEdit>("Txttenso")->text(), QString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(c<QLineEdit>("Txttenso")->text(), list->item(list->currentRow())->text());
    QVERIFY(!c<QLineEdit>("Txttenso")->text().isEmpty());
    // The year typed before the choice was kept, so choosing the book is enough to switch Print
    // on.
    QVERIFY(in->isEnabled());
}

// Where the keyboard lands after a box is left, on the detail book of the
// accounts.
void TestFrmInso::keyboardAfterEachStep_data()
{
    // Steps are separated by spaces and done in order: "click:" takes a box's name, "type:" a
    // text, and the others are keys. The last column is "empty", "all" or the very text that
    // should be selected.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::newRow("invalid date kept") << "click:Txtngay1 Ctrl+A type:32/13/2026 Tab" << "Txtngay1" << "empty";
    // A refused account is selected whole when the keyboard comes back, and typed over.
    QTest::newRow("wrong account kept") << "click:DBCombotaikhoan Ctrl+A type:999 Tab" << "DBCombotaikhoan" << "all";
    // If the refused "9999" is selected, "78" replaces it; Left puts the caret after the 7 and
    // Shift+Home selects "7". Without the selection the text would be longer and more than "7"
    // would be selected.
    QTest::newRow("wrong account typed over")
        << "click:DBCombotaikhoan type:9999 Tab type:78 Left Shift+Home" << "DBCombotaikhoan" << "7";
    // Each box selects its whole text when it gets the keyboard, by a click or by Tab.
    const QString period = "click:Txtthang type:cn Enter ";
    QTest::newRow("period by a click") << period + "click:Txtngay1 click:Txtthang" << "Txtthang" << "all";
    // Works the same way: "q3" replaces the old period, and after Left and Shift+Home just "q" is
    // selected. Any rest of the old text would be selected along with it.
    QTest::newRow("period by a click, typed over")
        << period + "click:Txtngay1 click:Txtthang type:q3 Left Shift+Home" << "Txtthang" << "q";
    QTest::newRow("period by Tab") << period + "click:Optionthang Tab" << "Txtthang" << "all";
    QTest::newRow("start date by a click")
        << "click:Txtngay1 type:1/4 Enter click:Txtngay2 click:Txtngay1" << "Txtngay1" << "all";
    QTest::newRow("start date by Tab")
        << "click:Txtngay1 type:1/4 Enter click:Txtngay2 Shift+Tab" << "Txtngay1" << "all";
    QTest::newRow("end date by a click")
        << "click:Txtngay2 type:30/6 Enter click:Txtngay1 click:Txtngay2" << "Txtngay2" << "all";
    const QString account = "click:DBCombotaikhoan type:5111 Tab ";
    QTest::newRow("account by a click") << account + "click:Txtthang click:DBCombotaikhoan" << "DBCombotaikhoan"
                                        << "all";
    QTest::newRow("account by Tab") << account + "Shift+Tab" << "DBCombotaikhoan" << "all";
}

void TestFrmInso::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    chon("Sổ chi tiết các tài khoản");
    showActive();
    QString error;
    // A step that cannot be done ends the test with its own text, so a wrong step is not mistaken
    // for a wrong focus at the end.
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

// The test's own main(), with a QApplication. The .moc file is included below because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestFrmInso)
#include "tst_frminso.moc"
