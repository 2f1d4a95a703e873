/*
 * Tests the calculator behind the amount fields. Tinhbieuthuc evaluates an expression given as
 * text, with a dot for thousands and a comma for decimals, and returns text, where S means that it
 * could not be evaluated. TinhbieuthucText applies it to a text box and GosoText regroups digits
 * during typing; both report through flags, partly held in forms(). The function numberAt finds
 * the number under a text position. The evaluator also keeps a counter in app().Chisotam that has
 * to be back at zero after each call.
 */
#include "common/Expression.h"
#include "common/FormState.h"
#include "common/ui/AmountBox.h"
#include "session/AppState.h"

#include <QLineEdit>
#include <QtTest>

class TestExpression : public QObject {
    Q_OBJECT
private slots:
    void tinhbieuthuc_data();
    void tinhbieuthuc();
    void counterLimit();
    void boxText_data();
    void boxText();
    void lineEditAdapters();
    void numberUnderAPosition_data();
    void numberUnderAPosition();
};

void TestExpression::tinhbieuthuc_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("result");
    QTest::newRow("empty") << "" << 0 << "0";
    QTest::newRow("blanks") << "   " << 102 << "0";
    QTest::newRow("letters only") << "abc" << 0 << "0";
    // The failure mark passes through as itself, so a failed result used as input fails again.
    QTest::newRow("S") << "S" << 0 << "S";
    QTest::newRow("s") << "s" << 0 << "S";
    // Quotients and products are taken from left to right: 8/2 = 4, then 4*3 = 12, not 8/6.
    QTest::newRow("left to right 8/2*3") << "8/2*3" << 104 << "12";
    // Each quotient is rounded before it is used: 2/3 becomes 0,67, and 0,67*4 = 2,68, where the
    // exact value would round to 2,67.
    QTest::newRow("left to right 2/3*4") << "2/3*4" << 102 << "2,68";
    QTest::newRow("product then quotient") << "2*3/4" << 102 << "1,5";
    QTest::newRow("rounded quotients") << "1/3+1/3+1/3" << 102 << "0,99";
    // The dot is dropped as a thousands separator, so 1.5 is read as 15.
    QTest::newRow("dot is thousands") << "1.5+1" << 0 << "16";
    QTest::newRow("comma decimals") << "1,5+1" << 102 << "2,5";
    // The kinds of bracket are interchangeable: a round one may be closed by a square one.
    QTest::newRow("mixed brackets") << "(1+2]+{3}" << 0 << "6";
    QTest::newRow("nested brackets") << "2*(3+(4-1))" << 0 << "12";
    // A bracket is replaced by its value as text, with no implied product, so 2 and 3 join to 23.
    QTest::newRow("bracket joined") << "2(3)" << 0 << "23";
    QTest::newRow("open bracket") << "(1+2" << 0 << "S";
    QTest::newRow("close bracket") << "1+2)" << 0 << "S";
    QTest::newRow("division by zero") << "4/0" << 0 << "S";
    QTest::newRow("division by zero bracket") << "4/(2-2)" << 0 << "S";
    QTest::newRow("missing divisor") << "4/" << 0 << "S";
    QTest::newRow("star slash") << "4*/2" << 0 << "S";
    // Two minus signs cancel out, as 5 + 3, whereas a doubled star in the next row counts as one.
    QTest::newRow("double minus") << "5--3" << 0 << "8";
    QTest::newRow("double star") << "2**3" << 0 << "6";
    QTest::newRow("negative factor") << "2*-3" << 0 << "-6";
    QTest::newRow("negative product subtracted") << "5-2*-3" << 0 << "11";
    // A calculation that ends in zero gives empty text, while input without an operation, such as
    // -0, gives 0.
    QTest::newRow("zero") << "5-5" << 0 << "";
    QTest::newRow("zero product") << "2*0+1" << 0 << " 1";
    QTest::newRow("ten thirds") << "10/3" << 104 << "3,3333";
    // The quotient 3,3333 is read back with three decimals when the sum is taken, so adding 0
    // loses the last digit.
    QTest::newRow("read back three decimals") << "10/3+0" << 104 << "3,333";
    QTest::newRow("trailing comma") << "5," << 0 << "5";
    QTest::newRow("minus zero") << "-0" << 0 << "0";
    // Without an operation the separators are removed and not put back; a calculated result, as in
    // the next row, is grouped.
    QTest::newRow("no operation") << "1.234" << 0 << "1234";
    QTest::newRow("grouped result") << "1.000.000*3" << 0 << "3.000.000";
    QTest::newRow("leading minus") << "-2*3+10" << 0 << "4";
    QTest::newRow("blanks ignored") << " 1 + 2 * 3 " << 0 << "7";
}

void TestExpression::tinhbieuthuc()
{
    QFETCH(QString, expression);
    QFETCH(int, decimals);
    QFETCH(QString, result);
    QCOMPARE(Tinhbieuthuc(expression, decimals), result);
    // Checked after failing expressions too, since a leftover count would build up over later
    // calls.
    QCOMPARE(app().Chisotam, qint64(0));
}

void TestExpression::counterLimit()
{
    // Above the limit even 1+1 is refused. The counter is shared, so it is set back by hand to let
    // the next call work.
    app().Chisotam = 1000001;
    QCOMPARE(Tinhbieuthuc(QStringLiteral("1+1"), 0), QStringLiteral("S"));
    app().Chisotam = 0;
    QCOMPARE(Tinhbieuthuc(QStringLiteral("1+1"), 0), QStringLiteral("2"));
}

void TestExpression::boxText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("result");
    // A plain number in brackets is not taken as a calculation, and the box keeps its text.
    QTest::newRow("number in brackets") << "(1.234)" << false << "(1.234)";
    // A leading minus is enough to count as one, and the result comes back without separators.
    QTest::newRow("negative with separators") << "-1.234.567" << true << "-1234567";
    // On failure the typed text stays in the box, so the S does not replace it.
    QTest::newRow("division by zero") << "5/0" << false << "5/0";
    QTest::newRow("zero value") << "3-3" << true << "";
    QTest::newRow("two decimals at most") << "10/4" << true << "2,5";
}

void TestExpression::boxText()
{
    QFETCH(QString, text);
    QFETCH(bool, changed);
    QFETCH(QString, result);
    // The caret and the selection start at values other than the expected end position and 0, so
    // an untouched box would be noticed.
    BoxText box{text, 1, 2};
    bool noRegroup = true;
    QCOMPARE(TinhbieuthucText(box, noRegroup), changed);
    QCOMPARE(box.text, result);
    // The flag starts as true and is cleared just when the text changes.
    QCOMPARE(noRegroup, !changed);
    if (changed) {
        QCOMPARE(box.caret, int(result.size()));
        QCOMPARE(box.selectionLength, 0);
    }
}

void TestExpression::lineEditAdapters()
{
    QLineEdit edit;
    edit.setText(QStringLiteral("1.000+2.500*2"));
    edit.setSelection(0, 3);
    // The widget version takes no flag argument and clears this shared one instead.
    forms().Khongdinhdang = true;
    TinhbieuthucText(&edit);
    // The product comes first: 2.500*2 = 5.000, plus 1.000. Unlike the boxText() results, the
    // field shows the sum grouped, and the caret goes behind its 5 characters.
    QCOMPARE(edit.text(), QStringLiteral("6.000"));
    QCOMPARE(edit.cursorPosition(), 5);
    QVERIFY(!edit.hasSelectedText());
    QVERIFY(!forms().Khongdinhdang);

    edit.setText(QStringLiteral("12345"));
    edit.setCursorPosition(5);
    bool noRegroup = false;
    // After a digit key the text is regrouped and the key is marked as handled. F5 must clear that
    // mark, or the earlier true would remain.
    GosoText(&edit, Qt::NoModifier, Qt::Key_5, noRegroup);
    QCOMPARE(edit.text(), QStringLiteral("12.345"));
    QVERIFY(forms().Daxulyphim);
    GosoText(&edit, Qt::NoModifier, Qt::Key_F5, noRegroup);
    QVERIFY(!forms().Daxulyphim);

    QWidget other;   // neither a text box nor a grid: left alone
    TinhbieuthucText(&other);
    DinhdangsoText(&other);
}

void TestExpression::numberUnderAPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("number");   // empty: no number there
    // Position 8 is the last digit, so the search has to run backwards to find the start at 4.
    QTest::newRow("thousands") << "M1: 1.239 + 2" << 8 << "1.239";
    QTest::newRow("decimal comma") << "2,5 = 2,5" << 0 << "2,5";
    // A point belongs to the number when digits follow it, so the final one is left out. Pointing
    // at such a final point, as in a later row, finds nothing.
    QTest::newRow("millions") << "x 3.000.000." << 6 << "3.000.000";
    QTest::newRow("on a point") << "3.000.000" << 5 << "3.000.000";
    QTest::newRow("sign") << "= -1.500" << 7 << "-1.500";
    // A minus after an operator is a sign and belongs to the number. After a digit or a closing
    // bracket it subtracts, so the next two rows give 5 and not -5.
    QTest::newRow("sign after an operator") << "4*-2,5" << 3 << "-2,5";
    QTest::newRow("operator after a digit") << "2-5" << 2 << "5";
    QTest::newRow("operator after a bracket") << "(1)-5" << 4 << "5";
    QTest::newRow("trailing point") << "1.239. x" << 5 << "";
    QTest::newRow("a letter") << "M1" << 0 << "";
    // The text has positions 0 and 1; position 2 is just past the end and is refused.
    QTest::newRow("out of the text") << "12" << 2 << "";
}

void TestExpression::numberUnderAPosition()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, number);
    int start = -1, length = -1;
    const bool found = numberAt(text, index, &start, &length);
    QCOMPARE(found, !number.isEmpty());
    // Start and length are read on success alone; otherwise they may still be -1.
    if (found)
        QCOMPARE(text.mid(start, length), number);
}

// The full QTEST_MAIN is needed because QLineEdit and QWidget require a QApplication.
QTEST_MAIN(TestExpression)
#include "tst_expression.moc"
