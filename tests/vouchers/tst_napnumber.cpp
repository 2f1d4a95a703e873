#include "MessageKeys.h"
#include "RealMessages.h"
#include "UserKeys.h"
#include "VoucherWindowHarness.h"

#include "common/ui/FrmTbao.h"
#include "session/AppState.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

// The number box "Số CT" of a new and of an edited voucher: a number typed
// is stored as its code shows it, or refused where it is typed and at the
// save, with nothing stored.
class TestNapNumber : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typedNumber_data();
    void typedNumber();
    void refusalAnsweredInTheRealMessage();
    void highestNumberTaken_data();
    void highestNumberTaken();
    void numberAfterOlderNumberAbove_data();
    void numberAfterOlderNumberAbove();

private:
    // Keys to whatever has the keyboard.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A line typed into the grid's cell with keys, ended by Enter.
    void typeCell(int row, LineColumn column, const QString &text);
    void startEntry(const QString &mode);
    // The box left as `how` says: Tab, Enter, a click into the payer box, or
    // the save's Alt+G pressed from it.
    void leaveNumberBox(const QString &how);
    QLineEdit *numberBox() const { return child<QLineEdit>("Txtsoct"); }
};

namespace {
const QString kRange = QStringLiteral("' không phải là số chứng từ! Cần nhập số nguyên từ 1 đến 2.147.483.647.");
const QString kBlank = QStringLiteral("Phải nhập loại chứng từ, số chứng từ và số hiệu chứng từ!");
const QString kUsedUp =
    QStringLiteral("Loại chứng từ Phiếu chi đã dùng hết số chứng từ (đến 2.147.483.647), không đánh số được chứng từ mới!");

qint64 count(const char *sql)
{
    return app().DulieuTCCD.scalar(QLatin1String(sql)).toLongLong();
}
} // namespace

void TestNapNumber::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QVERIFY(userkeys::press(key, modifiers));
    QCoreApplication::processEvents();
}

void TestNapNumber::typeCell(int row, LineColumn column, const QString &text)
{
    QVERIFY(openEditor(row, column));
    QVERIFY(userkeys::typeText(text));
    press(Qt::Key_Return);
}

void TestNapNumber::init()
{
    auto seed = [] {
        Database &ht = app().DulieuHTTK;
        return DataSetFixture::run(ht, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, lachitiet) "
                                       "VALUES ('6612', 'Chi', 'CT')")
               && DataSetFixture::run(ht, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('661', '111')");
    };
    QVERIFY(start({.seed = seed, .area = {1200, 800}, .activeArea = true, .thisYear = true}));
    // The voucher "PC 1", with its line, stored before.
    Database &tc = app().DulieuTCCD;
    const QString date = QStringLiteral("02/01/") + app().Niendo;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (id, loaict, soct, sohieuct, ngayct, ngayctchuan, Ngaynhap, "
                                    "ngaynhapchuan) VALUES (1, 'Phiếu chi', 1, 'PC 1', ?, ?, ?, ?)",
                                {date, app().Niendo + "0102", date, app().Niendo + "0102"}));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, matkno, matkco, Sotienvnd, Strsotienvnd, "
                                    "diengiai, Loaitien) VALUES (1, 1, '6612', '1111', 1000000, '1.000', 'Chi', 'Đồng Việt Nam')"));
    QVERIFY(openWindow());
    QVERIFY(m_window->list().findId(1));
    m_window->Data1_Reposition();
    QVERIFY(userkeys::activate(m_window));
}

void TestNapNumber::cleanup()
{
    finish();
}

void TestNapNumber::startEntry(const QString &mode)
{
    if (mode == QLatin1String("nap")) {
        QVERIFY(pressCommand("cmdAdd", Qt::Key_N));
        QTRY_COMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
        QCOMPARE(text("txtSohieuct"), QStringLiteral("PC 2"));
        typeCell(0, LineColumn::TKno, QStringLiteral("6612"));
        typeCell(0, LineColumn::TKco, QStringLiteral("1111"));
        typeCell(0, LineColumn::SotienVND, QStringLiteral("5.000"));
        typeCell(0, LineColumn::Diengiai, QStringLiteral("Chi"));
    } else {
        QVERIFY(pressCommand("cmdsua", Qt::Key_S));
        QTRY_COMPARE(text("Txtchedorieng"), QStringLiteral("sua"));
    }
    m_messages->texts.clear();   // the cash balance warned of while typing
}

void TestNapNumber::leaveNumberBox(const QString &how)
{
    if (how == QLatin1String("Tab"))
        press(Qt::Key_Tab);
    else if (how == QLatin1String("Enter"))
        press(Qt::Key_Return);
    else if (how == QLatin1String("click"))
        (void)userkeys::clickInto(child<QLineEdit>("Txtnguoigiaodich"));   // the box may take the keyboard back
    else
        QVERIFY(userkeys::alt('g'));   // a refusal stops it before the button is pressed
    QTest::qWait(20);
}

void TestNapNumber::typedNumber_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::addColumn<qint64>("stored");    // the number stored, 0: refused
    QTest::addColumn<QString>("message");  // the refusal, where the box is left
    for (const char *mode : {"nap", "sua"}) {
        for (const char *how : {"Tab", "Enter", "click", "Alt+G"}) {
            auto row = [&](const char *typed, qint64 stored, const QString &message) {
                QTest::addRow("%s, %s, %s", mode, typed[0] ? typed : "empty", how)
                    << QString::fromLatin1(mode) << QString::fromLatin1(typed) << QString::fromLatin1(how) << stored
                    << message;
            };
            row("12", 12, {});
            row("0012", 12, {});
            row("12abc", 0, "'12abc" + kRange);
            row("-1", 0, "'-1" + kRange);
            row("9.999.999.999.999.999", 0, "'9.999.999.999.999.999" + kRange);
            row("", 0, {});
        }
    }
}

void TestNapNumber::typedNumber()
{
    QFETCH(QString, mode);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(qint64, stored);
    QFETCH(QString, message);
    startEntry(mode);
    QVERIFY(userkeys::clickInto(numberBox()));
    QVERIFY(userkeys::retype(typed));
    QCOMPARE(numberBox()->text(), typed);
    leaveNumberBox(how);
    if (!message.isEmpty()) {
        // Refused where it is typed: the message, the keyboard back in the box, its text kept.
        QCOMPARE(m_messages->texts, QStringList{message});
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(numberBox()));
        QCOMPARE(numberBox()->text(), typed);
        QCOMPARE(text("Txtchedorieng"), mode);
        // The save's Alt+letter from the box: refused again, and stopped.
        m_messages->texts.clear();
        QVERIFY(userkeys::alt('g'));
        QCOMPARE(m_messages->texts, QStringList{message});
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(numberBox()));
    } else if (how != QLatin1String("Alt+G")) {
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
        QVERIFY(pressCommand("cmdUpdate", Qt::Key_G));
    }
    if (stored == 0) {
        if (message.isEmpty())   // the empty box: the save asks for a number
            QCOMPARE(m_messages->texts, QStringList{kBlank});
        QCOMPARE(text("Txtchedorieng"), mode);
        QCOMPARE(count("SELECT count(*) FROM chungtu"), 1);
        QCOMPARE(count("SELECT soct FROM chungtu WHERE id = 1"), 1);
        QCOMPARE(app().DulieuTCCD.scalar("SELECT sohieuct FROM chungtu WHERE id = 1").toString(), QStringLiteral("PC 1"));
        return;
    }
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QTRY_COMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    const QString code = QStringLiteral("PC %1").arg(stored);
    QSqlQuery q = app().DulieuTCCD.query(QStringLiteral("SELECT soct, sohieuct FROM chungtu WHERE sohieuct = ?"), {code});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), stored);
    QCOMPARE(q.value(1).toString(), code);
    QCOMPARE(count("SELECT count(*) FROM chungtu"), mode == QLatin1String("nap") ? 2 : 1);
    QCOMPARE(text("Txtsoct"), QString::number(stored));
    QCOMPARE(text("txtSohieuct"), code);
}

// The program's own message, answered with Enter: the keyboard stays in the
// box, and the number then typed is stored.
void TestNapNumber::refusalAnsweredInTheRealMessage()
{
    startEntry(QStringLiteral("nap"));
    FrmTbao::install();
    RealMessages real;
    QVERIFY(userkeys::clickInto(numberBox()));
    QVERIFY(userkeys::retype(QStringLiteral("12abc")));
    press(Qt::Key_Tab);
    QTRY_COMPARE(real.texts, QStringList{"'12abc" + kRange});
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(numberBox()));
    QCOMPARE(numberBox()->text(), QStringLiteral("12abc"));
    QVERIFY(userkeys::retype(QStringLiteral("7")));
    QVERIFY(pressCommand("cmdUpdate", Qt::Key_G));
    QTRY_COMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(real.texts.size(), 1);
    QCOMPARE(count("SELECT soct FROM chungtu WHERE sohieuct = 'PC 7'"), 7);
}

void TestNapNumber::highestNumberTaken_data()
{
    QTest::addColumn<QString>("key");   // pressed in the number box after "Nhập mới"; "" none
    QTest::newRow("Nhập mới") << "";
    QTest::newRow("F5: the next number") << "F5";
    QTest::newRow("F6: after the voucher shown") << "F6";
}

// The voucher shown holds the highest number: no number is proposed (the
// user is told), and the save refuses the voucher without one.
void TestNapNumber::highestNumberTaken()
{
    QFETCH(QString, key);
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "UPDATE chungtu SET soct = 2147483647, sohieuct = 'PC 2147483647' WHERE id = 1"));
    m_window->Data1_Reposition();
    QCOMPARE(text("txtSohieuct"), QStringLiteral("PC 2147483647"));
    QVERIFY(pressCommand("cmdAdd", Qt::Key_N));
    QTRY_COMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QCOMPARE(m_messages->texts.filter("dùng hết"), QStringList{kUsedUp});
    QCOMPARE(numberBox()->text(), QString());
    QCOMPARE(text("txtSohieuct"), QString());
    if (!key.isEmpty()) {
        m_messages->texts.clear();
        QVERIFY(userkeys::clickInto(numberBox()));
        press(key == QLatin1String("F5") ? Qt::Key_F5 : Qt::Key_F6);
        QCOMPARE(m_messages->texts, QStringList{kUsedUp});
        QCOMPARE(numberBox()->text(), QString());
        QCOMPARE(text("txtSohieuct"), QString());
    }
    typeCell(0, LineColumn::TKno, QStringLiteral("6612"));
    typeCell(0, LineColumn::TKco, QStringLiteral("1111"));
    typeCell(0, LineColumn::SotienVND, QStringLiteral("5.000"));
    m_messages->texts.clear();
    QVERIFY(pressCommand("cmdUpdate", Qt::Key_G));
    QCOMPARE(m_messages->texts, QStringList{kBlank});
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QCOMPARE(count("SELECT count(*) FROM chungtu"), 1);
    QCOMPARE(count("SELECT max(soct) FROM chungtu"), 2147483647);
}

void TestNapNumber::numberAfterOlderNumberAbove_data()
{
    highestNumberTaken_data();
}

// The voucher shown is an older one numbered above the highest (PC
// 3.000.000.000), beside PC 5: every way proposes PC 6 without a word, and
// the voucher is stored under it.
void TestNapNumber::numberAfterOlderNumberAbove()
{
    QFETCH(QString, key);
    Database &tc = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "UPDATE chungtu SET soct = 3000000000, sohieuct = 'PC 3000000000' WHERE id = 1"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (id, loaict, soct, sohieuct, ngayct, ngayctchuan, Ngaynhap, "
                                    "ngaynhapchuan) SELECT 2, loaict, 5, 'PC 5', ngayct, ngayctchuan, Ngaynhap, "
                                    "ngaynhapchuan FROM chungtu WHERE id = 1"));
    m_window->Data1_Reposition();
    QCOMPARE(text("txtSohieuct"), QStringLiteral("PC 3000000000"));
    QVERIFY(pressCommand("cmdAdd", Qt::Key_N));
    QTRY_COMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QCOMPARE(numberBox()->text(), QStringLiteral("6"));
    QCOMPARE(text("txtSohieuct"), QStringLiteral("PC 6"));
    if (!key.isEmpty()) {
        QVERIFY(userkeys::clickInto(numberBox()));
        press(key == QLatin1String("F5") ? Qt::Key_F5 : Qt::Key_F6);
        QCOMPARE(numberBox()->text(), QStringLiteral("6"));
        QCOMPARE(text("txtSohieuct"), QStringLiteral("PC 6"));
    }
    QCOMPARE(m_messages->texts.filter("dùng hết"), QStringList());
    QCOMPARE(m_messages->texts.filter("Đã có chứng từ"), QStringList());
    typeCell(0, LineColumn::TKno, QStringLiteral("6612"));
    typeCell(0, LineColumn::TKco, QStringLiteral("1111"));
    typeCell(0, LineColumn::SotienVND, QStringLiteral("5.000"));
    typeCell(0, LineColumn::Diengiai, QStringLiteral("Chi"));
    QVERIFY(pressCommand("cmdUpdate", Qt::Key_G));
    QTRY_COMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(count("SELECT soct FROM chungtu WHERE sohieuct = 'PC 6'"), 6);
}

QTEST_MAIN(TestNapNumber)
#include "tst_napnumber.moc"
