/*
 * Tests the users catalog and the currency rate box, from plain functions up to checks that read
 * stored users. Each test gets a fresh copy of the template database, so the users inserted by one
 * are not seen by the next. The rights tests go both ways between tick boxes and the rights
 * string; the save checks compare the exact message shown. The rate tests cover the regrouping of
 * typed digits with the caret, and the reading of the text as a whole number of thousandths.
 */
#include "TestFolder.h"

#include "catalogs/RateBox.h"
#include "catalogs/UserList.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QtTest>

// The rights string, the checks of a user's save, the closing rule of the
// users list and the rate box of the currencies.
class TestUserList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rightsString_data();
    void rightsString();
    void rightsShown();
    void checks_data();
    void checks();
    void closing();
    void rateBox_data();
    void rateBox();
    void typingDigitsGroupsThem();
    void rate_data();
    void rate();

private:
    std::unique_ptr<TestFolder> m_folder;
    Database m_db;
};

void TestUserList::init()
{
    m_folder = std::make_unique<TestFolder>(false);
    QVERIFY(m_folder->copyTemplate("HTTKgoc.MDB", m_folder->data() + "/HT2026.MDB"));
    QVERIFY(m_db.open(m_folder->data() + "/HT2026.MDB"));
}

void TestUserList::cleanup()
{
    // Closed before the folder object goes, since the open file lies inside that folder.
    m_db.close();
    m_folder.reset();
}

void TestUserList::rightsString_data()
{
    QTest::addColumn<QString>("ticked");   // letters: Q K k T t N n (capital = change, small = view)
    QTest::addColumn<QString>("rights");
    // Q stands alone at the front; each area then adds a dash, its letter and s for change or x
    // for view. An area with no box ticked adds nothing.
    QTest::newRow("administrator, all changes") << "QKTN" << "Q-Ks-Ts-Ns";
    QTest::newRow("view accounting") << "k" << "-Kx";
    // An area appears once at most: with both boxes ticked only the change right is written, so
    // "Kk" gives "-Ks".
    QTest::newRow("change wins over view") << "Kk" << "-Ks";
    QTest::newRow("mixed") << "ktN" << "-Kx-Tx-Ns";
    QTest::newRow("administrator only") << "Q" << "Q";
    QTest::newRow("nothing") << "" << "";
}

void TestUserList::rightsString()
{
    QFETCH(QString, ticked);
    QFETCH(QString, rights);
    RightsBoxes b;
    b.quantri = ticked.contains('Q');
    b.napketoan = ticked.contains('K');
    b.xemketoan = ticked.contains('k');
    b.naptaisan = ticked.contains('T');
    b.xemtaisan = ticked.contains('t');
    b.napNSCD = ticked.contains('N');
    b.xemNSCD = ticked.contains('n');
    QCOMPARE(Taoquyenhan(b), rights);
    // Shown again, the string ticks the boxes that make it.
    QCOMPARE(Taoquyenhan(Hienquyenhan(rights)), rights);
}

void TestUserList::rightsShown()
{
    // Here no dash follows the Q, unlike in the strings Taoquyenhan() makes; both forms have to be
    // read alike. It is also the form useBuiltInUser() sets.
    const RightsBoxes b = Hienquyenhan("QKs-Ts-Ns");
    QVERIFY(b.quantri && b.napketoan && b.naptaisan && b.napNSCD);
    QVERIFY(!b.xemketoan && !b.xemtaisan && !b.xemNSCD);
    QVERIFY(!Hienquyenhan("-Kx-Qs").quantri);   // only a leading Q
    // Small letters are read like capitals.
    QVERIFY(Hienquyenhan("q-kx").xemketoan);
}

void TestUserList::checks_data()
{
    QTest::addColumn<bool>("storedAdmin");
    QTest::addColumn<QString>("hoten");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("editing");   // editing row 1 ("Nguyễn Văn A")
    QTest::addColumn<QString>("message");
    // A user is already stored in this row, but without the Q. The rule asks for an administrator
    // among the stored users, not for an empty table.
    QTest::newRow("first user needs Q") << false << "Trần B" << "" << "" << "-Ks" << false
                                        << "Phải nhập người dùng đầu tiên là người có quyền quản trị "
                                           "(đánh dấu ô 'Quyền quản trị') !";
    QTest::newRow("valid") << true << "Trần B" << "tranb" << "abc" << "-Kx" << false << "";
    // The password and the rights are wrong too, yet only the missing name is told: a name of
    // blanks ends the checks.
    QTest::newRow("empty name only") << true << "  " << "" << "có dấu" << "" << false
                                     << "Phải nhập đầy đủ họ tên người dùng!";
    // The name is trimmed before it is compared and before it is quoted in the message, and case
    // makes no difference.
    QTest::newRow("same name other case") << true << " nguyễn văn a " << "" << "" << "-Kx" << false
                                          << "Không được nhập họ tên mới là 'nguyễn văn a' vì họ tên này đã được "
                                             "dùng! Phải đặt lại họ tên khác (Thêm chữ A, B hoặc chữ tắt tên phòng "
                                             "ban v.v..).";
    // Name and login both equal those of row 1, but that is the row being edited, so it does not
    // count as a duplicate of itself.
    QTest::newRow("editing keeps its own name") << true << "Nguyễn Văn A" << "NVA" << "" << "Q-Ks" << true << "";
    QTest::newRow("same login") << true << "Lê C" << "NVA" << "" << "-Kx" << false
                                << "Không được đặt tên trên mạng là NVA vì tên này đã được dùng! Phải đặt lại tên "
                                   "khác.";
    QTest::newRow("apostrophe in name") << true << "O'Brien" << "o'b" << "" << "-Kx" << false << "";
    // Name and password are both wrong here, and the message about the password replaces the one
    // about the name. The order of the checks thus decides what the user sees.
    QTest::newRow("duplicate and accented password: last wins")
        << true << "Nguyễn Văn A" << "" << "mậtkhẩu" << "-Kx" << false
        << "Phải sửa lại mật khẩu, không được có dấu cách hoặc chữ có dấu tiếng Việt như đ, Đ, ư, á, ă, ê, ô v.v..!";
    QTest::newRow("blank in password") << true << "Lê C" << "" << "a b" << "-Kx" << false
                                       << "Phải sửa lại mật khẩu, không được có dấu cách hoặc chữ có dấu tiếng Việt "
                                          "như đ, Đ, ư, á, ă, ê, ô v.v..!";
    // Q alone is a string Taoquyenhan() can make, but it can't be saved: at least one view or
    // change right must go with it.
    QTest::newRow("only Q") << true << "Lê C" << "" << "AbC" << "Q" << false
                            << "Phải đánh dấu cho phép người dùng này ít nhất một quyền xem hoặc nhập sửa!";
}

void TestUserList::checks()
{
    QFETCH(bool, storedAdmin);
    QFETCH(QString, hoten);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, rights);
    QFETCH(bool, editing);
    QFETCH(QString, message);
    // The one stored user has id 1, the id that an editing row passes to checkUser(); a new user
    // passes 0. The login is stored as 'nva', so the rows with "NVA" also test that case is
    // ignored.
    QVERIFY(m_db.exec("INSERT INTO nguoidung (id, hoten, tentrenmang, matkhau, quyenhan) VALUES (1, ?, 'nva', '', ?)",
                      {"Nguyễn Văn A", storedAdmin ? "QKs-Ts-Ns" : "-Kx"}));
    QCOMPARE(checkUser(m_db, {hoten, login, password, rights}, editing ? 1 : 0, editing), message);
}

void TestUserList::closing()
{
    app().Tennguoidung = "Nguyễn Văn A";
    app().Quyennguoidung = "-Kx";
    // With no user stored the list may close, and the program goes on as the built-in user, who
    // has all rights.
    QCOMPARE(userListClosing(m_db), UserListClose::BuiltInUser);
    useBuiltInUser();
    QCOMPARE(app().Tennguoidung, QString("Bất kỳ ai"));
    QCOMPARE(app().Quyennguoidung, QString("QKs-Ts-Ns"));
    QCOMPARE(app().Quyenquantri, QString("QKs-Ts-Ns"));
    QVERIFY(m_db.exec("INSERT INTO nguoidung (hoten, quyenhan) VALUES ('A', '-Ks-Tx')"));
    // Once there are users, one of them must be an administrator, or nobody could manage the list
    // any more. The small q of the next user is enough.
    QCOMPARE(userListClosing(m_db), UserListClose::Refuse);
    QVERIFY(m_db.exec("INSERT INTO nguoidung (hoten, quyenhan) VALUES ('B', 'q-Kx')"));
    QCOMPARE(userListClosing(m_db), UserListClose::Close);
}

void TestUserList::rateBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("grouped");
    QTest::addColumn<int>("groupedCaret");
    QTest::newRow("fourth digit") << "1234" << 4 << "1.234" << 5;
    // The caret keeps its place among the digits, not its position in the text. In "1.23.567"
    // three digits stand left of position 4; regrouped to "123.567", the place after three digits
    // is 3.
    QTest::newRow("backspace after the 4") << "1.23.567" << 4 << "123.567" << 3;
    QTest::newRow("left part unchanged") << "12.5678" << 2 << "125.678" << 2;
    // Only the part before the comma is grouped. The caret moves from 6 to 7 for the one point
    // added before it.
    QTest::newRow("decimals kept") << "1234,5" << 6 << "1.234,5" << 7;
}

void TestUserList::rateBox()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, grouped);
    QFETCH(int, groupedCaret);
    const BoxText out = groupRateBox({text, caret, 0});
    QCOMPARE(out.text, grouped);
    QCOMPARE(out.caret, groupedCaret);
}

void TestUserList::typingDigitsGroupsThem()
{
    BoxText box;
    // Each digit goes in where the last grouping left the caret. "1234" becomes "1.234" with the
    // caret at 5, so the 5 lands at the end and gives "12.345" with 6. A caret left behind a step
    // would mix up the digits.
    for (QChar c : QString("1234567")) {
        box.text.insert(box.caret, c);
        ++box.caret;
        box = groupRateBox(box);
    }
    QCOMPARE(box.text, QString("1.234.567"));
    QCOMPARE(box.caret, 9);
}

void TestUserList::rate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("thousandths");
    // The point separates thousands and the comma decimals: 24.500 is 24500, hence 24500000
    // thousandths, and 1,25 is 1250.
    QTest::newRow("USD") << "24.500" << qint64(24500000);
    QTest::newRow("decimals") << "1,25" << qint64(1250);
    QTest::newRow("empty") << "" << qint64(0);
    // Text that is no number gives 0, the same as an empty box, so a caller can't tell the two
    // apart by the result.
    QTest::newRow("not a number") << "abc" << qint64(0);
}

void TestUserList::rate()
{
    QFETCH(QString, text);
    QFETCH(qint64, thousandths);
    QCOMPARE(rateThousandths(text), thousandths);
}

QTEST_GUILESS_MAIN(TestUserList)
#include "tst_userlist.moc"
