/*
 * Checks the case-insensitive comparison and the LIKE matching that work directly on UTF-8 bytes.
 * Rows are written as QString and converted to UTF-8 just before the call. For the ordering,
 * QString::compare gives the expected answer, so the table holds pairs of texts and no results;
 * for LIKE there is no such reference, and each row states its own. Many rows are chosen by byte
 * length and position, so changing a text by one character can lose the case it was written for.
 */
#include "platform/text/FoldedText.h"

#include <QtTest>

class TestFoldedText : public QObject {
    Q_OBJECT
private slots:
    void orderIsQStringCaseInsensitive_data();
    void orderIsQStringCaseInsensitive();
    void everyLetterFoldsAsInQString();
    void like_data();
    void like();
};

namespace {
// Reduces a result to -1, 0 or 1, as a comparison promises just its sign: -7 gives 0 - 1 = -1.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

// The sizes passed are bytes, not characters, and the named arrays keep the pointers valid through
// the call.
bool ordersAsQString(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return sign(compareFoldedUtf8(x.constData(), x.size(), y.constData(), y.size()))
           == sign(QString::compare(a, b, Qt::CaseInsensitive));
}
} // namespace

void TestFoldedText::orderIsQStringCaseInsensitive_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("ascii case") << "TK111" << "tk111";
    QTest::newRow("ascii order") << "TK111" << "tk112";
    QTest::newRow("prefix") << "TK1" << "tk11";
    QTest::newRow("empty") << "" << "a";
    QTest::newRow("both empty") << "" << "";
    // Raw bytes put Z (0x5A) before _ (0x5F), but folded z (0x7A) comes after it, so folding has
    // to precede the comparison.
    QTest::newRow("folded before compared") << "a_b" << "aZb";
    QTest::newRow("capital with tone") << "Ấn Độ" << "ấn độ";
    QTest::newRow("tone marks differ") << "Ấn" << "Ân";
    QTest::newRow("plain against toned") << "an" << "ấn";
    QTest::newRow("Đ against d") << "Đức" << "duc";
    QTest::newRow("Đ folded") << "ĐỨC" << "đức";
    QTest::newRow("toned against ascii") << "é" << "f";
    QTest::newRow("ư against ừ") << "Ự" << "ừ";
    // ạ is U+1EA1 and Ả is U+1EA2: neighbours in code, yet different letters, told apart by the
    // last of three UTF-8 bytes.
    QTest::newRow("letters differing in the last byte") << "xạy" << "XẢY";
    QTest::newRow("capital differing in the last byte") << "Nguyễn Văn" << "NGUYỄN VĂN";
    // Equal texts of unequal size: the Kelvin sign takes three bytes and k one, so 8 bytes match 6
    // and a size check cannot rule out equality.
    QTest::newRow("kelvin sign folds to k") << "Kelvin" << "\u212Aelvin";
    QTest::newRow("greek") << "Ωmega" << "ωmegA";
    // QString orders by UTF-16 units: U+1F600 starts with 0xD83D, below 0xE000. In UTF-8 it starts
    // with 0xF0, above 0xEE, so plain byte order gives the opposite answer.
    QTest::newRow("beyond the BMP before U+E000") << "\U0001F600" << "\uE000";
    QTest::newRow("beyond the BMP against a letter") << "x\U0001F600" << "xá";
    QTest::newRow("long, equal") << "Công đoàn cơ sở số 12345678" << "Công đoàn cơ sở số 12345678";
    QTest::newRow("long, case only") << "Công đoàn cơ sở Nguyễn Văn An" << "CÔNG ĐOÀN CƠ SỞ NGUYỄN VĂN AN";
    QTest::newRow("long, last byte") << "Tài sản số 1234567" << "tài sản số 1234568";
    QTest::newRow("long, in the last eight bytes") << "Tài sản số 123456789a" << "Tài sản số 123456789B";
    QTest::newRow("long, one a prefix") << "Tài sản số 12345678" << "TÀI SẢN SỐ 123456789";
    QTest::newRow("long, toned letter after eight bytes") << "abcdefghxạy" << "ABCDEFGHXẢY";
    QTest::newRow("long, differing in a later block") << "Phòng hành chính tổng hợp A" << "Phòng hành chính tổng hợp Ă";
    QTest::newRow("eight bytes of case, then order") << "ABCDEFGHij" << "abcdefghIK";
    // These signs sit right beside the letter ranges: @ is 0x40 before A, [ is 0x5B after Z.
    // Folding by setting bit 0x20 on every byte would turn them into ` and {.
    QTest::newRow("signs beside the capitals") << "@[`{abcdEFGH@" << "@[`{ABCDefgh[";
    QTest::newRow("Z against the sign after it") << "ZZZZZZZZ[" << "zzzzzzzz@";
    QTest::newRow("short, signs beside the capitals") << "Tk@" << "tK[";
    QTest::newRow("two bytes, last differs") << "Ab" << "aC";
    QTest::newRow("seven bytes, last differs") << "TK11121" << "tk1112@";
    QTest::newRow("seven bytes, first differs") << "UK11121" << "tk11121";
    QTest::newRow("short, case then a toned letter") << "tKấ" << "TKẤn";
    // Seven ASCII letters put the three bytes of ễ at offsets 7 to 9, across the end of the first
    // eight.
    QTest::newRow("a letter across eight bytes, case before") << "abcdefgễx" << "ABCDEFGỄY";
    QTest::newRow("case and letters, then the last bytes read again") << "Nguyễn Văn An 12" << "NGUYỄN VĂN AN 13";
    QTest::newRow("last bytes read again after a letter") << "ĐỨC ANH xy" << "đức anh XZ";
    // After the first letter the same text lies two bytes further on in one buffer than in the
    // other.
    QTest::newRow("after letters of another length") << "\u212Aelvin sign ab" << "kelvin sign AC";
    QTest::newRow("case only, then longer") << "Công Đoàn Cơ Sở" << "CÔNG ĐOÀN CƠ SỞ 1";
    QTest::newRow("letters of case only, then order") << "Nguyễn Văn Ĩt 12" << "NGUYỄN VĂN ĩt 13";
    QTest::newRow("letter of case only at the end") << "Ŋy" << "ŋY";
    // U+1E9E and U+1E9F differ in the last bit alone, as many case pairs do, but are not a pair.
    // In the next row U+1E00 and U+1E01 are one.
    QTest::newRow("neighbours by the last bit, not capitals") << "xẞ" << "Xẟ";
    QTest::newRow("neighbours by the last bit, another block") << "Ḁx" << "ḁX";
}

void TestFoldedText::orderIsQStringCaseInsensitive()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QVERIFY(ordersAsQString(a, b));
    // The swapped call has to give the opposite sign, and puts each text in both positions.
    QVERIFY(ordersAsQString(b, a));
}

// Each character up to U+1FFF against its capital, its small letter and itself with a letter after.
void TestFoldedText::everyLetterFoldsAsInQString()
{
    // Starts past ASCII, which the table covers, and takes in both two-byte and three-byte
    // letters. A capital may be longer than its letter: ß becomes SS.
    for (char32_t c = 0x80; c < 0x2000; ++c) {
        const QString a = QString::fromUcs4(&c, 1);
        for (const QString &b : {a.toUpper(), a.toLower(), a + QLatin1Char('a')}) {
            if (!ordersAsQString(a, b))
                QFAIL(qPrintable(QStringLiteral("U+%1 against %2").arg(uint(c), 4, 16).arg(b)));
        }
    }
}

void TestFoldedText::like_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escape");
    QTest::addColumn<bool>("match");
    QTest::newRow("ascii prefix") << "tk1%" << "TK111" << "" << true;
    QTest::newRow("prefix longer than text") << "tk111%" << "TK11" << "" << false;
    QTest::newRow("toned prefix") << "ấn%" << "Ấn Độ" << "" << true;
    QTest::newRow("underscore over a toned letter") << "B_o" << "Bảo" << "" << true;
    QTest::newRow("underscore over a character beyond the BMP") << "a_b" << "a\U0001F600b" << "" << true;
    QTest::newRow("leading percent") << "%đoàn" << "Công ĐOÀN" << "" << true;
    // Traced: c takes C, the first % takes "ông ", đ takes Đ, the second % takes "OÀ" and n takes
    // N.
    QTest::newRow("percent in the middle") << "c%đ%n" << "Công ĐOÀN" << "" << true;
    QTest::newRow("percent needs what follows") << "c%x" << "Công ĐOÀN" << "" << false;
    QTest::newRow("whole text") << "abc" << "ab" << "" << false;
    QTest::newRow("text longer") << "ab" << "abc" << "" << false;
    QTest::newRow("empty") << "" << "" << "" << true;
    QTest::newRow("percent matches empty") << "%" << "" << "" << true;
    QTest::newRow("escaped percent") << "a\\%b" << "A%B" << "\\" << true;
    QTest::newRow("escaped percent is literal") << "a\\%b" << "axb" << "\\" << false;
}

void TestFoldedText::like()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QString, escape);
    QFETCH(bool, match);
    const QByteArray p = pattern.toUtf8(), s = text.toUtf8();
    // An empty column passes 0, for no escape character; otherwise one UTF-16 unit is taken, so an
    // escape in these rows has to lie within the BMP.
    const char32_t esc = escape.isEmpty() ? 0 : escape.at(0).unicode();
    QCOMPARE(likeFoldedUtf8(p.constData(), p.size(), s.constData(), s.size(), esc), match);
}

QTEST_MAIN(TestFoldedText)
#include "tst_foldedtext.moc"
