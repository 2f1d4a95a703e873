/*
 * Tests the two steps that put an amount on a printed form: writing it out in Vietnamese words,
 * and cutting the text into lines of limited width. The first takes the amount as grouped text and
 * answers with an empty string where it has no words to give. The second shortens the caller's
 * string with each call, so repeated calls yield the lines in turn.
 */
#include "common/AmountWords.h"

#include <QtTest>

class TestAmountWords : public QObject {
    Q_OBJECT
private slots:
    void sotienbangchu_data();
    void sotienbangchu();
    void catdong_data();
    void catdong();
    void catdongFillsLinesInTurn();
};

void TestAmountWords::sotienbangchu_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("words");
    QTest::newRow("empty") << "" << "";
    // Zero has no words: the result is empty, as for an empty box, letters or a number of 19
    // digits.
    QTest::newRow("zero") << "0" << "";
    // Five after a ten is "lăm" and one after twenty is "mốt", but one after ten stays "một".
    QTest::newRow("15") << "15" << "Mười lăm";
    QTest::newRow("11") << "11" << "Mười một";
    QTest::newRow("21") << "21" << "Hai mươi mốt";
    QTest::newRow("44") << "44" << "Bốn mươi bốn";
    QTest::newRow("101") << "101" << "Một trăm linh một";
    QTest::newRow("105") << "105" << "Một trăm linh năm";
    QTest::newRow("110") << "110" << "Một trăm mười";
    // A group after a thousand is read in full, with "không trăm" for its missing hundreds. After
    // an empty thousands group the text is shorter: 5.000.005 ends in "lẻ năm".
    QTest::newRow("1005") << "1005" << "Một nghìn không trăm linh năm";
    QTest::newRow("1.050") << "1.050" << "Một nghìn không trăm năm mươi";
    // A comma follows the millions and the milliards, but not the thousands.
    QTest::newRow("1.234.567") << "1.234.567" << "Một triệu, hai trăm ba mươi bốn nghìn năm trăm sáu mươi bảy";
    QTest::newRow("5.000.005") << "5.000.005" << "Năm triệu, lẻ năm";
    QTest::newRow("2.000.000.500") << "2.000.000.500" << "Hai tỷ, năm trăm";
    // The decimals are cut off, not rounded: 12.345,67 ends in "lăm" (five) and not in six.
    QTest::newRow("decimals ignored") << "12.345,67" << "Mười hai nghìn ba trăm bốn mươi lăm";
    QTest::newRow("negative") << "-1.500" << "(Âm) Một nghìn năm trăm";
    QTest::newRow("thousand milliard") << "1.000.000.000.000" << "Một nghìn tỷ";
    QTest::newRow("thousand milliard and more") << "1.000.000.000.500" << "Một nghìn tỷ, năm trăm";
    QTest::newRow("million milliard") << "1.000.000.000.000.000" << "Một triệu tỷ";
    // What stands above the milliards is read as a number of its own and "tỷ" is said once: 3.002
    // milliards keeps its inner "không trăm linh hai".
    QTest::newRow("milliard group kept") << "3.002.000.000.000" << "Ba nghìn không trăm linh hai tỷ";
    QTest::newRow("19 digits") << "1000000000000000000" << "";
    QTest::newRow("letters") << "abc" << "";
}

void TestAmountWords::sotienbangchu()
{
    QFETCH(QString, amount);
    QFETCH(QString, words);
    QCOMPARE(Sotienbangchu(amount), words);
}

void TestAmountWords::catdong_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("rest");
    QTest::newRow("empty") << "" << 50 << "" << "";
    QTest::newRow("shorter than width") << "Một nghìn đồng" << 50 << "Một nghìn đồng" << "";
    // The first 12 characters are "Công đoàn cơ". The cut comes after the last blank among them,
    // so "cơ" goes to the next line although it would just fit. The blank stays at the end of the
    // first line.
    QTest::newRow("cut at last blank") << "Công đoàn cơ sở trường học" << 12 << "Công đoàn " << "cơ sở trường học";
    const QString longWord = QString(30, QLatin1Char('x')) + QStringLiteral(" yy");
    QTest::newRow("no blank in the last 21") << longWord << 25 << QString(25, QLatin1Char('x'))
                                             << QString(5, QLatin1Char('x')) + QStringLiteral(" yy");
    const QString farBlank = QStringLiteral("ab ") + QString(30, QLatin1Char('z'));
    // The blank is the third of 25 characters, with 22 after it. Cutting there would leave a
    // nearly empty line, so the word is split at the full width instead.
    QTest::newRow("blank too far back") << farBlank << 25 << farBlank.left(25) << farBlank.mid(25);
    QTest::newRow("short width, no blank") << "abcdefgh" << 5 << "abcde" << "fgh";
}

void TestAmountWords::catdong()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, line);
    QFETCH(QString, rest);
    QString t = text;
    QCOMPARE(Catdong(t, width), line);
    // Catdong() changes its argument: the returned line is taken off the front and the rest stays
    // in t.
    QCOMPARE(t, rest);
}

void TestAmountWords::catdongFillsLinesInTurn()
{
    QString text = QStringLiteral("Một trăm hai mươi ba triệu, bốn trăm năm mươi sáu nghìn bảy trăm tám mươi chín đồng.");
    QStringList lines;
    // The first call takes 46 characters, up to the blank after "mươi", the second the remaining
    // 38, and the third gets an empty text and adds nothing.
    for (int i = 0; i < 3; ++i)
        lines << Catdong(text, 47);
    // Joining without a separator gives the text back only because each cut leaves its blank on
    // the line; a trimmed line would lose it.
    QCOMPARE(lines.join(QString()), QStringLiteral("Một trăm hai mươi ba triệu, bốn trăm năm mươi sáu nghìn bảy trăm tám mươi chín đồng."));
    QVERIFY(lines.at(0).size() <= 47);
    QVERIFY(lines.at(0).endsWith(QLatin1Char(' ')));
    QVERIFY(text.isEmpty());
}

QTEST_GUILESS_MAIN(TestAmountWords)
#include "tst_amountwords.moc"
