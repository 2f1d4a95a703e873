/*
 * Drives the application's main window through Qt Test: one window is built over scratch copies of
 * the database template, and the test slots trigger its actions, keys and labels. In the tests of
 * keys and rights, openers that only record the command name and the rights replace the real ones,
 * so what a command would open is compared as plain strings. The slots share the window, the
 * application state from app() and the command openers, and cleanup() puts these back after each
 * test. Order matters: layout() expects the untouched startup state, and
 * endButtonRunsTheExitSequence() comes last because it destroys the window.
 */
#include "EndRecorder.h"
#include "TestFolder.h"

#include "app/MainCommands.h"
#include "app/Rights.h"
#include "main/ui/FrmMain.h"
#include "session/AppState.h"
#include "session/MainFrame.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {
// These texts are compared letter for letter with the messages a command shows. kViewOnly goes
// with a window that still opens, with rights "x"; the others go with a command that opens
// nothing.
const QString kGuard = QStringLiteral("Phải kết thúc công việc đang làm mới có thể thực hiện chức năng này được!");
const QString kViewOnly = QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!");
const QString kNoAdmin = QStringLiteral("Phải có quyền quản trị mới được phép sử dụng chức năng này!");
const QString kNoChange = QStringLiteral("Phải có quyền nhập sửa dữ liệu mới được phép dùng chức năng này!");
const QString kNoAccounting =
    QStringLiteral("Phải có quyền nhập sửa dữ liệu kế toán mới được phép dùng chức năng này!");
const QString kNoAssets = QStringLiteral("Phải có quyền nhập sửa tài sản mới được phép thực hiện công việc này!");

// Every toolbar key and menu command, in the order of the toolbar and the menu.
const char *const kCommands[] = {
    "ketthuc", "nap", "tracuu", "inso", "tscd", "NSCD", "maytinh",
    "mnuttinchung", "mnunguoidung", "mnuinchungtu", "Mnusuafontmanhinh",
    "mnuphongban", "mnudoituong", "mnunganhang", "mnutaikhoan", "mnunscd", "mnutscd", "mnuloaict",
    "mnuloaitien", "mnuchutat", "mnuthayndungtkhao",
    "mnuniendokt", "mnunapsuasodudaunam", "mnuchuyensodu", "mnukhoiphucsodu", "mnukhoasoketoan", "mnukiemtra",
    "mnutinhhaomontscd", "mnuktraTS",
    "mnuchondulieu", "mnunhapdata", "mnuxuatdata", "mnubackup", "mnukhoiphucdulieu", "mnukhoiphuc3",
    "mnukhoiphuc2", "mnukhoiphuc1",
};
} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before and cleanup()
// after each test function, and once per row for tests that have a _data slot. Moving a slot can
// therefore break the tests that rely on startup state or on a living window.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { m_ends = std::make_unique<EndRecorder>(); }
    void cleanup();
    void layout();
    void backgroundTiledFromTheStart();
    void toolbarAccessKeys_data();
    void toolbarAccessKeys();
    void workWindowAccessKeysComeFirst();
    void commandChecks_data();
    void commandChecks();
    void yearLabelRunsTheFiscalYearCommand();
    void printOrientationToggles();
    void screenFontRebuildsTheWindow();
    void endButtonRunsTheExitSequence();

private:
    // Looked up on each call, not stored, because the screen font command replaces the window
    // object and the end command removes it. It can be null after the last test, which is why
    // cleanup() checks it.
    FrmMain *window() const { return FrmMain::current(); }
    void installFakeOpeners();
    TestFolder m_folder;
    // For example, "nap:x" means that the opener of "nap" ran and was handed the rights "x". An
    // empty list means that no opener ran.
    QStringList m_opened;   // "name:rights" of every opener run
    std::unique_ptr<EndRecorder> m_ends;
};

void TestMainWindow::initTestCase()
{
    // A failed check in initTestCase() makes Qt Test skip the test functions, so none of them runs
    // without its databases or its window.
    QVERIFY(m_folder.isValid());
    AppState &s = app();
    // Only the path is set here; no file is copied to it. layout() expects this path in the status
    // bar texts.
    s.FileTCCD = m_folder.data() + QStringLiteral("/TCCD2026.MDB");
    // Both databases start from the same template but are separate files, so
    // printOrientationToggles() can tell which of the two a write went to.
    QVERIFY(m_folder.copyTemplate(QStringLiteral("HTTKgoc.MDB"), m_folder.data() + QStringLiteral("/HT2026.MDB")));
    QVERIFY(m_folder.copyTemplate(QStringLiteral("HTTKgoc.MDB"), m_folder.path() + QStringLiteral("/HTlocal.MDB")));
    QVERIFY(s.DulieuHTTK.open(m_folder.data() + QStringLiteral("/HT2026.MDB")));
    QVERIFY(s.DulieuHTTKlocal.open(m_folder.path() + QStringLiteral("/HTlocal.MDB")));
    // Set before the window is built; layout() expects this year in Label2 after a refresh.
    s.Niendo = QStringLiteral("2026");
    FrmMain::build()->show();
}

void TestMainWindow::cleanupTestCase()
{
    app().DulieuHTTK.close();
    app().DulieuHTTKlocal.close();
}

void TestMainWindow::cleanup()
{
    AppState &s = app();
    // Cleared before the sub-windows are closed and the orientation is switched back, so that
    // neither step runs with a work flag left over from the test.
    s.Dangmonap = s.Dangmovattu = s.Dangmohopthoai = false;
    setAdminLoginHandler({});
    // Clearing every opener first drops the recorders of installFakeOpeners();
    // installMainWindowCommands() then registers the real openers again. In the reverse order the
    // loop would wipe the real ones, and the next test would find its commands disabled.
    for (const char *name : kCommands)
        setCommandOpener(QLatin1String(name), {});
    // The counter set by endButtonRunsTheExitSequence() refers to a local variable of that test,
    // so it must not stay installed once the test has returned.
    setExitSequence({});
    installMainWindowCommands();
    if (window()) {
        window()->workArea()->closeAllSubWindows();
        // Must come after the openers are back and before the trigger below: a disabled QAction
        // ignores trigger(), and the orientation item is a toggle that needs its real opener to
        // switch back.
        window()->updateCommandStates();
        if (s.InA5ngang)   // back to portrait printing
            window()->commandAction(QStringLiteral("mnuinchungtu"))->trigger();
    }
    m_opened.clear();
}

// Gives every command a recording opener, so even commands with no window of their own become
// enabled and can be triggered without side effects. The rights check still runs before the
// opener, which is what the tests measure. A command missing from kCommands would keep its real
// opener.
void TestMainWindow::installFakeOpeners()
{
    for (const char *command : kCommands) {
        const QString name = QLatin1String(command);
        // The name is captured by value because the lambda outlives this loop; "this" stays valid
        // since cleanup() removes the openers before the test object goes away.
        setCommandOpener(name, [this, name](const QString &rights) { m_opened << name + ':' + rights; });
    }
    // The enabled state of an action follows whether its command has an opener, so it has to be
    // worked out again after the openers change.
    window()->updateCommandStates();
}

void TestMainWindow::layout()
{
    FrmMain *w = window();
    QCOMPARE(w->windowTitle(), QStringLiteral("Dumaret V2012.1"));
    auto *toolbar = w->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QVERIFY(toolbar);
    QStringList captions, keys;
    // Entries without an object name, such as separators, are left out, so only real commands are
    // compared, in toolbar order.
    for (QAction *a : toolbar->actions())
        if (!a->objectName().isEmpty()) {
            keys << a->objectName();
            captions << a->text();
        }
    QCOMPARE(keys, (QStringList{"ketthuc", "nap", "tracuu", "inso", "tscd", "NSCD", "maytinh"}));
    QCOMPARE(captions, (QStringList{"&Kết thúc", "&Nhập CT", "&Tra cứu", "&In sổ KT", "Tài &Sản",
                                    "T.&Hợp BC", "&Máy tính"}));
    QCOMPARE(w->commandAction(QStringLiteral("NSCD"))->toolTip(),
             QStringLiteral("Nhập, sửa, tổng hợp, in báo cáo NSCĐ"));

    // Every item stands; only those with a window behind them are enabled.
    for (const char *name : kCommands) {
        QAction *a = w->commandAction(QLatin1String(name));
        QVERIFY2(a && a->isVisible(), name);
        QCOMPARE(a->objectName(), QLatin1String(name));
        QCOMPARE(a->isEnabled(), hasCommandOpener(QLatin1String(name)));
    }
    // The loop above would also pass if all commands were enabled or all disabled. These two lines
    // pin one command of each kind under the real openers.
    QVERIFY(w->commandAction(QStringLiteral("mnuttinchung"))->isEnabled());
    QVERIFY(!w->commandAction(QStringLiteral("nap"))->isEnabled());
    QStringList menus;
    for (QAction *a : w->menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"Thông tin hệ thống", "Danh sách tham khảo", "Kế toán", "Tài sản cố định",
                                 "Quản lý các file dữ liệu tài chính"}));

    auto *status = w->findChild<QStatusBar *>(QStringLiteral("sbStatusBar"));
    QVERIFY(status);
    auto *panel = status->findChild<QLabel *>(QStringLiteral("Panel1"));
    // The bare text is the startup state, before showIdleStatus() adds the file path, so this
    // holds only while no earlier test has changed the status.
    QCOMPARE(panel->text(), QStringLiteral("Varonia"));
    showBusyStatus();
    QCOMPARE(panel->text(), "Đang dùng file dữ liệu : " + app().FileTCCD);
    showIdleStatus();
    QCOMPARE(panel->text(), "Varonia - File dữ liệu : " + app().FileTCCD);
    refreshMainWindow();
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("2026"));
    setMainToolbarEnabled(false);
    QVERIFY(!toolbar->isEnabled());
    setMainToolbarEnabled(true);
    QVERIFY(toolbar->isEnabled());
}

void TestMainWindow::backgroundTiledFromTheStart()
{
    QMdiArea *area = window()->workArea();
    QCOMPARE(area->background().style(), Qt::TexturePattern);
    // The texture is as large as the whole window, not just the work area.
    QCOMPARE(area->background().texture().size(), window()->size());
    // Every later resize paints it again at the new size.
    window()->resize(window()->size() + QSize(48, 24));
    // Retried because the new background may be painted only once the resize events have been
    // handled.
    QTRY_COMPARE(area->background().texture().size(), window()->size());
}

// Each letter is the one after "&" in the caption checked by layout(): "T.&Hợp BC" gives Alt+H,
// and "Tài &Sản" gives Alt+S.
void TestMainWindow::toolbarAccessKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("Alt+K") << int(Qt::Key_K) << "ketthuc";
    QTest::newRow("Alt+N") << int(Qt::Key_N) << "nap";
    QTest::newRow("Alt+T") << int(Qt::Key_T) << "tracuu";
    QTest::newRow("Alt+I") << int(Qt::Key_I) << "inso";
    QTest::newRow("Alt+S") << int(Qt::Key_S) << "tscd";
    QTest::newRow("Alt+H") << int(Qt::Key_H) << "NSCD";
    QTest::newRow("Alt+M") << int(Qt::Key_M) << "maytinh";
}

void TestMainWindow::toolbarAccessKeys()
{
    QFETCH(int, key);
    QFETCH(QString, name);
    installFakeOpeners();
    // With "s" in every area each toolbar command opens with "s", so one expected value serves all
    // rows.
    app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    window()->activateWindow();
    // Shortcuts are matched against the active window, so a key sent earlier could be lost.
    QVERIFY(QTest::qWaitForWindowActive(window()));
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window();
    QTest::keyClick(target, Qt::Key(key), Qt::AltModifier);
    QCOMPARE(m_opened, QStringList{name + ":s"});
}

void TestMainWindow::workWindowAccessKeysComeFirst()
{
    installFakeOpeners();
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    // The sub-window takes ownership of this widget, and the box and the button are its children,
    // so closing the sub-windows in cleanup() is enough.
    auto *work = new QWidget;
    auto *box = new QLineEdit(work);
    // Its access key is Alt+K, the same as that of "&Kết thúc" on the toolbar; the clash is what
    // the second half tests.
    auto *button = new QPushButton(QStringLiteral("&Không chọn"), work);
    button->move(0, 40);
    window()->workArea()->addSubWindow(work)->show();
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());

    // A letter the work window does not use reaches the toolbar.
    QTest::keyClick(box, Qt::Key_M, Qt::AltModifier);
    // The calculator hands over "s" for both kinds of user in the command table, so rights left by
    // an earlier test do not change this result.
    QCOMPARE(m_opened, QStringList{"maytinh:s"});
    QVERIFY(box->text().isEmpty());

    // The work window's own access key wins over the toolbar's.
    m_opened.clear();
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::keyClick(box, Qt::Key_K, Qt::AltModifier);
    QTRY_COMPARE(clicked.size(), 1);   // a button pressed by its key clicks after a short show
    QVERIFY(m_opened.isEmpty());
}

// Each command run three times: with a work window open (a guarded command
// shows the guard's message, any other opens as for full rights), by a user
// with view rights only ("Kx-Tx-Nx", no administrator login) and by a user
// with every right ("QKs-Ts-Ns"). "opens": the rights handed to the window,
// empty when nothing opens.
void TestMainWindow::commandChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("guarded");
    QTest::addColumn<QString>("viewOnlyOpens");
    QTest::addColumn<QString>("viewOnlyMessage");
    QTest::addColumn<QString>("fullOpens");
    // toolbar: the area right of each work window; the calculator has no check
    QTest::newRow("ketthuc") << "ketthuc" << true << "s" << "" << "s";
    QTest::newRow("nap") << "nap" << true << "x" << kViewOnly << "s";
    QTest::newRow("tracuu") << "tracuu" << true << "x" << kViewOnly << "s";
    QTest::newRow("inso") << "inso" << true << "x" << kViewOnly << "s";
    QTest::newRow("tscd") << "tscd" << true << "x" << kViewOnly << "s";
    QTest::newRow("NSCD") << "NSCD" << true << "x" << kViewOnly << "s";
    QTest::newRow("maytinh") << "maytinh" << false << "s" << "" << "s";
    // "Thông tin hệ thống"
    QTest::newRow("mnuttinchung") << "mnuttinchung" << false << "" << kNoChange << "s";
    // Rows ending in "q" need the administrator login, and the opener is handed "q" instead of an
    // area right.
    QTest::newRow("mnunguoidung") << "mnunguoidung" << true << "" << kNoAdmin << "q";
    QTest::newRow("mnuinchungtu") << "mnuinchungtu" << false << "s" << "" << "s";
    QTest::newRow("Mnusuafontmanhinh") << "Mnusuafontmanhinh" << true << "s" << "" << "s";
    // "Danh sách tham khảo": the list editors run no check
    QTest::newRow("mnuphongban") << "mnuphongban" << false << "s" << "" << "s";
    QTest::newRow("mnudoituong") << "mnudoituong" << false << "s" << "" << "s";
    QTest::newRow("mnunganhang") << "mnunganhang" << false << "s" << "" << "s";
    QTest::newRow("mnutaikhoan") << "mnutaikhoan" << false << "s" << "" << "s";
    QTest::newRow("mnunscd") << "mnunscd" << false << "s" << "" << "s";
    QTest::newRow("mnutscd") << "mnutscd" << false << "s" << "" << "s";
    QTest::newRow("mnuloaict") << "mnuloaict" << false << "s" << "" << "s";
    QTest::newRow("mnuloaitien") << "mnuloaitien" << false << "s" << "" << "s";
    QTest::newRow("mnuchutat") << "mnuchutat" << false << "s" << "" << "s";
    QTest::newRow("mnuthayndungtkhao") << "mnuthayndungtkhao" << true << "" << kNoAdmin << "q";
    // "Kế toán"
    QTest::newRow("mnuniendokt") << "mnuniendokt" << true << "s" << "" << "s";
    QTest::newRow("mnunapsuasodudaunam") << "mnunapsuasodudaunam" << true << "" << kNoAccounting << "s";
    QTest::newRow("mnuchuyensodu") << "mnuchuyensodu" << true << "" << kNoAccounting << "s";
    QTest::newRow("mnukhoiphucsodu") << "mnukhoiphucsodu" << true << "" << kNoAccounting << "s";
    QTest::newRow("mnukhoasoketoan") << "mnukhoasoketoan" << true << "" << kNoAdmin << "q";
    QTest::newRow("mnukiemtra") << "mnukiemtra" << true << "" << kNoAccounting << "s";
    // "Tài sản cố định"
    QTest::newRow("mnutinhhaomontscd") << "mnutinhhaomontscd" << true << "" << kNoAssets << "s";
    QTest::newRow("mnuktraTS") << "mnuktraTS" << true << "s" << "" << "s";
    // "Quản lý các file dữ liệu tài chính"
    QTest::newRow("mnuchondulieu") << "mnuchondulieu" << true << "s" << "" << "s";
    QTest::newRow("mnunhapdata") << "mnunhapdata" << true << "" << kNoAdmin << "q";
    QTest::newRow("mnuxuatdata") << "mnuxuatdata" << true << "s" << "" << "s";
    QTest::newRow("mnubackup") << "mnubackup" << true << "" << kNoAdmin << "q";
    QTest::newRow("mnukhoiphucdulieu") << "mnukhoiphucdulieu" << true << "" << kNoAdmin << "q";
    QTest::newRow("mnukhoiphuc3") << "mnukhoiphuc3" << true << "" << kNoAdmin << "q";
    QTest::newRow("mnukhoiphuc2") << "mnukhoiphuc2" << true << "" << kNoAdmin << "q";
    QTest::newRow("mnukhoiphuc1") << "mnukhoiphuc1" << true << "" << kNoAdmin << "q";
}

void TestMainWindow::commandChecks()
{
    QFETCH(QString, name);
    QFETCH(bool, guarded);
    QFETCH(QString, viewOnlyOpens);
    QFETCH(QString, viewOnlyMessage);
    QFETCH(QString, fullOpens);
    installFakeOpeners();
    QAction *action = window()->commandAction(name);
    QVERIFY(action->isEnabled());
    // Performs one trigger under the given rights and compares both what opened and what was
    // shown. The message recorder is local, so messages from one run cannot count in the next.
    auto run = [&](const QString &rights, bool workWindowOpen, const QString &opens, const QString &message) {
        MessageRecorder rec;
        m_opened.clear();
        app().Quyennguoidung = rights;
        // Only a full-rights user confirms the administrator login.
        setAdminLoginHandler([rights] {
            // "QKs-Ts-Ns" starts with Q and is granted; "Kx-Tx-Nx" yields an empty string, which
            // also wipes a grant left by an earlier run.
            app().Quyenquantri = rights.startsWith('Q') ? rights : QString();
            return QString();
        });
        // The flag and a real sub-window are set together, since the flag alone does not make the
        // guard refuse, as yearLabelRunsTheFiscalYearCommand() shows.
        app().Dangmonap = workWindowOpen;
        if (workWindowOpen)
            window()->workArea()->addSubWindow(new QWidget)->show();
        else
            window()->workArea()->closeAllSubWindows();
        action->trigger();
        const QString what = rights + (workWindowOpen ? ", work window open" : "");
        QVERIFY2(m_opened == (opens.isEmpty() ? QStringList() : QStringList{name + ':' + opens}),
                 qPrintable(what + ": opened " + m_opened.join(',')));
        QVERIFY2(rec.texts == (message.isEmpty() ? QStringList() : QStringList{message}),
                 qPrintable(what + ": shown " + rec.texts.join('|')));
    };
    run(QStringLiteral("QKs-Ts-Ns"), true, guarded ? QString() : fullOpens, guarded ? kGuard : QString());
    // A failed QVERIFY2 inside the lambda returns only from the lambda, so the test has to stop
    // here itself.
    if (QTest::currentTestFailed())
        return;
    run(QStringLiteral("Kx-Tx-Nx"), false, viewOnlyOpens, viewOnlyMessage);
    if (QTest::currentTestFailed())
        return;
    run(QStringLiteral("QKs-Ts-Ns"), false, fullOpens, QString());
}

void TestMainWindow::yearLabelRunsTheFiscalYearCommand()
{
    // Lives for the whole test, so the comparison with kGuard below also proves that the first
    // double-click showed no message.
    MessageRecorder rec;
    installFakeOpeners();
    auto *label = window()->findChild<QLabel *>(QStringLiteral("Label2"));
    QTest::mouseDClick(label, Qt::LeftButton);
    QCOMPARE(m_opened, QStringList{"mnuniendokt:s"});

    // Refused by the guard while a work window is open.
    m_opened.clear();
    app().Dangmonap = true;
    window()->workArea()->addSubWindow(new QWidget)->show();
    QTest::mouseDClick(label, Qt::LeftButton);
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(rec.texts, QStringList{kGuard});

    // A work flag left set with no work window open does not block the main window.
    rec.texts.clear();
    window()->workArea()->closeAllSubWindows();
    QTest::mouseDClick(label, Qt::LeftButton);
    QCOMPARE(m_opened, QStringList{"mnuniendokt:s"});
    QVERIFY(rec.texts.isEmpty());
}

void TestMainWindow::printOrientationToggles()
{
    AppState &s = app();
    QAction *item = window()->commandAction(QStringLiteral("mnuinchungtu"));
    // Reads the choice from the local database each time, so it shows what was really written and
    // not just the value in memory.
    auto stored = [&s] {
        return s.DulieuHTTKlocal.scalar(QStringLiteral("SELECT inchungtuA5ngang FROM thongtinchung")).toBool();
    };
    // The item names the orientation it switches to, not the current one: "A5 ngang" while
    // printing portrait, "A5 dọc" while printing landscape.
    QCOMPARE(item->text(), QStringLiteral("In chứng từ A5 ngang"));
    item->trigger();
    QCOMPARE(item->text(), QStringLiteral("In chứng từ A5 dọc"));
    QVERIFY(s.InA5ngang);
    QVERIFY(stored());
    // The active reference file is not touched.
    QVERIFY(!s.DulieuHTTK.scalar(QStringLiteral("SELECT inchungtuA5ngang FROM thongtinchung")).toBool());
    item->trigger();
    QCOMPARE(item->text(), QStringLiteral("In chứng từ A5 ngang"));
    QVERIFY(!s.InA5ngang);
    QVERIFY(!stored());

    // A write that fails is told; the choice still holds for this run.
    QVERIFY(s.DulieuHTTKlocal.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON thongtinchung "
                                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    MessageRecorder rec;
    item->trigger();
    QVERIFY(s.InA5ngang);
    QCOMPARE(rec.texts.size(), 1);
    QVERIFY(rec.texts.at(0).startsWith(QStringLiteral("Không ghi được lựa chọn khổ in")));
    // Dropped before the next toggle, so that the switch back to portrait can be written and later
    // toggles, including the one in cleanup(), are not refused.
    QVERIFY(s.DulieuHTTKlocal.exec(QStringLiteral("DROP TRIGGER refuse")));
    item->trigger();
    QVERIFY(!stored());
}

void TestMainWindow::screenFontRebuildsTheWindow()
{
    AppState &s = app();
    // Landscape is chosen first so that the last check can show the rebuilt window picking up the
    // current choice instead of the default text.
    window()->commandAction(QStringLiteral("mnuinchungtu"))->trigger();   // landscape
    // QPointer turns null when the window is destroyed, so the old window can be watched without
    // touching a dead object; QTRY_VERIFY runs the event loop while it waits.
    QPointer<FrmMain> old = window();
    window()->commandAction(QStringLiteral("Mnusuafontmanhinh"))->trigger();
    QTRY_VERIFY(old.isNull());
    FrmMain *w = window();
    QVERIFY(w);
    QVERIFY(w->isMaximized());
    // Replacing the window must not leave this flag set, as the program goes on running.
    QVERIFY(!s.Bothoat);
    QCOMPARE(QGuiApplication::font().family(), QStringLiteral(".Vnarial"));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("2026"));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Panel1"))->text(),
             "Varonia - File dữ liệu : " + s.FileTCCD);
    QCOMPARE(w->commandAction(QStringLiteral("mnuinchungtu"))->text(), QStringLiteral("In chứng từ A5 dọc"));
}

void TestMainWindow::endButtonRunsTheExitSequence()
{
    int runs = 0;
    // A counter stands in for the exit sequence, so the test process survives the command and can
    // check that it ran exactly once.
    setExitSequence([&runs] { ++runs; });
    QPointer<FrmMain> w = window();
    w->commandAction(QStringLiteral("ketthuc"))->trigger();
    QCOMPARE(runs, 1);
    // The window must also go away, which may take some turns of the event loop. No test that
    // needs a window can follow this one.
    QTRY_VERIFY(w.isNull());
}

// Creates the QApplication that the widgets need and runs the slots. The .moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
