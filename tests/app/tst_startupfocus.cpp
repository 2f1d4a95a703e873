/*
 * Sends key steps to the login window and the fiscal-year dialog and checks which field then has
 * the keyboard and how much of its text is selected. init() opens a data set with a single known
 * user and replaces the login's message box with one that closes itself. A test then shows its
 * window, waits until it is active and passes the row to check(). cleanup() closes the databases
 * and removes the folder.
 */
#include "FocusSteps.h"
#include "TestFolder.h"

#include "app/DataSetFiles.h"
#include "app/SettingsFiles.h"
#include "app/Startup.h"
#include "app/ui/FrmLogin.h"
#include "app/ui/FrmNiendoketoan.h"
#include "common/ui/KeyboardReturn.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDialog>
#include <QTimer>
#include <QtTest>

#include <memory>

// Where the keyboard lands in the login window and the fiscal-year dialog
// after each key, from the window just opened.
class TestStartupFocus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loginKeyboard_data();
    void loginKeyboard();
    void fiscalYearKeyboard_data();
    void fiscalYearKeyboard();

private:
    static void check(const QString &steps, const QString &focus, const QString &selected);
    TestFolder *m_folder = nullptr;
    MessageRecorder *m_messages = nullptr;
    QStringList m_boxes;
    // USER as it was before init() changed it, put back by cleanup().
    QByteArray m_user;
};

void TestStartupFocus::init()
{
    m_user = qgetenv("USER");
    m_folder = new TestFolder;
    m_messages = new MessageRecorder;
    initRunState();
    readSettingsFiles();
    QVERIFY(checkAndOpenDataSet());
    Database &users = app().DulieuHTTK;
    // With the table emptied, the inserted user is the sole one, so "nobody" is surely unknown and
    // "zz" surely a wrong password.
    QVERIFY(users.exec(QStringLiteral("DELETE FROM nguoidung")));
    QVERIFY(users.exec(QStringLiteral("INSERT INTO nguoidung (hoten, tentrenmang, matkhau, quyenhan) "
                                      "VALUES ('Nguyễn Văn An', 'an', 'abcXYZ', 'QKs-Ts-Ns')")));
    FrmLogin::setMessageBoxHandler([this](QWidget *parent, const QString &text) {
        m_boxes << text;
        // A modal box that takes the keyboard and gives it back, as the message does.
        QDialog box(parent);
        // The zero timer fires once the box runs its own event loop, so the modal call ends
        // without a key press.
        QTimer::singleShot(0, &box, &QDialog::accept);
        execKeepingKeyboard(box);
    });
    qputenv("USER", "an");
}

void TestStartupFocus::cleanup()
{
    qputenv("USER", m_user);
    AppState &s = app();
    // Closed before m_folder is deleted, while the folder still exists.
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        db->close();
    delete m_messages;
    delete m_folder;
}

// Empty steps check the window as it opened. A failure here returns to the calling test, which
// still goes on to its isVisible() check.
void TestStartupFocus::check(const QString &steps, const QString &focus, const QString &selected)
{
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

void TestStartupFocus::loginKeyboard_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::newRow("opening") << "" << "txtUserName" << "all";
    QTest::newRow("name to password") << "Tab type:abc Shift+Tab Tab" << "txtPassword" << "all";
    QTest::newRow("password to name") << "Tab type:abc Shift+Tab" << "txtUserName" << "all";
    // The refusal shows the message box in between, so this row also covers the keyboard coming
    // back from it to the password.
    QTest::newRow("wrong password") << "Tab type:zz Enter" << "txtPassword" << "all";
    QTest::newRow("unknown name") << "type:nobody Enter" << "txtUserName" << "all";
}

void TestStartupFocus::loginKeyboard()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    FrmLogin dlg;
    dlg.show();
    // Keys and focus are dependable only in an active window, so the steps wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    check(steps, focus, selected);
    QVERIFY(dlg.isVisible());
}

void TestStartupFocus::fiscalYearKeyboard_data()
{
    QTest::addColumn<bool>("lockMode");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::newRow("year, opening") << false << "" << "Combonamlamviec" << "all";
    QTest::newRow("lock date, opening") << true << "" << "Combonamlamviec" << "all";
    QTest::newRow("back from the button") << false << "type:20 Tab Shift+Tab" << "Combonamlamviec" << "all";
    // The one row expecting "empty" instead of "all": after the refused date the field has the
    // keyboard but no text is selected.
    QTest::newRow("lock date refused") << true << "type:abc Enter" << "Combonamlamviec" << "empty";
}

void TestStartupFocus::fiscalYearKeyboard()
{
    QFETCH(bool, lockMode);
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    m_messages->answers = {QStringLiteral("ok")};
    // The mode is passed through Ngaykhoaso, so it has to be set before the dialog is constructed.
    app().Ngaykhoaso = lockMode ? QStringLiteral("datlaikhoasoketoan") : QStringLiteral(" ");
    FrmNiendoketoan dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    check(steps, focus, selected);
    QVERIFY(dlg.isVisible());
}

// Real windows need a full GUI application, which the GUI-less main of the other tests does not
// create.
QTEST_MAIN(TestStartupFocus)
#include "tst_startupfocus.moc"
