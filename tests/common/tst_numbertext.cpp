/*
 * Checks the number text helpers with tables of typed and expected values: grouping thousands with
 * dots, writing a double, reading text back as a double or as whole thousandths, and regrouping a
 * box while its user types. In these texts a dot groups and a comma starts the decimals. The
 * editing tests hand GosoText a box whose text has already changed, together with the released key
 * and a flag that lives on between keys. The SQL function dinhdangso runs through the same rows as
 * Dinhdangso, so the two have to agree.
 */
#include "common/NumberText.h"
#include "ledger/NumberTextSql.h"
#include "platform/db/Database.h"

#include <QtTest>

#include <limits>

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds. A
// test added without that pair runs once, and a renamed test needs its _data slot renamed too.
class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    void phancachnghin_data();
    void phancachnghin();
    void dinhdangso_data();
    void dinhdangso();
    // Borrows the rows of dinhdangso, so a case added there is tested through SQL as well.
    void dinhdangsoSql_data() { dinhdangso_data(); }
    void dinhdangsoSql();
    void docso_data();
    void docso();
    void wholeThousandths_data();
    void wholeThousandths();
    void everyTwoDecimalAmountIsExact();
    void dinhdangsoText_data();
    void dinhdangsoText();
    void typingDigitsRegroups();
    void separatorKeysStopRegrouping();
    void backspaceAndDeleteStepOverSeparator_data();
    void backspaceAndDeleteStepOverSeparator();
    void recordBoxTarget_data();
    void recordBoxTarget();
};

void TestNumberText::phancachnghin_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("negative with decimals") << "-1234,5" << "-1.234,5";
    QTest::newRow("seven digits") << "1234567" << "1.234.567";
    QTest::newRow("plus and old dots") << "+1.2.3.4" << "1.234";
    QTest::newRow("three digits") << "123" << "123";
    QTest::newRow("letters on the left") << "ab123456" << "123.456";
    QTest::newRow("decimals untouched") << " 1234 ,5678 " << "1.234,5678";
    QTest::newRow("empty") << "" << "";
}

void TestNumberText::phancachnghin()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(Phancachnghin(text), result);
}

void TestNumberText::dinhdangso_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("result");
    QTest::newRow("two decimals") << 1234567.891 << 2 << "1.234.567,89";
    QTest::newRow("filled") << 1234.5 << 2 << "1.234,50";
    // Adding 100 to the decimals turns them from a fixed count into a maximum: 1234.5 gives
    // "1.234,50" with 2 but "1.234,5" with 102.
    QTest::newRow("at most two") << 1234.5 << 102 << "1.234,5";
    // A whole value shows no decimals even where a fixed count is asked for.
    QTest::newRow("whole with decimals") << 1234.0 << 2 << "1.234";
    QTest::newRow("zero") << 0.0 << 0 << "";
    // The sign goes with the digits: -0.004 rounds to zero at two decimals and so gives the empty
    // text, not "-0" or "-0,00".
    QTest::newRow("tiny negative") << -0.004 << 2 << "";
    QTest::newRow("half to even down") << 0.5 << 0 << "";
    QTest::newRow("half to even 2.5") << 2.5 << 0 << "2";
    QTest::newRow("half to even 3.5") << 3.5 << 0 << "4";
    // The double nearest to 1.005 lies slightly below it, so two decimals round to 1.00, which is
    // whole and is written as "1".
    QTest::newRow("binary 1.005") << 1.005 << 2 << "1";
    QTest::newRow("negative") << -1234567.0 << 0 << "-1.234.567";
    QTest::newRow("small decimals") << 0.05 << 102 << "0,05";
    QTest::newRow("100 acts as 0") << 1234.4 << 100 << "1.234";
    QTest::newRow("stored amount") << 987654321012.0 / 1000 << 2 << "987.654.321,01";
    QTest::newRow("whole, grouped") << -12345678.0 << 2 << "-12.345.678";
    QTest::newRow("whole, three digits") << 100.0 << 0 << "100";
}

void TestNumberText::dinhdangso()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, result);
    // QCOMPARE takes a null and an empty QString as equal, so the check for null has to be made on
    // its own.
    QCOMPARE(Dinhdangso(value, decimals), result);
    // A zero is the empty text, which a text column stores as '', not NULL.
    QVERIFY(!Dinhdangso(value, decimals).isNull());
}

// The SQL function writes what Dinhdangso writes.
void TestNumberText::dinhdangsoSql()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, result);
    // Declared before db, so db is destroyed first and the directory with the file is removed
    // after it.
    QTemporaryDir dir;
    Database db;
    QVERIFY(db.open(dir.filePath(QStringLiteral("n.db")), Database::Mode::Create));
    // SQLite has no dinhdangso of its own; the function has to be registered on this connection
    // before the SELECT can name it.
    QVERIFY(registerNumberText(db));
    QCOMPARE(db.scalar(QStringLiteral("SELECT dinhdangso(?, ?)"), {value, decimals}).toString(), result);
}

void TestNumberText::docso_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("multiplier");
    QTest::addColumn<double>("result");
    QTest::newRow("stored amount") << "1.234,5" << 1000 << 1234500.0;
    // The fourth decimal is rounded away, not cut off: -12,3456 gives -12.346, where cutting would
    // give -12.345.
    QTest::newRow("three decimals kept") << "-12,3456" << 1 << -12.346;
    QTest::newRow("empty") << "" << 1 << 0.0;
    QTest::newRow("letters") << "abc" << 1 << 0.0;
    QTest::newRow("blanks") << "- 1 234" << 1 << -1234.0;
    QTest::newRow("plus signs") << "++5" << 1 << 5.0;
    QTest::newRow("letters after digits") << "12abc" << 1 << 12.0;
    // Nothing before the comma counts as zero units: 0.5 times the multiplier 1000 is 500.
    QTest::newRow("comma only decimals") << ",5" << 1000 << 500.0;
}

void TestNumberText::docso()
{
    QFETCH(QString, text);
    QFETCH(int, multiplier);
    QFETCH(double, result);
    // QCOMPARE is tolerant with doubles, which suits mixed rows such as -12.346. Exact results are
    // the business of everyTwoDecimalAmountIsExact.
    QCOMPARE(Docso(text, multiplier), result);
}

void TestNumberText::wholeThousandths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("result");
    QTest::addColumn<bool>("fits");
    QTest::newRow("rate") << "1,36" << qint64(1360) << true;
    QTest::newRow("three decimals") << "1,481" << qint64(1481) << true;
    QTest::newRow("five thousandths") << "1,005" << qint64(1005) << true;
    QTest::newRow("negative") << "-2,57" << qint64(-2570) << true;
    QTest::newRow("grouped") << "1.234.567,891" << qint64(1234567891) << true;
    QTest::newRow("fourth decimal up") << "0,0006" << qint64(1) << true;
    // Exactly half a thousandth goes to the even neighbour: 0,0005 lies between 0 and 1 and gives
    // 0, while 0,0015 lies between 1 and 2 and gives 2. Digits beyond the half, as in 0,00050001,
    // push it up.
    QTest::newRow("half to even, down") << "0,0005" << qint64(0) << true;
    QTest::newRow("half to even, up") << "0,0015" << qint64(2) << true;
    QTest::newRow("above half") << "0,00050001" << qint64(1) << true;
    QTest::newRow("carry into units") << "0,9996" << qint64(1000) << true;
    QTest::newRow("letters after decimals") << "12,5ab" << qint64(12005) << true;
    QTest::newRow("empty") << "" << qint64(0) << true;
    QTest::newRow("letters") << "abc" << qint64(0) << true;
    // 9007199254740993 is 2 to the power 53 plus 1, which a double cannot hold. The row fails if
    // the conversion passes through one.
    QTest::newRow("beyond a double's digits") << "9.007.199.254.740,993" << qint64(9007199254740993) << true;
    // Times 1000 this is 9223372036854776000, just above the qint64 maximum of
    // 9223372036854775807; the result stops at the maximum and ok turns false.
    QTest::newRow("too large") << "9.223.372.036.854.776" << std::numeric_limits<qint64>::max() << false;
}

void TestNumberText::wholeThousandths()
{
    QFETCH(QString, text);
    QFETCH(qint64, result);
    QFETCH(bool, fits);
    // Starts as the opposite of the expected answer, so the test fails if the function leaves ok
    // unwritten.
    bool ok = !fits;
    // The leading :: is needed: inside the class the plain name means the test slot, which hides
    // the function under test.
    QCOMPARE(::wholeThousandths(text, &ok), result);
    QCOMPARE(ok, fits);
}

// Amounts typed with up to two decimals are stored exactly.
void TestNumberText::everyTwoDecimalAmountIsExact()
{
    for (int whole = 0; whole < 100; ++whole)
        for (int cents = 0; cents < 100; ++cents) {
            // Cents are padded to two digits, because 1 and 5 must give "1,05", stored as 1050;
            // "1,5" would mean 1500.
            const QString typed = QStringLiteral("%1,%2").arg(whole).arg(cents, 2, 10, QLatin1Char('0'));
            const qint64 stored = qint64(whole) * 1000 + cents * 10;
            QCOMPARE(::wholeThousandths(typed), stored);
            // exact: a fuzzy compare would let 1359.9999... pass for 1360
            QVERIFY2(Docso(typed, 1000) == double(stored), qPrintable(typed));
            QVERIFY2(Docso(typed, 1) == double(stored) / 1000.0, qPrintable(typed));
        }
}

void TestNumberText::dinhdangsoText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("newCaret");
    QTest::newRow("number in an expression") << "12+12345" << 8 << "12+12.345" << 9;
    // The caret keeps its place among the digits: it stood after "12" at 2, and after "1.2" it
    // stands at 3.
    QTest::newRow("caret in the middle") << "1234+5" << 2 << "1.234+5" << 3;
    QTest::newRow("leading zero untouched") << "01234" << 5 << "01234" << 5;
    QTest::newRow("old separators regrouped") << "1.2345" << 6 << "12.345" << 6;
    // The comma ends a number here, so the digits behind it are grouped as a number of their own.
    // That is why typing decimals needs the flag tested in separatorKeysStopRegrouping.
    QTest::newRow("decimals after comma") << "1234,5678" << 9 << "1234,5.678" << 10;
}

void TestNumberText::dinhdangsoText()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, result);
    QFETCH(int, newCaret);
    // The box starts with two characters selected, so the check below can tell that a changed text
    // clears the selection.
    const BoxText out = DinhdangsoText(BoxText{text, caret, 2});
    QCOMPARE(out.text, result);
    QCOMPARE(out.caret, newCaret);
    if (result != text)
        QCOMPARE(out.selectionLength, 0);
}

// Types one character at the caret and releases its key.
static bool typeKey(BoxText &box, int key, QChar ch, bool &noRegroup)
{
    // The character goes in and the caret moves first, since GosoText works on the text as it
    // stands when the key is released.
    box.text.insert(box.caret, ch);
    ++box.caret;
    return GosoText(box, Qt::NoModifier, key, noRegroup);
}

void TestNumberText::typingDigitsRegroups()
{
    BoxText box;
    bool noRegroup = false;
    QStringList shown;
    for (int d = 1; d <= 7; ++d) {
        QVERIFY(typeKey(box, Qt::Key_0 + d, QChar(u'0' + d), noRegroup));
        shown << box.text;
    }
    // The dots move as digits arrive: "1.234" plus 5 is regrouped to "12.345", so each step also
    // depends on GosoText dropping the old dots.
    QCOMPARE(shown, QStringList({"1", "12", "123", "1.234", "12.345", "123.456", "1.234.567"}));
    QCOMPARE(box.caret, int(box.text.size()));

    // Keypad digits count whatever the shift state; shifted main-keyboard digits do not.
    QVERIFY(GosoText(box, Qt::KeypadModifier | Qt::ShiftModifier, Qt::Key_5, noRegroup));
    QVERIFY(!GosoText(box, Qt::ShiftModifier, Qt::Key_5, noRegroup));
}

void TestNumberText::separatorKeysStopRegrouping()
{
    BoxText box{QStringLiteral("1.234"), 5, 0};
    bool noRegroup = false;
    QVERIFY(typeKey(box, Qt::Key_Comma, QLatin1Char(','), noRegroup));
    // The flag must survive from one key to the next; without it the decimals 5678 would be
    // grouped as "5.678".
    QVERIFY(noRegroup);
    for (QChar c : QStringLiteral("5678"))
        QVERIFY(typeKey(box, Qt::Key_0 + (c.unicode() - '0'), c, noRegroup));
    QCOMPARE(box.text, QStringLiteral("1.234,5678"));

    // Any other key lets regrouping start again.
    QVERIFY(!GosoText(box, Qt::NoModifier, Qt::Key_Left, noRegroup));
    QVERIFY(!noRegroup);
    QVERIFY(GosoText(box, Qt::NoModifier, Qt::Key_Period, noRegroup));
    QVERIFY(noRegroup);
}

void TestNumberText::backspaceAndDeleteStepOverSeparator_data()
{
    QTest::addColumn<QString>("before");    // the text after the key took effect
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("newCaret");
    // "1.234.567" with the 7 removed by Backspace: "1.234.56" regroups to "123.456", caret at the end.
    QTest::newRow("backspace at end") << "1.234.56" << 8 << int(Qt::Key_Backspace) << "123.456" << 7;
    // A separator removed by Backspace comes back; the caret then stands before it.
    QTest::newRow("backspace on separator") << "123456" << 3 << int(Qt::Key_Backspace) << "123.456" << 3;
    // A separator removed by Delete comes back; the caret then stands after it.
    QTest::newRow("delete on separator") << "123456" << 3 << int(Qt::Key_Delete) << "123.456" << 4;
}

void TestNumberText::backspaceAndDeleteStepOverSeparator()
{
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, newCaret);
    BoxText box{before, caret, 0};
    bool noRegroup = false;
    QVERIFY(GosoText(box, Qt::NoModifier, key, noRegroup));
    QCOMPARE(box.text, text);
    QCOMPARE(box.caret, newCaret);
}

// The typed number counts from 1 and the expected row from 0; -1 is expected where there is no row
// to move to.
void TestNumberText::recordBoxTarget_data()
{
    // A list of 5 rows standing on its first.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");
    QTest::newRow("whole") << "3" << 2;
    QTest::newRow("as shown") << "4/5" << 3;
    QTest::newRow("blanks first") << "  2" << 1;
    QTest::newRow("decimals up") << "2.6" << 2;
    QTest::newRow("decimals down") << "2.4" << 1;
    // A half goes to the even row counted from 0, not to the even typed number: 2.5 is row 1.5 and
    // 3.5 is row 2.5, and both give row 2.
    QTest::newRow("a half, row above even") << "2.5" << 2;
    QTest::newRow("a half, row below even") << "3.5" << 2;
    // Gives row 0 although the list already stands there, while a plain 1 gives -1. The current
    // record is recognised by the typed number, before rounding.
    QTest::newRow("a half to the first") << "1.5" << 0;
    QTest::newRow("a half before the first") << "0.5" << 0;
    QTest::newRow("below a half") << "0.4" << -1;
    QTest::newRow("the current one") << "1" << -1;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("negative") << "-2" << -1;
    QTest::newRow("the last") << "5" << 4;
    // Rounding would bring 5.2 back to row 4, but the typed number is already past the 5 rows, so
    // it is refused.
    QTest::newRow("past the last") << "5.2" << -1;
    QTest::newRow("a word") << "abc" << -1;
    QTest::newRow("huge") << "1e400" << -1;
}

void TestNumberText::recordBoxTarget()
{
    QFETCH(QString, typed);
    QFETCH(int, row);
    QCOMPARE(::recordBoxTarget(typed, 0, 5), row);
}

// No window is needed: GosoText gets its keys as plain numbers, so the test also runs without a
// display.
QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
