#include "TestFolder.h"

#include "app/Rights.h"
#include "app/ui/FrmLogin.h"
#include "main/ui/FrmMain.h"
#include "main/ui/SessionWindows.h"
#include "main/ui/StartupRunner.h"
#include "session/AppState.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
void onLogin(std::function<void(QWidget *)> f)
{
    QTimer::singleShot(0, [f] {
        QWidget *dlg = QApplication::activeModalWidget();
        if (!dlg || dlg->objectName() != QLatin1String("frmLogin")) {
            onLogin(f);
            return;
        }
        f(dlg);
    });
}

void closeDatabases()
{
    AppState &s = app();
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        db->close();
}
} // namespace

class TestStartupRunner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installSessionWindows(); }
    void cleanup();
    void firstStartShowsMainWindow();
    void cancelledLoginEnds();
};

void TestStartupRunner::cleanup()
{
    if (FrmMain *main = FrmMain::current()) {
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        delete main;
    }
    closeDatabases();
}

void TestStartupRunner::firstStartShowsMainWindow()
{
    TestFolder folder;
    MessageRecorder messages;
    onLogin([](QWidget *dlg) {
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    QVERIFY(runStartup());
    AppState &s = app();
    QCOMPARE(s.Tennguoidung, QStringLiteral("Một người không rõ tên"));
    QCOMPARE(s.Quyennguoidung, QStringLiteral("QKs-Ts-Ns"));
    FrmMain *main = FrmMain::current();
    QVERIFY(main && main->isVisible());
    QCOMPARE(main->findChild<QLabel *>(QStringLiteral("Label2"))->text(), s.Niendo);
    QVERIFY(QFile::exists(folder.data() + "/TCCD" + s.Niendo + ".MDB"));
    QVERIFY(s.DulieuTCCD.isOpen());
    QVERIFY(messages.texts.isEmpty());

    // The administrator check now goes through the login window.
    onLogin([](QWidget *dlg) {
        QCOMPARE(dlg->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Kiểm tra quyền quản trị"));
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    QCOMPARE(Ktraquyen(QStringLiteral("q")), QStringLiteral("q"));
}

void TestStartupRunner::cancelledLoginEnds()
{
    TestFolder folder(false);
    MessageRecorder messages;
    app().endRequested = false;
    onLogin([](QWidget *dlg) {
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    QVERIFY(!runStartup());
    QVERIFY(!FrmMain::current());
    // The missing report folder was reported and the start-up went on to the login.
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts.first().startsWith(QStringLiteral("Không tìm thấy thư mục Report")));
}

QTEST_MAIN(TestStartupRunner)
#include "tst_startuprunner.moc"
