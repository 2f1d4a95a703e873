#include "TestFolder.h"

#include "app/Rights.h"
#include "main/MainCommands.h"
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

namespace {
const QString kGuard = QStringLiteral("Phải kết thúc công việc đang làm mới có thể thực hiện chức năng này được!");
const QString kViewOnly = QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!");
const QString kNoAdmin = QStringLiteral("Phải có quyền quản trị mới được phép sử dụng chức năng này!");
const QString kNoChange = QStringLiteral("Phải có quyền nhập sửa dữ liệu mới được phép dùng chức năng này!");
const QString kNoAccounting =
    QStringLiteral("Phải có quyền nhập sửa dữ liệu kế toán mới được phép dùng chức năng này!");
const QString kNoAssets = QStringLiteral("Phải có quyền nhập sửa tài sản mới được phép thực hiện công việc này!");

// Every command with its checks as the menu and toolbar tables give them:
// G the guard; then "" none, "k"/"t"/"n" the area check, "q" the
// administrator check, or the token the rights string must hold.
struct Expected {
    const char *name;
    bool guard;
    const char *check;
};
const Expected kCommands[] = {
    {"ketthuc", true, ""}, {"nap", true, "k"}, {"tracuu", true, "k"}, {"inso", true, "k"},
    {"tscd", true, "t"}, {"NSCD", true, "n"}, {"maytinh", false, ""},
    {"mnuttinchung", false, "s"}, {"mnunguoidung", true, "q"}, {"mnuinchungtu", false, ""},
    {"Mnusuafontmanhinh", true, ""}, {"mnuphongban", false, ""}, {"mnudoituong", false, ""},
    {"mnunganhang", false, ""}, {"mnutaikhoan", false, ""}, {"mnunscd", false, ""},
    {"mnutscd", false, ""}, {"mnuloaict", false, ""}, {"mnuloaitien", false, ""},
    {"mnuchutat", false, ""}, {"mnuthayndungtkhao", true, "q"}, {"mnuniendokt", true, ""},
    {"mnunapsuasodudaunam", true, "Ks"}, {"mnuchuyensodu", true, "Ks"}, {"mnukhoiphucsodu", true, "Ks"},
    {"mnukhoasoketoan", true, "q"}, {"mnukiemtra", true, "Ks"}, {"mnutinhhaomontscd", true, "ts"},
    {"mnuktraTS", true, ""}, {"mnuchondulieu", true, ""}, {"mnunhapdata", true, "q"},
    {"mnuxuatdata", true, ""}, {"mnubackup", true, "q"}, {"mnukhoiphucdulieu", true, "q"},
    {"mnukhoiphuc3", true, "q"}, {"mnukhoiphuc2", true, "q"}, {"mnukhoiphuc1", true, "q"},
};
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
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
    FrmMain *window() const { return FrmMain::current(); }
    void installFakeOpeners();
    TestFolder m_folder;
    QStringList m_opened;   // "name:rights" of every opener run
};

void TestMainWindow::initTestCase()
{
    QVERIFY(m_folder.isValid());
    AppState &s = app();
    s.FileTCCD = m_folder.data() + QStringLiteral("/TCCD2026.MDB");
    QVERIFY(m_folder.copyTemplate(QStringLiteral("HTTKgoc.MDB"), m_folder.data() + QStringLiteral("/HT2026.MDB")));
    QVERIFY(m_folder.copyTemplate(QStringLiteral("HTTKgoc.MDB"), m_folder.path() + QStringLiteral("/HTlocal.MDB")));
    QVERIFY(s.DulieuHTTK.open(m_folder.data() + QStringLiteral("/HT2026.MDB")));
    QVERIFY(s.DulieuHTTKlocal.open(m_folder.path() + QStringLiteral("/HTlocal.MDB")));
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
    s.Dangmonap = s.Dangmovattu = s.Dangmohopthoai = false;
    setAdminLoginHandler({});
    for (const Expected &c : kCommands)
        setCommandOpener(QLatin1String(c.name), {});
    installMainWindowCommands();
    if (window()) {
        window()->workArea()->closeAllSubWindows();
        window()->updateCommandStates();
    }
    m_opened.clear();
}

void TestMainWindow::installFakeOpeners()
{
    for (const Expected &c : kCommands) {
        const QString name = QLatin1String(c.name);
        setCommandOpener(name, [this, name](const QString &rights) { m_opened << name + ':' + rights; });
    }
    window()->updateCommandStates();
}

void TestMainWindow::layout()
{
    FrmMain *w = window();
    QCOMPARE(w->windowTitle(), QStringLiteral("Dumaret V2012.1"));
    auto *toolbar = w->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QVERIFY(toolbar);
    QStringList captions, keys;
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
    for (const Expected &c : kCommands) {
        QAction *a = w->commandAction(QLatin1String(c.name));
        QVERIFY2(a && a->isVisible(), c.name);
        QCOMPARE(a->objectName(), QLatin1String(c.name));
        QCOMPARE(a->isEnabled(), hasCommandOpener(QLatin1String(c.name)));
    }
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
    QCOMPARE(area->background().texture().size(), window()->size());
    // Every later resize paints it again at the new size.
    window()->resize(window()->size() + QSize(48, 24));
    QTRY_COMPARE(area->background().texture().size(), window()->size());
}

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
    app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    window()->activateWindow();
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
    auto *work = new QWidget;
    auto *box = new QLineEdit(work);
    auto *button = new QPushButton(QStringLiteral("&Không chọn"), work);
    button->move(0, 40);
    window()->workArea()->addSubWindow(work)->show();
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());

    // A letter the work window does not use reaches the toolbar.
    QTest::keyClick(box, Qt::Key_M, Qt::AltModifier);
    QCOMPARE(m_opened, QStringList{"maytinh:s"});
    QVERIFY(box->text().isEmpty());

    // The work window's own access key wins over the toolbar's.
    m_opened.clear();
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::keyClick(box, Qt::Key_K, Qt::AltModifier);
    QTRY_COMPARE(clicked.size(), 1);   // a button pressed by its key clicks after a short show
    QVERIFY(m_opened.isEmpty());
}

void TestMainWindow::commandChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("workWindowOpen");
    QTest::addColumn<QString>("opened");    // rights handed to the opener; empty: nothing opened
    QTest::addColumn<QString>("message");
    for (const Expected &c : kCommands) {
        const QString name = QLatin1String(c.name);
        const QString check = QLatin1String(c.check);
        QTest::addRow("%s, work window open", c.name)
            << name << "QKs-Ts-Ns" << true << (c.guard ? "" : (check == "q" ? "q" : "s"))
            << (c.guard ? kGuard : QString());

        QString opened = QStringLiteral("s"), message;
        if (check == "k" || check == "t" || check == "n") {
            opened = "x";
            message = kViewOnly;
        } else if (check == "q") {
            opened.clear();
            message = kNoAdmin;
        } else if (check == "s") {
            opened.clear();
            message = kNoChange;
        } else if (check == "Ks") {
            opened.clear();
            message = kNoAccounting;
        } else if (check == "ts") {
            opened.clear();
            message = kNoAssets;
        }
        QTest::addRow("%s, view-only user", c.name) << name << "Kx-Tx-Nx" << false << opened << message;
        QTest::addRow("%s, full rights", c.name)
            << name << "QKs-Ts-Ns" << false << (check == "q" ? "q" : "s") << QString();
    }
}

void TestMainWindow::commandChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, rights);
    QFETCH(bool, workWindowOpen);
    QFETCH(QString, opened);
    QFETCH(QString, message);
    MessageRecorder rec;
    installFakeOpeners();
    app().Quyennguoidung = rights;
    // Only a full-rights user confirms the administrator login.
    setAdminLoginHandler([rights] {
        app().Quyenquantri = rights.startsWith('Q') ? rights : QString();
        return QString();
    });
    if (workWindowOpen) {
        app().Dangmonap = true;
        window()->workArea()->addSubWindow(new QWidget)->show();
    }
    QAction *action = window()->commandAction(name);
    QVERIFY(action->isEnabled());
    action->trigger();
    QCOMPARE(m_opened, opened.isEmpty() ? QStringList() : QStringList{name + ':' + opened});
    QCOMPARE(rec.texts, message.isEmpty() ? QStringList() : QStringList{message});
}

void TestMainWindow::yearLabelRunsTheFiscalYearCommand()
{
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
    auto stored = [&s] {
        return s.DulieuHTTKlocal.scalar(QStringLiteral("SELECT inchungtuA5ngang FROM thongtinchung")).toBool();
    };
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
}

void TestMainWindow::screenFontRebuildsTheWindow()
{
    AppState &s = app();
    window()->commandAction(QStringLiteral("mnuinchungtu"))->trigger();   // landscape
    QPointer<FrmMain> old = window();
    window()->commandAction(QStringLiteral("Mnusuafontmanhinh"))->trigger();
    QTRY_VERIFY(old.isNull());
    FrmMain *w = window();
    QVERIFY(w);
    QVERIFY(w->isMaximized());
    QVERIFY(!s.Bothoat);
    QCOMPARE(QGuiApplication::font().family(), QStringLiteral(".Vnarial"));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("2026"));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Panel1"))->text(),
             "Varonia - File dữ liệu : " + s.FileTCCD);
    QCOMPARE(w->commandAction(QStringLiteral("mnuinchungtu"))->text(), QStringLiteral("In chứng từ A5 dọc"));
    w->commandAction(QStringLiteral("mnuinchungtu"))->trigger();
}

void TestMainWindow::endButtonRunsTheExitSequence()
{
    int runs = 0;
    setExitSequence([&runs] { ++runs; });
    QPointer<FrmMain> w = window();
    w->commandAction(QStringLiteral("ketthuc"))->trigger();
    QCOMPARE(runs, 1);
    QTRY_VERIFY(w.isNull());
    setExitSequence({});
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
