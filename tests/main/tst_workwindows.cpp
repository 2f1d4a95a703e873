/*
 * Runs the program's commands against one shared main window and checks the size, place, closing
 * and keyboard focus of the windows they open. initTestCase opens the data set and builds that
 * main window; each case then starts a command, by name or by key press, and looks at the work
 * area's sub-window list, the recorded messages and the focus widget. Because the window, the
 * databases and the flags in app() and forms() outlive a case, cleanup closes the windows, deletes
 * the seeded voucher and resets the flags before the next one. The cases rely on this when they
 * expect exactly one sub-window.
 */
#include "DataSetFixture.h"
#include "EndRecorder.h"
#include "FocusSteps.h"
#include "UserKeys.h"
#include "TestFolder.h"

#include "app/MainCommands.h"
#include "app/Rights.h"
#include "app/SettingsFiles.h"
#include "app/Startup.h"
#include "common/FormState.h"
#include "common/ui/FrmThamkhao.h"
#include "common/ui/Maytinh.h"
#include "main/ui/FrmMain.h"
#include "main/ui/SessionWindows.h"
#include "session/AppState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include <memory>

// Every work window, opened by its command inside the main window's work
// area, shows whole: at least its least size, inside the work area, every
// control inside its parent and every caption unclipped.
class TestWorkWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each data row. The new recorder is constructed before the
    // assignment destroys the previous one, so the two overlap for a moment.
    void init() { m_ends = std::make_unique<EndRecorder>(); }
    void cleanup();
    void opensWholeInsideTheWorkArea_data();
    void opensWholeInsideTheWorkArea();
    void closesWithItsFrame_data();
    void closesWithItsFrame();
    void accessKeysOfTheWindowComeFirst_data();
    void accessKeysOfTheWindowComeFirst();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();
    void calculatorTakesTheKeyboard();

private:
    // One voucher with one line (111 / 5111), so the line grid has a cell to stand on.
    static bool seedVoucher();
    static bool dropVoucher();
    // Owned by hand: made in initTestCase and deleted in cleanupTestCase, once the window and the
    // connections are done with.
    TestFolder *m_folder = nullptr;
    // Collects the message texts of a case. The tests compare it with an empty list to show that
    // nothing was refused, so cleanup has to empty it between rows.
    MessageRecorder *m_messages = nullptr;
    std::unique_ptr<EndRecorder> m_ends;
};

namespace {
// Names a control in a failure text. The class name is added because a widget's object name may be
// empty.
QString describe(const QWidget *w)
{
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className()));
}
} // namespace

// A failing QVERIFY leaves this function at once; Qt Test then skips the test functions but still
// calls cleanupTestCase.
void TestWorkWindows::initTestCase()
{
    m_folder = new TestFolder;
    QVERIFY(m_folder->isValid());
    initRunState();
    readSettingsFiles();
    QVERIFY(checkAndOpenDataSet());
    installSessionWindows();
    m_messages = new MessageRecorder;
    app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    // Answers the administrator login by writing the rights straight into the application state,
    // so no case has to deal with a login.
    setAdminLoginHandler([] {
        app().Quyenquantri = QStringLiteral("QKs-Ts-Ns");
        return QString();
    });
    FrmMain *main = FrmMain::build();
    main->show();
    // The later size and focus checks need a window that is really on screen, which show() alone
    // does not guarantee.
    QVERIFY(QTest::qWaitForWindowExposed(main));
}

// Takes things down in reverse: the main window while its databases are still open, then the five
// connections, and the folder last. Deleting a null pointer does nothing, so this also works after
// initTestCase stopped early.
void TestWorkWindows::cleanupTestCase()
{
    delete FrmMain::current();
    AppState &s = app();
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        db->close();
    delete m_messages;
    delete m_folder;
}

void TestWorkWindows::cleanup()
{
    // The window is looked up each time instead of being kept in a member, and a null result is
    // tolerated.
    if (FrmMain *main = FrmMain::current())
        main->workArea()->closeAllSubWindows();
    // The calculator is not one of the work area's sub-windows, so closing those leaves it
    // showing. It is hidden, not deleted, and keeps its expression for the next use.
    if (Bangtinh())
        Bangtinh()->hide();
    forms().Dangmobangtinh = false;
    // Runs for cases that seeded nothing too: a DELETE that matches no row is not an error in SQL.
    QVERIFY(dropVoucher());
    // These flags live in the shared application state, so a case that stopped halfway would pass
    // them on to the next command.
    app().Dangmohopthoai = false;
    app().Dangmosodudaunam = false;
    app().Dangmonap = false;
    m_messages->texts.clear();
}

void TestWorkWindows::opensWholeInsideTheWorkArea_data()
{
    QTest::addColumn<QString>("command");
    // True where the frame is expected in the middle of the work area, false where it belongs in
    // the top left corner.
    QTest::addColumn<bool>("centred");
    QTest::newRow("data-set choice") << "mnuchondulieu" << true;
    QTest::newRow("restore finance file") << "mnukhoiphuc3" << false;
    QTest::newRow("restore fixed-assets file") << "mnukhoiphuc2" << false;
    QTest::newRow("restore reference file") << "mnukhoiphuc1" << false;
    QTest::newRow("replacement") << "mnuthayndungtkhao" << false;
    QTest::newRow("voucher entry") << "nap" << false;
}

void TestWorkWindows::opensWholeInsideTheWorkArea()
{
    QFETCH(QString, command);
    QFETCH(bool, centred);
    QMdiArea *area = FrmMain::current()->workArea();
    QVERIFY(runCommand(command));
    // Checked before the sub-window count, so that a command that put up a message fails for that
    // reason and not for a missing window.
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(area->subWindowList().size(), 1);
    QMdiSubWindow *sub = area->subWindowList().first();
    QVERIFY(sub->isVisible());
    QWidget *window = sub->widget();

    // Takes the larger value in each direction: a hint of 300x200 and a set minimum of 400x100
    // give 400x200.
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    // A widget without a layout has an invalid size hint; the comparison below would then pass
    // without proving anything.
    QVERIFY(!least.isEmpty());
    QVERIFY2(window->width() >= least.width() && window->height() >= least.height(),
             qPrintable(QStringLiteral("%1x%2 < %3x%4")
                            .arg(window->width()).arg(window->height()).arg(least.width()).arg(least.height())));
    // A sub-window is a child of the viewport, so its geometry and this rectangle share one
    // origin.
    const QRect viewport = area->viewport()->rect();
    QVERIFY2(viewport.contains(sub->geometry()), qPrintable(QStringLiteral("frame %1,%2 %3x%4 outside %5x%6")
                                                                .arg(sub->x()).arg(sub->y())
                                                                .arg(sub->width()).arg(sub->height())
                                                                .arg(viewport.width()).arg(viewport.height())));
    if (centred) {
        // One pixel is allowed because whole-number centres round. In a viewport 800 wide (centre
        // 399), a frame 301 wide has its centre at 399 when placed at x 249 and at 400 when placed
        // at x 250.
        const QPoint off = sub->geometry().center() - viewport.center();
        QVERIFY(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1);
    } else {
        QCOMPARE(sub->pos(), QPoint(0, 0));
    }

    int shown = 0;
    // The search goes through all levels, so controls nested in panels are included. Windows of
    // their own and hidden controls are left out.
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (c->isWindow() || !c->isVisibleTo(window))
            continue;
        ++shown;
        // A widget's geometry is given in its direct parent's coordinates, so each control is
        // measured against that parent and not against the whole window.
        QVERIFY2(c->parentWidget()->rect().contains(c->geometry()), qPrintable(describe(c) + " sticks out"));
        auto *label = qobject_cast<QLabel *>(c);
        if (!label || label->text().isEmpty())
            continue;
        // The height a wrapped caption needs depends on the width it was given. Its width is
        // therefore not tested below, while a single-line caption must fit both ways.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        QVERIFY2(needed <= label->height(), qPrintable(describe(c) + " is cut off at the bottom: " + label->text()));
        if (!label->wordWrap())
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(describe(c) + " is cut off: " + label->text()));
    }
    // Keeps the loop from passing on an almost empty window: at least six visible controls must
    // have been looked at.
    QVERIFY(shown > 5);
}

void TestWorkWindows::closesWithItsFrame_data()
{
    QTest::addColumn<QString>("command");
    // Object name of the closing button. findChild compares names exactly, so the mixed upper and
    // lower case here must match the form's.
    QTest::addColumn<QString>("button");
    QTest::newRow("opening balances") << "mnunapsuasodudaunam" << "cmdclose";
    QTest::newRow("book printing") << "inso" << "cmdclose";
    QTest::newRow("voucher entry") << "nap" << "cmdclose";
    QTest::newRow("data-set choice") << "mnuchondulieu" << "cmdhuychon";
    QTest::newRow("restore finance file") << "mnukhoiphuc3" << "Cmdhuykhoiphuc";
    QTest::newRow("fixed assets") << "tscd" << "cmdclose";
}

// Closed by its own button, a work window leaves no frame behind, and the
// next command is not refused as if work were still going on.
void TestWorkWindows::closesWithItsFrame()
{
    QFETCH(QString, command);
    QFETCH(QString, button);
    QMdiArea *area = FrmMain::current()->workArea();
    QVERIFY(runCommand(command));
    QCOMPARE(area->subWindowList().size(), 1);
    QWidget *window = area->subWindowList().first()->widget();
    auto *close = window->findChild<QPushButton *>(button);
    // The button must be one a user could really press; clicking a hidden or disabled one would
    // prove nothing about closing.
    QVERIFY(close && close->isVisibleTo(window) && close->isEnabled());
    QTest::mouseClick(close, Qt::LeftButton);
    // A deletion requested with deleteLater waits for the event loop, which this function does not
    // return to. Delivering those events here lets the closed frame leave the list before it is
    // counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(area->subWindowList().size(), 0);
    QCOMPARE(m_messages->texts, QStringList());
    // The second run shows that closing also cleared the state behind the window: the same command
    // must open it again without a message.
    QVERIFY(runCommand(command));
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(area->subWindowList().size(), 1);
}

void TestWorkWindows::accessKeysOfTheWindowComeFirst_data()
{
    QTest::addColumn<bool>("focusInWindow");
    QTest::newRow("focus in the window") << true;
    QTest::newRow("focus on the main window") << false;
}

// Alt+N is the toolbar's "&Nhập CT" and the opening-balance window's
// "&Nhập mới": with that window shown, the window's button takes it.
void TestWorkWindows::accessKeysOfTheWindowComeFirst()
{
    QFETCH(bool, focusInWindow);
    FrmMain *main = FrmMain::current();
    QMdiArea *area = main->workArea();
    // Activation is granted by the window system some time later, and shortcuts and focus only
    // work in the active window, hence the wait.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QVERIFY(runCommand(QStringLiteral("mnunapsuasodudaunam")));
    QCOMPARE(area->subWindowList().size(), 1);
    QWidget *window = area->subWindowList().first()->widget();
    // A box of the main window's own stands for the focus outside the window.
    QLineEdit outside(main->statusBar());
    // A child added to a parent that is already visible stays hidden until shown. It lives on the
    // stack and takes itself out of the status bar when the function ends.
    outside.show();
    QWidget *focus = focusInWindow ? window->findChild<QWidget *>(QStringLiteral("DBGridchitietct")) : &outside;
    QVERIFY(focus);
    QVERIFY(userkeys::clickInto(focus));
    QTest::keyClick(focus, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(area->subWindowList().size(), 1);
    // A button's own shortcut clicks it animated, so the change may come a moment later.
    QTRY_COMPARE(window->findChild<QLineEdit *>(QStringLiteral("Txtchedorieng"))->text(), QStringLiteral("nap"));
    // Back to viewing through the same button, now "&Huỷ nhập".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
    // Polled as well, since this shortcut's click is animated like the first; QTRY_COMPARE keeps
    // trying for five seconds by default.
    QTRY_COMPARE(window->findChild<QLineEdit *>(QStringLiteral("Txtchedorieng"))->text(), QStringLiteral("xem"));
    QCOMPARE(m_messages->texts, QStringList());
}

void TestWorkWindows::keyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    // Column the grid's current cell must be in, or -1 where the focus is not expected in a grid.
    QTest::addColumn<int>("column");
    QTest::newRow("voucher entry") << "Alt+N" << "DBGridchitietct" << 5;
    QTest::newRow("calculator") << "Alt+M" << "Txttinhtoan" << -1;
}

// Each toolbar command from the keyboard leaves the keyboard where the
// window it opens takes it.
void TestWorkWindows::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(int, column);
    QVERIFY(seedVoucher());
    FrmMain *main = FrmMain::current();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QLineEdit outside(main->statusBar());   // the main window's own box has the keyboard
    outside.show();
    QVERIFY(userkeys::clickInto(&outside));
    QString error;
    // The result is kept and only tested further down. A QVERIFY here would return before the
    // windows are closed and the voucher is deleted.
    const bool sent = focussteps::run(steps, &error);
    // The outcome of the wait is ignored on purpose: after a timeout the comparison below reports
    // which widget had the focus instead.
    QTest::qWaitFor([&] { return focussteps::focusName() == focus; }, 2000);
    // Focus and column are read before anything is closed, because closing a window moves the
    // focus.
    const QString seen = focussteps::focusName();
    auto *grid = qobject_cast<QTableView *>(QApplication::focusWidget());
    const int current = grid ? grid->currentIndex().column() : -1;
    // Only a visible calculator gets the Escape; otherwise the key would go to the work window.
    if (Bangtinh() && Bangtinh()->isVisible())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    FrmMain::current()->workArea()->closeAllSubWindows();
    QVERIFY(dropVoucher());
    QVERIFY2(sent, qPrintable(error));
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(seen, focus);
    if (column >= 0)
        QCOMPARE(current, column);
}

bool TestWorkWindows::seedVoucher()
{
    // The same day is stored in two forms. A year of 2026 gives 02/01/2026 for ngayct and 20260102
    // for ngayctchuan.
    const QString year = app().Niendo;
    return DataSetFixture::run(app().DulieuTCCD,
                               "INSERT INTO chungtu (id, loaict, soct, sohieuct, ngayct, ngayctchuan, noidunggiaodich) "
                               "VALUES (900, 'Phiếu thu', 1, 'PT 1', ?, ?, 'Thu')",
                               {QStringLiteral("02/01/") + year, year + QStringLiteral("0102")})
           && DataSetFixture::run(app().DulieuTCCD, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco) "
                                                    "VALUES (900, 1, '111', '5111')");
}

bool TestWorkWindows::dropVoucher()
{
    // Lines go before their voucher, and the second statement runs only if the first succeeded, so
    // a failure never leaves lines without a voucher.
    return DataSetFixture::run(app().DulieuTCCD, "DELETE FROM chitietct WHERE idct = 900")
           && DataSetFixture::run(app().DulieuTCCD, "DELETE FROM chungtu WHERE id = 900");
}

// Alt+M gives the calculator the keyboard, also when it is already showing
// behind the main window; F8 in a work window hands it the figure and leaves
// the keyboard in the work window.
void TestWorkWindows::calculatorTakesTheKeyboard()
{
    QVERIFY(seedVoucher());
    FrmMain *main = FrmMain::current();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QLineEdit outside(main->statusBar());   // the main window's own box has the keyboard
    outside.show();
    QVERIFY(userkeys::clickInto(&outside));

    QVERIFY(userkeys::press(Qt::Key_M, Qt::AltModifier));
    QTRY_COMPARE(focussteps::focusName(), QStringLiteral("Txttinhtoan"));
    QVERIFY(userkeys::alt('x'));   // "&Xoá": what an earlier use left
    QVERIFY(userkeys::typeText(QStringLiteral("12")));
    // Stays valid through the whole test, since the calculator is kept between uses and not built
    // anew.
    auto *expression = Bangtinh()->findChild<QLineEdit *>(QStringLiteral("Txttinhtoan"));
    QCOMPARE(expression->text(), QStringLiteral("12"));

    QVERIFY(userkeys::clickInto(&outside));
    QVERIFY(Bangtinh()->isVisible());
    QVERIFY(userkeys::press(Qt::Key_M, Qt::AltModifier));
    QTRY_COMPARE(focussteps::focusName(), QStringLiteral("Txttinhtoan"));
    // The expression survived the change of focus, and the digit starts a new term after a plus
    // sign: 12 becomes 12 + 3, not 123.
    QVERIFY(userkeys::typeText(QStringLiteral("3")));
    QCOMPARE(expression->text(), QStringLiteral("12 + 3"));

    QVERIFY(userkeys::clickInto(&outside));
    QVERIFY(userkeys::press(Qt::Key_N, Qt::AltModifier));
    QTRY_COMPARE(focussteps::focusName(), QStringLiteral("DBGridchitietct"));
    QVERIFY(userkeys::press(Qt::Key_F8));
    // 111 is the value seedVoucher wrote to Matkno, taken from the grid's current cell and added
    // as a further term.
    QCOMPARE(expression->text(), QStringLiteral("12 + 3 + 111"));
    // A fixed wait, not a poll: the focus must still be in the grid afterwards, and a poll would
    // succeed at once, before a late activation of the calculator could show.
    QTest::qWait(100);
    QCOMPARE(QApplication::activeWindow(), main);
    QCOMPARE(focussteps::focusName(), QStringLiteral("DBGridchitietct"));

    QCOMPARE(m_messages->texts, QStringList());
}

QTEST_MAIN(TestWorkWindows)
#include "tst_workwindows.moc"
