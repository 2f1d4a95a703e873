/*
 * Runs written key and mouse steps against the voucher window and checks which box ends up with
 * the keyboard and how much of its text is selected. The cases are rows of data: one test function
 * plays the steps, with answers ready for any questions, and compares focus and selection; the
 * other compares the text of a box after keys sent close behind a command. Qt Test calls init()
 * and cleanup() around each row, so each starts on the second of three payments and depends on no
 * row before it.
 */
#include "FocusSteps.h"
#include "VoucherWindowHarness.h"

#include "session/AppState.h"
#include "vouchers/ui/FrmNap.h"

#include <QApplication>
#include <QtTest>

// Where the keyboard lands after each command and key of the voucher
// window, from the viewing of the second of three payment vouchers.
class TestNapFocus : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();
    void keysRightAfterACommand_data();
    void keysRightAfterACommand();
};

void TestNapFocus::init()
{
    QVERIFY(start({.activeArea = true}));
    QVERIFY(openOnSecondOfThreePayments());
}

void TestNapFocus::cleanup()
{
    finish();
}

// Steps are separated by spaces and played from left to right. The last two columns name the box
// expected to have the keyboard and its selection: "all", "none", or "empty".
void TestNapFocus::keyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("answers");   // to the questions asked
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    // A typed empty list is needed because the value streamed into a column must have the type the
    // column was declared with.
    const QStringList none;
    const QString grid = QStringLiteral("DBGridchitietct");
    QTest::newRow("new voucher") << "click:mrecnum Alt+N" << none << "Txtngayct" << "all";
    QTest::newRow("cancel new") << "click:mrecnum Alt+N Alt+H" << none << grid << "none";
    QTest::newRow("edit") << "click:mrecnum Alt+S" << none << grid << "none";
    QTest::newRow("cancel edit") << "click:mrecnum Alt+S Alt+H" << none << grid << "none";
    // Ctrl+A makes the typed 3 replace the record number instead of being added to it.
    QTest::newRow("record number") << "click:mrecnum Ctrl+A type:3 Enter" << none << "Txtngayct" << "all";
    // The keyboard is first put in another box, so that the second click really enters the record
    // number.
    QTest::newRow("record number selects") << "click:Txtngayct click:mrecnum" << none << "mrecnum" << "all";
    // A refused delete leaves the keyboard on the button, while a confirmed one moves it to
    // txtSohieuct.
    QTest::newRow("delete, no") << "click:mrecnum Alt+X" << QStringList{"no"} << "cmdDelete" << "none";
    QTest::newRow("delete, yes") << "click:mrecnum Alt+X" << QStringList{"yes"} << "txtSohieuct" << "none";
    QTest::newRow("Tab into the date") << "click:txtSohieuct Tab" << none << "Txtngayct" << "all";
    // Rows built on this prefix begin in a new voucher; + binds tighter than <<, so the steps are
    // joined before they are streamed.
    const QString add = QStringLiteral("click:mrecnum Alt+N ");
    // Enter on a date nobody changed stays in the box the first time and goes to the grid the
    // second time, as the row two below shows. A typed date moves on to the entry date at once.
    QTest::newRow("date unchanged, Enter") << add + "Enter" << none << "Txtngayct" << "all";
    QTest::newRow("date typed, Enter") << add + "type:05/01 Enter" << none << "Txtngaynhap" << "all";
    QTest::newRow("date, Enter twice") << add + "Enter Enter" << none << grid << "none";
    QTest::newRow("entry date typed, Enter") << add + "click:Txtngaynhap type:05/01 Enter" << none << "Txtnguoigiaodich"
                                             << "empty";
    QTest::newRow("number typed, Enter") << add + "click:Txtsoct type:7 Enter" << none << "txtSohieuct" << "none";
    QTest::newRow("number selects") << add + "click:Txtsoct" << none << "Txtsoct" << "all";
    QTest::newRow("type box selects") << add + "click:TxtloaiCT" << none << "TxtloaiCT" << "all";
    QTest::newRow("F4 in the payer") << add + "click:Txtnguoigiaodich type:An F4" << none << "Txtnguoigiaodich" << "empty";
    // Enter stays in the payer, where it completes an abbreviation, and the caret is left without
    // a selection.
    QTest::newRow("payer, Enter") << add + "click:Txtnguoigiaodich type:An Enter" << none << "Txtnguoigiaodich" << "none";
    // Enter goes from the budget item to its name, whereas Tab goes to the sub-item, as the row
    // "budget sub-item selects" expects.
    QTest::newRow("budget item, Enter") << add + "click:TxtmucNSCD type:22 Enter" << none << "TxtchitieuNSCD" << "none";
    QTest::newRow("budget item name, Enter") << add + "click:TxtchitieuNSCD Enter" << none << "TxttieumucNSCD" << "empty";
    QTest::newRow("state item, Enter") << add + "click:TxtmucNSNN type:6000 Enter" << none << "TxtchitieuNSNN" << "empty";
    QTest::newRow("state item name, Enter") << add + "click:TxtchitieuNSNN Enter" << none << "TxttieumucNSNN" << "empty";
    QTest::newRow("budget item selects") << add + "click:TxtmucNSCD type:22 Tab Shift+Tab" << none << "TxtmucNSCD" << "all";
    QTest::newRow("edit, date Enter twice") << "click:mrecnum Alt+S click:Txtngayct Enter Enter" << none << grid << "none";
    QTest::newRow("F4 in the type box") << add + "click:TxtloaiCT F4" << none << "TxtloaiCT" << "empty";
    QTest::newRow("Esc in the grid") << "click:mrecnum Alt+S click:DBGridchitietct Esc" << none << grid << "none";
    // Three acknowledgements are queued for the messages of this save; afterwards the keyboard is
    // in the grid, where the missing lines are typed.
    QTest::newRow("save of a voucher without lines") << add + "Alt+G" << QStringList{"ok", "ok", "ok"} << grid << "none";
    // Entering a box of the select rule selects its text, by the mouse too;
    // the other boxes leave the caret where the click put it.
    const QString edit = QStringLiteral("click:mrecnum Alt+S ");
    QTest::newRow("type box selects, editing") << edit + "click:TxtloaiCT" << none << "TxtloaiCT" << "all";
    QTest::newRow("number selects, editing") << edit + "click:Txtsoct" << none << "Txtsoct" << "all";
    QTest::newRow("date selects, editing") << edit + "click:Txtngayct" << none << "Txtngayct" << "all";
    QTest::newRow("entry date selects, editing") << edit + "click:Txtngaynhap" << none << "Txtngaynhap" << "all";
    QTest::newRow("date selects, viewing") << "click:Txtngayct" << none << "Txtngayct" << "all";
    QTest::newRow("budget item selects by the mouse") << add + "click:TxtmucNSCD type:22 Tab click:TxtmucNSCD" << none
                                                      << "TxtmucNSCD" << "all";
    QTest::newRow("budget sub-item selects") << add + "click:TxtmucNSCD type:22 Tab" << none << "TxttieumucNSCD"
                                             << "all";
    QTest::newRow("budget sub-item selects by the mouse")
        << add + "click:TxtmucNSCD type:22 Tab click:TxtmucNSCD click:TxttieumucNSCD" << none << "TxttieumucNSCD"
        << "all";
    QTest::newRow("state item selects") << add + "click:TxtmucNSNN type:6000 Tab click:TxtmucNSNN" << none
                                        << "TxtmucNSNN" << "all";
    // This row and those like it type a value and leave the box before clicking it, so that the
    // click is a fresh entry with text to select.
    QTest::newRow("state sub-item selects") << add + "click:TxttieumucNSNN type:6001 Tab click:TxttieumucNSNN" << none
                                            << "TxttieumucNSNN" << "all";
    QTest::newRow("state type selects") << add + "click:Txtloai type:340 Tab click:Txtloai" << none << "Txtloai"
                                        << "all";
    QTest::newRow("state section selects") << add + "click:Txtkhoan type:341 Tab click:Txtkhoan" << none << "Txtkhoan"
                                           << "all";
    // The counterpart of the select rule: coming back by mouse to a payer that holds "An" must
    // select nothing.
    QTest::newRow("payer does not select") << add + "click:Txtnguoigiaodich type:An Tab click:Txtnguoigiaodich"
                                           << none << "Txtnguoigiaodich" << "none";
    // The two literals are joined into one step string, so the space ending the first one
    // separates Tab from the click.
    QTest::newRow("description does not select") << add + "click:Txtnoidunggiaodich type:Chi Tab "
                                                          "click:Txtnoidunggiaodich"
                                                 << none << "Txtnoidunggiaodich" << "none";
}

void TestNapFocus::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, answers);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    // The answers must be in place before the steps run, because the questions come up while they
    // are played.
    m_messages->answers = answers;
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

// Keys typed faster than the program handles them: each acts after the
// command before it, where that command left the keyboard.
void TestNapFocus::keysRightAfterACommand_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    // Entry starts with the whole date selected, so "pt" replaces it; the box is not left, and the
    // raw text is still there to compare.
    QTest::newRow("new voucher, date typed") << "click:mrecnum Alt+N >type:pt" << "Txtngayct" << "pt";
    // The cancel returns to the second voucher, and PageDown goes on from there to the third,
    // hence "PC 3".
    QTest::newRow("cancel, next voucher") << "click:mrecnum Alt+N >Alt+H >PageDown" << "txtSohieuct" << "PC 3";
}

void TestNapFocus::keysRightAfterACommand()
{
    QFETCH(QString, steps);
    QFETCH(QString, box);
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    // This runs the event loop for a while, so that keys still waiting are handled before the box
    // is read.
    QTest::qWait(50);
    // QTEST looks up the expected value by its column name. Fetching that column with QFETCH would
    // declare a local variable named text and hide the harness function called here.
    QTEST(text(box.toLatin1().constData()), "text");
}

QTEST_MAIN(TestNapFocus)
#include "tst_napfocus.moc"
