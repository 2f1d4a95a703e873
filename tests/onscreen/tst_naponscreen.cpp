#include "ScreenInput.h"
#include "VoucherWindowHarness.h"

#include "PickListBurst.h"
#include "ReadingUser.h"
#include "RealMessages.h"

#include "DataSetFixture.h"

#include "common/Dsthamkhao.h"
#include "common/ui/FrmTbao.h"
#include "common/ui/FrmThamkhao.h"
#include "common/ui/KeyboardReturn.h"
#include "common/ui/TypedAheadKeys.h"
#include "session/AppState.h"
#include "vouchers/NewVoucher.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {
QString clickAt(QPoint at)
{
    return QStringLiteral("mousemove %1 %2 click 1").arg(at.x()).arg(at.y());
}
} // namespace

// The voucher window on a real screen, keys from the X server as a practised
// typist sends them: 30 ms apart, in one burst. Every key acts after the
// command before it, where that command left the keyboard.
class TestNapOnScreen : public QObject, public VoucherWindowHarness {
    Q_OBJECT
private slots:
    void initTestCase() { keepKeyboardAroundDialogs(); }
    void init();
    void cleanup() { finish(); }
    void keysRightAfterACommand_data();
    void keysRightAfterACommand();
    void recordBox_data();
    void recordBox();
    void dateOnTheLockDate_data();
    void dateOnTheLockDate();
    void keysAtTheLockMessage_data();
    void keysAtTheLockMessage();
    void keysTypedOnThroughAMessage_data();
    void keysTypedOnThroughAMessage();
    void clickAfterTheItemBox();
    void commandAtItsQuestion_data();
    void commandAtItsQuestion();
    void keysAfterF5GoToTheList_data();
    void keysAfterF5GoToTheList();
    void spaceAtTheFundMessage_data();
    void spaceAtTheFundMessage();
    void keysAtTheYearWarning_data();
    void keysAtTheYearWarning();
    void clickAtAMessageThenKeys_data();
    void clickAtAMessageThenKeys();

private:
    // A new voucher whose line holds 6612 / 1111, "Chi", typed into its cells.
    bool newPaymentLine();
};

void TestNapOnScreen::init()
{
    QVERIFY(start({.activeArea = true}));
    QVERIFY(openOnSecondOfThreePayments());
    // The window has the keyboard, on its record box, as a user's click leaves it.
    auto *recnum = child<QLineEdit>("mrecnum");
    QVERIFY(screeninput::click(recnum, recnum->rect().center()));
    QTRY_VERIFY(recnum->hasFocus());
}

void TestNapOnScreen::keysRightAfterACommand_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("new voucher, date typed") << "alt+n p t" << "Txtngayct" << "pt";
    QTest::newRow("new voucher cancelled, next voucher") << "alt+n alt+h Page_Down" << "txtSohieuct" << "PC 3";
}

void TestNapOnScreen::keysRightAfterACommand()
{
    QFETCH(QString, keys);
    QFETCH(QString, box);
    QVERIFY(screeninput::key(keys, 30));
    QTest::qWait(300);
    QTEST(text(box.toLatin1().constData()), "text");
}

void TestNapOnScreen::recordBox_data()
{
    // From the second of three vouchers: the box's leading digits.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("third") << "3" << "3/3";
    QTest::newRow("decimals dropped") << "3.9" << "3/3";
    QTest::newRow("decimals dropped, the current one") << "2.6" << "2/3";
    QTest::newRow("decimals dropped, the first") << "1.5" << "1/3";
    QTest::newRow("as shown") << "1/3" << "1/3";
    QTest::newRow("beyond") << "4" << "2/3";
    QTest::newRow("a word") << "abc" << "2/3";
}

void TestNapOnScreen::recordBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QVERIFY(screeninput::key(QStringLiteral("ctrl+a BackSpace")));
    QVERIFY(screeninput::type(typed));
    QTRY_COMPARE(text("mrecnum"), typed);
    QVERIFY(screeninput::key(QStringLiteral("Return")));
    QTRY_COMPARE(text("mrecnum"), shown);
    QTRY_VERIFY(child<QLineEdit>("Txtngayct")->hasFocus());
    QCOMPARE(text("txtSohieuct"), QStringLiteral("PC ") + shown.left(1));
}

void TestNapOnScreen::dateOnTheLockDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::newRow("short date, Tab") << "15/3" << "Tab";
    QTest::newRow("short date, click") << "15/3" << "click";
    QTest::newRow("date of another year, Tab") << "1/2/2019" << "Tab";
}

// A new voucher dated on or before the book lock: the box shows the date
// completed behind the lock message, then the day after the lock date.
void TestNapOnScreen::dateOnTheLockDate()
{
    QFETCH(QString, typed);
    QFETCH(QString, key);
    const QString year = app().Niendo;
    app().Ngaykhoaso = QStringLiteral("15/03/") + year;
    QVERIFY(screeninput::key(QStringLiteral("alt+n")));
    auto *date = child<QLineEdit>("Txtngayct");
    QTRY_VERIFY(date->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("ctrl+a BackSpace")));
    QVERIFY(screeninput::type(typed));
    QTRY_COMPARE(date->text(), typed);
    QString behind;
    {
        RealMessages shown;
        const MessagePresenter answer = setMessagePresenter({});
        setMessagePresenter([&](const QString &text, const QString &kind) {
            behind = date->text();
            return answer(text, kind);
        });
        if (key == QLatin1String("Tab")) {
            QVERIFY(screeninput::key(QStringLiteral("Tab")));
        } else {
            auto *payer = child<QLineEdit>("Txtnguoigiaodich");
            QVERIFY(screeninput::click(payer, payer->rect().center()));
        }
        QTRY_COMPARE(shown.texts.size(), 1);
        QTRY_VERIFY(date->hasFocus());
        setMessagePresenter(answer);
        QCOMPARE(shown.texts.at(0), QStringLiteral("Chỉ được nhập ngày chứng từ sau ngày khoá sổ kế toán 15/03/") + year);
    }
    const QString completed = typed == QLatin1String("15/3") ? QStringLiteral("15/03/") : QStringLiteral("01/02/");
    QCOMPARE(behind, completed + year);
    QCOMPARE(date->text(), QStringLiteral("16/03/") + year);
    QCOMPARE(text("Txtngaynhap"), QStringLiteral("16/03/") + year);
    // Back in the voucher date with its text selected: a key typed now replaces it.
    QTRY_VERIFY(date->hasFocus());
    QCOMPARE(date->selectedText(), date->text());
}

void TestNapOnScreen::keysAtTheLockMessage_data()
{
    QTest::addColumn<QString>("keys");   // the tool's words, from the Tab that leaves the date
    QTest::addColumn<QString>("date");   // the voucher date at the end
    QTest::newRow("digits at the message") << "key Tab sleep 2 key 1 2 sleep 0.5 key Return" << "16/03/";
    QTest::newRow("digits with the Tab") << "key Tab 1 2 sleep 2 key Return" << "12";
    QTest::newRow("digits after the answer") << "key Tab sleep 1.5 key Return sleep 0.3 key 1 2" << "12";
}

// Digits typed on after the Tab that brings the lock message: those typed
// at it once it can be read go nowhere; those typed with the Tab, before
// it could be read, go over the date it brings back selected.
void TestNapOnScreen::keysAtTheLockMessage()
{
    QFETCH(QString, keys);
    QFETCH(QString, date);
    const QString year = app().Niendo;
    app().Ngaykhoaso = QStringLiteral("15/03/") + year;
    QVERIFY(screeninput::key(QStringLiteral("alt+n")));
    auto *box = child<QLineEdit>("Txtngayct");
    QTRY_VERIFY(box->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("ctrl+a BackSpace")));
    QVERIFY(screeninput::type(QStringLiteral("15/3")));
    QTRY_COMPARE(box->text(), QStringLiteral("15/3"));
    // The program's own message dialog, answered by the keys.
    QStringList shown;
    const MessagePresenter before = setMessagePresenter([&shown](const QString &text, const QString &kind) {
        shown << text;
        return FrmTbao::present(text, kind);
    });
    const auto restore = qScopeGuard([&before] { setMessagePresenter(before); });
    // A message its keys never answered fails the test instead of holding it.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] {
        if (auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dlg->reject();
    });
    guard.start(15000);
    QVERIFY(screeninput::run(keys));
    QTRY_VERIFY(!QApplication::activeModalWidget() && !keysTypedAheadWaiting());
    QTest::qWait(300);
    QCOMPARE(shown.size(), 1);
    QVERIFY(box->hasFocus());
    if (date.endsWith(QLatin1Char('/'))) {
        QCOMPARE(box->text(), date + year);
        QCOMPARE(box->selectedText(), box->text());
    } else {
        QCOMPARE(box->text(), date);
    }
    QCOMPARE(text("Txtngaynhap"), QStringLiteral("16/03/") + year);
}

void TestNapOnScreen::keysTypedOnThroughAMessage_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("busy");
    QTest::addColumn<bool>("lands");   // the description typed before the question could be read
    QTest::newRow("burst") << 30 << 0 << true;
    QTest::newRow("person's speed, busy between keys") << 300 << 600 << false;
    QTest::newRow("fast, busy between keys") << 30 << 400 << true;
}

// A line typed on without looking: the Right that leaves "TK có" brings the
// account-pair question. What was typed after it before the question could
// be read goes on into the line, in order, once it is answered: the
// description lands in its cell. What was typed at the question once it
// could be read does not answer it and goes nowhere.
void TestNapOnScreen::keysTypedOnThroughAMessage()
{
    QFETCH(int, delay);
    QFETCH(int, busy);
    QFETCH(bool, lands);
    QVERIFY(screeninput::key(QStringLiteral("alt+n")));
    QTRY_VERIFY(child<QLineEdit>("Txtngayct")->hasFocus());
    NapLineGrid *g = lineGrid();
    const QModelIndex debit = g->model()->index(0, int(LineColumn::TKno));
    QVERIFY(debit.isValid());
    QVERIFY(screeninput::click(g->viewport(), g->visualRect(debit).center()));
    QTRY_VERIFY(g->hasFocus() && g->currentIndex() == debit);
    // The program's own message dialog, answered with Enter from the keyboard.
    const MessagePresenter recorder = setMessagePresenter(&FrmTbao::present);
    const auto restore = qScopeGuard([recorder] { setMessagePresenter(recorder); });
    const QString keys = QStringLiteral("2 1 1 Right 1 1 1 1 Return Right Right Right Right Right M u a space m a y");
    // The question is answered with Enter once the typing is done, by a user
    // who has read it (it stood over a second).
    const int typing = int(keys.count(QLatin1Char(' ')) + 1) * delay + 300;
    QElapsedTimer since, standing;
    QStringList seen;
    QPointer<QDialog> question;
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, [&] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg || dlg->objectName() != QLatin1String("frmtbao") || !dlg->isAncestorOf(QApplication::focusWidget()))
            return;
        if (dlg != question) {
            question = dlg;
            standing.start();
            seen << dlg->findChild<QLabel *>(QStringLiteral("Label1"))->text();
        }
        if (since.elapsed() < typing || standing.elapsed() < 1200)
            return;
        answer.stop();
        screeninput::key(QStringLiteral("Return"));
        answer.start();
    });
    since.start();
    answer.start();
    QVERIFY(busy ? screeninput::keyWhileBusy(keys, delay, busy) : screeninput::key(keys, delay));
    QTRY_VERIFY(!seen.isEmpty() && !QApplication::activeModalWidget() && !keysTypedAheadWaiting());
    answer.stop();
    QVERIFY2(seen.size() == 1, qPrintable(seen.join(QStringLiteral(" | "))));
    QVERIFY(seen.at(0).startsWith(QStringLiteral("Cần kiểm tra lại việc định khoản nợ, có")));
    if (lands) {
        QTRY_COMPARE(g->currentIndex().column(), int(LineColumn::Diengiai));
        // Tab takes the description and leaves the grid.
        QVERIFY(screeninput::key(QStringLiteral("Tab")));
        QTRY_VERIFY(!g->hasFocus());
    } else {
        QTest::qWait(1000);
    }
    QSqlQuery q = app().DulieuHT.query(QStringLiteral("SELECT Matkno, Matkco, Diengiai FROM chitietcttemp"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("211"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("1111"));
    // The Space typed at the readable question answers it; the letters
    // before it went nowhere.
    const QString description = g->model()->index(0, int(LineColumn::Diengiai)).data().toString();
    if (lands)
        QCOMPARE(q.value(2).toString(), QStringLiteral("Mua may"));
    else
        QVERIFY2(!description.contains(QLatin1String("Mua")) && !q.value(2).toString().contains(QLatin1String("Mua")),
                 qPrintable(description));
    QVERIFY(!q.next());
}

// "Sửa", a union item typed into "Mục CĐ" under the grid, then a click on
// "TK có" of line 1: the item's rule makes the line's item column current,
// yet the click's cell is the one the next keys go to.
void TestNapOnScreen::clickAfterTheItemBox()
{
    QVERIFY(screeninput::key(QStringLiteral("alt+s")));
    QTRY_COMPARE(m_window->state().Txtchedorieng, QStringLiteral("sua"));
    NapLineGrid *g = lineGrid();
    QLineEdit *item = child<QLineEdit>("TxtmucNSCD");
    QVERIFY(screeninput::click(item, item->rect().center()));
    QTRY_VERIFY(item->hasFocus() && !item->isReadOnly());
    QVERIFY(screeninput::type(QStringLiteral("31")));
    QTRY_COMPARE(item->text(), QStringLiteral("31"));
    const QModelIndex credit = g->model()->index(0, int(LineColumn::TKco));
    QVERIFY(credit.isValid());
    const QPoint at = g->visualRect(credit).center();
    QVERIFY(screeninput::click(g->viewport(), at));
    QTRY_VERIFY(g->hasFocus());
    // The item went to the line.
    QTRY_COMPARE(g->model()->index(0, int(LineColumn::MucCD)).data().toString(), QStringLiteral("31"));
    QCOMPARE(g->currentIndex(), credit);
    QCOMPARE(g->indexAt(at), credit);
    // The next key opens that cell.
    QVERIFY(screeninput::type(QStringLiteral("2")));
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    QCOMPARE(g->currentIndex(), credit);
    QVERIFY(g->visualRect(credit).contains(QApplication::focusWidget()->geometry().center()));
    QVERIFY(screeninput::key(QStringLiteral("Escape")));
}

void TestNapOnScreen::commandAtItsQuestion_data()
{
    QTest::addColumn<QString>("keys");     // the tool's words
    QTest::addColumn<QString>("answer");   // the question's answer, typed once it could be read
    QTest::addColumn<int>("vouchers");     // left at the end
    QTest::addColumn<QString>("edit");     // the line of PC 2 edited: "" none, "refused", "sound"; "new" a new voucher
    QTest::addColumn<int>("messages");
    QTest::newRow("delete, twice") << "key alt+x sleep 0.3 key alt+x" << "alt+c" << 2 << "" << 1;
    QTest::newRow("delete, held down") << "keydown alt+x sleep 1 keyup alt+x" << "alt+c" << 2 << "" << 1;
    // The stored line has no description: the save refuses it with a message.
    QTest::newRow("save refused, twice") << "key alt+g sleep 0.3 key alt+g" << "Return" << 3 << "refused" << 1;
    QTest::newRow("save refused, held down") << "keydown alt+g sleep 1 keyup alt+g" << "Return" << 3 << "refused" << 1;
    QTest::newRow("save, twice") << "key alt+g sleep 0.3 key alt+g" << "Return" << 3 << "sound" << 0;
    QTest::newRow("save, held down") << "keydown alt+g sleep 1 keyup alt+g" << "Return" << 3 << "sound" << 0;
    QTest::newRow("new voucher saved, twice") << "key alt+g sleep 0.3 key alt+g" << "Return" << 4 << "new" << 0;
    QTest::newRow("new voucher saved, held down") << "keydown alt+g sleep 1 keyup alt+g" << "Return" << 4 << "new" << 0;
    // Space on the focused button answers the question ("Không") or the refusal.
    QTest::newRow("delete, Space answers") << "key alt+x" << "space" << 3 << "" << 1;
    QTest::newRow("save refused, Space answers") << "key alt+g" << "space" << 3 << "refused" << 1;
    // Alt let go while G is still down: the server repeats a bare "g" after it.
    QTest::newRow("save refused, held down, Alt let go first") << "keydown alt+g sleep 1 keyup alt sleep 0.4 keyup g"
                                                               << "Return" << 3 << "refused" << 1;
    QTest::newRow("save, held down, Alt let go first") << "keydown alt+g sleep 1 keyup alt sleep 0.4 keyup g" << "Return"
                                                       << 3 << "sound" << 0;
}

// The delete or the save pressed twice, or held down, runs once: one
// question or refusal, one voucher deleted or stored.
void TestNapOnScreen::commandAtItsQuestion()
{
    QFETCH(QString, keys);
    QFETCH(QString, answer);
    QFETCH(int, vouchers);
    QFETCH(QString, edit);
    QFETCH(int, messages);
    const bool fresh = edit == QLatin1String("new");
    if (edit == QLatin1String("sound") || fresh) {
        QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, lachitiet) "
                                                      "VALUES ('6612', 'Chi', 'CT')"));
        QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('661', '111')"));
        QVERIFY(Mobangthamkhao());
        QVERIFY(DataSetFixture::run(app().DulieuTCCD, "UPDATE chitietct SET Diengiai = 'Chi', Loaitien = 'Đồng Việt Nam' "
                                                      "WHERE idct = 2"));
    }
    if (fresh) {
        // A payment of 5.000 on 6612 / 1111, "Chi", typed into its line.
        QVERIFY(screeninput::key(QStringLiteral("alt+n")));
        QTRY_COMPARE(m_window->state().Txtchedorieng, QStringLiteral("nap"));
        NapLineGrid *g = lineGrid();
        for (const auto &[column, keys] : {std::pair{LineColumn::TKno, "6 6 1 2 Return"}, {LineColumn::TKco, "1 1 1 1 Return"},
                                           {LineColumn::Diengiai, "C h i Return"}, {LineColumn::SotienVND, "5 0 0 0 Return"}}) {
            const QModelIndex at = g->model()->index(0, int(column));
            g->scrollTo(at);
            QVERIFY(screeninput::click(g->viewport(), g->visualRect(at).center()));
            QTRY_VERIFY(g->hasFocus() && g->currentIndex() == at);
            QVERIFY(screeninput::key(QLatin1String(keys)));
            QTRY_VERIFY(!g->model()->index(0, int(column)).data().toString().isEmpty());
        }
        QTRY_COMPARE(g->model()->index(0, int(LineColumn::SotienVND)).data().toString(), QStringLiteral("5.000"));
        QTest::qWait(300);
    } else if (!edit.isEmpty()) {
        QVERIFY(screeninput::key(QStringLiteral("alt+s")));
        QTRY_COMPARE(m_window->state().Txtchedorieng, QStringLiteral("sua"));
        QTest::qWait(300);
    }
    // The question is answered once it has stood 2 s, so that a command
    // that runs twice fails fast with its count instead of hanging.
    ReadingUser user(answer);
    QVERIFY(screeninput::run(keys));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTest::qWait(1500);
    QTRY_VERIFY(!QApplication::activeModalWidget() && !keysTypedAheadWaiting());
    QVERIFY2(user.shown.size() == messages, qPrintable(user.shown.join(QStringLiteral(" | "))));
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT COUNT(*) FROM chungtu")).toInt(), vouchers);
    if (edit.isEmpty())
        return;
    if (fresh) {
        // One voucher stored, with its one line, and shown.
        QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT COUNT(*) FROM chitietct")).toInt(), 4);
        QCOMPARE(m_window->state().Txtchedorieng, QStringLiteral("xem"));
        return;
    }
    // PC 2 keeps its one line; the refused edit stays open, the stored one is shown.
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT COUNT(*) FROM chitietct WHERE idct = 2")).toInt(), 1);
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT COUNT(*) FROM chitietct")).toInt(), 3);
    QCOMPARE(m_window->state().Txtchedorieng, edit == QLatin1String("sound") ? QStringLiteral("xem") : QStringLiteral("sua"));
    QCOMPARE(text("txtSohieuct"), QStringLiteral("PC 2"));
}

void TestNapOnScreen::keysAfterF5GoToTheList_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("busy");
    QTest::newRow("burst") << 30 << 0;
    QTest::newRow("burst, busy between keys") << 30 << 700;
    QTest::newRow("person's speed, busy between keys") << 300 << 600;
}

// F5 Down Down Return on "TK có" as one burst: the list the F5 opened takes
// the keys typed after it, the row two below where it opened is picked and
// the grid stays on its line.
void TestNapOnScreen::keysAfterF5GoToTheList()
{
    QFETCH(int, delay);
    QFETCH(int, busy);
    QVERIFY(screeninput::key(QStringLiteral("alt+n")));
    QTRY_COMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    NapLineGrid *g = lineGrid();
    const QModelIndex credit = g->model()->index(0, int(LineColumn::TKco));
    QVERIFY(credit.isValid());
    QVERIFY(screeninput::click(g->viewport(), g->visualRect(credit).center()));
    QTRY_VERIFY(g->hasFocus() && g->currentIndex() == credit);
    const QStringList expected = pickTwoDownAfterF5(delay, busy);
    QTRY_VERIFY(!QApplication::activeModalWidget() && !keysTypedAheadWaiting());
    QVERIFY(!expected.isEmpty());
    QTRY_VERIFY2(expected.contains(g->model()->index(0, int(LineColumn::TKco)).data().toString()),
                 qPrintable(expected.join(QLatin1Char('|'))));
    QTest::qWait(500);
    QCOMPARE(g->currentIndex().row(), 0);
}

bool TestNapOnScreen::newPaymentLine()
{
    if (!DataSetFixture::run(app().DulieuHTTK, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, lachitiet) "
                                               "VALUES ('6612', 'Chi', 'CT')")
        || !DataSetFixture::run(app().DulieuHTTK, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('661', '111')")
        || !Mobangthamkhao())
        return false;
    if (!screeninput::key(QStringLiteral("alt+n")))
        return false;
    if (!QTest::qWaitFor([this] { return m_window->state().Txtchedorieng == QLatin1String("nap"); }, 5000))
        return false;
    NapLineGrid *g = lineGrid();
    for (const auto &[column, keys] : {std::pair{LineColumn::TKno, "6 6 1 2 Return"}, {LineColumn::TKco, "1 1 1 1 Return"},
                                       {LineColumn::Diengiai, "C h i Return"}}) {
        const QModelIndex at = g->model()->index(0, int(column));
        g->scrollTo(at);
        if (!screeninput::click(g->viewport(), g->visualRect(at).center())
            || !QTest::qWaitFor([&] { return g->hasFocus() && g->currentIndex() == at; }, 5000)
            || !screeninput::key(QLatin1String(keys))
            || !QTest::qWaitFor([&] { return !g->model()->index(0, int(column)).data().toString().isEmpty(); }, 5000))
            return false;
    }
    QTest::qWait(300);
    return true;
}

void TestNapOnScreen::spaceAtTheFundMessage_data()
{
    QTest::addColumn<int>("at");
    QTest::newRow("Space at 1.5 s") << 1500;
    QTest::newRow("Space at 3 s") << 3000;
}

// A payment's amount that leaves the cash fund below zero: Space on the
// warning's button answers it once it can be read; nothing is kept to be
// pressed later, the amount stays and is saved.
void TestNapOnScreen::spaceAtTheFundMessage()
{
    QFETCH(int, at);
    // The three payments stored, 6.000 in all, leave the fund below zero.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "UPDATE chitietct SET Loaitien = 'Đồng Việt Nam'"));
    QVERIFY(newPaymentLine());
    NapLineGrid *g = lineGrid();
    const QModelIndex amount = g->model()->index(0, int(LineColumn::SotienVND));
    g->scrollTo(amount);
    QVERIFY(screeninput::click(g->viewport(), g->visualRect(amount).center()));
    QTRY_VERIFY(g->hasFocus() && g->currentIndex() == amount);
    {
        ReadingUser user([](QWidget *) { return QStringLiteral("key space"); }, at, 3000);
        QVERIFY(screeninput::key(QStringLiteral("5 0 0 0 Return")));
        QTRY_VERIFY_WITH_TIMEOUT(!user.shown.isEmpty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget() && !keysTypedAheadWaiting(), 20000);
        QTest::qWait(1000);
        QVERIFY2(user.shown.size() == 1, qPrintable(user.shown.join(QStringLiteral(" | "))));
        QVERIFY2(user.shown.at(0).startsWith(QStringLiteral("Quỹ âm : ")), qPrintable(user.shown.at(0)));
        QCOMPARE(user.enters, 0);
    }
    QCOMPARE(g->model()->index(0, int(LineColumn::SotienVND)).data().toString(), QStringLiteral("5.000"));
    QVERIFY(screeninput::key(QStringLiteral("alt+g")));
    QTRY_COMPARE(m_window->state().Txtchedorieng, QStringLiteral("xem"));
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT COUNT(*) FROM chungtu")).toInt(), 4);
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT Sotienvnd FROM chitietct WHERE idct NOT IN (1, 2, 3)")).toLongLong(),
             5000000LL);
}

void TestNapOnScreen::keysAtTheYearWarning_data()
{
    QTest::addColumn<int>("at");
    QTest::newRow("typed at 1.2 s") << 1200;
    QTest::newRow("typed at 3 s") << 3000;
}

// A new voucher in the data of the next year: what is typed at the year's
// warning once it can be read, before its Enter, goes nowhere.
void TestNapOnScreen::keysAtTheYearWarning()
{
    QFETCH(int, at);
    app().Niendo = QString::number(QDate::currentDate().year() + 1);
    const QString offered = proposedDate(app().Niendo, QDate::currentDate());
    ReadingUser user([](QWidget *) { return QStringLiteral("key --delay 60 1 5 slash 0 3 Tab h a n g"); }, at, 800);
    QVERIFY(screeninput::key(QStringLiteral("alt+n")));
    QTRY_VERIFY_WITH_TIMEOUT(!user.shown.isEmpty(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget() && !keysTypedAheadWaiting(), 20000);
    QTRY_COMPARE(m_window->state().Txtchedorieng, QStringLiteral("nap"));
    QTest::qWait(1000);
    QCOMPARE(user.enters, 1);
    QCOMPARE(text("Txtngayct"), offered);
    QCOMPARE(text("Txtngaynhap"), offered);
    QCOMPARE(text("Txtnguoigiaodich"), QString());
    // The dates leave their boxes without an error.
    QVERIFY(child<QLineEdit>("Txtngayct")->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("Tab")));
    QTRY_VERIFY(child<QLineEdit>("Txtngaynhap")->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("Tab")));
    QTRY_VERIFY(!child<QLineEdit>("Txtngaynhap")->hasFocus());
    QTest::qWait(500);
    QVERIFY2(user.shown.size() == 1, qPrintable(user.shown.join(QStringLiteral(" | "))));
    QVERIFY(user.shown.at(0).startsWith(QStringLiteral("Chú ý : Bạn đang nhập chứng từ vào dữ liệu năm ")));
    QCOMPARE(text("Txtngayct"), offered);
    QCOMPARE(text("Txtngaynhap"), offered);
}

void TestNapOnScreen::clickAtAMessageThenKeys_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("click on the message") << "message";
    QTest::newRow("click on the window behind") << "behind";
}

// A click at the account-pair question once it can be read, then digits,
// then Enter: the digits go nowhere, "TK có" keeps its account.
void TestNapOnScreen::clickAtAMessageThenKeys()
{
    QFETCH(QString, where);
    QVERIFY(screeninput::key(QStringLiteral("alt+n")));
    QTRY_VERIFY(child<QLineEdit>("Txtngayct")->hasFocus());
    NapLineGrid *g = lineGrid();
    const QModelIndex debit = g->model()->index(0, int(LineColumn::TKno));
    QVERIFY(screeninput::click(g->viewport(), g->visualRect(debit).center()));
    QTRY_VERIFY(g->hasFocus() && g->currentIndex() == debit);
    auto *payer = child<QLineEdit>("Txtnguoigiaodich");
    const QPoint behind = payer->mapToGlobal(payer->rect().center());
    ReadingUser user(
        [&](QWidget *dlg) {
            QPoint at = behind;
            if (where == QLatin1String("message")) {
                auto *label = dlg->findChild<QLabel *>(QStringLiteral("Label1"));
                at = label->mapToGlobal(label->rect().center());
            }
            return clickAt(at) + QStringLiteral(" sleep 0.3 key --delay 60 1 0 0");
        },
        1200, 800);
    QVERIFY(screeninput::key(QStringLiteral("2 1 1 Right 1 1 1 1 Return Right"), 30));
    QTRY_VERIFY_WITH_TIMEOUT(!user.shown.isEmpty(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget() && !keysTypedAheadWaiting(), 20000);
    QTest::qWait(1000);
    QVERIFY2(user.shown.size() == 1, qPrintable(user.shown.join(QStringLiteral(" | "))));
    QVERIFY(user.shown.at(0).startsWith(QStringLiteral("Cần kiểm tra lại việc định khoản nợ, có")));
    QCOMPARE(user.enters, 1);
    QCOMPARE(g->model()->index(0, int(LineColumn::TKco)).data().toString(), QStringLiteral("1111"));
    for (int column = 0; column < g->model()->columnCount(); ++column)
        QVERIFY(!g->model()->index(0, column).data().toString().contains(QLatin1String("100")));
    if (auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        QVERIFY2(!box->text().contains(QLatin1String("100")), qPrintable(box->text()));
    QCOMPARE(payer->text(), QString());
    QSqlQuery q = app().DulieuHT.query(QStringLiteral("SELECT Matkno, Matkco FROM chitietcttemp"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("211"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("1111"));
}

QTEST_MAIN(TestNapOnScreen)
#include "tst_naponscreen.moc"
