/*
 * Checks how the program finds out which parties, units and codes are in use. Each test starts
 * from a new data set filled by fill(), reached through the databases in app(). Taoquerydadung
 * prepares named queries over the voucher and report tables and leaves a query name in
 * forms().Ketqua4, and column() reads such queries back through the reference database.
 * Ktradasudung answers for a single value or a pair, and treats a table it cannot read as a use,
 * so that an entry is not taken for unused by mistake.
 */
#include "DataSetFixture.h"
#include "common/FormState.h"

#include "common/Dadung.h"
#include "session/AppState.h"

#include <QtTest>

class TestDadung : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void usedPartiesAndUnits();
    void queriesFollowTheDataSet();
    void inUse_data();
    void inUse();
    void uncheckableCountsAsUsed();

private:
    static QStringList column(const QString &sql, const QString &field);
    // Owned here: created in init(), deleted and set to null in cleanup().
    DataSetFixture *m_set = nullptr;
};

// Sorting makes the comparison independent of row order, while duplicates stay and would make it
// fail.
QStringList TestDadung::column(const QString &sql, const QString &field)
{
    Recordset rs = Recordset::fromQuery(app().DulieuHTTK, sql);
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << rs.value(field).toString();
    out.sort();
    return out;
}

// Rows every case starts from.
static bool fill()
{
    AppState &s = app();
    auto run = [](Database &db, const QString &sql) { return DataSetFixture::run(db, sql); };
    // The && chain stops at the first insert that fails and makes fill() return false.
    return run(s.DulieuHTTK, "INSERT INTO doituong (tendoituong, loaidoituong, chutat, matt) VALUES "
                             "('Công ty A', 'Nhà cung cấp', 'a', 'A'), ('Công ty B', 'Khách', 'b', 'B'), "
                             "('Công ty C', 'Khách', 'c', 'C')")
        && run(s.DulieuHTTK, "INSERT INTO phongban (tenphongban, chutat, matt, loaidonvi, khoidonvi) VALUES "
                             "('Phòng 1', 'p1', 'P1', 'Loại X', 'Khối Y'), ('Phòng 2', 'p2', 'P2', '', '')")
        && run(s.DulieuTCCD,
               "INSERT INTO chitietct (id, idct, tendoituongno, iddoituongno, tendoituongco, iddoituongco, "
               "tenphongbanno, idphongbanno, tenphongbanco, idphongbanco, tennganhangno, SHtaikhoannganhangno, "
               "mucNSCD, tieumucNSCD, loai, khoan) VALUES "
               "(1, 1, 'Công ty A', 5, 'Người lạ', 0, 'Phòng 1', 3, 'Tổ O''Hara', 0, 'NH Đông Á', '123', '21', '00', '', ''), "
               "(2, 1, 'Công ty C', 0, '', 0, '', 0, '', 0, '', '', '', '', '463', '01')")
        && run(s.DulieuTCCD, "INSERT INTO sodudaunam (matk, tendoituong, mucNSNN, tieumucNSNN) "
                             "VALUES ('111', 'Công ty B', '15', '02')")
        && run(s.DulieuTCCD, "INSERT INTO baocaoNSCD (tendonvi, IDphongban, loaidonvi, khoidonvi, matt, Madonvi) "
                             "VALUES ('Phòng 2', 7, 'L', 'K', 'P2', 'M2'), ('CĐ cơ sở Z', 0, '', '', 'Z', 'MZ')")
        && run(s.DulieuVTTS, "INSERT INTO TSCD (sohieuts, tents, soluong, tenphongban) "
                             "VALUES ('TS1', 'Máy tính', 1, 'Kho chỉ có TS')");
}

void TestDadung::init()
{
    // The name has blanks, accents and an apostrophe, so code that puts it into SQL text has to
    // quote it.
    m_set = new DataSetFixture(QStringLiteral("dữ liệu của O'Brien"), fill);
    QVERIFY(m_set->isValid());
}

void TestDadung::cleanup()
{
    // The hook set in usedPartiesAndUnits() holds a reference to a local list, so it must not
    // outlive that test.
    setPickerReset({});
    delete m_set;
    m_set = nullptr;
}

void TestDadung::usedPartiesAndUnits()
{
    QVERIFY(Taoquerydadung("doituongKT"));
    QCOMPARE(forms().Ketqua4, QString("qrdoituongtrongchitietct"));
    // linked A as its catalog row, unlinked names as typed; C only unlinked
    QCOMPARE(column("select * from qrdoituong1", "Tendoituong"),
             QStringList({"Công ty A", "Công ty C", "Người lạ"}));
    // A typed name has no catalog row to take matt from, so the name itself stands in for it.
    QCOMPARE(column("select * from qrdoituong1 where Tendoituong='Người lạ'", "matt"), QStringList{"Người lạ"});
    QCOMPARE(column("select * from qrdoituong1 where Tendoituong='Công ty A'", "Loaidoituong"),
             QStringList{"Nhà cung cấp"});
    // The key is accepted in another letter case than in the query name qrphongbanKT.
    QVERIFY(Taoquerydadung("PHONGBANKT"));
    QCOMPARE(column("select * from qrphongbanKT", "Tenphongban"), QStringList({"Phòng 1", "Tổ O'Hara"}));
    QVERIFY(Taoquerydadung("phongbanNSCD"));
    QCOMPARE(forms().Ketqua4, QString("qrphongbantrongbaocaonscd"));
    QCOMPARE(column("select * from qrphongbanNSCD", "Tenphongban"), QStringList({"CĐ cơ sở Z", "Phòng 2"}));
    QStringList modes;
    // Installed after the first three calls, so the list records the resets of the last two.
    setPickerReset([&](const QString &m) { modes << m; });
    // A plain catalog key succeeds without a used-entries query: Ketqua4 is emptied and the picker
    // reset runs with that key. The unknown key after it returns false and triggers no reset,
    // which is why modes ends with one entry.
    QVERIFY(Taoquerydadung("bangdoituong"));
    QVERIFY(forms().Ketqua4.isEmpty());
    QVERIFY(!Taoquerydadung("khac"));
    QCOMPARE(modes, QStringList{"bangdoituong"});
}

void TestDadung::queriesFollowTheDataSet()
{
    QVERIFY(Taoquerydadung("doituongKT"));
    // This query lists linked names, so Công ty C and Người lạ, both with id 0, are missing.
    QCOMPARE(column("select * from qrtendoituongdadungtrongchitietct", "Tendoituong"), QStringList{"Công ty A"});
    // another data set with other voucher lines: the queries read the new file
    QVERIFY(m_set->openAnother(QStringLiteral("năm sau")));
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO doituong (tendoituong) VALUES ('Công ty D')"));
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO chitietct (id, tendoituongno, iddoituongno) "
                                                  "VALUES (1, 'Công ty D', 9)"));
    // Must run again after the switch; the result then holds Công ty D alone, with no name from
    // the first file.
    QVERIFY(Taoquerydadung("doituongKT"));
    QCOMPARE(column("select * from qrdoituong1", "Tendoituong"), QStringList{"Công ty D"});
    // attaching the file that is already attached changes nothing
    QVERIFY(ganFileTaichinh(app().DulieuHTTK, app().FileTCCD));
}

void TestDadung::inUse_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field2");
    QTest::addColumn<QString>("value2");
    QTest::addColumn<bool>("used");
    // Matching ignores case for accented letters as well: Ô has to equal ô, which a comparison
    // folding just A to Z would miss.
    QTest::newRow("party on a line, other case") << "tendoituong" << "CÔNG TY A" << "" << "" << true;
    QTest::newRow("party only in opening balances") << "tendoituong" << "Công ty B" << "" << "" << true;
    QTest::newRow("party unused") << "tendoituong" << "Công ty X" << "" << "" << false;
    QTest::newRow("unit with a quote") << "tenphongban" << "Tổ O'Hara" << "" << "" << true;
    // The value must be compared as one piece of text. Pasted raw into the SQL, the part 'a'='a'
    // would hold for each row and report a use.
    QTest::newRow("quote does not match all") << "tenphongban" << "x' or 'a'='a" << "" << "" << false;
    QTest::newRow("unit only in a report") << "tenphongban" << "CĐ cơ sở Z" << "" << "" << true;
    QTest::newRow("unit only on an asset card") << "tenphongban" << "Kho chỉ có TS" << "" << "" << true;
    // The same text is in TSCD as a unit, but a party is not searched for there.
    QTest::newRow("party not looked for on assets") << "tendoituong" << "Kho chỉ có TS" << "" << "" << false;
    QTest::newRow("bank pair") << "tennganhang" << "NH Đông Á" << "SHtaikhoannganhang" << "123" << true;
    QTest::newRow("bank other number") << "tennganhang" << "NH Đông Á" << "SHtaikhoannganhang" << "9" << false;
    QTest::newRow("union item") << "mucNSCD" << "21" << "tieumucNSCD" << "00" << true;
    QTest::newRow("state item in balances") << "mucNSNN" << "15" << "tieumucNSNN" << "02" << true;
    QTest::newRow("type and section") << "loai" << "463" << "khoan" << "01" << true;
    QTest::newRow("type and section unused") << "loai" << "463" << "khoan" << "02" << false;
}

void TestDadung::inUse()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, field2);
    QFETCH(QString, value2);
    QFETCH(bool, used);
    QString why;
    // The answer is the text Dasudung or an empty string. The reason stays empty here because each
    // table could be read.
    QCOMPARE(Ktradasudung(field, value, field2, value2, &why), used ? QString("Dasudung") : QString());
    QVERIFY(why.isEmpty());
}

void TestDadung::uncheckableCountsAsUsed()
{
    // Công ty X is used nowhere, so with this table gone the answer can come just from the failed
    // lookup, and the reason names the table.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "DROP TABLE sodudaunam"));
    QString why;
    QCOMPARE(Ktradasudung("tendoituong", "Công ty X", {}, {}, &why), QString("Dasudung"));
    QVERIFY(why.contains("sodudaunam"));
    app().DulieuVTTS.close();
    QCOMPARE(Ktradasudung("tenphongban", "Phòng 1"), QString("Dasudung"));   // found on a line first
    // Brings back a readable table, which leaves the closed asset database as the obstacle. Phòng
    // 9 is on no line, so the search gets that far, unlike Phòng 1 above, which was found before
    // it.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "CREATE TABLE sodudaunam (tenphongban TEXT)"));
    QCOMPARE(Ktradasudung("tenphongban", "Phòng 9", {}, {}, &why), QString("Dasudung"));
    QVERIFY(!why.isEmpty());
}

QTEST_GUILESS_MAIN(TestDadung)
#include "tst_dadung.moc"
