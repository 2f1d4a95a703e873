/*
 * Runs Timmuclucns against three small code lists and checks what it writes back. initTestCase()
 * fills the lists once, lookup_data() supplies the typed values, and lookup() compares the two
 * codes, the description and the application-wide Timthay flag after each call. Codes and
 * description are changed in place, so one joined string covers all three.
 */
#include "DataSetFixture.h"

#include "ledger/Timmuclucns.h"
#include "platform/db/Recordset.h"
#include "session/AppState.h"

#include <QtTest>

class TestTimmuclucns : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void lookup_data();
    void lookup();

private:
    DataSetFixture *m_set = nullptr;
};

void TestTimmuclucns::initTestCase()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    Database &ht = app().DulieuHTTK;
    // The lists are emptied first, so a lookup can hit only the five rows inserted below and 99 is
    // certain to miss.
    for (const char *t : {"MLNSCD", "MLNSNN", "loaikhoan"})
        QVERIFY(DataSetFixture::run(ht, QStringLiteral("DELETE FROM %1").arg(t)));
    QVERIFY(DataSetFixture::run(ht, "INSERT INTO MLNSCD (muc, tieumuc, chitieu, chutat) VALUES "
                                    "('22', '00', 'Thu kinh phí', 'tkp'), ('22', '01', 'Thu đoàn phí', 'tdp'), "
                                    "('31', '00', 'Chi lương', 'cl')"));
    QVERIFY(DataSetFixture::run(ht, "INSERT INTO MLNSNN (muc, tieumuc, chitieu, chutat) VALUES "
                                    "('6000', '0000', 'Tiền lương', 'tl')"));
    QVERIFY(DataSetFixture::run(ht, "INSERT INTO loaikhoan (loai, khoan, chitieu, chutat) VALUES "
                                    "('460', '463', 'Hoạt động', 'hd')"));
}

void TestTimmuclucns::cleanupTestCase()
{
    delete m_set;
}

void TestTimmuclucns::lookup_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expected");   // first|second|description
    QTest::addColumn<bool>("found");
    QTest::newRow("union item completed") << "MLNSCD" << "TxtmucNSCD" << "22" << "" << "" << "22|00|Thu kinh phí"
                                          << true;
    QTest::newRow("state item completed") << "MLNSNN" << "TxtmucNSNN" << "6000" << "" << ""
                                          << "6000|0000|Tiền lương" << true;
    // Only the last word, cl, is an abbreviation in the list: it gives way to Chi lương, the text
    // before it stays, and its codes 31 and 00 displace the typed 22 and 01.
    QTest::newRow("abbreviation overwrites the codes")
        << "MLNSCD" << "MtxtmucNSCD" << "22" << "01" << "chi cl" << "31|00|chi Chi lương" << true;
    QTest::newRow("item not numeric") << "MLNSCD" << "TxtmucNSCD" << "2a" << "" << "" << "2a|00|" << false;
    QTest::newRow("no such row") << "MLNSCD" << "TxtmucNSCD" << "99" << "" << "" << "99|00|" << false;
    QTest::newRow("type and section") << "loaikhoan" << "Txtloai" << "460" << "463" << "" << "460|463|Hoạt động"
                                      << true;
    // The section is filled with 0000, not three zeros, and the list pairs 460 only with 463, so
    // nothing is found.
    QTest::newRow("type completed with four zeros") << "loaikhoan" << "Txtloai" << "460" << "" << ""
                                                    << "460|0000|" << false;
    QTest::newRow("nothing typed") << "MLNSCD" << "TxtmucNSCD" << "" << "" << "" << "||" << false;
    // The second code is completed even when the first matches nothing, and a description without
    // a known abbreviation stays as typed.
    QTest::newRow("unknown abbreviation") << "MLNSCD" << "TxtmucNSCD" << "x" << "" << "abc" << "x|00|abc" << false;
}

void TestTimmuclucns::lookup()
{
    QFETCH(QString, list);
    QFETCH(QString, box);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, description);
    QFETCH(QString, expected);
    QFETCH(bool, found);
    Recordset rs = Recordset::fromTable(app().DulieuHTTK, list);
    QVERIFY(rs.isOpen());
    int caret = int(description.size());
    // The flag starts at the opposite of the expected value, so a call that leaves it untouched
    // fails.
    app().Timthay = !found;
    Timmuclucns(first, box, second, description, caret, rs);
    QCOMPARE(first + '|' + second + '|' + description, expected);
    QCOMPARE(app().Timthay, found);
}

QTEST_GUILESS_MAIN(TestTimmuclucns)
#include "tst_timmuclucns.moc"
