/*
 * Drives a real work window with mouse and keyboard to see which focus changes boxFocus() reports
 * as entering or leaving a box. The window under test filters its first box's events and counts
 * the answers. init() puts it into a work area, gives the box the keyboard and clears the counts,
 * so each test sees only what its own action causes. The actions come from a table, and closing
 * the window is checked by the window being gone.
 */
#include "CloseBox.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/WorkArea.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// A work window whose first box counts what its focus events mean.
class BoxWindow : public QWidget {
public:
    BoxWindow()
    {
        auto *column = new QVBoxLayout(this);
        box = new QLineEdit;
        label = new QLabel(QStringLiteral("Nhãn"));
        other = new QLineEdit;
        command = new QPushButton(QStringLiteral("&In"));
        disabled = new QPushButton(QStringLiteral("&Sửa"));
        close = new QPushButton(QStringLiteral("&Kết thúc"));
        for (QWidget *w : std::initializer_list<QWidget *>{box, label, other, command, disabled, close})
            column->addWidget(w);
        // A disabled button can't take the keyboard, so a press on it should leave the box as it
        // is.
        disabled->setEnabled(false);
        // Marks this button as one whose press is not to count as leaving the box, unlike the
        // other command button.
        closeWithoutLeaving(close);
        connect(close, &QPushButton::clicked, this, [this] { closeWorkWindow(this); });
        box->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Every event of the box passes through here; most give neither answer and add 0 to both
        // counts. Returning false lets the box handle the event as usual.
        const BoxFocus f = boxFocus(box, event);
        entered += f == BoxFocus::Entered;
        left += f == BoxFocus::Left;
        return false;
    }
    QLineEdit *box, *other;
    QLabel *label;
    QPushButton *command, *disabled, *close;
    int entered = 0, left = 0;
};

void click(QWidget *w, QPoint at)
{
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

void clickCentre(QWidget *w)
{
    click(w, w->rect().center());
}
} // namespace

// A box is left, and its leave rule runs, only when the keyboard goes to
// another control of its window; a press on the frame, a label or a disabled
// control, another window taking the keyboard and the window's closing leave
// it not, and the keyboard coming back is no entering.
class TestBoxFocus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void leftOnlyForAnotherControl_data();
    void leftOnlyForAnotherControl();
    void enteredFromAnotherControl();

private:
    std::unique_ptr<QMdiArea> m_area;
    // Guarded pointers, because the close actions destroy the window and its frame during the
    // test. They turn null by themselves, which the test waits for.
    QPointer<BoxWindow> m_w;
    QPointer<QMdiSubWindow> m_frame;
};

void TestBoxFocus::init()
{
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(800, 600);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
    setWorkArea(m_area.get());
    m_w = new BoxWindow;
    m_frame = showWorkWindow(m_w, WorkWindowPlace::TopLeft);
    QVERIFY(m_frame);
    m_w->box->setFocus();
    QTRY_VERIFY(m_w->box->hasFocus());
    // Giving the box the keyboard above may itself count as entering, so the counts start only
    // here.
    m_w->entered = m_w->left = 0;
}

void TestBoxFocus::cleanup()
{
    // Does nothing if the test has already closed the window, as the pointer is null then. The
    // work area is unset before it is destroyed, so that no pointer to it stays behind.
    delete m_frame;
    setWorkArea(nullptr);
    m_area.reset();
}

void TestBoxFocus::leftOnlyForAnotherControl_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("keeps");   // the box has the keyboard afterwards
    QTest::newRow("Tab") << "Tab" << true << false;
    QTest::newRow("Shift+Tab") << "Shift+Tab" << true << false;
    QTest::newRow("click on another box") << "other" << true << false;
    QTest::newRow("click on a command") << "command" << true << false;
    QTest::newRow("click on the title bar") << "title bar" << false << true;
    QTest::newRow("click on a label") << "label" << false << true;
    QTest::newRow("click on a disabled command") << "disabled" << false << true;
    QTest::newRow("another window takes the keyboard") << "other window" << false << true;
    QTest::newRow("close command") << "close" << false << false;
    QTest::newRow("close box") << "close box" << false << false;
}

void TestBoxFocus::leftOnlyForAnotherControl()
{
    QFETCH(QString, action);
    QFETCH(bool, left);
    QFETCH(bool, keeps);
    BoxWindow &w = *m_w;
    // Keys go to whatever control has the keyboard, as they would from a user.
    if (action == QLatin1String("Tab")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else if (action == QLatin1String("Shift+Tab")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (action == QLatin1String("title bar")) {
        // A third of the way along the frame, at the height of the close box: on the title bar but
        // away from its buttons.
        click(m_frame, QPoint(m_frame->width() / 3, closeBoxCentre(m_frame).y()));
    } else if (action == QLatin1String("close box")) {
        clickCloseBox(m_frame);
    } else if (action == QLatin1String("other window")) {
        // The second window really takes the keyboard and gives it back, so the box gets a
        // focus-out and a focus-in event, neither of which may be counted.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        elsewhere.close();
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
    } else {
        // An action without a branch above must be a key here: value() gives null for an unknown
        // one, and clickCentre() uses its argument at once.
        const QHash<QString, QWidget *> controls{{QStringLiteral("other"), w.other},
                                                 {QStringLiteral("command"), w.command},
                                                 {QStringLiteral("label"), w.label},
                                                 {QStringLiteral("disabled"), w.disabled},
                                                 {QStringLiteral("close"), w.close}};
        clickCentre(controls.value(action));
    }
    // Lets late focus events arrive before the counts are compared. The compare of left does not
    // wait, so a leave counted late would be missed.
    QTest::qWait(50);
    if (action.startsWith(QLatin1String("close"))) {
        // The window may be deleted only when the event loop runs, so this waits for it. From here
        // on w refers to a destroyed object, so the close actions return before its counts are
        // read.
        QTRY_VERIFY(!m_frame);
        QVERIFY(!m_w);
        return;
    }
    QCOMPARE(w.left, int(left));
    QTRY_COMPARE(w.box->hasFocus(), keeps);
    // Coming back is no entering.
    QCOMPARE(w.entered, 0);
}

// The keyboard coming into the box from another control is an entering.
void TestBoxFocus::enteredFromAnotherControl()
{
    BoxWindow &w = *m_w;
    clickCentre(w.other);
    QTRY_VERIFY(w.other->hasFocus());
    // Pressing the title bar must leave the keyboard in the other box; the Shift+Tab after it then
    // goes back from there, past the label, which takes no keyboard focus.
    click(m_frame, QPoint(m_frame->width() / 3, closeBoxCentre(m_frame).y()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(w.box->hasFocus());
    QCOMPARE(w.entered, 1);
    // The one leave is from the click on the other box at the start; coming back adds no second.
    QCOMPARE(w.left, 1);
}

// Real widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestBoxFocus)
#include "tst_boxfocus.moc"
