/*
 * Drives the bank account editor as a user would, with typed text, keys and button presses, then
 * reads the databases to see what was stored. Each test starts from one seeded account, "Kho bạc
 * Huyện" number 9311 with the abbreviation "kb". The editor is modal, so a test passes its steps
 * as a function to withEditor, which runs them inside the dialog's event loop and then closes it.
 * The message recorder gathers what the editor says over the whole test, and questions take their
 * answers from a list filled before the save.
 */
#include "DataSetFixture.h"
#include "FocusSteps.h"
#include "UserKeys.h"

#include "catalogs/ui/FrmNganhang.h"
#include "catalogs/ui/ListOpeners.h"
#include "session/AppState.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The bank and treasury accounts editor as the menu opens it.
class TestFrmNganhang : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around every data row as well as every plain test, so each
    // row gets its own data set.
    void init();
    void cleanup();
    void requiredBoxesNameTheLastEmptyOne();
    void renameOfAUsedAccountIsCarried_data();
    void renameOfAUsedAccountIsCarried();
    void abbreviationsAndTemplates();
    void abbreviationIsTrimmed_data();
    void abbreviationIsTrimmed();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();

private:
    // Opens the editor through its opener and acts on it.
    void withEditor(const std::function<void(FrmNganhang *)> &act);
    // Typed over and left with Tab, as its leave rules expect.
    static void type(FrmNganhang *w, const char *box, const QString &text)
    {
        // A failed QVERIFY returns from this helper only: the failure is recorded, but the calling
        // test goes on to its next step.
        QVERIFY(userkeys::typeInto(w->findChild<QLineEdit *>(QLatin1String(box)), text));
        QVERIFY(userkeys::press(Qt::Key_Tab));
    }
    static void click(FrmNganhang *w, const char *name)
    {
        QVERIFY(userkeys::pressButton(w->findChild<QPushButton *>(QLatin1String(name))));
    }
    static QString all(Database &db, const QString &sql)
    {
        // The inner query has to name its column v. Values are joined in the order that query
        // yields, as in "kb|kb2". NULLs are skipped, and no rows at all give NULL, which reads as
        // the empty string.
        return db.scalar("select group_concat(v, '|') from (" + sql + ")").toString();
    }
    DataSetFixture *m_set = nullptr;
    MessageRecorder *m_messages = nullptr;
};

void TestFrmNganhang::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    m_messages = new MessageRecorder;
    QVERIFY(DataSetFixture::run(app().DulieuHTTK,
                                "insert into nganhang (tennganhang, tentaikhoannganhang, sohieutaikhoannganhang, "
                                "chutat, MauUNC, matt) values ('Kho bạc Huyện', 'Tiền gửi', '9311', 'kb', "
                                "'brunc1.rpt', 'kho bac huyen')"));
}

void TestFrmNganhang::cleanup()
{
    delete m_messages;
    delete m_set;
    m_set = nullptr;
}

void TestFrmNganhang::withEditor(const std::function<void(FrmNganhang *)> &act)
{
    bool acted = false;
    // Queued before the opener is called, because the opener returns only once the dialog closes.
    // The zero timer fires in the dialog's own loop, when the editor is the active modal widget.
    // Capturing by reference works because these locals outlive that loop.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<FrmNganhang *>(QApplication::activeModalWidget());
        QVERIFY(w);
        acted = true;
        act(w);
        // Reached even when a check inside act fails, since that returns from act alone. Without
        // it the dialog would stay open and the opener would not return.
        w->done(0);
    });
    Napsuanganhang();
    // A failed check in the lambda cannot leave this function, so the flag shows here whether the
    // steps were run at all.
    QVERIFY(acted);
}

void TestFrmNganhang::requiredBoxesNameTheLastEmptyOne()
{
    withEditor([&](FrmNganhang *w) {
        click(w, "cmdAdd");
        // The bank name stays for the next account of the bank.
        QCOMPARE(w->findChild<QLineEdit *>("Mtennganhang")->text(), QString("Kho bạc Huyện"));
        QVERIFY(w->findChild<QLineEdit *>("Msohieutaikhoannganhang")->text().isEmpty());
        // Bank name and account number are now both empty, and the first message names the number.
        // Once the number is filled in, the second message names the bank.
        type(w, "Mtennganhang", "");
        click(w, "cmdUpdate");
        QVERIFY(m_messages->texts.at(0).contains("số hiệu tài khoản ngân hàng"));
        type(w, "Mtentaikhoannganhang", "USD");
        type(w, "Msohieutaikhoannganhang", "9312");
        click(w, "cmdUpdate");
        QVERIFY(m_messages->texts.at(1).contains("ô tên ngân hàng, kho bạc"));
        // A refused save leaves the editor in its adding mode with the entry still open.
        QCOMPARE(w->mode(), QString("nap"));
    });
}

void TestFrmNganhang::renameOfAUsedAccountIsCarried_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");    // the catalog's name and number
    QTest::addColumn<QString>("carried");   // the voucher line's debit name and number, its credit number
    QTest::newRow("another number") << "Msohieutaikhoannganhang" << "9311.01" << "Kho bạc Huyện/9311.01"
                                    << "Kho bạc Huyện/9311.01/1234";
    QTest::newRow("name in letter case only") << "Mtennganhang" << "KHO BẠC HUYỆN" << "KHO BẠC HUYỆN/9311"
                                              << "KHO BẠC HUYỆN/9311/1234";
}

void TestFrmNganhang::renameOfAUsedAccountIsCarried()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, carried);
    Database &tc = app().DulieuTCCD;
    // The debit side is the seeded account with its name in lower case. The credit side has the
    // same bank but number 1234, so it is another account and its number has to survive the
    // rename.
    QVERIFY(DataSetFixture::run(tc, "insert into chitietct (id, tennganhangno, SHtaikhoannganhangno, tennganhangco, "
                                    "SHtaikhoannganhangco) values (1, 'kho bạc huyện', '9311', 'Kho bạc Huyện', "
                                    "'1234')"));
    withEditor([&](FrmNganhang *w) {
        click(w, "cmdsua");
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid throughout the call.
        type(w, box.toLatin1().constData(), typed);
        // Both answers are set before the click because the questions come up during the save
        // itself. The third message only reports success and needs no answer.
        m_messages->answers = {"yes", "yes"};
        click(w, "cmdUpdate");
        QCOMPARE(m_messages->kinds, QStringList({"yesno", "yesno", "ok"}));
        QCOMPARE(m_messages->texts.at(2), QString("Đã cập nhật xong!"));
        QVERIFY(w->mode().isEmpty());
    });
    QCOMPARE(all(app().DulieuHTTK, "select tennganhang||'/'||sohieutaikhoannganhang as v from nganhang"), stored);
    QCOMPARE(all(tc, "select tennganhangno||'/'||SHtaikhoannganhangno||'/'||SHtaikhoannganhangco as v from chitietct"),
             carried);
}

void TestFrmNganhang::abbreviationsAndTemplates()
{
    // Opening for writing creates an empty file, and only the names matter here. The two that
    // begin with "brunc", in either letter case, are offered; brphieuthu.rpt is not.
    for (const char *name : {"BRUNC2.rpt", "brunc1.rpt", "brphieuthu.rpt"}) {
        QFile f(app().Thumucchuongtrinh + "/report/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    withEditor([&](FrmNganhang *w) {
        auto *templates = w->findChild<QComboBox *>("Combo1");
        QCOMPARE(templates->count(), 2);
        // The order ignores letter case: a plain character order would put "BRUNC2.rpt" first.
        QCOMPARE(templates->itemText(0), QString("brunc1.rpt"));
        QCOMPARE(templates->itemText(1), QString("BRUNC2.rpt"));
        // Emits the signal a user's choice would send, without changing the combo's current entry.
        templates->activated(1);
        QCOMPARE(w->findChild<QLineEdit *>("MmauUNC")->text(), QString("brunc1.rpt"));   // viewing: unchanged
        click(w, "cmdAdd");
        type(w, "Mtentaikhoannganhang", "USD");
        type(w, "Msohieutaikhoannganhang", "9312");
        type(w, "Mchutat", " KB ");
        click(w, "cmdUpdate");
        // " KB " clashes with the stored "kb" once its blanks and letter case are set aside.
        QVERIFY(m_messages->texts.at(0).startsWith("Chữ tắt  'kb'  đã dùng cho  'Kho bạc Huyện'"));
        // An apostrophe is an ordinary character in an abbreviation and has to reach the table
        // unchanged.
        type(w, "Mchutat", "k'b");
        templates->activated(1);
        click(w, "cmdUpdate");
        QCOMPARE(m_messages->texts.size(), 1);
    });
    QCOMPARE(all(app().DulieuHTTK, "select chutat||'/'||MauUNC as v from nganhang order by ID"),
             QString("kb/brunc1.rpt|k'b/BRUNC2.rpt"));
}

// Blanks around an abbreviation are neither stored nor a way past the
// uniqueness test.
void TestFrmNganhang::abbreviationIsTrimmed_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");   // abbreviations of the table after the save
    QTest::addColumn<int>("messages");
    QTest::newRow("own, blanks added") << "cmdsua" << "kb " << "kb|VCB1" << 0;
    QTest::newRow("own, changed with blanks") << "cmdsua" << " kb2 " << "kb2|VCB1" << 0;
    QTest::newRow("new, another's with blanks") << "cmdAdd" << " VCB1 " << "kb|VCB1" << 1;
    QTest::newRow("new, blanks around") << "cmdAdd" << " vcb2 " << "kb|VCB1|vcb2" << 0;
}

void TestFrmNganhang::abbreviationIsTrimmed()
{
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(int, messages);
    QVERIFY(DataSetFixture::run(app().DulieuHTTK,
                                "insert into nganhang (tennganhang, tentaikhoannganhang, sohieutaikhoannganhang, "
                                "chutat, matt) values ('Vietcombank', 'Tiền gửi', '0011', 'VCB1', 'vietcombank')"));
    withEditor([&](FrmNganhang *w) {
        // The rows come in name order: "Kho bạc Huyện" first.
        QCOMPARE(w->findChild<QLineEdit *>("Mchutat")->text(), QString("kb"));
        click(w, command.toLatin1().constData());
        // A new account needs its own number, or the save would stop at the required boxes before
        // testing the abbreviation.
        if (command == "cmdAdd") {
            type(w, "Mtentaikhoannganhang", "Tiền gửi USD");
            type(w, "Msohieutaikhoannganhang", "9399");
        }
        type(w, "Mchutat", typed);
        click(w, "cmdUpdate");
        QCOMPARE(m_messages->texts.size(), messages);
        // Holds after a refused save as well as an accepted one: " VCB1 " is left in the box as
        // "VCB1".
        QCOMPARE(w->findChild<QLineEdit *>("Mchutat")->text(), typed.trimmed());
    });
    // The VN collation puts "kb" before "VCB1"; a binary order would put the capitals first.
    QCOMPARE(all(app().DulieuHTTK, "select chutat as v from nganhang where chutat <> '' order by chutat collate VN"), stored);
}

// Where the keyboard lands after each command of the bank editor, from
// its one account ("kb"); `stored` the abbreviations stored afterwards.
void TestFrmNganhang::keyboardAfterEachStep_data()
{
    // Steps are parted by blanks, so an underscore stands for a blank inside typed text.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("stored");
    // Nothing is selected, yet the box is not empty, because the bank name is kept for the new
    // account.
    QTest::newRow("add") << "Alt+N" << "Mtennganhang" << "none" << "kb";
    QTest::newRow("cancel add") << "Alt+N Alt+H" << "Mtennganhang" << "none" << "kb";
    QTest::newRow("edit") << "Alt+S" << "Mtennganhang" << "none" << "kb";
    QTest::newRow("cancel edit") << "Alt+S Alt+H" << "Mtennganhang" << "none" << "kb";
    QTest::newRow("unchanged save") << "Alt+S Alt+G" << "Mtennganhang" << "none" << "kb";
    QTest::newRow("delete") << "Alt+X" << "Mtennganhang" << "empty" << "";
    // A new account of the same bank: its name and number typed, then the abbreviation.
    const QString add = QStringLiteral("Alt+N click:Mtentaikhoannganhang type:Tiền_gửi_USD "
                                       "click:Msohieutaikhoannganhang type:9312 click:Mchutat ");
    QTest::newRow("abbreviation taken") << add + "type:KB Alt+G" << "Mchutat" << "all" << "kb";
    // The box keeps the abbreviation without its blanks, selected whole.
    QTest::newRow("abbreviation taken, blank before") << add + "type:_kb Alt+G" << "Mchutat" << "all" << "kb";
    // The keyboard stays on the save button here, whereas a taken abbreviation sends it back to
    // its box.
    QTest::newRow("save without an account number") << "Alt+N click:Mtentaikhoannganhang type:Tiền_gửi_USD Alt+G"
                                                    << "cmdUpdate" << "none" << "kb";
    QTest::newRow("save of a new account") << add + "type:kb2 Alt+G" << "Mtennganhang" << "none" << "kb|kb2";
}

void TestFrmNganhang::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    QFETCH(QString, stored);
    withEditor([&](FrmNganhang *w) {
        // Gives every row the same starting point, the list, whatever had the keyboard on opening.
        QVERIFY(userkeys::clickInto(w->findChild<QWidget *>("DBGrid1")));
        QString error;
        QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
        QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
    });
    QCOMPARE(all(app().DulieuHTTK, "select chutat as v from nganhang order by chutat"), stored);
}

QTEST_MAIN(TestFrmNganhang)
#include "tst_frmnganhang.moc"
