/*
 * Drives one list editor window in both of its modes, currencies and users, with simulated keys
 * and clicks, then checks the database, the boxes and the recorded messages. Qt Test calls init()
 * before and cleanup() after each test, and again for each row of a data-driven one, so every case
 * starts on a freshly copied database. Tests that need stored users insert them before open(),
 * because the window is given its rows there. Messages collect in m_messages through a test, so
 * index 0 is the first one since init().
 */
#include "FocusSteps.h"
#include "TestFolder.h"
#include "UserKeys.h"

#include "catalogs/ui/FrmLoaitien.h"
#include "session/AppState.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The currency and users editor driven through its buttons.
class TestFrmLoaitien : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void currencyRateAndPositions();
    void homeCurrencyKeepsNoRateOnDirectEdit();
    void rateBoxGroupsWhileTyping();
    void firstUserIsAdministrator();
    void usersListNeverLeftWithoutAdministrator();
    void emptyUsersListMeansBuiltInUser();
    void rightsTickedWhileAddingAreSaved();
    // Qt Test pairs a slot ending in _data with the slot of the same name: the first builds the
    // table, the second runs once per row. Renaming one means renaming the other.
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();
    void usersKeyboardAfterEachStep_data();
    void usersKeyboardAfterEachStep();

private:
    void open(bool users);
    // Looks a control up by object name and type; the result is null when either does not match
    // the form.
    template <class T> T *child(const char *name) { return m_w->findChild<T *>(QLatin1String(name)); }
    // A failed QVERIFY returns from click() only; the failure is recorded and the calling test
    // carries on.
    void click(const char *name) { QVERIFY(userkeys::pressButton(child<QPushButton>(name))); }
    Database &db() { return app().DulieuHTTK; }
    std::unique_ptr<TestFolder> m_folder;
    // Tests read its texts with value(i), which gives an empty string past the end, so a message
    // that did not come fails a comparison instead of crashing.
    std::unique_ptr<MessageRecorder> m_messages;
    // Qt clears this pointer when the window is deleted, so cleanup() can delete it even if a test
    // stopped before open().
    QPointer<FrmLoaitien> m_w;
};

void TestFrmLoaitien::init()
{
    m_folder = std::make_unique<TestFolder>(false);
    QVERIFY(m_folder->copyTemplate("HTTKgoc.MDB", m_folder->data() + "/HT2026.MDB"));
    QVERIFY(db().open(m_folder->data() + "/HT2026.MDB"));
    m_messages = std::make_unique<MessageRecorder>();
}

// The window was given db() in openList(), so it goes before the database closes, and the database
// closes before the folder with its file goes.
void TestFrmLoaitien::cleanup()
{
    delete m_w;
    m_messages.reset();
    db().close();
    m_folder.reset();
}

// Meant to be called once per test: a second call would overwrite m_w and lose track of the first
// window. The table description and the query must belong to the same mode.
void TestFrmLoaitien::open(bool users)
{
    m_w = new FrmLoaitien;
    ListTable t{"loaitien", "loaitien", "chutat", ListTable::Order::Position, true};
    if (users) {
        m_w->setFormKind("nguoidung");
        t = {"nguoidung", "hoten", "tentrenmang", ListTable::Order::None};
    }
    QVERIFY(m_w->openList(db(), t, db(), users ? "select * from nguoidung" : "select * from loaitien order by matt"));
    QVERIFY(userkeys::activate(m_w));
}

void TestFrmLoaitien::currencyRateAndPositions()
{
    open(false);
    QVERIFY(!child<QTableView>("DBGrid2")->isVisible());
    QVERIFY(!child<QGroupBox>("Framequyenhan")->isVisible());
    // Moves from VNĐ at position 1 to USD at position 2; the edit takes the current row.
    QTest::keyClick(child<QTableView>("DBGrid1"), Qt::Key_Down);
    click("cmdsua");   // USD, a template row: its name stays locked
    QVERIFY(child<QLineEdit>("Mloaitien")->isReadOnly());
    // The dot groups thousands, so this is 24500, and Tygia keeps the rate in thousandths: 24500 x
    // 1000 = 24500000.
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mstygia"), "24.500"));
    click("cmdUpdate");
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QSqlQuery q = db().query("SELECT Stygia, Tygia, matt FROM loaitien WHERE chutat = 'USD'");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("24.500"));
    QCOMPARE(q.value(1).toLongLong(), qint64(24500000));
    QCOMPARE(q.value(2).toInt(), 2);
    QCOMPARE(child<QLabel>("lbltrangthai")->text(), QString("Xem danh mục loại tiền"));

    click("cmdAdd");
    QCOMPARE(child<QLabel>("lbltrangthai")->text(), QString("Nạp tên loại tiền mới"));
    // Two currencies are stored, so position 3 is proposed for the next.
    QCOMPARE(child<QLineEdit>("Mmatt")->text(), QString("3"));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mloaitien"), "Euro"));
    // Clashes with the stored USD although the case differs. The refused save leaves the form
    // adding, so the boxes are corrected below without pressing cmdAdd again.
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mchutat"), "usd"));
    click("cmdUpdate");
    QCOMPARE(m_messages->texts.value(0),
             QString("Chữ tắt  'USD'  đã dùng cho chữ  'Đô la Mỹ' .\r\nCần phải dùng chữ khác!"));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mchutat"), "EUR"));
    // Taking position 1 pushes VNĐ from 1 to 2 and USD from 2 to 3.
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mmatt"), "1"));
    // The comma is the decimal mark: 27000.5 x 1000 = 27000500 in Tygia.
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mstygia"), "27.000,5"));
    click("cmdUpdate");
    QCOMPARE(db().scalar("SELECT group_concat(chutat, ' ') FROM (SELECT chutat FROM loaitien ORDER BY matt)").toString(),
             QString("EUR VNĐ USD"));
    QCOMPARE(db().scalar("SELECT Tygia FROM loaitien WHERE chutat = 'EUR'").toLongLong(), qint64(27000500));

    // Deleting closes the gap at once.
    QCOMPARE(m_w->rows().value("chutat").toString(), QString("EUR"));
    // The save left EUR as the current row, so that is what goes. VNĐ and USD move back from 2 and
    // 3 to 1 and 2.
    click("cmdDelete");
    QCOMPARE(db().scalar("SELECT group_concat(chutat || matt, ' ') FROM (SELECT * FROM loaitien ORDER BY matt)").toString(),
             QString("VNĐ1 USD2"));
}

// The list opens on VNĐ, so the edit is on the home currency; its save drops the typed 5 and keeps
// an empty text and a rate of 0.
void TestFrmLoaitien::homeCurrencyKeepsNoRateOnDirectEdit()
{
    open(false);
    click("cmdsua");
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mstygia"), "5"));
    click("cmdUpdate");
    QSqlQuery q = db().query("SELECT Stygia, Tygia FROM loaitien WHERE chutat = 'VNĐ'");
    QVERIFY(q.next());
    // toString() is empty for NULL too, so either way of storing no rate passes.
    QCOMPARE(q.value(0).toString(), QString());
    QCOMPARE(q.value(1).toLongLong(), qint64(0));
}

void TestFrmLoaitien::rateBoxGroupsWhileTyping()
{
    open(false);
    click("cmdAdd");
    QLineEdit *rate = child<QLineEdit>("Mstygia");
    QTest::keyClicks(rate, "1234567");
    QCOMPARE(rate->text(), QString("1.234.567"));
    // Seven digits and two dots: the cursor is at the end.
    QCOMPARE(rate->cursorPosition(), 9);
    // Index 5 is just behind the 4. Backspace leaves the digits 123567, regrouped as 123.567, and
    // the cursor must stay behind the 3, now at index 3.
    rate->setCursorPosition(5);
    QTest::keyClick(rate, Qt::Key_Backspace);
    QCOMPARE(rate->text(), QString("123.567"));
    QCOMPARE(rate->cursorPosition(), 3);
}

void TestFrmLoaitien::firstUserIsAdministrator()
{
    open(true);
    QVERIFY(child<QTableView>("DBGrid2")->isVisible());
    QVERIFY(!child<QTableView>("DBGrid1")->isVisible());
    QCOMPARE(child<QLabel>("Labelloaitien")->text(), QString("Họ tên người dùng"));
    click("cmdAdd");
    // This box only shows the rights; they are changed through the check boxes, and the resulting
    // text is what quyenhan stores.
    QCOMPARE(child<QLineEdit>("Mmatt")->text(), QString("Q-Ks-Ts-Ns"));
    QVERIFY(child<QLineEdit>("Mmatt")->isReadOnly());
    // The box starts ticked for a first user, so flipping it makes the save below one without the
    // administrator right.
    QVERIFY(userkeys::setTicked(child<QCheckBox>("Checkquantri"), !child<QCheckBox>("Checkquantri")->isChecked()));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mloaitien"), "Nguyễn Văn A"));
    click("cmdUpdate");
    QCOMPARE(m_messages->texts.value(0), QString("Phải nhập người dùng đầu tiên là người có quyền quản trị "
                                                 "(đánh dấu ô 'Quyền quản trị') !"));
    QVERIFY(userkeys::setTicked(child<QCheckBox>("Checkquantri"), !child<QCheckBox>("Checkquantri")->isChecked()));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mchutat"), "nva"));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mstygia"), "Abc1"));
    click("cmdUpdate");
    // Still one message: the second save added none.
    QCOMPARE(m_messages->texts.size(), 1);
    QCOMPARE(child<QLabel>("lbltrangthai")->text(), QString("Quản lý người dùng"));
    QSqlQuery q = db().query("SELECT hoten, tentrenmang, matkhau, quyenhan, cothesua FROM nguoidung");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("Nguyễn Văn A"));
    QCOMPARE(q.value(1).toString(), QString("nva"));
    QCOMPARE(q.value(2).toString(), QString("Abc1"));
    QCOMPARE(q.value(3).toString(), QString("Q-Ks-Ts-Ns"));
    QCOMPARE(q.value(4).toString(), QString("C"));

    // A second user starts as a viewer of accounting.
    click("cmdAdd");
    QVERIFY(!child<QCheckBox>("Checkquantri")->isChecked());
    QVERIFY(child<QCheckBox>("Checkxemketoan")->isChecked());
    // With these three cleared only Kx remains, and the text starts with a dash because no Q
    // stands before it.
    QVERIFY(userkeys::setTicked(child<QCheckBox>("Checknapketoan"), false));
    QVERIFY(userkeys::setTicked(child<QCheckBox>("Checknaptaisan"), false));
    QVERIFY(userkeys::setTicked(child<QCheckBox>("ChecknapNSCD"), false));
    QCOMPARE(child<QLineEdit>("Mmatt")->text(), QString("-Kx"));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mloaitien"), "O'Brien"));
    // Login names are compared without regard to case, so NVA meets the stored nva.
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mchutat"), "NVA"));
    click("cmdUpdate");
    QCOMPARE(m_messages->texts.value(1),
             QString("Không được đặt tên trên mạng là NVA vì tên này đã được dùng! Phải đặt lại tên khác."));
    // An empty login name is accepted, so this save goes through. The apostrophe in the name is
    // stored as typed; the query doubles it only to quote it in SQL.
    child<QLineEdit>("Mchutat")->clear();
    click("cmdUpdate");
    QCOMPARE(db().scalar("SELECT quyenhan FROM nguoidung WHERE hoten = 'O''Brien'").toString(), QString("-Kx"));
}

// Taking Q from the sole administrator can be saved; it is leaving the window that is refused,
// until somebody in the list has Q again.
void TestFrmLoaitien::usersListNeverLeftWithoutAdministrator()
{
    // Rights with no dash after the Q must still be read as an administrator's.
    QVERIFY(db().exec("INSERT INTO nguoidung (hoten, tentrenmang, matkhau, quyenhan) VALUES ('A', 'a', '', 'QKs-Ts-Ns')"));
    open(true);
    QVERIFY(child<QCheckBox>("Checkquantri")->isChecked());
    QVERIFY(!child<QGroupBox>("Framequyenhan")->isEnabled());
    click("cmdsua");
    QVERIFY(userkeys::setTicked(child<QCheckBox>("Checkquantri"), !child<QCheckBox>("Checkquantri")->isChecked()));
    click("cmdUpdate");
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(db().scalar("SELECT quyenhan FROM nguoidung").toString(), QString("-Ks-Ts-Ns"));

    const QString refusal =
        "Bắt buộc phải bấm nút sửa và bổ sung quyền quản trị Q cho ít nhất một người trong danh sách!";
    click("cmdclose");
    QVERIFY(m_w->isVisible());
    QCOMPARE(m_messages->texts.value(0), refusal);
    // The button and the window's own close event are separate ways out, and both must meet the
    // same check.
    m_w->close();   // the close box as well
    QVERIFY(m_w->isVisible());
    QCOMPARE(m_messages->texts.value(1), refusal);

    click("cmdsua");
    QVERIFY(userkeys::setTicked(child<QCheckBox>("Checkquantri"), !child<QCheckBox>("Checkquantri")->isChecked()));
    click("cmdUpdate");
    click("cmdclose");
    QVERIFY(!m_w->isVisible());
}

// A list with no users at all may be left, unlike one without an administrator: closing then gives
// the session the built-in user with full rights.
void TestFrmLoaitien::emptyUsersListMeansBuiltInUser()
{
    QVERIFY(db().exec("INSERT INTO nguoidung (hoten, quyenhan) VALUES ('A', 'Q-Ks')"));
    // Set to the user about to be deleted, so that the change made on closing shows.
    app().Tennguoidung = "A";
    app().Quyennguoidung = "Q-Ks";
    open(true);
    click("cmdDelete");
    QCOMPARE(db().scalar("SELECT count(*) FROM nguoidung").toInt(), 0);
    m_w->close();
    QVERIFY(!m_w->isVisible());
    QCOMPARE(app().Tennguoidung, QString("Bất kỳ ai"));
    QCOMPARE(app().Quyennguoidung, QString("QKs-Ts-Ns"));
}

// Alt+N, a name, then the mouse and the keyboard on the rights boxes: the
// user is saved with the rights the boxes show.
void TestFrmLoaitien::rightsTickedWhileAddingAreSaved()
{
    // With an administrator already stored, the new user can be saved without Q.
    QVERIFY(db().exec("INSERT INTO nguoidung (hoten, tentrenmang, matkhau, quyenhan) VALUES ('A', 'a', '', 'Q-Ks-Ts-Ns')"));
    open(true);
    m_w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w));
    QVERIFY(userkeys::alt('N'));
    // Adding has begun once the button offers to cancel; waiting for that and for the focus keeps
    // the name from being typed into another control.
    QTRY_COMPARE(child<QPushButton>("cmdAdd")->text(), QString("&Huỷ nạp"));
    QTRY_COMPARE(QApplication::focusWidget(), child<QLineEdit>("Mloaitien"));
    QTest::keyClicks(QApplication::focusWidget(), "Tran Thi B");
    for (const char *name : {"Checknapketoan", "Checknaptaisan", "ChecknapNSCD"}) {
        auto *box = child<QCheckBox>(name);
        // Each box is flipped from whatever it shows. The text checked below has no Ks, Ts or Ns,
        // so the flips have to end with the three cleared.
        QVERIFY(userkeys::setTicked(box, !box->isChecked()));
    }
    QVERIFY(userkeys::setTicked(child<QCheckBox>("CheckxemNSCD"), true));
    QCOMPARE(child<QLineEdit>("Mmatt")->text(), QString("-Kx-Nx"));
    click("cmdUpdate");
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(db().scalar("SELECT quyenhan FROM nguoidung WHERE hoten = 'Tran Thi B'").toString(), QString("-Kx-Nx"));
    QVERIFY(!child<QGroupBox>("Framequyenhan")->isEnabled());
}

// Where the keyboard lands after each command of the currencies, from the
// list on its first currency (Đồng Việt Nam "VNĐ", then Đô la Mỹ "USD").
void TestFrmLoaitien::keyboardAfterEachStep_data()
{
    // Steps run from left to right and are separated by spaces, so typed text cannot contain one.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::newRow("add") << "Alt+N" << "Mloaitien" << "empty";
    QTest::newRow("cancel add") << "Alt+N Alt+H" << "Mloaitien" << "none";
    QTest::newRow("edit") << "Alt+S" << "Mloaitien" << "none";
    QTest::newRow("cancel edit") << "Alt+S Alt+H" << "Mloaitien" << "none";
    QTest::newRow("save without a name") << "Alt+N Alt+G" << "Mloaitien" << "empty";
    QTest::newRow("unchanged save") << "Alt+S Alt+G" << "Mloaitien" << "none";
    QTest::newRow("abbreviation taken") << "Alt+N type:Yên_Nhật click:Mchutat type:usd Alt+G" << "Mchutat" << "all";
    QTest::newRow("save of a new currency") << "Alt+N type:Yên_Nhật click:Mchutat type:JPY Alt+G" << "Mloaitien"
                                            << "none";
    // The currency is saved without an abbreviation and then deleted, so the list ends as it
    // began.
    QTest::newRow("delete") << "Alt+N type:Yên_Nhật Alt+G Alt+X" << "Mloaitien" << "none";
}

void TestFrmLoaitien::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    open(false);
    QVERIFY(userkeys::clickInto(child<QWidget>("DBGrid1")));
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
    const QString written = db().scalar("SELECT group_concat(chutat, '|') FROM loaitien").toString();
    // Only the row that types JPY leaves a new currency behind; a row storing another one needs
    // its own expectation here.
    QCOMPARE(written, QString(steps.contains("JPY") ? "VNĐ|USD|JPY" : "VNĐ|USD"));
}

// The same in the users mode, from one stored user with the given rights.
void TestFrmLoaitien::usersKeyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("locked");   // cothesua of the stored user
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    // Each row expects the name box, even when a password or login name caused the refusal. In the
    // currencies a taken abbreviation keeps the keyboard in Mchutat instead.
    const QString name = QStringLiteral("Mloaitien");
    QTest::newRow("add") << "Q-Ks" << "C" << "Alt+N" << name;
    QTest::newRow("cancel add") << "Q-Ks" << "C" << "Alt+N Alt+H" << name;
    QTest::newRow("edit") << "Q-Ks" << "C" << "Alt+S" << name;
    QTest::newRow("edit, name locked") << "Q-Ks" << "K" << "Alt+S" << name;
    QTest::newRow("cancel edit") << "Q-Ks" << "C" << "Alt+S Alt+H" << name;
    QTest::newRow("save without a name") << "Q-Ks" << "C" << "Alt+N Alt+G" << name;
    QTest::newRow("password refused") << "Q-Ks" << "C" << "Alt+N type:Tran_B click:Mstygia type:đ Alt+G" << name;
    QTest::newRow("login name taken") << "Q-Ks" << "C" << "Alt+N type:Tran_B click:Mchutat type:a Alt+G" << name;
    QTest::newRow("name taken") << "Q-Ks" << "C" << "Alt+N type:a click:Mchutat type:b Alt+G" << name;
    QTest::newRow("saved") << "Q-Ks" << "C" << "Alt+N type:Tran_B Alt+G" << name;
    QTest::newRow("unchanged save") << "Q-Ks" << "C" << "Alt+S Alt+G" << name;
    QTest::newRow("delete") << "Q-Ks" << "C" << "Alt+X" << name;
    // The only stored user has no Q, so leaving is refused and the window must still be visible at
    // the end.
    QTest::newRow("close without an administrator") << "-Kx" << "C" << "click:DBGrid2 Alt+K" << name;
    QTest::newRow("Esc without an administrator") << "-Kx" << "C" << "click:DBGrid2 Esc" << name;
    QTest::newRow("F4 while adding") << "Q-Ks" << "C" << "Alt+N type:Tran F4" << name;
}

void TestFrmLoaitien::usersKeyboardAfterEachStep()
{
    QFETCH(QString, rights);
    QFETCH(QString, locked);
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QVERIFY(db().exec("INSERT INTO nguoidung (hoten, tentrenmang, matkhau, quyenhan, cothesua) VALUES ('A', 'a', '', ?, ?)",
                      {rights, locked}));
    open(true);
    QVERIFY(userkeys::clickInto(child<QWidget>("DBGrid2")));
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    // Focus may settle only after queued events have run, so this polls instead of comparing once.
    QTRY_COMPARE(focussteps::focusName(), focus);
    QVERIFY(m_w->isVisible());
}

// The class with Q_OBJECT is declared in this .cpp, so the .moc file has to be included here for
// its meta-object code to be linked.
QTEST_MAIN(TestFrmLoaitien)
#include "tst_frmloaitien.moc"
