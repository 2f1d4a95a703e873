/*
 * Drives the budget, asset card and voucher windows with real key and mouse input, and checks what
 * a command does to the box that still holds the keyboard. A test seeds a data set, opens its
 * window, brings it into editing, types into a box and gives the command. It then compares the
 * box, the messages, the mode and the stored rows with what its data row expects. The windows and
 * data sets live in members or in the inherited harness, so that cleanup() can take them down even
 * when a failed check has ended a test halfway.
 */
#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "BudgetWindowHarness.h"
#include "CloseBox.h"
#include "CommandWays.h"
#include "DataSetFixture.h"
#include "ModalOpenings.h"
#include "ReadingUser.h"
#include "RealMessages.h"
#include "ScreenInput.h"
#include "VoucherWindowHarness.h"

#include "assets/ui/CardTextBox.h"
#include "assets/ui/FrmTSCD.h"
#include "budget/ReportTypes.h"
#include "budget/ui/NSCDCommands.h"
#include "common/Dsthamkhao.h"
#include "common/ui/KeyboardReturn.h"
#include "common/ui/TypedAheadKeys.h"
#include "session/AppState.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// What a command given after typing left: the box's text, the messages in
// order, whether the window still edits, and what was stored.
struct Outcome {
    QString text;
    QStringList messages;
    bool editing = false;
    QString stored;
    // Compares all four fields together, so one QCOMPARE covers text, messages, mode and storage,
    // and a failure shows them side by side instead of stopping at the first that differs.
    bool operator==(const Outcome &o) const = default;
};

// QCOMPARE finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as Outcome. The char array comes from QTest::toString and is freed by QtTest. The four
// values go into a single arg() call, which fills the places in one pass, so a "%1" inside a
// message is not replaced in turn.
char *toString(const Outcome &o)
{
    return QTest::toString(QStringLiteral("text '%1', messages [%2], %3, stored %4")
                               .arg(o.text, o.messages.join(QStringLiteral(" | ")),
                                    o.editing ? QStringLiteral("editing") : QStringLiteral("viewing"), o.stored));
}

// A grassroots unit's data set with its one yearly estimate, of one line.
bool seedOneEstimate()
{
    AppState &s = app();
    // The chain stops at the first statement that fails and returns false, which makes the
    // fixture's seeding count as failed. The report row has id 1 and the line row points to it
    // through IDdonvi = 1, so the two numbers must stay equal.
    return DataSetFixture::run(s.DulieuHTTK, QStringLiteral("UPDATE thongtinchung SET tendonvi = 'CĐ Trường A', "
                                                            "loaidonvi = 'Cơ sở HCSN TW'"))
           && DataSetFixture::run(s.DulieuTCCD,
                                  QStringLiteral("INSERT INTO baocaoNSCD (id, loaibaocao, kybaocao, tendonvi, "
                                                 "loaidonvi, khoidonvi, IDphongban) VALUES (1, ?, 'Cả năm', "
                                                 "'CĐ Trường A', 'Cơ sở HCSN TW', '', 0)"),
                                  {tenLoaiTheoMa(QStringLiteral("B14-"))})
           && DataSetFixture::run(s.DulieuTCCD,
                                  QStringLiteral("INSERT INTO chitieuNSCD (IDdonvi, ploaibc, STT, masomuc, "
                                                 "masotieumuc, Sodutoan, StrSodutoan) VALUES (1, '', 320, '22', "
                                                 "'01', 24000000000, '24.000.000')"));
}
} // namespace

// Work windows on a real screen: a command given by its Alt+letter does
// what a mouse click on its button does to the box being typed in.
class TestWorkKeysOnScreen : public QObject, public VoucherWindowHarness {
    Q_OBJECT
private slots:
    void initTestCase() { keepKeyboardAroundDialogs(); }
    void cleanup();
    // First of the budget window's: it reads the built-in item chart.
    void budgetExpenditureFiguresByKeys_data();
    // QtTest runs the private slots in the order they are declared, so it is this place in the
    // class that makes the test run first. The order of the definitions further down has no
    // effect.
    void budgetExpenditureFiguresByKeys();
    void budgetEditSelectsTheName_data();
    void budgetEditSelectsTheName();
    void budgetSavedOnce_data();
    void budgetSavedOnce();
    void assetCard_data();
    void assetCard();
    void assetMaximiseKeepsTheBox();
    void newAssetCardSavedOnce_data();
    void newAssetCardSavedOnce();
    void voucherHeader_data();
    void voucherHeader();

private:
    // The two open helpers return bool because QVERIFY returns just from the function it stands
    // in: a failure inside a helper would not stop the test that called it. The tests wrap the
    // call in QVERIFY instead.
    bool openBudget(const DataSetFixture::Fill &seed);
    bool openAssetCard(AssetWindowHarness &h);
    // Members and not locals of the tests: a failed QVERIFY returns early, and cleanup() must
    // still be able to reach an open window.
    AssetWindowHarness m_h;
    BudgetWindowHarness m_budget;
    std::unique_ptr<DataSetFixture> m_budgetData;
};

// QtTest calls this after each data row, passed or failed. A test uses one of the three harnesses
// and may fail before it is started, hence the check before each closing step. The budget window
// is closed before its data set is dropped, so that the window does not outlive the data it shows.
// m_data and finish() come from the inherited voucher harness.
void TestWorkKeysOnScreen::cleanup()
{
    if (m_h.data)
        m_h.finish();
    if (m_budget.area)
        m_budget.close();
    m_budgetData.reset();
    if (m_data)
        finish();
}

void TestWorkKeysOnScreen::budgetEditSelectsTheName_data()
{
    QTest::addColumn<QString>("way");
    // One row per way of giving a command, named after it. The temporary byte array lives to the
    // end of the statement, by which time newRow has copied the name.
    for (const QString &way : commandway::ways())
        QTest::newRow(way.toUtf8().constData()) << way;
}

// "&Sửa" gives the unit name box the keyboard with its name selected, so
// that a name typed next replaces it.
void TestWorkKeysOnScreen::budgetEditSelectsTheName()
{
    QFETCH(QString, way);
    QVERIFY(openBudget(&BudgetWindowHarness::seedReports));
    BudgetWindowHarness &h = m_budget;
    QLineEdit *name = h.box("Mtxttendonvi");
    QVERIFY(screeninput::click(name, name->rect().center()));
    QTRY_VERIFY(name->hasFocus());
    // The name must not be empty here, or the later comparison of the selected text with the whole
    // text would hold for two empty strings and prove nothing.
    QVERIFY(!h.text("Mtxttendonvi").isEmpty());
    QVERIFY(commandway::give(h.child<QPushButton>("cmdsua"), way));
    // The mode is read from the Txtchedorieng box: "sua" while editing, "xem" while viewing. It
    // changes some time after the input is sent, so it is polled and not compared at once.
    QTRY_COMPARE(h.text("Txtchedorieng"), QStringLiteral("sua"));
    QTRY_VERIFY(name->hasFocus());
    QCOMPARE(name->selectedText(), name->text());
    // The typed text must be the whole content afterwards. Had the command merely put the cursor
    // in the box, "Xyz" would have been added to the old name.
    QVERIFY(screeninput::type(QStringLiteral("Xyz")));
    QTRY_COMPARE(name->text(), QStringLiteral("Xyz"));
}

void TestWorkKeysOnScreen::budgetSavedOnce_data()
{
    QTest::addColumn<QString>("keys");   // the tool's words
    QTest::addColumn<bool>("named");     // the unit's name left in its box
    QTest::addColumn<int>("messages");
    QTest::newRow("save, twice") << "key alt+g sleep 0.3 key alt+g" << true << 0;
    // The letter is let go first: a repeat of G after Alt is let go types a "g", as on any keyboard.
    QTest::newRow("save, held down") << "keydown alt+g sleep 1 keyup g keyup alt" << true << 0;
    // With the name emptied the save is refused. One message is expected for two presses, so the
    // second Alt+G must not bring up the same refusal again.
    QTest::newRow("save refused, twice") << "key alt+g sleep 0.3 key alt+g" << false << 1;
    QTest::newRow("save refused, held down") << "keydown alt+g sleep 1 keyup g keyup alt" << false << 1;
}

// A report being edited, "&Ghi đĩa" pressed twice or held down: it is saved
// once and shown, or refused once and left open with what was typed.
void TestWorkKeysOnScreen::budgetSavedOnce()
{
    QFETCH(QString, keys);
    QFETCH(bool, named);
    QFETCH(int, messages);
    QVERIFY(openBudget(&seedOneEstimate));
    BudgetWindowHarness &h = m_budget;
    // Puts the reports in one string, ordered by id so that two readings can be compared. With the
    // seeded report it is "1:CĐ Trường A"; a second stored report would add " | " and its own id
    // and name.
    const auto reports = [] {
        return app().DulieuTCCD.scalar(QStringLiteral("SELECT group_concat(id || ':' || tendonvi, ' | ') FROM "
                                                      "(SELECT id, tendonvi FROM baocaoNSCD ORDER BY id)")).toString();
    };
    // In all four data rows the name is either left as it was or the save is refused, so this same
    // string is expected at the end. The mode and the message count tell a save from a refusal.
    const QString before = reports();
    QLineEdit *name = h.box("Mtxttendonvi");
    QVERIFY(screeninput::click(name, name->rect().center()));
    QTRY_VERIFY(name->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("alt+s")));
    QTRY_COMPARE(h.text("Txtchedorieng"), QStringLiteral("sua"));
    QTRY_VERIFY(name->hasFocus());
    // Kept before the box is emptied, for the last comparison of the rows that leave the name in
    // place.
    const QString unit = name->text();
    if (!named) {
        QVERIFY(screeninput::key(QStringLiteral("ctrl+a BackSpace")));
        QTRY_COMPARE(name->text(), QString());
    }
    commandway::settle();
    // Made before the keys are sent, because a refusal's message comes up while they are being
    // handled. It answers with Return and keeps the texts in shown.
    ReadingUser user(QStringLiteral("Return"));
    QVERIFY(screeninput::run(keys));
    // A second save or message can't be polled for, since its absence would be true at once. The
    // fixed wait gives a late repeat time to act; the next line then waits until no dialog is open
    // and no key typed ahead is left.
    QTest::qWait(1500);
    QTRY_VERIFY(!QApplication::activeModalWidget() && !keysTypedAheadWaiting());
    // QVERIFY2 and not a plain comparison of counts, so that a failure prints the messages
    // themselves.
    QVERIFY2(user.shown.size() == messages, qPrintable(user.shown.join(QStringLiteral(" | "))));
    QCOMPARE(reports(), before);
    QCOMPARE(h.text("Txtchedorieng"), named ? QStringLiteral("xem") : QStringLiteral("sua"));
    QCOMPARE(h.text("Mtxttendonvi"), named ? unit : QString());
}

void TestWorkKeysOnScreen::budgetExpenditureFiguresByKeys_data()
{
    QTest::addColumn<QString>("way");
    for (const QString &way : commandway::ways())
        QTest::newRow(way.toUtf8().constData()) << way;
}

// After "&Sửa" of a unit's estimate (given either way), "Phần chi" then
// Down, Down and a figure typed by keys put the figure on the third
// spending line's estimate, as in a new report.
void TestWorkKeysOnScreen::budgetExpenditureFiguresByKeys()
{
    QFETCH(QString, way);
    QVERIFY(openBudget(&seedOneEstimate));
    BudgetWindowHarness &h = m_budget;
    QVERIFY(commandway::give(h.child<QPushButton>("cmdsua"), way));
    QTRY_COMPARE(h.text("Txtchedorieng"), QStringLiteral("sua"));
    commandway::settle();
    auto *expenditure = h.child<QPushButton>("Cmdchi");
    QVERIFY(screeninput::click(expenditure, expenditure->rect().center()));
    QTableView *g = h.shownReportGrid();
    QVERIFY(g);
    QTRY_VERIFY(g->hasFocus());
    // The cursor has to start on item 29 for the keys below to mean anything: Down, Down goes from
    // 29 to 30 to 31, where 5000 is typed and Return enters it.
    QCOMPARE(g->currentIndex().row(), h.itemRow(QStringLiteral("29")));
    QVERIFY(screeninput::key(QStringLiteral("Down Down")));
    QVERIFY(screeninput::type(QStringLiteral("5000")));
    QVERIFY(screeninput::key(QStringLiteral("Return")));
    // Reads chitieuNSCDtemp in DulieuHT, not the chitieuNSCD table the seed filled, because the
    // report is still being edited and has not been saved. An item with no row gives a null value,
    // which toString() turns into an empty string.
    auto estimate = [](const char *item) {
        return app().DulieuHT.scalar(QStringLiteral("SELECT StrSodutoan FROM chitieuNSCDtemp WHERE masomuc = ? AND "
                                                    "masotieumuc = '00'"),
                                     {QString::fromLatin1(item)}).toString();
    };
    QTRY_COMPARE(estimate("31"), QStringLiteral("5.000"));
    QCOMPARE(g->currentIndex().row(), h.itemRow(QStringLiteral("31")));
    // Checks that the cursor is in the estimate column as well as on the right row. simplified()
    // turns line breaks and runs of spaces in the header into single spaces, so a wrapped heading
    // still matches.
    QCOMPARE(g->model()->headerData(g->currentIndex().column(), Qt::Horizontal).toString().simplified(),
             QStringLiteral("Dự toán năm nay"));
    // The two strings joined are empty just when both are, so this shows that the figure did not
    // land on a line passed on the way down.
    QCOMPARE(estimate("29") + estimate("30"), QString());
    QCOMPARE(h.text("Txtchedorieng"), QStringLiteral("sua"));
}

// The budget window on a data set so seeded, with the keyboard.
bool TestWorkKeysOnScreen::openBudget(const DataSetFixture::Fill &seed)
{
    // Stored in the member before it is checked, so cleanup() drops it even when this function
    // returns false. The seed has run by the time Mobangthamkhao() is called, and the commands are
    // installed before the window opens.
    m_budgetData = std::make_unique<DataSetFixture>(QStringLiteral("dulieu"), seed);
    if (!m_budgetData->isValid() || !Mobangthamkhao())
        return false;
    installNSCDCommands();
    // The window system activates a window some time after it is shown, and real keys go to the
    // active one. Without this wait of up to 5 seconds the first keys could land elsewhere.
    return m_budget.open() && QTest::qWaitFor([this] { return m_budget.window->isActiveWindow(); }, 5000);
}

bool TestWorkKeysOnScreen::openAssetCard(AssetWindowHarness &h)
{
    if (!h.start())
        return false;
    Database &r = app().DulieuHTTK;
    // These rows go in before Mobangthamkhao() is called. The tests lean on them: "VP" is the
    // room's abbreviation typed in assetCard(), and type 211 is what F5 picks for a new card.
    if (!DataSetFixture::run(r, QStringLiteral("INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, donvitinh, "
                                               "chutat, lachitiet) VALUES ('211', 'Máy móc thiết bị', '10', 'Cái', "
                                               "'MM', 'CT')"))
        || !DataSetFixture::run(r, QStringLiteral("INSERT INTO phongban (tenphongban, chutat, maphongban, matt) "
                                                  "VALUES ('Văn phòng công đoàn', 'VP', 'P01', '1')"))
        || !DataSetFixture::run(app().DulieuHTTKlocal, QStringLiteral("INSERT INTO chutat (chutat, chudu, matt) "
                                                                      "VALUES ('bh', 'bảo hành', '1')"))
        || !Mobangthamkhao())
        return false;
    AssetCard c;
    c.id = 1;
    c.sohieuts = QStringLiteral("211-0007");
    c.tents = QStringLiteral("Máy cũ");
    c.soluong = 1;
    c.nguyengia = 1000000;
    // The UPDATE needs no WHERE because the card just added is the one row in tscd, and for the
    // same reason it must come after addAsset().
    if (!addAsset(c) || !DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE tscd SET donvitinh = 'Cái'"))
        || !addHistory(1, "20200101", 1, 1000000, 1000000, 1, 1000000, QStringLiteral("Ghi tăng TS")))
        return false;
    h.window = FrmTSCD::open(QStringLiteral("tscd"));
    return h.window && h.activate();
}

void TestWorkKeysOnScreen::assetCard_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("stored");
    const QString year = QStringLiteral("Cần nhập đúng năm tài sản này được nhập sổ (ví dụ 2000,2010...) hoặc để số 0!");
    for (const QString &way : commandway::ways()) {
        const QByteArray w = way.toUtf8();
        // The stored string has four parts divided by "|": Baohanh, Quycach, IDchitietctgiam and
        // Tenphongban. A row changes one box, and the others keep the card's values: the "VP" row
        // still expects 2020, and the 2019 row still expects "Văn phòng".
        QTest::addRow("unit abbreviation, %s", w.constData())
            << way << "txtTenphongban" << "VP" << "Văn phòng công đoàn" << QStringList() << false
            << "||2020|Văn phòng công đoàn";
        QTest::addRow("year, %s", w.constData())
            << way << "TxtIDchitietctgiam" << "2019" << "2019" << QStringList() << false << "||2019|Văn phòng";
        // "abc" is refused with one message, the box then shows "0" and the card stays in editing.
        QTest::addRow("year refused, %s", w.constData())
            << way << "TxtIDchitietctgiam" << "abc" << "0" << QStringList{year} << true << "||0|Văn phòng";
    }
}

// The card being edited: a box typed, then "&Ghi đĩa".
void TestWorkKeysOnScreen::assetCard()
{
    QFETCH(QString, way);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    AssetWindowHarness &h = m_h;
    QVERIFY(openAssetCard(h));
    auto *edit = h.window->findChild<QPushButton *>(QStringLiteral("cmdsua"));
    QVERIFY(screeninput::click(edit, edit->rect().center()));
    QTRY_VERIFY(h.window->context().isState(QStringLiteral("sua")));
    // Looked up as a plain QWidget because the data rows may name boxes of different classes;
    // cardBoxText() reads the text for them.
    auto *b = h.window->findChild<QWidget *>(box);
    QVERIFY(b);
    QVERIFY(screeninput::click(b, b->rect().center()));
    QTRY_VERIFY(b->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("ctrl+a BackSpace")));
    QVERIFY(screeninput::type(typed));
    // Keys reach the box some time after they are sent, so the save waits for them. It also shows
    // that "VP" still stands as typed at this point: it is the command that must bring the full
    // room name.
    QTRY_COMPARE(cardBoxText(b), typed);
    Outcome seen;
    auto *save = h.window->findChild<QPushButton *>(QStringLiteral("cmdUpdate"));
    QVERIFY(commandway::giveAnswering(save, way, &seen.messages));
    seen.text = cardBoxText(b);
    seen.editing = !h.window->context().viewing();
    // ifnull makes a null text empty and a null year 0, so the 0 expected for the refused year
    // matches a stored 0 as well as a null.
    seen.stored = app().DulieuVTTS.scalar("SELECT ifnull(Baohanh,'') || '|' || ifnull(Quycach,'') || '|' || "
                                          "ifnull(IDchitietctgiam,0) || '|' || ifnull(Tenphongban,'') FROM tscd")
                      .toString();
    Outcome expected;
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(bool, editing);
    QFETCH(QString, stored);
    expected = {text, messages, editing, stored};
    QCOMPARE(seen, expected);
}

void TestWorkKeysOnScreen::newAssetCardSavedOnce_data()
{
    QTest::addColumn<QString>("keys");   // the tool's words
    QTest::newRow("twice") << "key alt+g sleep 0.3 key alt+g";
    QTest::newRow("held down") << "keydown alt+g sleep 1 keyup alt+g";
    // Alt let go while G is still down: the server repeats a bare "g" after it.
    QTest::newRow("held down, Alt let go first") << "keydown alt+g sleep 1 keyup alt sleep 0.4 keyup g";
}

// A new card filled in, its type picked with F5, then "&Ghi đĩa" pressed
// twice or held down: one card is stored, with no message, and shown.
void TestWorkKeysOnScreen::newAssetCardSavedOnce()
{
    QFETCH(QString, keys);
    AssetWindowHarness &h = m_h;
    QVERIFY(openAssetCard(h));
    auto *add = h.window->findChild<QPushButton *>(QStringLiteral("cmdAdd"));
    QVERIFY(screeninput::click(add, add->rect().center()));
    QTRY_VERIFY(h.window->context().isState(QStringLiteral("nap")));
    auto *type = h.window->findChild<QLineEdit *>(QStringLiteral("TxtloaiTS"));
    QVERIFY(screeninput::click(type, type->rect().center()));
    QTRY_VERIFY(type->hasFocus());
    // Return answers the dialog that F5 opens, and the count must be exactly 1: no dialog means
    // the key was lost, two that it was handled twice.
    QCOMPARE(modalOpenings([] { screeninput::key(QStringLiteral("F5")); }, QStringLiteral("Return")), 1);
    QTRY_COMPARE(type->text(), QStringLiteral("Máy móc thiết bị"));
    // The first entry is spelled out as std::pair because the list's element type is deduced from
    // it; the braces after it are then converted to that type.
    for (const auto &[name, typed] : {std::pair{"Txttents", "May in"}, {"Txtstrnguyengia", "2.000"}, {"Txtdonvitinh", "chiec"}}) {
        auto *b = h.window->findChild<QLineEdit *>(QLatin1String(name));
        QVERIFY(screeninput::click(b, b->rect().center()));
        QTRY_VERIFY(b->hasFocus());
        QVERIFY(screeninput::key(QStringLiteral("ctrl+a BackSpace")));
        QVERIFY(screeninput::type(QString::fromUtf8(typed)));
        QTRY_COMPARE(b->text(), QString::fromUtf8(typed));
    }
    RealMessages shown;
    QVERIFY(screeninput::run(keys));
    QTest::qWait(1500);
    QTRY_VERIFY(!QApplication::activeModalWidget() && !keysTypedAheadWaiting());
    QCOMPARE(shown.texts, QStringList());
    // The names of all cards in one string: the seeded one and the new one. Had the second press
    // or a key repeat saved again, "May in" would appear twice.
    QCOMPARE(app().DulieuVTTS.scalar(QStringLiteral("SELECT group_concat(tents, ' | ') FROM tscd")).toString(),
             QStringLiteral("Máy cũ | May in"));
    QVERIFY(h.window->context().viewing());
}

// A press on the frame's maximise box while a card box holds a refused
// year: the box keeps the keyboard and its text, and no rule runs.
void TestWorkKeysOnScreen::assetMaximiseKeepsTheBox()
{
    AssetWindowHarness &h = m_h;
    QVERIFY(openAssetCard(h));
    auto *edit = h.window->findChild<QPushButton *>(QStringLiteral("cmdsua"));
    QVERIFY(screeninput::click(edit, edit->rect().center()));
    QTRY_VERIFY(h.window->context().isState(QStringLiteral("sua")));
    auto *b = h.window->findChild<QLineEdit *>(QStringLiteral("TxtIDchitietctgiam"));
    QVERIFY(screeninput::click(b, b->rect().center()));
    QTRY_VERIFY(b->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("ctrl+a BackSpace")));
    QVERIFY(screeninput::type(QStringLiteral("abc")));
    // The maximise box belongs to the subwindow frame around the form, not to the form, so the
    // click goes to the form's parent.
    auto *frame = qobject_cast<QMdiSubWindow *>(h.window->parentWidget());
    QVERIFY(frame);
    RealMessages shown;
    QVERIFY(screeninput::click(frame, maximiseBoxCentre(frame)));
    QTRY_VERIFY(frame->isMaximized());
    commandway::settle();
    // The same "abc" is refused with a message and replaced by "0" when the card is saved, as the
    // "year refused" rows of assetCard_data() expect. No message here and "abc" still in the box
    // therefore show that the year was not checked.
    QCOMPARE(shown.texts, QStringList());
    QTRY_VERIFY(b->hasFocus());
    QCOMPARE(b->text(), QStringLiteral("abc"));
}

void TestWorkKeysOnScreen::voucherHeader_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("stored");   // the voucher's number and the column of the box
    const QString date = QStringLiteral("Cần nhập lại ngày tháng năm cho đúng!");
    // The typed dates leave the year out and the current one is expected to be filled in, so it is
    // taken from the clock: "15/3" becomes "15/03/" and this year.
    const QString year = QString::number(QDate::currentDate().year());
    for (const QString &way : commandway::ways()) {
        const QByteArray w = way.toUtf8();
        QTest::addRow("entry date, %s", w.constData())
            << way << "Txtngaynhap" << "15/3" << "15/03/" + year << QStringList() << false << "PC 2/15/03/" + year;
        QTest::addRow("text abbreviation, %s", w.constData())
            << way << "Txtnoidunggiaodich" << "bh" << "bảo hành" << QStringList() << false << "PC 2/bảo hành";
        // April has 30 days, so the date is refused: the box is emptied, one message is shown and
        // editing goes on. No voucher "PC 2" exists then, so the stored string is empty.
        QTest::addRow("no such day, %s", w.constData())
            << way << "Txtngaynhap" << "31/4" << "" << QStringList{date} << true << "";
    }
}

// A new payment with one line: a header box typed, then "&Ghi đĩa".
void TestWorkKeysOnScreen::voucherHeader()
{
    QFETCH(QString, way);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    // The line typed below uses accounts 6612 and 1111, while the pair seeded in qhetaikhoan is
    // 661 with 111, the first three digits of each.
    auto seed = [] {
        Database &ht = app().DulieuHTTK;
        return DataSetFixture::run(ht, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, lachitiet) "
                                       "VALUES ('6612', 'Chi', 'CT')")
               && DataSetFixture::run(ht, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('661', '111')")
               && DataSetFixture::run(app().DulieuHTTKlocal,
                                      "INSERT INTO chutat (chutat, chudu, matt) VALUES ('bh', 'bảo hành', '1')");
    };
    QVERIFY(start({.seed = seed, .area = {1200, 800}, .activeArea = true, .thisYear = true}));
    // A voucher "PC 1" already in place before the window opens makes the new one "PC 2", the
    // number the expected strings and the last query rely on.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO chungtu (loaict, soct, sohieuct, ngayct, ngayctchuan) "
                                                  "VALUES ('Phiếu chi', 1, 'PC 1', '02/01/2026', '20260102')"));
    QVERIFY(openWindow());
    QVERIFY(screeninput::click(button("cmdAdd"), button("cmdAdd")->rect().center()));
    QTRY_COMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("1111")));
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
    QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Chi")));
    auto *b = child<QLineEdit>(box.toLatin1().constData());
    QVERIFY(b);
    QVERIFY(screeninput::click(b, b->rect().center()));
    QTRY_VERIFY(b->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("ctrl+a BackSpace")));
    QVERIFY(screeninput::type(typed));
    QTRY_COMPARE(b->text(), typed);
    Outcome seen;
    QVERIFY(commandway::giveAnswering(button("cmdUpdate"), way, &seen.messages));
    seen.text = b->text();
    seen.editing = text("Txtchedorieng") != QLatin1String("xem");
    // A column name can't be bound as a query value, so it is joined into the SQL text. It comes
    // from the two literals here and not from the data row.
    const QString column = box == QLatin1String("Txtngaynhap") ? QStringLiteral("Ngaynhap")
                                                                : QStringLiteral("noidunggiaodich");
    seen.stored = app().DulieuTCCD.scalar("SELECT sohieuct || '/' || ifnull(" + column
                                          + ", '') FROM chungtu WHERE sohieuct = 'PC 2'")
                      .toString();
    Outcome expected;
    // Fetched this late on purpose: the local variable text hides the harness's text(), which is
    // called above to read the mode.
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(bool, editing);
    QFETCH(QString, stored);
    expected = {text, messages, editing, stored};
    QCOMPARE(seen, expected);
}

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is declared in a .cpp file and not in a header.
QTEST_MAIN(TestWorkKeysOnScreen)
#include "tst_workkeysonscreen.moc"
