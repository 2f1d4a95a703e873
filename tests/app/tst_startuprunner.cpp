/*
 * Drives the real start-up inside the test process, and once per data row as a child process, by
 * clicking buttons in the modal login window. A test queues its answer with onLogin before it
 * calls runStartup, because that call returns only once the login is answered. The tests share the
 * state behind app(), so cleanup removes the main window and closes the databases after each one.
 * The same executable doubles as the child program: main hands over to runProgramEndedBy when its
 * first argument is --run-program.
 */
#include "EndRecorder.h"
#include "TestFolder.h"

#include "app/Rights.h"
#include "app/ui/FrmLogin.h"
#include "common/AmountWords.h"
#include "main/ui/FrmMain.h"
#include "main/ui/SessionWindows.h"
#include "main/ui/StartupRunner.h"
#include "platform/report/ReportFormula.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <memory>

namespace {
// Must be called before the call that opens the login, since f runs from inside that window's own
// event loop. As long as no login shows, the wait goes on with every pass of the event loop.
void onLogin(std::function<void(QWidget *)> f)
{
    QTimer::singleShot(0, [f] {
        QWidget *dlg = QApplication::activeModalWidget();
        if (!dlg || dlg->objectName() != QLatin1String("frmLogin")) {
            // A single shot fires once, so the wait is queued again until the active modal window
            // is frmLogin.
            onLogin(f);
            return;
        }
        f(dlg);
    });
}

void closeDatabases()
{
    AppState &s = app();
    // The state behind app() outlives a test, so files left open here would still be open in the
    // next one.
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        db->close();
}
} // namespace

class TestStartupRunner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installSessionWindows(); }
    // A fresh recorder for each test, so codes holds just the end requests of that test.
    void init() { m_ends = std::make_unique<EndRecorder>(); }
    void cleanup();
    void firstStartShowsMainWindow();
    void cancelledLoginEnds();
    void missingDataFolderTellsWhatToCopy();
    void reportsSpellAmounts();
    void programEndsCleanly_data();
    void programEndsCleanly();

private:
    std::unique_ptr<EndRecorder> m_ends;
};

void TestStartupRunner::cleanup()
{
    if (FrmMain *main = FrmMain::current()) {
        // The window is deleted directly below, so a close on the way must not ask for a second
        // deletion.
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        delete main;
    }
    closeDatabases();
    m_ends.reset();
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
    // The finance file carries the year of Niendo in its name: 2026 would give TCCD2026.MDB.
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
    onLogin([](QWidget *dlg) {
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    QVERIFY(!runStartup());
    QVERIFY(!FrmMain::current());
    // The missing report folder was reported and the start-up went on to the login.
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts.first().startsWith(QStringLiteral("Không tìm thấy thư mục Report")));
}

// A program folder without its data folder: the start-up's own message
// says what to copy where, and the program ends before any login.
void TestStartupRunner::missingDataFolderTellsWhatToCopy()
{
    TestFolder folder;
    QVERIFY(QDir(folder.data()).removeRecursively());
    MessageRecorder messages;
    // No login answer is queued here, so a start-up that got as far as the login would hang
    // instead of returning false.
    QVERIFY(!runStartup());
    QVERIFY(!FrmMain::current());
    QCOMPARE(m_ends->codes, QList<int>{0});
    QCOMPARE(messages.texts, QStringList{"Không tìm thấy file gốc " + folder.data() + "/HTgoc.MDB\n"
                                         "Cần copy file này từ đĩa CD gốc vào thư mục " + folder.data()
                                         + " và chạy lại chương trình!"});
}

void TestStartupRunner::programEndsCleanly_data()
{
    // The value travels to the child as its last argument. Only "cancel" is told apart there; any
    // other value takes the path through OK and the main window.
    QTest::addColumn<QString>("how");
    QTest::newRow("login cancelled") << "cancel";
    QTest::newRow("main window closed") << "close";
}

// The program runs as a process of its own, through the same entry as the
// real one, and ends with code 0 after its data files were open.
void TestStartupRunner::programEndsCleanly()
{
    QFETCH(QString, how);
    TestFolder folder;
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run-program"), how});
    // Waits at most two minutes; a child that hangs makes this false and fails the test.
    QVERIFY(program.waitForFinished(120000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QFile::exists(folder.data() + "/HT.MDB"));
}

// What the program's main does, with the login answered by the test.
int runProgramEndedBy(int argc, char *argv[], const QString &how)
{
    QApplication application(argc, argv);
    // The program's own end, as in the real one.
    setProgramEndHandler([](int code) {
        closeDataSet();
        // std::exit does not unwind the stack, so the data set has to be closed before it.
        std::exit(code);
    });
    onLogin([how](QWidget *dlg) {
        if (how == QLatin1String("cancel")) {
            QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
            return;
        }
        // Whatever the exit asks is answered "no".
        setMessagePresenter([](const QString &, const QString &kind) {
            return kind == QLatin1String("yesno") ? QStringLiteral("no") : QStringLiteral("ok");
        });
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        // This still runs inside the login's event loop, so closing the windows is left to a later
        // pass, after the click has been handled.
        QTimer::singleShot(0, [] {
            QApplication::closeAllWindows();
            QApplication::quit();
        });
    });
    return runProgram(application);
}

// The session's windows give the report engine the amount in words.
void TestStartupRunner::reportsSpellAmounts()
{
    report::ValueFormat words;
    words.words = true;
    // The number 1500000 and the grouped text 1.500.000 must give the same words. This relies on
    // installSessionWindows having run in initTestCase.
    QCOMPARE(report::formatValue(qint64(1500000), words), Sotienbangchu(QStringLiteral("1.500.000")));
}

int main(int argc, char *argv[])
{
    // Checked before any application object exists, because runProgramEndedBy makes its own and a
    // process may hold only one. It gets an argc of 1, so the application sees the program name
    // alone.
    if (argc == 3 && qstrcmp(argv[1], "--run-program") == 0)
        return runProgramEndedBy(1, argv, QString::fromLatin1(argv[2]));
    QApplication application(argc, argv);
    TestStartupRunner test;
QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startuprunner.moc"
