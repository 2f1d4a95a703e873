/*
 * Tests the shared reference lists and the replacement of abbreviations while typing. Init()
 * builds a data set, clears the unit-kind flags in app() and calls Mobangthamkhao, which opens the
 * lists held in ds(); the tests then read those lists directly. Naplaidanhmuc reloads one list by
 * key and may call a hook for voucher types. Thaychutat looks up the word before the caret in one
 * of the lists and changes text and caret in place.
 */
#include "DataSetFixture.h"

#include "common/Dsthamkhao.h"
#include "common/Thaychutat.h"
#include "session/AppState.h"

#include <QtTest>

class TestDsthamkhao : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensEveryListFromTheDataSet();
    void budgetIndexByUnitKind_data();
    void budgetIndexByUnitKind();
    void reloadRebindsOnlyVoucherTypes();
    void abbreviation_data();
    void abbreviation();

private:
    // Created in init() and deleted in cleanup(), so each test row has its own data set.
    DataSetFixture *m_set = nullptr;
};

// Rows every case starts from.
static bool fill()
{
    AppState &s = app();
    Database &ht = s.DulieuHTTK;
    auto run = [](Database &db, const QString &sql) { return DataSetFixture::run(db, sql); };
    // Three kinds of abbreviation: filled, NULL and empty. The computed column nguonmoi treats
    // each of them differently.
    return run(ht, "INSERT INTO phongban (tenphongban, chutat, matt, maphongban) VALUES "
                   "('Phòng Tài vụ', 'tv', 'a', 'P01'), ('Ban Nữ công', NULL, 'b', 'P02'), "
                   "('Kho vật tư', '', 'c', 'P03')")
        && run(ht, "DELETE FROM MLNSCD")
        && run(ht, "INSERT INTO MLNSCD (muc, tieumuc, chitieu, ketoan, ketoansnct) VALUES "
                   "('21','00','Thu KP',1,0), ('22','00','Thu SN',0,1), ('32','00','Chi A',1,0), "
                   "('34','00','Chi B',1,1), ('43','00','Chi C',1,0), ('50','00','Khác',0,0)")
        && run(s.DulieuHTTKlocal, "INSERT INTO chutat (chutat, chudu, matt) VALUES "
                                  "('ct', 'công tác phí', '1'), ('h.n', 'Hà Nội', '2')");
}

void TestDsthamkhao::init()
{
    m_set = new DataSetFixture(QStringLiteral("dulieu"), fill);
    QVERIFY(m_set->isValid());
    AppState &s = app();
    // These flags live in app() and outlast a test, and Mobangthamkhao picks the budget items by
    // them, so they are cleared before the call.
    s.Donvichung = s.DonviSNCT = s.DonviDNHCSN = false;
    QVERIFY(Mobangthamkhao());
}

void TestDsthamkhao::cleanup()
{
    // The hook captures a local counter by reference and must be dropped before another test can
    // trigger it.
    setLoaictRebinder({});
    app().Dangmonap = false;
    delete m_set;
    m_set = nullptr;
}

void TestDsthamkhao::opensEveryListFromTheDataSet()
{
    Recordset &pb = ds().Dsphongban;
    QCOMPARE(pb.recordCount(), 3);
    QVERIFY(pb.findFirst("tenphongban", "Phòng Tài vụ"));
    // The column joins abbreviation and name as tv - Phòng Tài vụ. A NULL abbreviation makes the
    // joined text NULL, while an empty one still gives the dash and the name.
    QCOMPARE(pb.value("nguonmoi").toString(), QString("tv - Phòng Tài vụ"));
    QVERIFY(pb.findFirst("tenphongban", "Ban Nữ công"));
    QVERIFY(pb.value("nguonmoi").isNull());
    QVERIFY(pb.findFirst("tenphongban", "Kho vật tư"));
    QCOMPARE(pb.value("nguonmoi").toString(), QString(" - Kho vật tư"));
    // abbreviations come from the local reference file
    QCOMPARE(ds().Dschutat.recordCount(), 2);
    // Comparing addresses proves that the key leads to the shared list itself and not to a copy.
    QVERIFY(dsTheoKhoa("bangPHONGBAN") == &ds().Dsphongban);
    QVERIFY(dsTheoKhoa("Bangloaict") == &ds().Dsloaict);
    QVERIFY(!dsTheoKhoa("UNC"));
    // the used-units queries are ready for the pickers
    QVERIFY(Recordset::fromQuery(app().DulieuHTTK, "select * from qrphongbanKT").isOpen());
    QVERIFY(Recordset::fromQuery(app().DulieuHTTK, "select * from qrdoituong1").isOpen());
}

void TestDsthamkhao::budgetIndexByUnitKind_data()
{
    QTest::addColumn<bool>("chung");
    QTest::addColumn<bool>("sn");
    QTest::addColumn<bool>("dn");
    QTest::addColumn<QString>("items");
    // With no flag set, the items with ketoan = 1 are listed. The combined kind takes those with
    // either mark, the service kind those with ketoansnct = 1, and the enterprise kind just 21.
    // Item 50 has neither mark and appears in none of the rows.
    QTest::newRow("union") << false << false << false << "21 32 34 43";
    QTest::newRow("combined and service") << true << true << false << "21 22 32 34 43";
    QTest::newRow("service") << false << true << false << "22 34";
    QTest::newRow("enterprise") << false << false << true << "21";
    // Donvichung is decided first; otherwise this row would shrink to 21.
    QTest::newRow("combined wins over enterprise") << true << false << true << "21 22 32 34 43";
}

void TestDsthamkhao::budgetIndexByUnitKind()
{
    QFETCH(bool, chung);
    QFETCH(bool, sn);
    QFETCH(bool, dn);
    QFETCH(QString, items);
    AppState &s = app();
    s.Donvichung = chung;
    s.DonviSNCT = sn;
    s.DonviDNHCSN = dn;
    // The list was filled in init() with the flags cleared, so it has to be opened again to follow
    // the new ones.
    QVERIFY(Mobangthamkhao());
    QStringList got;
    Recordset &rs = ds().DsMLNSCD;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        got << rs.value("muc").toString();
    QCOMPARE(got.join(' '), items);
}

void TestDsthamkhao::reloadRebindsOnlyVoucherTypes()
{
    int calls = 0;
    setLoaictRebinder([&] { ++calls; });
    // Two conditions must hold for the hook to run: Dangmonap is set and the key is the voucher
    // type list. The three calls break the first, then the second, then meet both, the last with
    // the key in lower case.
    app().Dangmonap = false;
    Naplaidanhmuc("Bangloaict");
    QCOMPARE(calls, 0);
    app().Dangmonap = true;
    Naplaidanhmuc("Bangdoituong");
    QCOMPARE(calls, 0);
    Naplaidanhmuc("bangloaict");
    QCOMPARE(calls, 1);
}

void TestDsthamkhao::abbreviation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("units");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter");
    // The word ends before the space just typed. Its 2 letters become 12, so the caret goes from 6
    // to 16, still behind the space.
    QTest::newRow("space") << "đi ct " << 6 << 32 << false << true << "đi công tác phí " << 16;
    QTest::newRow("comma") << "ct," << 3 << 188 << false << true << "công tác phí," << 13;
    // Enter adds no character here, so the word runs up to the caret and the new caret is the end
    // of the text, 9.
    QTest::newRow("enter at end") << "ra h.n" << 6 << 13 << false << true << "ra Hà Nội" << 9;
    // With 9999 the word ends at the caret, even inside other letters: ct is replaced and xyz
    // stays.
    QTest::newRow("9999 inside a word") << "ctxyz" << 2 << 9999 << false << true << "công tác phíxyz" << 13;
    // An opening bracket starts a word, just as a blank does.
    QTest::newRow("after bracket") << "(ct " << 4 << 32 << false << true << "(công tác phí " << 14;
    // Units are also found by their code. Ban Nữ công has a NULL abbreviation, so P02 can match
    // through the code alone.
    QTest::newRow("unit code") << "P02" << 3 << 9999 << true << true << "Ban Nữ công" << 11;
    QTest::newRow("unit abbreviation") << "TV" << 2 << 9999 << true << true << "Phòng Tài vụ" << 12;
    QTest::newRow("leading blank") << " ct " << 4 << 32 << false << false << " ct " << 4;
    // The character before the typed blank is a blank too, so there is no word to look up.
    QTest::newRow("blank typed twice") << "ct  " << 4 << 32 << false << false << "ct  " << 4;
    // Key 65 does not trigger a lookup, although ct stands right there.
    QTest::newRow("other key") << "ct " << 3 << 65 << false << false << "ct " << 3;
    QTest::newRow("caret at start") << "ct" << 0 << 9999 << false << false << "ct" << 0;
    QTest::newRow("unknown word") << "xx " << 3 << 32 << false << false << "xx " << 3;
}

void TestDsthamkhao::abbreviation()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(bool, units);
    QFETCH(bool, found);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);
    // Both calls share one function: the list and the column names decide whether a word becomes a
    // unit name or a written-out phrase.
    const bool got = units ? Thaychutat(text, caret, key, ds().Dsphongban, "tenphongban", "Maphongban")
                           : Thaychutat(text, caret, key, ds().Dschutat, "chudu", QString());
    QCOMPARE(got, found);
    // The result is also left in app().Timthay, which must agree with the return value.
    QCOMPARE(app().Timthay, found);
    QCOMPARE(text, after);
    QCOMPARE(caret, caretAfter);
}

QTEST_GUILESS_MAIN(TestDsthamkhao)
#include "tst_dsthamkhao.moc"
