/*
 * Checks two string helpers: Taomasapxep, which turns Vietnamese text into a sortable key or into
 * its unaccented form, and Chuanhoachuoi, which tidies text. Each _data() method builds a table of
 * rows, and QtTest runs the method of the same name once for each row. One further test sorts
 * words by their keys and expects the written order to survive.
 */
#include "common/SortKey.h"

#include <QtTest>

class TestSortKey : public QObject {
    Q_OBJECT
private slots:
    void taomasapxep_data();
    void taomasapxep();
    void keysSortTheVietnameseWay();
    void chuanhoachuoi_data();
    void chuanhoachuoi();
};

// In these keys a vowel, marked or not, and đ are followed by two digits: the variant (1
// circumflex or đ, 2 breve, 3 horn), then the tone (1 grave, 2 acute, 3 hook, 4 tilde, 5 dot
// below). So ẵ gives a24 and ừ gives u31.
void TestSortKey::taomasapxep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("plain");
    QTest::newRow("Bảo") << "Bảo" << "Ba03o00" << "Bao";
    QTest::newRow("Đức") << "Đức" << "D10u32c" << "Duc";
    QTest::newRow("full name") << "Nguyễn Văn An" << "Ngu00y00e14n Va20n A00n" << "Nguyen Van An";
    QTest::newRow("blanks") << "   " << "" << "";
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("outside the table") << "b7-" << "b7-" << "b7-";
    QTest::newRow("plain vowels keep case") << "Aa" << "A00a00" << "Aa";
    QTest::newRow("capital horn") << "Ư" << "U30" << "U";
    QTest::newRow("capital with tone") << "Ả" << "A03" << "A";
    QTest::newRow("capital circumflex with tone") << "ẤỆ" << "A12E15" << "AE";
    QTest::newRow("ơ and ư families") << "ợừ" << "o35u31" << "ou";
    QTest::newRow("breve, y") << "ẵỵ" << "a24y05" << "ay";
    QTest::newRow("decomposed input") << QString::fromUtf8("a\xcc\x81") << "a02" << "a";   // a + combining acute
    QTest::newRow("blanks kept inside") << " ô " << " o10 " << " o ";
}

void TestSortKey::taomasapxep()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, plain);
    QCOMPARE(Taomasapxep(text, 0), key);
    QCOMPARE(Taomasapxep(text, -1), plain);
}

void TestSortKey::keysSortTheVietnameseWay()
{
    // Base letter first, then the vowel's variant, then the tone.
    const QStringList ordered = {"an", "àn", "án", "ân", "ăn", "ằn", "bo", "đa", "e"};
    QStringList keys;
    for (const QString &w : ordered)
        keys << Taomasapxep(w, 1);
    QStringList sorted = keys;
    sorted.sort();
    // The default sort compares code units, so equality here means the keys need no locale-aware
    // comparison.
    QCOMPARE(sorted, keys);
    QVERIFY(Taomasapxep(QStringLiteral("da"), 1) < Taomasapxep(QStringLiteral("đa"), 1));
}

// Long runs of spaces are not always reduced to one: four become one but five become two, as two
// passes that each replace pairs would leave them.
void TestSortKey::chuanhoachuoi_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("apostrophe") << "O'Brien" << "OBrien";
    QTest::newRow("double quote") << "\"Hà Nội\"" << "Hà Nội";
    QTest::newRow("CR LF") << "a\r\nb" << "a b";
    QTest::newRow("lone LF kept") << "a\nb" << "a\nb";
    QTest::newRow("two spaces") << "a  b" << "a b";
    QTest::newRow("four spaces") << "a    b" << "a b";
    QTest::newRow("five spaces") << "a     b" << "a  b";
    QTest::newRow("trimmed") << "  abc  " << "abc";
    QTest::newRow("only spaces") << "     " << "";
}

void TestSortKey::chuanhoachuoi()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(Chuanhoachuoi(text), result);
}

QTEST_GUILESS_MAIN(TestSortKey)
#include "tst_sortkey.moc"
