/*
 * Logs in through the dialog's own named child widgets and checks what each attempt leaves in the
 * shared application state. One reference database with four users is written once; each case
 * opens its own copy as app().DulieuHTTK, so a case may change the user table or drop it. Message
 * boxes are diverted into a list, so refusals can be checked by their text. Every case starts from
 * known user and rights values, and an attempt that must change nothing is judged against them.
 */
#include "KeyboardWindow.h"
#include "TestFolder.h"

#include "app/Login.h"
#include "app/ui/FrmLogin.h"
#include "session/AppState.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Qt Test runs init() and cleanup() around each slot and, where a slot has a _data partner, around
// each row, so no row sees what another did to the database or the state.
class TestFrmLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opening();
    void success_data();
    void success();
    void quoteCannotLogIn_data();
    void quoteCannotLogIn();
    void hintAndLockOut();
    void hintShowsAtMostHalf_data();
    void hintShowsAtMostHalf();
    void unknownNameGetsNoHint();
    void emptyTableLetsBuiltInUserIn();
    void unreadableTableRefuses();
    void cancelAndCloseBox();
    void userLoginProtocol();
    void keyboardStartsInTheName();

private:
    bool attempt(FrmLogin &dlg, const QString &name, const QString &password);
    // Made in init() and deleted in cleanup(); a case's database file lies inside it.
    TestFolder *m_folder = nullptr;
    // Texts of the boxes shown since init(), oldest first.
    QStringList m_boxes;
    QString m_file;
    QByteArray m_user;   // the login name the test started with
    QTemporaryDir m_usersDir;
    QString m_users;     // the reference file with the test users
};

void TestFrmLogin::initTestCase()
{
    // Set on the class rather than on one dialog, so it covers the dialogs that runUserLogin() and
    // runAdminLogin() make themselves.
    FrmLogin::setMessageBoxHandler([this](QWidget *, const QString &text) { m_boxes << text; });
    m_user = qgetenv("USER");
    // The users every case starts from, written once.
    m_users = m_usersDir.path() + QStringLiteral("/HT2024.MDB");
    QVERIFY(TestFolder::copyTemplate(QStringLiteral("HTTKgoc.MDB"), m_users));
    Database db;
    QVERIFY(db.open(m_users));
    Transaction tr(db);
    // The template's own rows go, so the cases can count on exactly four users in the order
    // inserted below.
    QVERIFY(db.exec(QStringLiteral("DELETE FROM nguoidung")));
    const QString insert = QStringLiteral(
        "INSERT INTO nguoidung (hoten, tentrenmang, matkhau, quyenhan) VALUES (?, ?, ?, ?)");
    // Full name, login name and password all differ, so each way of logging in can be told apart;
    // the mixed case of the password serves the rows that type it in another case.
    QVERIFY(db.exec(insert, {QStringLiteral("Nguyễn Văn An"), QStringLiteral("an"),
                             QStringLiteral("abcXYZ"), QStringLiteral("QKs-Ts-Ns")}));
    // The Null password is the case of a user who gets in whatever is typed.
    QVERIFY(db.exec(insert, {QStringLiteral("Trần Bình"), QStringLiteral("binh"),
                             QVariant(), QStringLiteral("Kx")}));
    QVERIFY(db.exec(insert, {QStringLiteral("Lê Chi"), QStringLiteral("chi"),
                             QStringLiteral("k"), QVariant()}));
    // A quote in both name and password shows that a lawful quote works, as the counterpart of
    // quoteCannotLogIn().
    QVERIFY(db.exec(insert, {QStringLiteral("O'Brien"), QStringLiteral("ob"),
                             QStringLiteral("p'q"), QStringLiteral("Ts")}));
    QVERIFY(tr.commit());
}

void TestFrmLogin::init()
{
    m_folder = new TestFolder;
    QVERIFY(m_folder->isValid());
    m_file = m_folder->data() + QStringLiteral("/HT2024.MDB");
    QVERIFY(QFile::copy(m_users, m_file));
    AppState &s = app();
    QVERIFY(s.DulieuHTTK.open(m_file));
    // Marker values no test user has: a refused login must leave them, and a successful one must
    // replace them.
    s.Tennguoidung = QStringLiteral("trước");
    s.Quyennguoidung = QStringLiteral("Ns");
    s.Quyenquantri.clear();
    s.Noidungthongbao.clear();
    m_boxes.clear();
}

void TestFrmLogin::cleanup()
{
    qputenv("USER", m_user);
    // The connection is closed before the folder that holds its file is deleted.
    app().DulieuHTTK.close();
    delete m_folder;
    m_folder = nullptr;
}

// Types into both boxes and clicks OK. A new dialog's result is Rejected, so true means this click
// was accepted; after a refusal the same dialog can be tried again.
bool TestFrmLogin::attempt(FrmLogin &dlg, const QString &name, const QString &password)
{
    dlg.findChild<QLineEdit *>(QStringLiteral("txtUserName"))->setText(name);
    dlg.findChild<QLineEdit *>(QStringLiteral("txtPassword"))->setText(password);
    QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    return dlg.result() == QDialog::Accepted;
}

void TestFrmLogin::opening()
{
    // Set before the dialog is built, because the name box is checked straight after construction.
    // "binh" is a login name in the table and is offered; "nobody" further down is not, and the
    // box stays empty.
    qputenv("USER", "binh");
    FrmLogin dlg;
    QCOMPARE(dlg.findChild<QLineEdit *>(QStringLiteral("txtUserName"))->text(), QStringLiteral("binh"));
    auto *names = dlg.findChild<QComboBox *>(QStringLiteral("Combotenbangthamkhao"));
    QCOMPARE(names->count(), 4);
    QCOMPARE(names->itemText(0), QStringLiteral("Nguyễn Văn An"));
    // isHidden() is true only for a widget hidden on its own account. isVisible() would be false
    // for every child here, since the dialog is never shown.
    QVERIFY(dlg.findChild<QLineEdit *>(QStringLiteral("Txtchedologin"))->isHidden());

    qputenv("USER", "nobody");
    FrmLogin other;
    QVERIFY(other.findChild<QLineEdit *>(QStringLiteral("txtUserName"))->text().isEmpty());
}

void TestFrmLogin::success_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("adminRights");
    QTest::newRow("login name") << "ktranguoidung" << "an" << "abcXYZ" << "Nguyễn Văn An" << "QKs-Ts-Ns" << "";
    // Blanks around the name and after the password are dropped and case is ignored in both:
    // "ABCxyz " matches the stored "abcXYZ".
    QTest::newRow("full name, other case, blanks") << "ktranguoidung" << "  NGUYỄN VĂN AN " << "ABCxyz "
                                                   << "Nguyễn Văn An" << "QKs-Ts-Ns" << "";
    QTest::newRow("no password, any typed") << "ktranguoidung" << "Trần Bình" << "whatever" << "Trần Bình"
                                            << "Kx" << "";
    // The rights must become empty; keeping the earlier "Ns" would hand this user the rights of
    // the one before.
    QTest::newRow("Null rights grant nothing") << "ktranguoidung" << "chi" << "k" << "Lê Chi" << "" << "";
    QTest::newRow("quote is an ordinary character") << "ktranguoidung" << "O'Brien" << "p'q" << "O'Brien"
                                                    << "Ts" << "";
    // Here the rights go to Quyenquantri alone, while the current user and the ordinary rights
    // keep the values from init(). The mode is also accepted in capitals.
    QTest::newRow("administrator mode") << "KTRAQUYENQUANTRI" << "an" << "abcxyz" << "trước" << "Ns"
                                        << "QKs-Ts-Ns";
}

void TestFrmLogin::success()
{
    QFETCH(QString, mode);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, user);
    QFETCH(QString, rights);
    QFETCH(QString, adminRights);
    FrmLogin dlg;
    dlg.setMode(mode);
    QVERIFY(attempt(dlg, name, password));
    QCOMPARE(app().Tennguoidung, user);
    QCOMPARE(app().Quyennguoidung, rights);
    QCOMPARE(app().Quyenquantri, adminRights);
    QVERIFY(m_boxes.isEmpty());
}

void TestFrmLogin::quoteCannotLogIn_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    // Pasted into SQL text between quotes, this would read name = 'x' or 'a'='a', a condition true
    // for every row. It must be compared as plain text instead.
    const QString inject = QStringLiteral("x' or 'a'='a");
    QTest::newRow("both") << "ktranguoidung" << inject << inject << "Sai ten nguoi dung! Can nhap lai ten tu danh sach! ";
    // The name is a real one, so the message must blame the password; the rows with a false name
    // get the message about the name.
    QTest::newRow("password") << "ktranguoidung" << "an" << inject << "Mat khau sai! Can nhap lai mat khau! ";
    QTest::newRow("name comment") << "ktranguoidung" << "an' --" << "x" << "Sai ten nguoi dung! Can nhap lai ten tu danh sach! ";
    QTest::newRow("administrator") << "ktraquyenquantri" << "an" << inject << "Mat khau sai! Can nhap lai mat khau! ";
}

void TestFrmLogin::quoteCannotLogIn()
{
    QFETCH(QString, mode);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    FrmLogin dlg;
    dlg.setMode(mode);
    QVERIFY(!attempt(dlg, name, password));
    QCOMPARE(m_boxes, QStringList{message});
    QCOMPARE(app().Tennguoidung, QStringLiteral("trước"));
    QCOMPARE(app().Quyennguoidung, QStringLiteral("Ns"));
    QVERIFY(app().Quyenquantri.isEmpty());
}

// The third wrong password brings the hint, and failures() then reads 10, not 3. Two more leave
// the dialog open, and the third after the hint closes it.
void TestFrmLogin::hintAndLockOut()
{
    FrmLogin dlg;
    dlg.setMode(QStringLiteral("ktranguoidung"));
    // Shown, because the checks of isVisible() below would mean nothing on a dialog that was never
    // visible.
    dlg.show();
    for (int i = 0; i < 3; ++i)
        QVERIFY(!attempt(dlg, QStringLiteral("an"), QStringLiteral("sai")));
    QCOMPARE(m_boxes.last(), QStringLiteral("Goi y mat khau:  a...Z"));
    QCOMPARE(dlg.failures(), 10);
    QVERIFY(dlg.isVisible());
    QVERIFY(!attempt(dlg, QStringLiteral("an"), QStringLiteral("sai")));
    QVERIFY(!attempt(dlg, QStringLiteral("an"), QStringLiteral("sai")));
    QVERIFY(dlg.isVisible());
    QVERIFY(!attempt(dlg, QStringLiteral("an"), QStringLiteral("sai")));
    QVERIFY(!dlg.isVisible());
    // The lock-out empties both values, whereas a single refusal leaves them as they were.
    QVERIFY(app().Tennguoidung.isEmpty());
    QVERIFY(app().Quyennguoidung.isEmpty());
    QCOMPARE(m_boxes.count(QStringLiteral("Mat khau sai! Can nhap lai mat khau! ")), 6);
}

// The rows fit one rule: each end shows a quarter of the length, rounded down, and at most two
// characters. Seven characters give 7 / 4 = 1 at each end; fifteen would give 3 and are held to 2.
void TestFrmLogin::hintShowsAtMostHalf_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("hint");
    QTest::newRow("one") << "k" << "...";
    QTest::newRow("three") << "abc" << "...";
    QTest::newRow("four") << "abcd" << "a...d";
    QTest::newRow("seven") << "abcdefg" << "a...g";
    QTest::newRow("eight") << "abcdefgh" << "ab...gh";
    QTest::newRow("long") << "mậtkhẩu-dài-123" << "mậ...23";
}

void TestFrmLogin::hintShowsAtMostHalf()
{
    QFETCH(QString, password);
    QFETCH(QString, hint);
    QVERIFY(app().DulieuHTTK.exec(QStringLiteral("UPDATE nguoidung SET matkhau = ? WHERE tentrenmang = 'an'"),
                                  {password}));
    // Loaded after the update, so that the hint is made from the new password.
    UserTable users;
    QVERIFY(users.load(app().DulieuHTTK));
    const QString text = passwordHint(users, QStringLiteral("an"));
    QCOMPARE(text, "Goi y mat khau:  " + hint);
    // The 3 is the dots: "ab...gh" has 7 characters, 4 of them from the password, and 4 is just
    // within half of 8.
    QVERIFY(hint.size() - 3 <= password.size() / 2);
}

void TestFrmLogin::unknownNameGetsNoHint()
{
    FrmLogin dlg;
    dlg.show();
    // Five goes past the third failure, where a known name gets its hint. Here the count simply
    // rises by one each time.
    for (int i = 0; i < 5; ++i)
        QVERIFY(!attempt(dlg, QStringLiteral("ai đó"), QStringLiteral("x")));
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.failures(), 5);
    QCOMPARE(m_boxes.size(), 5);
    QVERIFY(!m_boxes.join(QString()).contains(QStringLiteral("Goi y")));
    // A known name after that still logs in.
    QVERIFY(attempt(dlg, QStringLiteral("binh"), QString()));
}

void TestFrmLogin::emptyTableLetsBuiltInUserIn()
{
    QVERIFY(app().DulieuHTTK.exec(QStringLiteral("DELETE FROM nguoidung")));
    for (const QString &mode : {QStringLiteral("ktranguoidung"), QStringLiteral("ktraquyenquantri")}) {
        // Cleared so that the second mode must set the name itself and cannot pass on what the
        // first one left.
        app().Tennguoidung.clear();
        FrmLogin dlg;
        dlg.setMode(mode);
        QVERIFY(attempt(dlg, QStringLiteral("bất kỳ"), QStringLiteral("x")));
        QCOMPARE(app().Tennguoidung, QStringLiteral("Một người không rõ tên"));
        QCOMPARE(app().Quyennguoidung, QStringLiteral("QKs-Ts-Ns"));
        QCOMPARE(app().Quyenquantri, QStringLiteral("QKs-Ts-Ns"));
    }
}

// A table that cannot be read must not count as an empty one, which would let anybody in as the
// built-in user.
void TestFrmLogin::unreadableTableRefuses()
{
    QVERIFY(app().DulieuHTTK.exec(QStringLiteral("DROP TABLE nguoidung")));
    FrmLogin dlg;
    QVERIFY(!attempt(dlg, QStringLiteral("an"), QStringLiteral("abcXYZ")));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(app().Tennguoidung, QStringLiteral("trước"));
    QCOMPARE(app().Quyennguoidung, QStringLiteral("Ns"));
}

void TestFrmLogin::cancelAndCloseBox()
{
    {
        FrmLogin dlg;
        dlg.show();
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(app().Noidungthongbao, QStringLiteral("thoi"));
    }
    // Emptied so the second half can show that closing the window, unlike Cancel, does not write
    // "thoi".
    app().Noidungthongbao.clear();
    {
        FrmLogin dlg;
        dlg.show();
        dlg.close();
        QVERIFY(!dlg.isVisible());
        QVERIFY(app().Noidungthongbao.isEmpty());
    }
    QCOMPARE(app().Tennguoidung, QStringLiteral("trước"));
    QCOMPARE(app().Quyennguoidung, QStringLiteral("Ns"));
}

void TestFrmLogin::userLoginProtocol()
{
    app().Noidungthongbao = QStringLiteral("cũ");
    // runUserLogin() returns only when its dialog has ended, so the typing is queued first and
    // runs inside the dialog's event loop.
    QTimer::singleShot(0, [this] {
        auto *dlg = qobject_cast<FrmLogin *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        QVERIFY(attempt(*dlg, QStringLiteral("an"), QStringLiteral("abcXYZ")));
    });
    FrmLogin::runUserLogin();
    QCOMPARE(app().Tennguoidung, QStringLiteral("Nguyễn Văn An"));
    QVERIFY(app().Noidungthongbao.isEmpty());

    QTimer::singleShot(0, [] {
        auto *dlg = QApplication::activeModalWidget();
        QVERIFY(dlg);
        QCOMPARE(dlg->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Kiểm tra quyền quản trị"));
        // Escape must leave the same "thoi" as the Cancel button.
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    FrmLogin::runAdminLogin();
    QCOMPARE(app().Noidungthongbao, QStringLiteral("thoi"));
    QVERIFY(app().Quyenquantri.isEmpty());
}

void TestFrmLogin::keyboardStartsInTheName()
{
    // The administrator check, asked from a box of a window, has the keyboard
    // in its name box and gives it back to the box.
    KeyboardWindow w;
    QVERIFY(w.giveKeyboardTo(w.first));
    QString focused;
    QTimer::singleShot(0, [&] {
        auto *dlg = QApplication::activeModalWidget();
        QVERIFY(dlg);
        (void)QTest::qWaitFor([dlg] { return QApplication::focusWidget() && dlg->isAncestorOf(QApplication::focusWidget()); }, 2000);
        // Only noted here and compared after the dialog has ended: a failed check at this point
        // would leave the function before Escape is sent, with the dialog still open.
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg, Qt::Key_Escape);
    });
    FrmLogin::runAdminLogin(&w.window);
    QCOMPARE(focused, QStringLiteral("txtUserName"));
    // The window system hands activation and focus back with a delay, hence the retrying checks.
    QTRY_COMPARE(QApplication::activeWindow(), &w.window);
    QTRY_COMPARE(QApplication::focusWidget(), w.first);
}

QTEST_MAIN(TestFrmLogin)
#include "tst_frmlogin.moc"
