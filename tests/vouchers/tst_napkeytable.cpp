/*
 * Feeds described key presses to napKeyAction() and checks the action it decides on, without
 * opening a window. Each row of table_data() becomes one NapKeyInput in table(), which compares
 * the returned action and amountStep and then looks at the remembered control name passed in by
 * reference. That name is the only state carried from one key to the next, so the test of the
 * second Enter makes its calls in a fixed order on one string. The last test checks which columns
 * and boxes are emptied together with a given one.
 */
#include "vouchers/NapKeyTable.h"

#include <QtTest>

// The key table of the voucher window: one key release and its action.
class TestNapKeyTable : public QObject {
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void secondEnterInAHeaderBoxGoesToTheGrid();
    void clearGroups();
};

// Makes the enum known to Qt's meta-type system, so that it can be the type of a test data column
// and be fetched back by QFETCH.
Q_DECLARE_METATYPE(NapKeyAction)

namespace {
using A = NapKeyAction;
const QString kGrid = QStringLiteral("DBGridchitietct");
}

void TestNapKeyTable::table_data()
{
    // The shift column is a sum of bits: 1 for Shift, 2 for Ctrl and 4 for Alt. So 3 means
    // Ctrl+Shift and 6 means Alt+Ctrl.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("control");
    // A column of -1 stands for a control where no column matters, such as a box or a button.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("flags");   // t: text box, l: locked, r: no regroup, u: payment order, p: pick open
    QTest::addColumn<NapKeyAction>("action");
    QTest::addColumn<bool>("amountStep");

    QTest::newRow("F8 anywhere") << int(Qt::Key_F8) << 0 << "xem" << "cmdAdd" << -1 << "" << A::Copy << false;
    // F9 needs both an entering mode and a place that takes text: the same box gives None in xem,
    // and a button gives None even in nap.
    QTest::newRow("F9 in a box in nap") << int(Qt::Key_F9) << 0 << "nap" << "Txtsoctgoc" << -1 << "t" << A::Paste << false;
    QTest::newRow("F9 in xem") << int(Qt::Key_F9) << 0 << "xem" << "Txtsoctgoc" << -1 << "t" << A::None << false;
    QTest::newRow("F9 on a button") << int(Qt::Key_F9) << 0 << "nap" << "cmdAdd" << -1 << "" << A::None << false;
    QTest::newRow("F9 in the grid") << int(Qt::Key_F9) << 0 << "sua" << kGrid << 12 << "" << A::Paste << false;
    QTest::newRow("F7 in nap") << int(Qt::Key_F7) << 0 << "nap" << kGrid << 5 << "" << A::PickPaymentOrders << false;
    QTest::newRow("F7 on a payment order") << int(Qt::Key_F7) << 0 << "nap" << kGrid << 5 << "u" << A::None << false;
    QTest::newRow("F7 in xem") << int(Qt::Key_F7) << 0 << "xem" << kGrid << 5 << "" << A::None << false;
    // The delete key must match its modifiers exactly. Only the sum 3 deletes, while 2 or 1 alone
    // gives None, so a half-pressed combination cannot remove a line.
    QTest::newRow("Ctrl+Shift+D") << int(Qt::Key_D) << 3 << "sua" << kGrid << 5 << "" << A::DeleteLine << false;
    QTest::newRow("Ctrl+D") << int(Qt::Key_D) << 2 << "nap" << kGrid << 5 << "" << A::None << false;
    QTest::newRow("Shift+D") << int(Qt::Key_D) << 1 << "nap" << kGrid << 5 << "" << A::None << false;
    QTest::newRow("Ctrl+Shift+D in xem") << int(Qt::Key_D) << 3 << "xem" << kGrid << 5 << "" << A::None << false;
    QTest::newRow("Esc in the posting list") << int(Qt::Key_Escape) << 0 << "nap" << "ListloaibuttoanTS" << 19 << ""
                                             << A::FocusGrid << false;
    QTest::newRow("Esc in a look-up grid") << int(Qt::Key_Escape) << 0 << "xem" << "DBGridnghiepvu" << -1 << ""
                                           << A::HideLookupGrid << false;
    // These two rows differ only in the pending pick. Without it Esc in the grid is left alone,
    // with it the keyboard goes to the target of the pick.
    QTest::newRow("Esc in the grid") << int(Qt::Key_Escape) << 0 << "nap" << kGrid << 5 << "" << A::None << false;
    QTest::newRow("Esc after a pick") << int(Qt::Key_Escape) << 0 << "nap" << kGrid << 5 << "p" << A::FocusPickTarget
                                      << false;
    // In xem the type box can still be cleared, unless it is locked. In nap the lock does not
    // change the decision, and F4 gives Clear for the locked box too.
    QTest::newRow("F4 type box in xem") << int(Qt::Key_F4) << 0 << "xem" << "TxtloaiCT" << -1 << "t"
                                        << A::ClearTypeBox << false;
    QTest::newRow("F4 locked type box in xem") << int(Qt::Key_F4) << 0 << "xem" << "TxtloaiCT" << -1 << "tl" << A::None
                                               << false;
    QTest::newRow("F4 locked type box in nap") << int(Qt::Key_F4) << 0 << "nap" << "TxtloaiCT" << -1 << "tl"
                                               << A::Clear << false;
    QTest::newRow("F4 grid in summary edit") << int(Qt::Key_F4) << 0 << "xemsuatonghopct" << kGrid << 12 << ""
                                             << A::Clear << false;
    QTest::newRow("F4 box in xem") << int(Qt::Key_F4) << 0 << "xem" << "Txtsoctgoc" << -1 << "t" << A::None << false;
    // Shift is held here, and F5 still gives Lookup: unlike the letter keys, this one is not
    // refused because of the modifier.
    QTest::newRow("F5 in xem") << int(Qt::Key_F5) << 1 << "xem" << "Txtngayct" << -1 << "t" << A::Lookup << false;
    QTest::newRow("F6 in nap") << int(Qt::Key_F6) << 0 << "nap" << kGrid << 2 << "" << A::Fill << false;
    QTest::newRow("F6 in xem") << int(Qt::Key_F6) << 0 << "xem" << kGrid << 2 << "" << A::None << false;
    QTest::newRow("PgDn in xem") << int(Qt::Key_PageDown) << 0 << "xem" << "Txtngayct" << -1 << "t"
                                 << A::NextVoucher << false;
    QTest::newRow("PgUp in xem") << int(Qt::Key_PageUp) << 0 << "xem" << kGrid << 5 << "" << A::PreviousVoucher
                                 << false;
    // Paging through vouchers belongs to xem, but a look-up grid keeps PgDn for itself, so the
    // same key gives None there.
    QTest::newRow("PgDn in a look-up grid") << int(Qt::Key_PageDown) << 0 << "xem" << "DBGridnghiepvu" << -1 << ""
                                            << A::None << false;
    QTest::newRow("PgDn in nap") << int(Qt::Key_PageDown) << 0 << "nap" << kGrid << 5 << "" << A::None << false;
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << 2 << "nap" << kGrid << 5 << "" << A::MoveLineUp << false;
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << 2 << "sua" << kGrid << 5 << "" << A::MoveLineDown << false;
    QTest::newRow("Ctrl+Shift+L") << int(Qt::Key_L) << 3 << "nap" << kGrid << 5 << "" << A::None << false;
    // 6 contains the Ctrl bit that moves a line, but the extra Alt bit makes it None. The moving
    // keys are compared with the whole sum, not tested for one bit.
    QTest::newRow("Alt+Ctrl+L") << int(Qt::Key_L) << 6 << "nap" << kGrid << 5 << "" << A::None << false;
    QTest::newRow("Ctrl+L in xem") << int(Qt::Key_L) << 2 << "xem" << kGrid << 5 << "" << A::None << false;
    QTest::newRow("Enter in the posting list") << int(Qt::Key_Return) << 0 << "nap" << "ListloaibuttoanTS" << 19
                                               << "" << A::ChoosePostingType << false;
    QTest::newRow("Enter in the grid") << int(Qt::Key_Return) << 0 << "nap" << kGrid << 14 << "" << A::Expand << false;
    QTest::newRow("Space in a box") << int(Qt::Key_Space) << 0 << "nap" << "Txtnguoigiaodich" << -1 << "t"
                                    << A::Expand << false;
    // A digit or comma in an amount yields no action but asks for amountStep, the regrouping of
    // the digits. The comma shows that the column decides: in column 14 it belongs to the number,
    // in column 12 it expands an abbreviation.
    QTest::newRow("digit in the amount column") << int(Qt::Key_5) << 0 << "nap" << kGrid << 14 << "" << A::None
                                                << true;
    QTest::newRow("comma in the amount column") << int(Qt::Key_Comma) << 0 << "nap" << kGrid << 14 << ""
                                                << A::None << true;
    QTest::newRow("comma in the description") << int(Qt::Key_Comma) << 0 << "nap" << kGrid << 12 << ""
                                              << A::Expand << false;
    QTest::newRow("digit after a decimal key") << int(Qt::Key_5) << 0 << "nap" << kGrid << 14 << "r" << A::None
                                               << false;
    QTest::newRow("digit in a panel amount box") << int(Qt::Key_7) << 0 << "sua" << "MtxtStrsotienvnd" << -1 << "t"
                                                 << A::None << true;
    // Action and amountStep are not exclusive: F5 in the amount column asks for both a look-up and
    // the amount step.
    QTest::newRow("F5 in the amount column") << int(Qt::Key_F5) << 0 << "nap" << kGrid << 14 << "" << A::Lookup
                                             << true;
    QTest::newRow("digit in xem") << int(Qt::Key_5) << 0 << "xem" << kGrid << 14 << "" << A::None << false;
    QTest::newRow("other key") << int(Qt::Key_F2) << 0 << "nap" << kGrid << 5 << "" << A::None << false;
}

void TestNapKeyTable::table()
{
    QFETCH(int, key);
    QFETCH(int, shift);
    QFETCH(QString, mode);
    QFETCH(QString, control);
    QFETCH(int, column);
    QFETCH(QString, flags);
    QFETCH(NapKeyAction, action);
    QFETCH(bool, amountStep);
    NapKeyInput in;
    in.key = key;
    in.shift = shift;
    in.mode = mode;
    in.control = control;
    in.gridColumn = column;
    in.textBox = flags.contains('t');
    in.locked = flags.contains('l');
    in.noRegroup = flags.contains('r');
    in.paymentOrderType = flags.contains('u');
    in.pickPending = flags.contains('p');
    // The remembered name starts non-empty, so that the checks below can tell a name that was left
    // alone from one that was cleared.
    QString last = QStringLiteral("Txtngayct");
    const NapKeyDecision d = napKeyAction(in, last);
    // Compared as int, so that a mismatch is reported with the two enum numbers.
    QCOMPARE(int(d.action), int(action));
    QCOMPARE(d.amountStep, amountStep);
    QVERIFY(!d.enterToGrid);
    // A digit that only regroups the amount leaves the name as it was. Other keys empty it, even
    // with amountStep set, as F5 in column 14 does. Enter is left out here, because it stores a
    // name of its own.
    if (amountStep && action == A::None)
        QCOMPARE(last, QStringLiteral("Txtngayct"));   // the regrouping ends the handling
    else if (key != Qt::Key_Return)
        QVERIFY(last.isEmpty());
}

void TestNapKeyTable::secondEnterInAHeaderBoxGoesToTheGrid()
{
    NapKeyInput in;
    in.key = Qt::Key_Return;
    in.mode = QStringLiteral("nap");
    in.control = QStringLiteral("Txtngayct");
    in.textBox = true;
    in.gridReady = true;
    // Starts empty, so the first Enter can only record the box's name; the second finds its own
    // name there and sends the keyboard to the grid. The action is still Expand, so the box's text
    // is expanded on that Enter as well.
    QString last;
    QVERIFY(!napKeyAction(in, last).enterToGrid);
    QCOMPARE(last, QStringLiteral("Txtngayct"));
    const NapKeyDecision d = napKeyAction(in, last);
    QVERIFY(d.enterToGrid);
    QCOMPARE(int(d.action), int(A::Expand));

    // Another key between the two makes the next Enter a first one again.
    NapKeyInput tab = in;
    tab.key = Qt::Key_Tab;
    napKeyAction(tab, last);
    QVERIFY(!napKeyAction(in, last).enterToGrid);
    // The Enter just before was a first one again, so this would be a second one. With the grid
    // not ready it must still stay in the box.
    in.gridReady = false;
    QVERIFY(!napKeyAction(in, last).enterToGrid);
}

void TestNapKeyTable::clearGroups()
{
    // Columns 3 and 4 are cleared as a pair, column 17 takes the box Txttygia with it, and column
    // 12 stands alone.
    QCOMPARE(gridClearGroup(4).columns, (QList<int>{3, 4}));
    QCOMPARE(gridClearGroup(17).boxes, QStringList{QStringLiteral("Txttygia")});
    QCOMPARE(gridClearGroup(12).columns, QList<int>{12});
    QCOMPARE(boxClearGroup(QStringLiteral("TxtchitieuNSCD")).columns, (QList<int>{15, 16}));
    QCOMPARE(boxClearGroup(QStringLiteral("TxtSHtaikhoannganhangco")).columns, (QList<int>{10, 11}));
    // A group may consist of boxes only: Txtloai brings three boxes and no grid column, while
    // Txtsoctgoc brings no box at all.
    QVERIFY(boxClearGroup(QStringLiteral("Txtloai")).columns.isEmpty());
    QCOMPARE(boxClearGroup(QStringLiteral("Txtloai")).boxes.size(), 3);
    QVERIFY(boxClearGroup(QStringLiteral("Txtsoctgoc")).boxes.isEmpty());
}

// No application object is created, which is enough because the functions tested here take plain
// values and touch no widget.
QTEST_APPLESS_MAIN(TestNapKeyTable)
#include "tst_napkeytable.moc"
