/*
 * Drives the general information form with simulated clicks and key presses and checks what it
 * loads from and stores in table thongtinchung. Before a test that needs data, two databases are
 * opened from copies of one template: DulieuHTTK, the unit's file, and DulieuHTTKlocal, the
 * machine's own. The tests change rows by SQL, open the form, act on its boxes, then read the row
 * back and compare it with the shared AppState. The packing and range functions are tested alone,
 * from data tables. The forms, databases and list callback are global state, so they are released
 * after each test.
 */
#include "FocusSteps.h"
#include "TestFolder.h"
#include "UserKeys.h"

#include "app/MainCommands.h"
#include "app/OpenDataSet.h"
#include "common/Dsthamkhao.h"
#include "main/Thongtinchung.h"
#include "main/ui/FrmMain.h"
#include "main/ui/FrmThongtinchung.h"
#include "session/AppState.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QStyleFactory>
#include <QTabWidget>
#include <QtTest>

namespace {
// rateBoxes() compares the recorded message with this text as a whole, so a change of wording in
// the form has to be made here too.
const QString kRateMessage = QStringLiteral("Chỉ nhập các số từ 0 đến 100");

// Reads the first row by rowid into a map with lower-case column names, so lookups must use lower
// case whatever the table's spelling. An empty table gives an empty map, whose values read as 0 or
// "". A check for 0 therefore proves something only when the row is known to exist.
QVariantMap row(Database &db)
{
    QVariantMap m;
    QSqlQuery q = db.query(QStringLiteral("SELECT * FROM thongtinchung ORDER BY rowid LIMIT 1"));
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            m.insert(q.record().fieldName(i).toLower(), q.value(i));
    return m;
}
} // namespace

// QtTest runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, which supplies its rows. init() and cleanup() run around every single row, so each row of
// a form test starts from newly copied databases.
class TestThongtinchung : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unpackAddress_data();
    void unpackAddress();
    void packAddress_data();
    void packAddress();
    void unpackRates_data();
    void unpackRates();
    void rateRange_data();
    void rateRange();
    void firstUseOnEmptyTable();
    void loadsEditsAndWritesBackEveryField();
    void rateBoxes();
    void pickers();
    void pickerListKeepsToAFewRows();
    void tabGoesBoxToBox();
    void opensInTheFirstBox();
    void unitTypeAbbreviation_data();
    void unitTypeAbbreviation();
    void separatorInAddressIsTold();
    void closeBoxKeepsOptionsNotTexts();
    void preparerBelongsToTheMachine();
    void failedWriteIsReportedAndKeepsValues();
    void budgetIndexListOnClose_data();
    void budgetIndexListOnClose();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();
    void boxLengths_data();
    void boxLengths();

private:
    // Creates a form, fills it from the databases and makes it active, so rows must be prepared by
    // SQL before the call. m_form then points to the newest form, and child() searches that one.
    FrmThongtinchung *openForm();
    // Finds a widget of the current form by object name and type. A wrong name or type gives null,
    // and most callers use the result directly.
    template <class T> T *child(const char *name) { return m_form->findChild<T *>(QLatin1String(name)); }
    // Lives as long as the test object, so the two database paths are the same in every test.
    QTemporaryDir m_dir;
    // A QPointer turns null when the form is deleted elsewhere, which lets a test ask whether the
    // form still exists after closing it.
    QPointer<FrmThongtinchung> m_form;
    // The SQL last handed to the list reloader; budgetIndexListOnClose() runs it to see which rows
    // the list would hold.
    QString m_reloaded;
};

void TestThongtinchung::init()
{
    // The name is that of the test function without its data row. The prefix "unpack" covers both
    // unpackAddress and unpackRates. A test that needs a database must not have a name starting
    // that way, or it would run without one.
    const QByteArray test = QTest::currentTestFunction();
    if (test.startsWith("unpack") || test == "packAddress" || test == "rateRange")
        return;   // pure functions: no files
    AppState &s = app();
    const QString active = m_dir.path() + QStringLiteral("/HT2026.MDB");
    const QString local = m_dir.path() + QStringLiteral("/HTlocal.MDB");
    // Both databases start from the same template, so each has its own thongtinchung table. A
    // failed check here leaves init() and QtTest then skips the test.
    QVERIFY(TestFolder::copyTemplate(QStringLiteral("HTTKgoc.MDB"), active));
    QVERIFY(TestFolder::copyTemplate(QStringLiteral("HTTKgoc.MDB"), local));
    QVERIFY(s.DulieuHTTK.open(active));
    QVERIFY(s.DulieuHTTKlocal.open(local));
    s.Quyennguoidung = QStringLiteral("Ks");
    m_reloaded.clear();
    // Stands in for the code that refills the budget index list and only keeps the SQL. The
    // callback holds this object's pointer, so cleanup() replaces it with an empty one.
    setBudgetIndexListReloader([this](const QString &sql) { m_reloaded = sql; });
}

// Also runs after the tests for which init() opened nothing.
void TestThongtinchung::cleanup()
{
    // Forms go before their databases are closed. Deleting through the QPointer sets it to null,
    // and deleting null does nothing, so tests without a form pass through here too.
    delete m_form;
    delete FrmThongtinchung::instance();
    setBudgetIndexListReloader({});
    app().DulieuHTTK.close();
    app().DulieuHTTKlocal.close();
}

FrmThongtinchung *TestThongtinchung::openForm()
{
    m_form = new FrmThongtinchung;
    m_form->loadRow();
    userkeys::activate(m_form);
    return m_form;
}

// The stored column holds the address and a code in one text, joined by ";". The rows fix how it
// is taken apart: blanks around the code are dropped, and text without ";" is all address.
void TestThongtinchung::unpackAddress_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("code");
    QTest::newRow("address and code") << QVariant("12 Hàng Bài, ĐT 8251234; 1012345 ") << "12 Hàng Bài, ĐT 8251234"
                                      << "1012345";
    // The address may itself contain ";", so the last one counts: "Số 5; ngõ 3;77" gives "Số 5;
    // ngõ 3" and "77".
    QTest::newRow("split at the last ;") << QVariant("Số 5; ngõ 3;77") << "Số 5; ngõ 3" << "77";
    QTest::newRow("no ;") << QVariant("Số 5 Tràng Tiền") << "Số 5 Tràng Tiền" << "";
    QTest::newRow("null") << QVariant() << "" << "";
}

// The slot has the same name as the free function and hides it inside the class, hence the leading
// :: in the call.
void TestThongtinchung::unpackAddress()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, address);
    QFETCH(QString, code);
    QString a, c;
    ::unpackAddress(stored, &a, &c);
    QCOMPARE(a, address);
    QCOMPARE(c, code);
}

// Packing is stricter than unpacking: both parts are trimmed and lose their own ";", so the one
// left in the result is the separator. Two empty parts still give ";".
void TestThongtinchung::packAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("packed");
    QTest::newRow("plain") << " Số 5 Tràng Tiền " << " 77 " << "Số 5 Tràng Tiền;77";
    QTest::newRow("; removed") << "Số 5; ngõ 3" << "7;7" << "Số 5 ngõ 3;77";
    // Both kinds of quote are removed and the double blank becomes a single one.
    QTest::newRow("cleaned") << "Nhà 'A'  \"B\"" << "1" << "Nhà A B;1";
    QTest::newRow("empty") << "" << "" << ";";
    // The packed text ends at 253 characters. Here 250 letters, the ";" and two digits make 253,
    // so "123456" shrinks to "12". In the next row the address alone fills all 253, and both
    // separator and code are lost.
    QTest::newRow("code cut first") << QString(250, 'a') << "123456" << QString(250, 'a') + ";12";
    QTest::newRow("long address") << QString(300, 'b') << "9" << QString(253, 'b');
}

void TestThongtinchung::packAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, code);
    QFETCH(QString, packed);
    QCOMPARE(::packAddress(address, code), packed);
}

// Two rates share one column as "first - second". The rows fix where the text is divided and what
// happens when it can't be.
void TestThongtinchung::unpackRates_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("kp");
    QTest::addColumn<QString>("dp");
    QTest::newRow("two rates") << QVariant("2 - 1.5") << "2" << "1.5";
    // The first dash divides, even a minus sign: "-1 - 3" has nothing before it, so the first rate
    // is empty and the second is "1 - 3".
    QTest::newRow("first dash") << QVariant("-1 - 3") << "" << "1 - 3";
    // Without a dash neither box gets the number; "30" isn't taken as the first rate.
    QTest::newRow("no dash") << QVariant("30") << "" << "";
    QTest::newRow("empty pair") << QVariant(" - ") << "" << "";
    QTest::newRow("null") << QVariant() << "" << "";
}

void TestThongtinchung::unpackRates()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, kp);
    QFETCH(QString, dp);
    QString a, b;
    ::unpackRates(stored, &a, &b);
    QCOMPARE(a, kp);
    QCOMPARE(b, dp);
    // Doesn't depend on the data row. The decimal comma is kept as typed, and an empty second rate
    // still leaves the " - " in place so that the text can be divided again.
    QCOMPARE(packRates(QStringLiteral("12,5"), QString()), QStringLiteral("12,5 - "));
}

// Both ends, 0 and 100, are allowed, while 100.5 is already too much. Empty text and text without
// a number pass, because the check refuses only numbers outside the range.
void TestThongtinchung::rateRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("101") << "101" << false;
    QTest::newRow("-1") << "-1" << false;
    // Must be refused; it would pass if only the leading 1 were read.
    QTest::newRow("1e3") << "1e3" << false;
    QTest::newRow("100") << "100" << true;
    QTest::newRow("0") << "0" << true;
    // A comma serves as the decimal sign, so "12,5" is in range.
    QTest::newRow("comma") << "12,5" << true;
    QTest::newRow("no number") << "abc" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("100.5") << "100.5" << false;
}

void TestThongtinchung::rateRange()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QCOMPARE(rateInRange(text), ok);
}

// Empties the table, opens the form through its menu command and closes it with its button. One
// row must then exist, holding the default choices the form showed.
void TestThongtinchung::firstUseOnEmptyTable()
{
    AppState &s = app();
    QVERIFY(s.DulieuHTTK.exec(QStringLiteral("DELETE FROM thongtinchung")));
    QStringList chosen;
    // The command doesn't return until the form is closed, so the inspection is queued beforehand
    // and runs while the form is open. It must press the close button itself, or the command would
    // go on waiting. If no form is visible, the list stays empty and the comparison below fails.
    QTimer::singleShot(0, this, [&chosen] {
        FrmThongtinchung *f = FrmThongtinchung::instance();
        if (!f || !f->isVisible())
            return;
        for (QRadioButton *option : f->findChildren<QRadioButton *>())
            if (option->isChecked())
                chosen << option->objectName();
        if (f->findChild<QCheckBox *>(QStringLiteral("Checkinphieuhachtoan"))->isChecked())
            chosen << QStringLiteral("Checkinphieuhachtoan");
        // The prefixes make the texts visible in the list even when empty. "KP:" expects an empty
        // rate, while "name: " expects the single blank stored as the unit's name.
        chosen << "KP:" + f->findChild<QLineEdit *>(QStringLiteral("TxttyleKP"))->text();
        chosen << "name:" + f->findChild<QLineEdit *>(QStringLiteral("Txttendonvi"))->text();
        QVERIFY(userkeys::pressButton(f->findChild<QPushButton *>(QStringLiteral("cmdclose"))));
    });
    installMainWindowCommands();
    QVERIFY(runCommand(QStringLiteral("mnuttinchung")));
    QStringList initial{"OptionkhongdungTK", "Optioncongayct", "Optiondonvikhac", "OptionInphieuhachtoan1CT",
                        "Checkinphieuhachtoan", "OptionInphieuUNC", "OptiondungnhieunguonKP", "KP:", "name: "};
    // Sorting both lists makes the order in which findChildren() returns the buttons irrelevant.
    chosen.sort();
    initial.sort();
    QCOMPARE(chosen, initial);
    // Proves the row was created before the zeros below are checked, since a missing row would
    // also read as 0.
    QCOMPARE(s.DulieuHTTK.scalar(QStringLiteral("SELECT count(*) FROM thongtinchung")).toInt(), 1);
    const QVariantMap r = row(s.DulieuHTTK);
    QCOMPARE(r.value("codungtaikhoan").toInt(), 0);
    QCOMPARE(r.value("ladonvichung").toInt(), 0);
    QCOMPARE(r.value("ladonvisnct").toInt(), 0);
    QCOMPARE(r.value("inphieutonghop").toInt(), 0);
    // The stored value runs against the check box: ticked is "0", unticked is "1". It is compared
    // as text.
    QCOMPARE(r.value("pin").toString(), QStringLiteral("0"));
    QCOMPARE(r.value("inphieuunc").toInt(), 1);
    QCOMPARE(r.value("dungnhieunguonkp").toInt(), 1);
    QCOMPARE(r.value("capdutoan").toString(), QStringLiteral("ConhapngayCT=1"));
    QCOMPARE(r.value("chucdanhthutruong").toString(), QStringLiteral(" - "));
    QCOMPARE(r.value("tendonvi").toString(), QStringLiteral(" "));
    // The options took effect at once.
    QVERIFY(!s.Dungtaikhoan);
    QVERIFY(s.Nhieunguon);
    QVERIFY(s.Nhapngayct);
}

// Goes one full round: stores known values, loads them, changes them all through the form, saves,
// then checks the row, the AppState and a form loaded again.
void TestThongtinchung::loadsEditsAndWritesBackEveryField()
{
    AppState &s = app();
    QVariantList stored;
    QStringList sets;
    // The table of plain text fields builds both the SET list and the bound values, so they stay
    // in the same order. Each column gets a text containing its own name, which reveals two fields
    // that have been swapped.
    for (const GeneralInfoField &f : generalInfoFields()) {
        sets << QLatin1String(f.column) + QStringLiteral(" = ?");
        stored << QStringLiteral("cũ %1").arg(QLatin1String(f.column));
    }
    QVERIFY(s.DulieuHTTK.exec(
        "UPDATE thongtinchung SET " + sets.join(", ")
            + ", Diachidienthoai = 'Số 5; ngõ 3; 0123;MS 77', Chucdanhthutruong = '2 - 1.5', "
              "Capdutoan = 'ConhapngayCT=0', pin = '1', Codungtaikhoan = 1, Ladonvichung = 1, LadonviSNCT = 0, "
              "Inphieutonghop = 1, InphieuUNC = 0, DungnhieunguonKP = 0, Thukho = 'Kho', NguonKPmacdinh = 'KP'",
        stored));

    openForm();
    for (const GeneralInfoField &f : generalInfoFields())
        QCOMPARE(child<QLineEdit>(f.box)->text(), QStringLiteral("cũ %1").arg(QLatin1String(f.column)));
    // The stored text has three parts; only the last ";" divides, so the first two stay in the
    // address.
    QCOMPARE(child<QLineEdit>("Txtdiachidienthoai")->text(), QStringLiteral("Số 5; ngõ 3; 0123"));
    QCOMPARE(child<QLineEdit>("TxtmasoDVSDNS")->text(), QStringLiteral("MS 77"));
    QCOMPARE(child<QLineEdit>("TxttyleKP")->text(), QStringLiteral("2"));
    QCOMPARE(child<QLineEdit>("TxttyleDP")->text(), QStringLiteral("1.5"));
    QVERIFY(child<QRadioButton>("OptioncodungTK")->isChecked());
    QVERIFY(child<QRadioButton>("Optionkhongngayct")->isChecked());
    // Ladonvichung = 1 is enough to select this option, although LadonviSNCT is stored as 0.
    QVERIFY(child<QRadioButton>("OptiondonviSNCT")->isChecked());
    QVERIFY(child<QRadioButton>("Optioninphieutonghop")->isChecked());
    QVERIFY(!child<QCheckBox>("Checkinphieuhachtoan")->isChecked());
    QVERIFY(child<QRadioButton>("OptionKhonginphieuUNC")->isChecked());
    QVERIFY(child<QRadioButton>("Optiondung1nguonKP")->isChecked());

    // F4 empties the focused box.
    QLineEdit *name = child<QLineEdit>("Txttendonvi");
    QVERIFY(userkeys::clickInto(name));
    QVERIFY(userkeys::press(Qt::Key_F4));
    QVERIFY(name->text().isEmpty());

    for (const GeneralInfoField &f : generalInfoFields())
        QVERIFY(userkeys::typeInto(child<QLineEdit>(f.box), QStringLiteral("mới %1").arg(QLatin1String(f.column))));
    // Comes after the loop, which has just typed a made-up text into this same box. A real unit
    // type is needed for the DonviDNHCSN check further down.
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Txtloaidonvi"), QStringLiteral("Doanh nghiệp khác")));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Txtdiachidienthoai"), QStringLiteral(" 9 Lê Lợi; ĐT 0511 ")));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("TxtmasoDVSDNS"), QStringLiteral(" 1054321 ")));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("TxttyleKP"), QStringLiteral("30")));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("TxttyleDP"), QStringLiteral("70")));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Txtnguoilapphieu"), QStringLiteral("Lê Thị Lập")));
    // Each option is the opposite of the one loaded above, as is the check box after them, so a
    // save that left the old values would be noticed.
    for (const char *option : {"OptionkhongdungTK", "Optioncongayct", "Optiondonvikhac",
                               "OptionInphieuhachtoan1CT", "OptionInphieuUNC", "OptiondungnhieunguonKP"})
        QVERIFY(userkeys::setTicked(child<QRadioButton>(option), true));
    QVERIFY(userkeys::setTicked(child<QCheckBox>("Checkinphieuhachtoan"), true));
    QVERIFY(userkeys::pressButton(child<QPushButton>("cmdclose")));
    QVERIFY(!m_form->isVisible());

    const QVariantMap r = row(s.DulieuHTTK);
    for (const GeneralInfoField &f : generalInfoFields()) {
        // Loaidonvi is the one field of the table retyped after the loop, so it alone expects a
        // different text.
        const QString expected = qstrcmp(f.column, "Loaidonvi") == 0
                                     ? QStringLiteral("Doanh nghiệp khác")
                                     : QStringLiteral("mới %1").arg(QLatin1String(f.column));
        QCOMPARE(r.value(QString::fromLatin1(f.column).toLower()).toString(), expected);
    }
    // The ";" typed became "," as it was typed; the code follows after the one ";".
    QCOMPARE(r.value("diachidienthoai").toString(), QStringLiteral("9 Lê Lợi, ĐT 0511;1054321"));
    // The two rate boxes, 30 and 70, are joined into this one column, and below they must arrive
    // as separate texts in Tylemuc22 and Tylemuc23.
    QCOMPARE(r.value("chucdanhthutruong").toString(), QStringLiteral("30 - 70"));
    QCOMPARE(r.value("capdutoan").toString(), QStringLiteral("ConhapngayCT=1"));
    QCOMPARE(r.value("pin").toString(), QStringLiteral("0"));
    QCOMPARE(r.value("codungtaikhoan").toInt(), 0);
    QCOMPARE(r.value("ladonvichung").toInt(), 0);
    QCOMPARE(r.value("ladonvisnct").toInt(), 0);
    QCOMPARE(r.value("inphieutonghop").toInt(), 0);
    QCOMPARE(r.value("inphieuunc").toInt(), 1);
    QCOMPARE(r.value("dungnhieunguonkp").toInt(), 1);
    // This and the next value were set by SQL and not touched in the form, so saving must leave
    // them alone.
    QCOMPARE(r.value("thukho").toString(), QStringLiteral("Kho"));
    QCOMPARE(r.value("nguonkpmacdinh").toString(), QStringLiteral("KP"));
    // The preparer's name goes to the machine's own database, not to the unit's file.
    QCOMPARE(row(s.DulieuHTTKlocal).value("nguoilapphieu").toString(), QStringLiteral("Lê Thị Lập"));

    // The unit's options were read again.
    QVERIFY(!s.Dungtaikhoan);
    QVERIFY(s.Nhapngayct);
    QVERIFY(s.Nhieunguon);
    QVERIFY(s.InUNC);
    QVERIFY(!s.Intonghop);
    QVERIFY(s.DonviDNHCSN);
    QVERIFY(!s.Donvichung);
    QCOMPARE(s.Tylemuc22, QStringLiteral("30"));
    QCOMPARE(s.Tylemuc23, QStringLiteral("70"));
    QCOMPARE(s.Nguonmacdinh, QStringLiteral("KP"));

    // Loaded again, the form shows what was saved.
    openForm();
    QCOMPARE(child<QLineEdit>("Txtdiachidienthoai")->text(), QStringLiteral("9 Lê Lợi, ĐT 0511"));
    QCOMPARE(child<QLineEdit>("TxtmasoDVSDNS")->text(), QStringLiteral("1054321"));
    QVERIFY(child<QRadioButton>("Optioncongayct")->isChecked());
}

// Follows a rate from refusal to storing. A value above 100 blocks closing while it is still in
// the box; leaving the box clears it, gives one message and frees the button.
void TestThongtinchung::rateBoxes()
{
    MessageRecorder rec;
    openForm();
    QLineEdit *kp = child<QLineEdit>("TxttyleKP");
    QPushButton *close = child<QPushButton>("cmdclose");
    QVERIFY(userkeys::typeInto(kp, QStringLiteral("101")));
    QVERIFY(!close->isEnabled());
    QTest::keyClick(m_form, Qt::Key_Escape);   // Esc does nothing while the button is disabled
    QVERIFY(m_form->isVisible());
    QVERIFY(userkeys::press(Qt::Key_Tab));
    QVERIFY(kp->text().isEmpty());
    QCOMPARE(rec.texts, QStringList{kRateMessage});
    QVERIFY(close->isEnabled());

    QVERIFY(userkeys::typeInto(kp, QStringLiteral("12,5")));
    QVERIFY(userkeys::press(Qt::Key_Tab));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("TxttyleDP"), QStringLiteral("7.5")));
    // Still only the message for 101, so neither "12,5" nor "7.5" was refused.
    QCOMPARE(rec.texts.size(), 1);
    QTest::keyClick(m_form, Qt::Key_Escape);   // Esc presses the close button
    QVERIFY(!m_form->isVisible());
    QCOMPARE(row(app().DulieuHTTK).value("chucdanhthutruong").toString(), QStringLiteral("12,5 - 7.5"));
    QCOMPARE(app().Tylemuc22, QStringLiteral("12,5"));
    QCOMPARE(app().Tylemuc23, QStringLiteral("7.5"));
}

// Emits the lists' activated signal with an index, as a user's choice would, and checks which text
// boxes the form fills.
void TestThongtinchung::pickers()
{
    AppState &s = app();
    // The apostrophe checks that a name with a quote survives the search for its districts. The
    // districts are inserted B before A, so finding A at index 0 shows that the list is sorted.
    QVERIFY(s.DulieuHTTK.exec(QStringLiteral(
        "INSERT INTO donvidutoancap2 (tendonvicap2, madonvicap2, tendonvicap3, madonvicap3) VALUES "
        "('Tỉnh O''Neil', '999', 'Huyện B', '2'), ('Tỉnh O''Neil', '999', 'Huyện A', '1')")));
    QVERIFY(s.DulieuHTTK.exec(QStringLiteral("UPDATE thongtinchung SET Diachidienthoai = 'Số 1;55'")));
    openForm();
    QComboBox *provinces = child<QComboBox>("DBCombotinhnganh");
    QVERIFY(provinces->count() > 1);
    QCOMPARE(provinces->itemText(provinces->count() - 1), QStringLiteral("Tỉnh O'Neil"));

    // Picking a province reads the address and code from the row again: the half-typed text gives
    // way to "Số 1" and "55".
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Txtdiachidienthoai"), QStringLiteral("gõ dở")));
    emit provinces->activated(provinces->count() - 1);
    QCOMPARE(child<QLineEdit>("Txttentinhnganh")->text(), QStringLiteral("Tỉnh O'Neil"));
    QCOMPARE(child<QLineEdit>("Txtdiachidienthoai")->text(), QStringLiteral("Số 1"));
    QCOMPARE(child<QLineEdit>("TxtmasoDVSDNS")->text(), QStringLiteral("55"));
    QComboBox *districts = child<QComboBox>("DBComboquanhuyen");
    QCOMPARE(districts->count(), 2);
    QCOMPARE(districts->itemText(0), QStringLiteral("Huyện A"));
    emit districts->activated(1);
    QCOMPARE(child<QLineEdit>("Txtquanhuyen")->text(), QStringLiteral("Huyện B"));

    QComboBox *types = child<QComboBox>("DBComboloaidonvi");
    // The list shows the abbreviation before the name, but only the name may reach the text box.
    const int k = types->findText(QStringLiteral("DNK - Doanh nghiệp khác"));
    QVERIFY(k >= 0);
    emit types->activated(k);
    QCOMPARE(child<QLineEdit>("Txtloaidonvi")->text(), QStringLiteral("Doanh nghiệp khác"));
    QVERIFY(child<QComboBox>("DBCombonguonkp")->count() > 0);
    QVERIFY(child<QComboBox>("DBCombokhoidonvi")->count() > 0);
}

// Tab from a box with a picker goes to the next box; the typed text lands
// there, and F5 in the box opens its list.
void TestThongtinchung::tabGoesBoxToBox()
{
    openForm();
    // Keyboard focus is reported only for the active window, so the test waits for it before
    // asking which box has the focus.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    QLineEdit *province = child<QLineEdit>("Txttentinhnganh");
    QVERIFY(userkeys::clickInto(province));
    QVERIFY(userkeys::press(Qt::Key_Tab));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(child<QLineEdit>("Txtquanhuyen")));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Huyen X"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(child<QLineEdit>("TxttencaptrenTT")));
    QCOMPARE(child<QLineEdit>("Txtquanhuyen")->text(), QStringLiteral("Huyen X"));
    // Shows that the letters typed after the first Tab didn't go into the province box.
    QCOMPARE(child<QLineEdit>("Txttentinhnganh")->text(), QString());

    QComboBox *provinces = child<QComboBox>("DBCombotinhnganh");
    QVERIFY(userkeys::clickInto(province));
    QVERIFY(userkeys::press(Qt::Key_F5));
    // The list may take a few event loop rounds to appear, hence the repeated check.
    QTRY_VERIFY(provinces->view()->isVisible());
    provinces->hidePopup();
}

// Opened again on another page, the window still starts in its first box.
void TestThongtinchung::opensInTheFirstBox()
{
    QStringList focused;
    // Runs inside the open window: notes the focused widget, then closes the window so that open()
    // can return. It is queued before each open() for that reason.
    auto look = [&focused] {
        FrmThongtinchung *f = FrmThongtinchung::instance();
        if (!f || !f->isVisible())
            return;
        focused << (f->focusWidget() ? f->focusWidget()->objectName() : QStringLiteral("none"));
        // Leaves the window on another page; if that page were kept, the second opening wouldn't
        // start in the first box.
        f->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
        QVERIFY(userkeys::pressButton(f->findChild<QPushButton *>(QStringLiteral("cmdclose"))));
    };
    QTimer::singleShot(0, this, look);
    FrmThongtinchung::open(nullptr);
    QTimer::singleShot(0, this, look);
    FrmThongtinchung::open(nullptr);
    QCOMPARE(focused, QStringList({"Txttentinhnganh", "Txttentinhnganh"}));
}

// An abbreviation or a unit type's beginning typed in the unit type box
// becomes the type's name when the box is left.
void TestThongtinchung::unitTypeAbbreviation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("abbreviation") << "QH" << "Cơ quan LĐLĐ quận, huyện, thị xã, thành phố";
    QTest::newRow("lower case") << "dnk" << "Doanh nghiệp khác";
    // Matches the start of "Doanh nghiệp khác" but isn't an abbreviation, and is expected to stay
    // as typed.
    QTest::newRow("a name stays") << "Doanh nghi" << "Doanh nghi";
}

void TestThongtinchung::unitTypeAbbreviation()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // A reference to the shared list, filled before the form opens, so the assignment changes what
    // the rest of the program sees.
    Recordset &types = ds().Dsloaidonvi;
    types = Recordset::fromQuery(app().DulieuHTTK,
                                 QStringLiteral("SELECT chutat||' - '||loaidonvi as nguonmoi,* FROM loaidonvi ORDER BY matt"));
    // Empties the shared list on every way out, including a failed check that returns early, so
    // later tests don't find it filled.
    auto closeList = qScopeGuard([&types] { types = Recordset(); });
    openForm();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    QLineEdit *unitType = child<QLineEdit>("Txtloaidonvi");
    QVERIFY(userkeys::clickInto(unitType));
    QTest::keyClicks(unitType, typed);
    QTest::keyClick(unitType, Qt::Key_Tab);
    QCOMPARE(unitType->text(), shown);
}

// A ";" typed in the address or the code becomes "," with a hint beside the
// box, and the typing goes on; the address is stored with it.
void TestThongtinchung::separatorInAddressIsTold()
{
    // Collects messages from here on, so the test can prove that the ";" brings up none.
    MessageRecorder messages;
    openForm();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    QLineEdit *address = child<QLineEdit>("Txtdiachidienthoai");
    QVERIFY(userkeys::clickInto(address));
    // Sends one key at a time; the letters after the ";" arrive only if nothing has taken the
    // focus away.
    QTest::keyClicks(address, QStringLiteral("So 5; ngo 3"));
    QCOMPARE(address->text(), QStringLiteral("So 5, ngo 3"));
    QVERIFY(messages.texts.isEmpty());   // no dialog takes the keys typed after it
    auto *hint = child<QLabel>("separatorHint");
    QVERIFY(hint && hint->isVisible());
    QCOMPARE(hint->text(), FrmThongtinchung::separatorHint());
    QVERIFY(userkeys::typeInto(child<QLineEdit>("TxtmasoDVSDNS"), QStringLiteral("77")));
    QVERIFY(userkeys::pressButton(child<QPushButton>("cmdclose")));
    // The comma is stored with the address, and the only ";" is the one packing puts before the
    // code.
    QCOMPARE(row(app().DulieuHTTK).value(QStringLiteral("diachidienthoai")).toString(), QStringLiteral("So 5, ngo 3;77"));
}

namespace {
// A style whose drop-down lists open as popups showing every row, as some
// desktops' styles do.
class PopupListStyle : public QProxyStyle {
public:
    // The proxy style takes ownership of the Fusion style it wraps and passes on to it every hint
    // except the one changed below.
    PopupListStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};
} // namespace

// Checks that a province list longer than its row limit stays short even under a style that would
// show all rows.
void TestThongtinchung::pickerListKeepsToAFewRows()
{
    // The name is kept rather than a pointer, because setStyle() deletes the style it replaces.
    // The guard below uses it to restore the style even after a failed check.
    const QString before = QApplication::style()->name();
    QApplication::setStyle(new PopupListStyle);
    auto restore = qScopeGuard([before] { QApplication::setStyle(before); });
    openForm();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QComboBox *provinces = child<QComboBox>("DBCombotinhnganh");
    // Without more provinces than the limit, the height check below would prove nothing.
    QVERIFY(provinces->count() > provinces->maxVisibleItems());
    provinces->showPopup();
    QWidget *popup = provinces->view()->window();
    QTRY_VERIFY(popup->isVisible());
    // Whole rows that fit in the visible area; the integer division drops a partly shown row, so
    // 205 pixels with rows of 20 count as 10.
    const int rows = provinces->view()->viewport()->height() / provinces->view()->sizeHintForRow(0);
    QVERIFY2(rows <= provinces->maxVisibleItems(), qPrintable(QString::number(rows)));
    QVERIFY(popup->height() < provinces->screen()->availableGeometry().height() / 2);
    QVERIFY(popup->width() >= 320);
    provinces->hidePopup();

    // A choice goes into the box; the button keeps showing its arrow alone.
    provinces->setCurrentIndex(0);   // as a click in the list does before it reports the choice
    emit provinces->activated(0);
    QCOMPARE(child<QLineEdit>("Txttentinhnganh")->text(), provinces->itemText(0));
    QVERIFY(provinces->currentText().isEmpty());
}

// Closing the window without its button stores the ticked options and the preparer's name but
// drops the other typed texts, here the unit's name.
void TestThongtinchung::closeBoxKeepsOptionsNotTexts()
{
    AppState &s = app();
    const QString before = row(s.DulieuHTTK).value("tendonvi").toString();
    openForm();
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Txttendonvi"), QStringLiteral("Không lưu")));
    QVERIFY(userkeys::setTicked(child<QRadioButton>("OptionkhongdungTK"), true));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Txtnguoilapphieu"), QStringLiteral("Người lập")));
    m_form->close();
    const QVariantMap r = row(s.DulieuHTTK);
    QCOMPARE(r.value("tendonvi").toString(), before);
    QCOMPARE(r.value("codungtaikhoan").toInt(), 0);
    QCOMPARE(row(s.DulieuHTTKlocal).value("nguoilapphieu").toString(), QStringLiteral("Người lập"));
}

// With no row in the machine's database, the form falls back on the name in the unit's file.
// Saving then has to create the local row and leave the file's name as it was; on the next opening
// the local name wins.
void TestThongtinchung::preparerBelongsToTheMachine()
{
    AppState &s = app();
    QVERIFY(s.DulieuHTTK.exec(QStringLiteral("UPDATE thongtinchung SET nguoilapphieu = 'Của tệp'")));
    QVERIFY(s.DulieuHTTKlocal.exec(QStringLiteral("DELETE FROM thongtinchung")));
    openForm();
    QCOMPARE(child<QLineEdit>("Txtnguoilapphieu")->text(), QStringLiteral("Của tệp"));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Txtnguoilapphieu"), QStringLiteral("Của máy")));
    QVERIFY(userkeys::pressButton(child<QPushButton>("cmdclose")));
    QCOMPARE(row(s.DulieuHTTKlocal).value("nguoilapphieu").toString(), QStringLiteral("Của máy"));
    QCOMPARE(row(s.DulieuHTTK).value("nguoilapphieu").toString(), QStringLiteral("Của tệp"));
    openForm();
    QCOMPARE(child<QLineEdit>("Txtnguoilapphieu")->text(), QStringLiteral("Của máy"));
}

void TestThongtinchung::failedWriteIsReportedAndKeepsValues()
{
    AppState &s = app();
    // Makes every UPDATE of the table fail while reading still works, so the form loads normally
    // and fails only on saving.
    QVERIFY(s.DulieuHTTK.exec(QStringLiteral("CREATE TRIGGER chan BEFORE UPDATE ON thongtinchung "
                                             "BEGIN SELECT RAISE(ABORT, 'khong ghi duoc'); END")));
    MessageRecorder messages;
    openForm();
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Txttendonvi"), QStringLiteral("Tên mới")));
    QVERIFY(userkeys::pressButton(child<QPushButton>("cmdclose")));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts.first().startsWith(QStringLiteral("Không ghi được thông tin chung vào file dữ liệu")));
    QVERIFY(messages.texts.first().contains(s.DulieuHTTK.path()));
    QVERIFY(m_form && m_form->isVisible());
    QCOMPARE(child<QLineEdit>("Txttendonvi")->text(), QStringLiteral("Tên mới"));
    // Told once; closing again leaves without the change.
    QVERIFY(userkeys::pressButton(child<QPushButton>("cmdclose")));
    // The form may be hidden or already deleted after closing, so both count as closed.
    QVERIFY(!m_form || !m_form->isVisible());
    QCOMPARE(messages.texts.size(), 1);
}

// Each row pairs a unit type and the combined option with the muc values expected in the reloaded
// list, in order.
void TestThongtinchung::budgetIndexListOnClose_data()
{
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<bool>("combined");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("enterprise") << "Doanh nghiệp khác" << false << QStringList{"31", "33"};
    QTest::newRow("administrative unit") << "Cơ sở HCSN TW" << false << QStringList{"31", "33"};
    QTest::newRow("district federation") << "Cơ quan LĐLĐ quận, huyện, thị xã, thành phố" << false
                                         << QStringList{"31", "32", "33", "43"};
    QTest::newRow("combined") << "Doanh nghiệp khác" << true << QStringList{"31", "32", "33", "43", "60"};
}

void TestThongtinchung::budgetIndexListOnClose()
{
    QFETCH(QString, unitType);
    QFETCH(bool, combined);
    QFETCH(QStringList, items);
    AppState &s = app();
    QVERIFY(s.DulieuHTTK.exec(QStringLiteral("DELETE FROM MLNSCD")));
    // Each row has its own ketoan number: 31 has 1, 32 has 2, 33 has 3 and 43 has 4. The first two
    // cases keep 1 and 3, the district case 1 to 4. 60 has ketoan 0 and ketoansnct 1, so it
    // appears only in the combined case. Inserting in descending order shows that the query sorts.
    QVERIFY(s.DulieuHTTK.exec(QStringLiteral(
        "INSERT INTO MLNSCD (muc, tieumuc, ketoan, ketoansnct) VALUES "
        "('60', '00', 0, 1), ('43', '00', 4, 0), ('33', '00', 3, 0), ('32', '00', 2, 0), ('31', '00', 1, 0)")));
    openForm();
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Txtloaidonvi"), unitType));
    QVERIFY(userkeys::setTicked(child<QRadioButton>(combined ? "OptiondonviSNCT" : "Optiondonvikhac"), true));
    QVERIFY(userkeys::pressButton(child<QPushButton>("cmdclose")));
    QStringList got;
    // init() cleared this text, so it holds a query only if closing the form asked for a reload.
    QSqlQuery q = s.DulieuHTTK.query(m_reloaded);
    while (q.next())
        got << q.value(QStringLiteral("muc")).toString();
    QCOMPARE(got, items);
    // The one combined option must set both flags, and the other option must clear both.
    QCOMPARE(s.Donvichung, combined);
    QCOMPARE(s.DonviSNCT, combined);
}

// Where the keyboard lands after each key, from the stored rates 1 and 2.
void TestThongtinchung::keyboardAfterEachStep_data()
{
    // Steps are separated by blanks: click: and type: take a box name or a text, the rest are
    // keys. The other columns name the box that must end with the focus and how much of its text
    // is selected: all, none, or "empty" for no text at all. Ctrl+Tab moves to the page with the
    // rate boxes.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    const QString kp = QStringLiteral("TxttyleKP");
    QTest::newRow("rate box clicked") << "click:Txttendonvi Ctrl+Tab click:TxttyleKP" << kp << "all";
    QTest::newRow("rate box by Tab") << "click:Txttendonvi Ctrl+Tab click:TxttyleKP Tab" << "TxttyleDP" << "all";
    QTest::newRow("rate box by Shift+Tab") << "click:Txttendonvi Ctrl+Tab click:TxttyleDP Shift+Tab" << kp << "all";
    // A refused rate holds the focus: Tab after 150 ends in the same box, now empty. The next row
    // shows the same for -5 with Shift+Tab.
    QTest::newRow("rate above 100") << "click:Txttendonvi Ctrl+Tab click:TxttyleKP type:150 Tab" << kp << "empty";
    QTest::newRow("rate below 0") << "click:Txttendonvi Ctrl+Tab click:TxttyleDP type:-5 Shift+Tab" << "TxttyleDP"
                                  << "empty";
    QTest::newRow("rate kept") << "click:Txttendonvi Ctrl+Tab click:TxttyleKP type:50 Tab" << "TxttyleDP" << "all";
    QTest::newRow("F4") << "click:Txttendonvi type:Hội F4" << "Txttendonvi" << "empty";
    QTest::newRow("F4 in a rate box") << "click:Txttendonvi Ctrl+Tab click:TxttyleKP F4" << kp << "empty";
    // Opens the list from the keyboard and takes its first entry; the focus must end in the text
    // box, not on the list's button.
    QTest::newRow("unit type picked") << "click:DBComboloaidonvi Alt+Down Home Enter" << "Txtloaidonvi" << "none";
    // After 150 is refused, 20 is accepted and Tab moves on. Going back must select the whole 20,
    // so the refusal leaves no trace in how the box is entered later.
    QTest::newRow("rate box entered after a refusal")
        << "click:Txttendonvi Ctrl+Tab click:TxttyleKP type:150 Tab type:20 Tab Shift+Tab" << kp << "all";
}

void TestThongtinchung::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    // Both boxes start with a text, so "all" and "empty" can't be confused.
    QVERIFY(app().DulieuHTTK.exec(QStringLiteral("UPDATE thongtinchung SET Chucdanhthutruong = '1 - 2'")));
    openForm();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

// Each box keeps as many characters as its column holds; typing on is lost.
void TestThongtinchung::boxLengths_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("length");
    // The tab column is the number of Ctrl+Tab presses needed from the first page to reach the
    // box.
    for (const char *name : {"TxttencaptrenTT", "Txttendonvi", "Txttentinhnganh", "Txtquanhuyen", "Txtloaidonvi",
                             "TxtsocanboCDCT"})
        QTest::newRow(name) << name << 0 << 100;
    for (const char *name : {"Txtdiachidienthoai", "TxtmasoDVSDNS"})
        QTest::newRow(name) << name << 0 << 255;
    for (const char *name : {"TxtTenthutruong", "Txtphutrachketoan", "Txtnguoilapbaocao", "Txtthuquy",
                             "Txtnguoikythay", "Txtnguoilapphieu"})
        QTest::newRow(name) << name << 0 << 50;
    QTest::newRow("Txtdiadanh") << "Txtdiadanh" << 2 << 100;
    for (const char *name : {"Text4", "Text3", "Text5", "Text2"})
        QTest::newRow(name) << name << 2 << 50;
    QTest::newRow("Text6") << "Text6" << 2 << 400;
}

void TestThongtinchung::boxLengths()
{
    QFETCH(QString, box);
    QFETCH(int, tab);
    QFETCH(int, length);
    openForm();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    QVERIFY(userkeys::clickInto(child<QLineEdit>("Txttendonvi")));
    // The click above puts the focus on the first page; from there each Ctrl+Tab moves one page
    // on, so tab 2 takes two presses.
    for (int i = 0; i < tab; ++i)
        QVERIFY(userkeys::press(Qt::Key_Tab, Qt::ControlModifier));
    auto *b = m_form->findChild<QLineEdit *>(box);
    QVERIFY(b);
    QVERIFY(userkeys::clickInto(b));
    // Types one character more than the limit: for a length of 100, 101 are typed and 100 must
    // remain.
    QVERIFY(userkeys::retype(QString(length + 1, QLatin1Char('a'))));
    // Text6 is the exception: all 401 typed characters are expected to stay in the box.
    QCOMPARE(b->text().size(), box == QLatin1String("Text6") ? length + 1 : length);
}

// Creates the QApplication the widgets need and runs the slots. The .moc include after it is
// needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestThongtinchung)
#include "tst_thongtinchung.moc"
