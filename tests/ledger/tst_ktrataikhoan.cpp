/*
 * Checks two lookups in the reference tables: KtraquanheTK, which tells whether a debit and a
 * credit account may stand together, and KtraTKchitiet, which classifies one account code. init
 * replaces the contents of taikhoan and qhetaikhoan with a few rows and then calls Mobangthamkhao,
 * so the expected values follow from those rows alone.
 */
#include "DataSetFixture.h"

#include "common/Dsthamkhao.h"
#include "ledger/KtraTaikhoan.h"
#include "session/AppState.h"

#include <QtTest>

class TestKtraTaikhoan : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void knownPair_data();
    void knownPair();
    void detailAccount_data();
    void detailAccount();

private:
    DataSetFixture *m_set = nullptr;
};

void TestKtraTaikhoan::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    Database &ht = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(ht, "DELETE FROM taikhoan"));
    QVERIFY(DataSetFixture::run(ht, "INSERT INTO taikhoan (mataikhoan, lachitiet) VALUES "
                                    "('111', 'K'), ('1111', 'CT'), ('1112', 'ct'), ('5111', 'CT')"));
    QVERIFY(DataSetFixture::run(ht, "DELETE FROM qhetaikhoan"));
    // Codes are compared by their first three characters: 1111 with 5111 becomes 111 with 511, the
    // first pair here.
    QVERIFY(DataSetFixture::run(ht, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES "
                                    "('111', '511'), (NULL, '331'), ('642', '1a1')"));
    QVERIFY(Mobangthamkhao());
}

void TestKtraTaikhoan::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

void TestKtraTaikhoan::knownPair_data()
{
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("co");
    QTest::addColumn<bool>("known");
    QTest::newRow("first three characters count") << "1111" << "5111" << true;
    QTest::newRow("other credit prefix") << "1111" << "5121" << false;
    QTest::newRow("empty debit code") << "" << "5118" << true;
    // Fewer than three characters act as the start of a stored prefix: 11 fits 111 and 51 fits
    // 511. In the same way an empty code fits every prefix that is not null.
    QTest::newRow("short code taken whole") << "11" << "51" << true;
    QTest::newRow("a stored null prefix matches nothing") << "" << "3311" << false;
    QTest::newRow("letters without regard to case") << "6421" << "1A1" << true;
    QTest::newRow("an apostrophe is only a character") << "1'1" << "5111" << false;
}

void TestKtraTaikhoan::knownPair()
{
    QFETCH(QString, no);
    QFETCH(QString, co);
    QFETCH(bool, known);
    QCOMPARE(KtraquanheTK(no, co), known);
}

void TestKtraTaikhoan::detailAccount_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("result");
    // The results are 0 for an account marked CT, 1 for a code that is not found and 2 for an
    // account found with another mark.
    QTest::newRow("account with sub-accounts") << "111" << 2;
    QTest::newRow("detail account") << "1111" << 0;
    QTest::newRow("detail mark in any case") << "1112" << 0;
    QTest::newRow("not in the chart") << "9999" << 1;
    QTest::newRow("trailing blank") << "1111 " << 1;
    QTest::newRow("empty code") << "" << 1;
}

void TestKtraTaikhoan::detailAccount()
{
    QFETCH(QString, code);
    QFETCH(int, result);
    QCOMPARE(int(KtraTKchitiet(code)), result);
    // On success the lookup also leaves Dstaikhoan on the account it found.
    if (result == 0)
        QCOMPARE(ds().Dstaikhoan.value("mataikhoan").toString(), code);
}

QTEST_GUILESS_MAIN(TestKtraTaikhoan)
#include "tst_ktrataikhoan.moc"
