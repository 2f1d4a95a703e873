/*
 * Checks the program's message window, FrmTbao, mostly through Hienthongbao, which blocks until
 * the user answers. A test therefore hands whenShown a function first; it runs inside the modal
 * loop, looks at the window, presses a key or button, and stores what it saw in locals. The
 * comparisons follow once Hienthongbao has returned. Layout tests call prepare on a window of
 * their own instead, and the notice kind does not block at all. Several tests then require the
 * keyboard to be back in the box that had it.
 */
#include "EventCounter.h"
#include "FocusSteps.h"
#include "KeyboardWindow.h"
#include "MessageKeys.h"
#include "common/LastError.h"
#include "common/ui/FrmTbao.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

namespace {
// Gives the modal window only if it is the message window; another modal widget, or none, gives
// null, which whenShown takes as "not yet".
QWidget *openDialog()
{
    QWidget *w = QApplication::activeModalWidget();
    return w && w->objectName() == QLatin1String("frmtbao") ? w : nullptr;
}

// Runs f on the modal dialog as soon as it is shown.
void whenShown(std::function<void(QWidget *)> f)
{
    // The timer is set before the blocking call and fires in the loop that call runs. f is copied
    // into the lambda because whenShown has returned by then; the test's locals that f refers to
    // are still alive, since the test is waiting in Hienthongbao.
    QTimer::singleShot(0, [f] {
        QWidget *w = openDialog();
        if (!w) {
            // Not up yet: try again on the next turn of the event loop.
            whenShown(f);
            return;
        }
        f(w);
    });
}

// Gives the captions of the shown buttons, in the fixed order cmdyes, cmdOK, cmdno rather than by
// position. For the period chooser that reads "Lập BC", "Xoá BC", "Thôi".
QStringList visibleButtons(QWidget *dlg)
{
    QStringList names;
    for (const char *n : {"cmdyes", "cmdOK", "cmdno"}) {
        auto *b = dlg->findChild<QPushButton *>(QLatin1String(n));
        // isHidden asks about the button's own state, so a button is not left out merely because
        // its window is not on screen.
        if (b && !b->isHidden())
            names << b->text();
    }
    return names;
}
} // namespace

class TestFrmTbao : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FrmTbao::install(); }
    // Runs after each test, so a notice left open by one cannot take the keyboard from the next.
    void cleanup() { closeNotice(); }
    void kindsAndAnswers_data();
    void kindsAndAnswers();
    void periodChooser_data();
    void periodChooser();
    void keysInQuestion_data();
    void keysInQuestion();
    void leftAlignPrefix();
    void longTextGrowsWindow();
    void noticeHasNoButtonsUntilClosed();
    void errorDetailToggle();
    void keyboardComesBack_data();
    void keyboardComesBack();
    void noticeGivesTheKeyboardBack();
    void escLeavesAQuestionOpen_data();
    void escLeavesAQuestionOpen();
    void answeringKeyEndsInTheBox_data();
    void answeringKeyEndsInTheBox();
    void keyboardComesBackToTheMainWindow();
    void linesShowWhole();
    void veryLongTextStaysOnScreen();
    void questionIsNeverMinimised();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();
};

// The kind decides the buttons, and its letter case does not matter: "OK" must behave like "ok". A
// question shows cmdyes and cmdno, a plain message cmdOK alone.
void TestFrmTbao::kindsAndAnswers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("answer");
    QTest::newRow("ok") << "ok" << QStringList{"&OK"} << "cmdOK" << "ok";
    QTest::newRow("OK any case") << "OK" << QStringList{"&OK"} << "cmdOK" << "ok";
    QTest::newRow("yes") << "yesno" << QStringList{"&Có", "&Không"} << "cmdyes" << "yes";
    QTest::newRow("no") << "yesno" << QStringList{"&Có", "&Không"} << "cmdno" << "no";
}

void TestFrmTbao::kindsAndAnswers()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, buttons);
    QFETCH(QString, click);
    QFETCH(QString, answer);
    QStringList seen;
    whenShown([&](QWidget *dlg) {
        seen = visibleButtons(dlg);
        QTest::mouseClick(dlg->findChild<QPushButton *>(click), Qt::LeftButton);
    });
    QCOMPARE(Hienthongbao(QStringLiteral("Một câu hỏi"), kind), answer);
    QCOMPARE(seen, buttons);
    // The answer is both returned and left in app().Traloi; the two must agree.
    QCOMPARE(app().Traloi, answer);
    QVERIFY(!openDialog());
}

// The answer is the action followed by the period: index 5 with cmdyes gives "lap Quý II", index 0
// with cmdOK gives "xoa Cả năm". Index -1 selects nothing, and then either action button counts as
// "no", as does cmdno whatever the period.
void TestFrmTbao::periodChooser_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("answer");
    QTest::newRow("make") << 5 << "cmdyes" << "lap Quý II";
    QTest::newRow("delete") << 0 << "cmdOK" << "xoa Cả năm";
    QTest::newRow("make without period") << -1 << "cmdyes" << "no";
    QTest::newRow("delete without period") << -1 << "cmdOK" << "no";
    QTest::newRow("give up") << 2 << "cmdno" << "no";
}

void TestFrmTbao::periodChooser()
{
    QFETCH(int, period);
    QFETCH(QString, click);
    QFETCH(QString, answer);
    QStringList seen;
    int periods = 0;
    whenShown([&](QWidget *dlg) {
        seen = visibleButtons(dlg);
        auto *box = dlg->findChild<QComboBox *>(QStringLiteral("Combokybaocaodanhap"));
        periods = box->count();
        // The chooser must open with no period selected, so that none is taken by default.
        QVERIFY(box->currentText().isEmpty());
        box->setCurrentIndex(period);
        QTest::mouseClick(dlg->findChild<QPushButton *>(click), Qt::LeftButton);
    });
    QCOMPARE(Hienthongbao(QStringLiteral("Chọn kỳ báo cáo"), QStringLiteral("chonkybaocao")), answer);
    QCOMPARE(seen, (QStringList{"Lập BC", "Xoá BC", "Thôi"}));
    QCOMPARE(periods, 8);
}

// Enter answers "no", so a question about deleting is not confirmed by a careless key. Alt+C and
// Alt+K come from the captions "&Có" and "&Không".
void TestFrmTbao::keysInQuestion_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("answer");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "no";
    QTest::newRow("Alt+C") << int(Qt::Key_C) << int(Qt::AltModifier) << "yes";
    QTest::newRow("Alt+K") << int(Qt::Key_K) << int(Qt::AltModifier) << "no";
}

void TestFrmTbao::keysInQuestion()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, answer);
    // A value that is no answer, so one left by an earlier test cannot be mistaken for this one's.
    app().Traloi = QStringLiteral("x");
    whenShown([&](QWidget *dlg) {
        dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dlg));
        // Sent to the window and not to a button, so Qt itself finds the shortcut or the focused
        // control, as it does for a real key.
        QTest::keyClick(dlg->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A mnemonic clicks its button after a short animation.
        (void)QTest::qWaitFor([dlg] { return !dlg->isVisible(); }, 2000);
        if (dlg->isVisible())
            static_cast<QDialog *>(dlg)->reject();   // fails below instead of hanging
    });
    QCOMPARE(Hienthongbao(QStringLiteral("Xoá?"), QStringLiteral("yesno")), answer);
}

// The mark "(CĂN TRÁI)" at the start aligns the text to the left and is cut off before it is shown
// or stored. The line break inside the text stays as it was.
void TestFrmTbao::leftAlignPrefix()
{
    Qt::Alignment align;
    QString shown;
    whenShown([&](QWidget *dlg) {
        auto *label = dlg->findChild<QLabel *>(QStringLiteral("Label1"));
        align = label->alignment();
        shown = label->text();
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    Hienthongbao(QStringLiteral("(CĂN TRÁI)Dòng 1\r\nDòng 2"));
    QCOMPARE(shown, QStringLiteral("Dòng 1\r\nDòng 2"));
    QCOMPARE(app().Noidungthongbao, shown);
    QVERIFY(align & Qt::AlignLeft);
}

// prepare lays the window out without showing it, so sizes can be compared directly. The text
// repeated 20 times must make the window higher and the label wider, with the label still ending
// above the button.
void TestFrmTbao::longTextGrowsWindow()
{
    FrmTbao shortOne;
    shortOne.prepare(QStringLiteral("Ngắn"), QStringLiteral("ok"));
    const QSize initial = shortOne.size();
    auto *label = shortOne.findChild<QLabel *>(QStringLiteral("Label1"));
    auto *ok = shortOne.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    QVERIFY(label->geometry().bottom() < ok->y());

    FrmTbao longOne;
    longOne.prepare(QStringLiteral("Một dòng khá dài của thông báo. ").repeated(20), QStringLiteral("ok"));
    QVERIFY(longOne.height() > initial.height());
    auto *longLabel = longOne.findChild<QLabel *>(QStringLiteral("Label1"));
    auto *longOk = longOne.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    QVERIFY(longLabel->geometry().bottom() < longOk->y());
    QVERIFY(longLabel->width() > label->width());
}

// A "thong bao" is shown and the call returns at once, so the program can go on working behind it.
// Nobody has answered, hence the return value is the "yes" that app().Traloi already held.
void TestFrmTbao::noticeHasNoButtonsUntilClosed()
{
    app().Traloi = QStringLiteral("yes");
    QCOMPARE(Hienthongbao(QStringLiteral("Đang kiểm tra dữ liệu..."), QStringLiteral("thong bao")),
             QStringLiteral("yes"));
    FrmTbao *n = FrmTbao::notice();
    QVERIFY(n);
    QVERIFY(n->isVisible());
    QVERIFY(!n->isModal());
    QVERIFY(visibleButtons(n).isEmpty());
    // close() is what the window manager's close command leads to as well; the notice must refuse
    // it and stay until closeNotice.
    n->close();   // the user cannot close it
    QVERIFY(n->isVisible());
    FrmTbao::setNoticeText(QStringLiteral("10 bản ghi"));
    QCOMPARE(n->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("10 bản ghi"));
    closeNotice();
    QVERIFY(!FrmTbao::notice());
}

void TestFrmTbao::errorDetailToggle()
{
    recordLastError(53, QStringLiteral("File not found"));
    QStringList shown;
    whenShown([&](QWidget *dlg) {
        auto *label = dlg->findChild<QLabel *>(QStringLiteral("Label1"));
        auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        // Only the release of Ctrl+End is sent, so the switch must hang on the release and not on
        // the press. The first one shows the recorded error 53, the second brings the message
        // back.
        QTest::keyRelease(ok, Qt::Key_End, Qt::ControlModifier);
        shown << label->text();
        QTest::keyRelease(ok, Qt::Key_End, Qt::ControlModifier);
        shown << label->text();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    Hienthongbao(QStringLiteral("Có lỗi"));
    QCOMPARE(shown, (QStringList{"Lỗi 53 (File not found).", "Có lỗi"}));
    // The last error outlives the message box, so it is cleared before the second part and the
    // tests that follow.
    clearLastError();

    QString inQuestion;
    whenShown([&](QWidget *dlg) {
        // The same key in a question with no error recorded must leave its text alone.
        QTest::keyRelease(dlg->findChild<QPushButton *>(QStringLiteral("cmdno")), Qt::Key_End,
                          Qt::ControlModifier);
        inQuestion = dlg->findChild<QLabel *>(QStringLiteral("Label1"))->text();
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("cmdno")), Qt::LeftButton);
    });
    Hienthongbao(QStringLiteral("Hỏi"), QStringLiteral("yesno"));
    QCOMPARE(inQuestion, QStringLiteral("Hỏi"));
}

// A key with its modifier travels as one int, for instance Alt and K packed by toCombined;
// fromCombined takes them apart again. Together the rows cover closing by Enter, Esc and shortcut
// for the three kinds that wait for an answer.
void TestFrmTbao::keyboardComesBack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("answer");
    QTest::newRow("ok, Enter") << "ok" << int(Qt::Key_Return) << "ok";
    QTest::newRow("ok, Esc") << "ok" << int(Qt::Key_Escape) << "ok";
    QTest::newRow("question, Enter") << "yesno" << int(Qt::Key_Return) << "no";
    QTest::newRow("question, Alt+K") << "yesno" << (Qt::ALT | Qt::Key_K).toCombined() << "no";
    QTest::newRow("question, Alt+C") << "yesno" << (Qt::ALT | Qt::Key_C).toCombined() << "yes";
    QTest::newRow("period chooser, Enter") << "chonkybaocao" << int(Qt::Key_Return) << "no";
}

void TestFrmTbao::keyboardComesBack()
{
    // A window with the focus in its second box raises the box.
    QFETCH(QString, kind);
    QFETCH(int, key);
    KeyboardWindow w;
    // The second box is used because a window that merely gave the focus to its first control
    // would otherwise pass.
    QVERIFY(w.giveKeyboardTo(w.second));
    QString title;
    bool tookKeyboard = false;
    Qt::WindowFlags flags;
    whenShown([&](QWidget *dlg) {
        title = dlg->windowTitle();
        flags = dlg->windowFlags();
        // Both must hold: the dialog is the active window and the focus is on one of its own
        // controls. An active window without a focused control would not take the keys.
        tookKeyboard = QTest::qWaitFor([dlg] {
            return QApplication::activeWindow() == dlg && dlg->isAncestorOf(QApplication::focusWidget());
        }, 2000);
        const QKeyCombination pressed = QKeyCombination::fromCombined(key);
        // Falls back to the dialog when nothing has the focus, so a failure shows in the checks
        // below and not as a null widget.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg, pressed.key(),
                        pressed.keyboardModifiers());
        // A button's shortcut presses it a moment later.
        if (!QTest::qWaitFor([dlg] { return !dlg->isVisible(); }, 1000))
            static_cast<QDialog *>(dlg)->done(0);   // fails below instead of hanging
    });
    QTEST(Hienthongbao(QStringLiteral("Một câu hỏi"), kind), "answer");
    QVERIFY(tookKeyboard);
    // No title bar and no window button: a border only.
    QVERIFY(title.isEmpty());
    // CustomizeWindowHint turns off the default window hints; the loop then makes sure that none
    // of them was added back.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    for (Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint, Qt::WindowContextHelpButtonHint})
        QVERIFY(!(flags & hint));
    QTRY_COMPARE(QApplication::activeWindow(), &w.window);
    QTRY_COMPARE(QApplication::focusWidget(), w.second);
    QVERIFY(!w.first->hasFocus());
}

// The notice does not normally wait for keys, so it is activated by hand here. Closing it must
// still return the keyboard to the first box.
void TestFrmTbao::noticeGivesTheKeyboardBack()
{
    KeyboardWindow w;
    QVERIFY(w.giveKeyboardTo(w.first));
    Hienthongbao(QStringLiteral("Đang kiểm tra dữ liệu..."), QStringLiteral("thong bao"));
    FrmTbao::notice()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FrmTbao::notice()));
    closeNotice();
    QTRY_COMPARE(QApplication::activeWindow(), &w.window);
    QTRY_COMPARE(QApplication::focusWidget(), w.first);
}

// Esc is no answer: a question stays open until one of its buttons is
// chosen; a message of one button closes.
void TestFrmTbao::escLeavesAQuestionOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("answerKey");   // pressed after Esc while still open
    // One entry for each key sent: whether the window was still open after it. The plain message
    // closes on Esc, so its list ends at {false}; the others read {true, false}, open after Esc
    // and closed by the answering key.
    QTest::addColumn<QList<bool>>("openAfter");
    QTest::addColumn<QString>("answer");
    QTest::newRow("message") << "ok" << int(Qt::Key_Return) << QList<bool>{false} << "ok";
    QTest::newRow("question, then Alt+C") << "yesno" << (Qt::ALT | Qt::Key_C).toCombined() << QList<bool>{true, false}
                                          << "yes";
    QTest::newRow("question, then Alt+K") << "yesno" << (Qt::ALT | Qt::Key_K).toCombined() << QList<bool>{true, false}
                                          << "no";
    QTest::newRow("period chooser, then Enter") << "chonkybaocao" << int(Qt::Key_Return) << QList<bool>{true, false}
                                                << "no";
}

void TestFrmTbao::escLeavesAQuestionOpen()
{
    QFETCH(QString, kind);
    QFETCH(int, answerKey);
    KeyboardWindow w;
    QVERIFY(w.giveKeyboardTo(w.second));
    // No kind answers "x", so Esc leaving the old value behind would show in the returned answer.
    app().Traloi = QStringLiteral("x");
    MessageKeys seen;
    // Must be set up before Hienthongbao, which does not return until one of these keys has closed
    // the window.
    keysToNextMessage({QKeyCombination(Qt::Key_Escape), QKeyCombination::fromCombined(answerKey)}, &seen);
    QTEST(Hienthongbao(QStringLiteral("Một câu hỏi"), kind), "answer");
    QTEST(seen.openAfter, "openAfter");
    QCOMPARE(seen.text, QStringLiteral("Một câu hỏi"));
}

// Enter in all three kinds, since each closes on the press and leaves the release to come.
void TestFrmTbao::answeringKeyEndsInTheBox_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    QTest::newRow("ok, Enter") << "ok" << int(Qt::Key_Return);
    QTest::newRow("question, Enter") << "yesno" << int(Qt::Key_Return);
    QTest::newRow("period chooser, Enter") << "chonkybaocao" << int(Qt::Key_Return);
}

void TestFrmTbao::answeringKeyEndsInTheBox()
{
    // The message closes on the press of its key; the release comes after it
    // is gone, to the control that has the keyboard back, and is not that control's.
    QFETCH(QString, kind);
    QFETCH(int, key);
    KeyboardWindow w;
    QVERIFY(w.giveKeyboardTo(w.second));
    // Installed only after the box has the keyboard, so what giveKeyboardTo did is not counted.
    EventCounter releases(QEvent::KeyRelease);
    w.second->installEventFilter(&releases);
    whenShown([&](QWidget *dlg) {
        (void)QTest::qWaitFor([dlg] { return dlg->isAncestorOf(QApplication::focusWidget()); }, 2000);
        // Press only. The matching release is sent further down, when the message has gone and the
        // box has the focus, which is the order a real key brings.
        QTest::keyPress(QApplication::focusWidget() ? QApplication::focusWidget() : dlg, Qt::Key(key));
        if (dlg->isVisible())
            static_cast<QDialog *>(dlg)->done(0);   // fails below instead of hanging
    });
    Hienthongbao(QStringLiteral("Một câu hỏi"), kind);
    QTRY_COMPARE(QApplication::focusWidget(), w.second);
    QTest::keyRelease(w.second, Qt::Key(key));
    // Zero means the release was taken away before it reached the box. Otherwise a control that
    // acts on the release of Enter would act on a key meant for the message.
    QCOMPARE(releases.count, 0);
    // The next keystrokes reach the control again.
    QTest::keyClick(w.second, Qt::Key_X);
    QTest::keyClick(w.second, Qt::Key(key));
    QCOMPARE(w.second->text(), QStringLiteral("x"));
    // X and the answering key each bring one release, so 2 shows that only the left-over one was
    // dropped. Enter adds nothing to the text, which stays "x".
    QCOMPARE(releases.count, 2);
}

void TestFrmTbao::keyboardComesBackToTheMainWindow()
{
    // Raised while no window has the keyboard (the box before it just
    // closed): the main window has it afterwards, in the box it had.
    QMainWindow main;
    main.setObjectName(QStringLiteral("frmmain"));
    auto *box = new QLineEdit(&main);
    main.setCentralWidget(box);
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // Leaves the application with no active window, so the message cannot simply note the active
    // one and return to it.
    QApplication::setActiveWindow(nullptr);
    QVERIFY(!QApplication::activeWindow());
    whenShown([](QWidget *dlg) {
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    Hienthongbao(QStringLiteral("Đã lưu các file dữ liệu đang dùng."));
    QTRY_COMPARE(QApplication::activeWindow(), &main);
    QTRY_COMPARE(QApplication::focusWidget(), box);
}

void TestFrmTbao::linesShowWhole()
{
    // Each message on a line of its own, nothing cut.
    FrmTbao dlg;
    // The mark is in small letters here and in capitals in leftAlignPrefix; both must be
    // recognised. It is 10 characters long, hence the mid(10) below. The spaces and the line break
    // at the end must survive.
    const QString text = QStringLiteral("(căn trái)Dòng 1 :\r\n- Phải nhập nội dung diễn giải. \r\n"
                                        "- áp mục 22 NSCĐ : Phải chọn tiểu mục 01, 021 ..., không dùng tiểu mục '00'\r\n");
    dlg.prepare(text, QStringLiteral("ok"));
    auto *label = dlg.findChild<QLabel *>(QStringLiteral("Label1"));
    QCOMPARE(label->text(), text.mid(10));
    auto *ok = dlg.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    QVERIFY(label->geometry().bottom() < ok->y());
    // heightForWidth is the height the wrapped text needs at this width; a lower label would cut
    // off its last lines.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));

    // A text too long for the growing window still ends above the buttons.
    FrmTbao longOne;
    longOne.prepare(QStringLiteral("Dòng thông báo rất dài.\n").repeated(30), QStringLiteral("ok"));
    auto *longLabel = longOne.findChild<QLabel *>(QStringLiteral("Label1"));
    auto *longOk = longOne.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    // Uses the height the text needs and not the label's geometry, so a label squeezed to fit
    // above the button does not pass.
    QVERIFY(longLabel->y() + longLabel->heightForWidth(longLabel->width()) < longOk->y());
    QVERIFY(longOk->geometry().bottom() < longOne.height());
}

// A message too long for the screen: the window stays on the screen with
// its button, and the text scrolls above it.
void TestFrmTbao::veryLongTextStaysOnScreen()
{
    QString text;
    for (int i = 1; text.size() < 14000; ++i)
        text += QStringLiteral("Dòng %1: chứng từ PC%1 có tài khoản chưa dùng được trong năm tài chính.\r\n").arg(i);
    QRect frame, free, area, button;
    QString shown;
    int scroll = 0;
    whenShown([&](QWidget *dlg) {
        frame = dlg->frameGeometry();
        free = dlg->screen()->availableGeometry();
        auto *label = dlg->findChild<QLabel *>(QStringLiteral("Label1"));
        auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        shown = label->text();
        button = ok->geometry();
        // Climbs from the label towards the dialog looking for the scroll area around it. If there
        // is none, area stays invalid and scroll stays 0, and the checks at the end fail.
        for (QWidget *w = label->parentWidget(); w && w != dlg; w = w->parentWidget())
            if (auto *a = qobject_cast<QScrollArea *>(w)) {
                area = a->geometry();
                // The key goes to the button, which has no use for it: the text must scroll
                // although the keyboard is not in the scroll area.
                QTest::keyClick(ok, Qt::Key_PageDown);
                scroll = a->verticalScrollBar()->value();
            }
        QVERIFY(dlg->rect().contains(button));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QCOMPARE(Hienthongbao(text), QStringLiteral("ok"));
    // The frame counts, border included, and it must lie within the part of the screen left free
    // by panels. On failure its place and size are printed.
    QVERIFY2(free.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                 .arg(frame.width()).arg(frame.height())));
    QCOMPARE(shown, text);
    QVERIFY(area.isValid());
    QVERIFY(area.bottom() < button.top());
    QVERIFY(scroll > 0);
}

void TestFrmTbao::questionIsNeverMinimised()
{
    // The window manager minimises the question: it comes back and the
    // keyboard still answers it.
    KeyboardWindow w;
    QVERIFY(w.giveKeyboardTo(w.first));
    bool cameBack = false;
    bool answerable = false;
    whenShown([&](QWidget *dlg) {
        // Sets the minimised state from within, as a window manager would. The modal question must
        // undo this itself, or the program would wait for an answer nobody can see to give.
        dlg->setWindowState(dlg->windowState() | Qt::WindowMinimized);
        cameBack = QTest::qWaitFor([dlg] { return !(dlg->windowState() & Qt::WindowMinimized) && dlg->isVisible(); },
                                   2000);
        answerable = QTest::qWaitFor([dlg] { return dlg->isAncestorOf(QApplication::focusWidget()); }, 2000);
        // Alt+C answers "yes" and not the "no" of Enter, so the result proves that the shortcut
        // worked after the window came back.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg, Qt::Key_C, Qt::AltModifier);
        if (!QTest::qWaitFor([dlg] { return !dlg->isVisible(); }, 1000))
            static_cast<QDialog *>(dlg)->done(0);
    });
    QCOMPARE(Hienthongbao(QStringLiteral("Có xoá không ?"), QStringLiteral("yesno")), QStringLiteral("yes"));
    QVERIFY(cameBack);
    QVERIFY(answerable);
}

// Each row names the control that must have the focus after its Tab steps; no steps means the
// state on opening. A question starts on cmdno and goes round in two steps. The period chooser
// also starts on cmdno, then goes to cmdOK, cmdyes and the period box.
void TestFrmTbao::keyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::newRow("message opens") << "ok" << "" << "cmdOK";
    QTest::newRow("question opens") << "yesno" << "" << "cmdno";
    QTest::newRow("question, Tab") << "yesno" << "Tab" << "cmdyes";
    QTest::newRow("question, Tab Tab") << "yesno" << "Tab Tab" << "cmdno";
    QTest::newRow("period chooser opens") << "chonkybaocao" << "" << "cmdno";
    QTest::newRow("period chooser, Tab") << "chonkybaocao" << "Tab" << "cmdOK";
    QTest::newRow("period chooser, Tab Tab") << "chonkybaocao" << "Tab Tab" << "cmdyes";
    QTest::newRow("period chooser, Tab Tab Tab") << "chonkybaocao" << "Tab Tab Tab" << "Combokybaocaodanhap";
}

void TestFrmTbao::keyboardAfterEachStep()
{
    QFETCH(QString, kind);
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    // Stays "not shown" if no control ever gets the focus, so the failure text tells this apart
    // from a step that could not be sent.
    QString error = QStringLiteral("not shown"), seen;
    bool sent = false;
    whenShown([&](QWidget *dlg) {
        if (QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }))
            sent = focussteps::run(steps, &error);
        // The focus may move a moment after the key, so it gets up to a second. The result is not
        // used here: seen is read either way and compared after the message has closed.
        QTest::qWaitFor([&] { return focussteps::focusName() == focus; }, 1000);
        seen = focussteps::focusName();
        // The window must be closed whatever was seen, or Hienthongbao would not return. A plain
        // message has only cmdOK; the other kinds are left by cmdno.
        QTest::mouseClick(dlg->findChild<QPushButton *>(kind == "ok" ? "cmdOK" : "cmdno"), Qt::LeftButton);
    });
    Hienthongbao(QStringLiteral("Một câu hỏi"), kind);
    QVERIFY2(sent, qPrintable(error));
    QCOMPARE(seen, focus);
}

QTEST_MAIN(TestFrmTbao)
#include "tst_frmtbao.moc"
