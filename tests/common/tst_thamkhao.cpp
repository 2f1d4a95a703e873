/*
 * Checks the reference lists a user picks values from: which rows a key and scope give, how a row
 * is searched for, and what a chosen row writes to the result slots of forms(). A case usually
 * prepares a DanhsachThamkhao with chuanbiDanhsach, moves its recordset to a row and passes that
 * row to chonHang. The list of assets in use has its own functions, NapdsTSdangdung and
 * chonTSdangdung. The code under test reads and writes the global app(), ds() and forms(), so
 * init() builds a new data set for each row of test data and cleanup() removes it.
 */
#include "DataSetFixture.h"
#include "common/FormState.h"

#include "common/Dsthamkhao.h"
#include "common/TSdangdung.h"
#include "common/Thamkhao.h"
#include "session/AppState.h"

#include <QtTest>

class TestThamkhao : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listOfEachKeyAndScope_data();
    void listOfEachKeyAndScope();
    void positioningAndFindNext();
    void budgetIndexForLineBoxes_data();
    void budgetIndexForLineBoxes();
    void choiceFillsSlots_data();
    void choiceFillsSlots();
    void leafCodeRefusal_data();
    void leafCodeRefusal();
    void paymentOrderMarks();
    void gridHeight_data();
    void gridHeight();
    void assetsInUseFilters_data();
    void assetsInUseFilters();
    void assetsInUseDropDownsAndChoice();

private:
    static QStringList firstColumn(Recordset &rs, const QString &field);
    // Owned by the test: created in init(), deleted in cleanup(), and null while gridHeight runs.
    DataSetFixture *m_set = nullptr;
};

// Walks the whole recordset, then puts the saved bookmark back, so a caller can still check or use
// the current row. The values come in the recordset's own order, which lets a comparison test the
// sorting too.
QStringList TestThamkhao::firstColumn(Recordset &rs, const QString &field)
{
    QStringList out;
    const int saved = rs.bookmark();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << rs.value(field).toString();
    rs.setBookmark(saved);
    return out;
}

// Rows every case starts from.
static bool fill()
{
    // The expected lists depend on small differences in these rows. No entry line uses account
    // 5112, so it is missing from the accounts used. Asset 0020 has quantity 0 and is left out of
    // the assets in use, while 0007 has a NULL unit. The payment orders are stored with UNC 2
    // before UNC 1, so a list in id order would fail.
    AppState &s = app();
    Database &ht = s.DulieuHTTK, &tc = s.DulieuTCCD;
    // The calls below are chained with &&, so the first statement that fails ends the filling and
    // makes fill() return false.
    auto run = [](Database &db, const QString &sql) { return DataSetFixture::run(db, sql); };
    // The test's own chart in place of the shipped one.
    return run(ht, "DELETE FROM taikhoan")
        && run(ht, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, chutat) VALUES "
                   "('111', 'Tiền mặt', 'tm'), ('5111', 'Thu A', 'ta'), ('5112', 'Thu B', 'tb'), "
                   "('6612', 'Chi', 'c')")
        && run(ht, "DELETE FROM nguonkp")
        && run(ht, "INSERT INTO nguonkp (nguonkp, chutat, matt) VALUES ('Kinh phí cấp trên', 'ct', '1'), "
                   "('Đoàn phí', 'dp', '2')")
        && run(ht, "INSERT INTO loaits (maloaits, tenloaits, donvitinh, strtylehaomon, lachitiet) VALUES "
                   "('1', 'Nhà cửa', '', '', 'TH'), ('1-01', 'Nhà làm việc', 'cái', '12,5', 'CT')")
        && run(ht, "INSERT INTO loaivattu (mavt, tenvt, donvitinh, lachitiet) VALUES "
                   "('V', 'Vật tư', '', 'TH'), ('V1', 'Giấy', 'ram', '')")
        && run(ht, "DELETE FROM MLNSCD")
        && run(ht, "INSERT INTO MLNSCD (muc, tieumuc, chitieu, ketoan) VALUES "
                   "('22','00','Thu',1), ('23','01','Thu khác',1), ('28','00','Chi',1), "
                   "('32','00','Chi 32',1), ('40','00','Ngoài',1)")
        && run(ht, "INSERT INTO nganhang (tennganhang, tentaikhoannganhang, sohieutaikhoannganhang, chutat) "
                   "VALUES ('NH A', 'TK A', '0001', 'a')")
        && run(ht, "INSERT INTO phongban (tenphongban, loaidonvi, khoidonvi) VALUES ('Phòng 1', 'Loại X', 'Khối Y')")
        && run(tc,
               "INSERT INTO chitietct (id, matkno, matkco, tennguonkinhphino, loaitien, tenvtts, masovtts, donvitinh, "
               "mucNSCD, tieumucNSCD, chitieuNSCD, tennganhangco, SHtaikhoannganhangco, tenphongbanno, idphongbanno) VALUES "
               "(1, '6612', '111', 'Đoàn phí', 'USD', 'Giấy', 'V1', 'ram', '28', '00', 'Chi', 'NH A', '0001', 'Phòng 1', 4), "
               "(2, '111', '5111', '', '', '', '', '', '', '', '', '', ' ', '', 0)")
        && run(tc, "INSERT INTO chitietUNC (id, idct, linkCTTS, tenvtts, tenloaivtts, donvitinh, diengiai) VALUES "
                   "(1, 2, '', 'x', 'UNC 2', '', 'b'), (2, 1, '', '', 'UNC 1', '', 'a'), "
                   "(3, 3, '', '', 'khác', 'không', 'c')")
        && run(s.DulieuVTTS,
               "INSERT INTO TSCD (sohieuts, tents, soluong, tenphongban, maloaits, tenloaits) VALUES "
               "('0012', 'Máy tính', 1, 'Phòng 1', '4-02', 'Máy móc'), ('0003', 'Ô tô', 2, 'Ban B', '5-01', 'Xe'), "
               "('0020', 'Bàn', 0, 'Phòng 1', '6', 'Đồ gỗ'), ('0007', 'Máy in', 1, NULL, '4-02', 'Máy móc')");
}

void TestThamkhao::init()
{
    // The test is recognised by its name, so renaming gridHeight means changing this string as
    // well.
    if (qstrcmp(QTest::currentTestFunction(), "gridHeight") == 0)
        return;   // a pure function: no data set
    m_set = new DataSetFixture(QStringLiteral("dulieu"), fill);
    QVERIFY(m_set->isValid());
    AppState &s = app();
    // These flags are global and change what the lists hold; with DonviDNHCSN set, for example,
    // the payment index loses item 32. Each case therefore starts with them off.
    s.Donvichung = s.DonviSNCT = s.DonviDNHCSN = false;
    // Comes after the fixture, so that the rows written by fill() are already in the tables.
    QVERIFY(Mobangthamkhao());
}

void TestThamkhao::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

void TestThamkhao::listOfEachKeyAndScope_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("accounts") << "Bangtaikhoan" << "bangthamkhao" << "DBGridtaikhoan" << "mataikhoan"
                              << QStringList{"111", "5111", "5112", "6612"};
    QTest::newRow("accounts used") << "bangtaikhoan" << "DADUNG" << "DBGridtaikhoan" << "mataikhoan"
                                   << QStringList{"111", "5111", "6612"};
    QTest::newRow("funding used") << "Bangnguonkp" << "dadung" << "DBGridnguonkp" << "nguonkp" << QStringList{"Đoàn phí"};
    QTest::newRow("currencies used") << "Bangloaitien" << "dadung" << "DBGridloaitien" << "loaitien" << QStringList{"USD"};
    QTest::newRow("banks used") << "Bangnganhang" << "dadung" << "DBGridnganhang" << "Tennganhang" << QStringList{"NH A"};
    QTest::newRow("materials used") << "BangloaiVT" << "dadung" << "DBGridLoaiVT" << "tenvt" << QStringList{"Giấy"};
    QTest::newRow("budget items used") << "BangMLNSCD" << "dadung" << "DBGridMLNSCD" << "muc" << QStringList{"28"};
    QTest::newRow("unit types used") << "Bangloaidonvi" << "dadung" << "DBGridloaidonvi" << "loaidonvi"
                                     << QStringList{"Loại X"};
    QTest::newRow("asset types") << "BangloaiTS" << "" << "DBGridloaits" << "maloaits" << QStringList{"1", "1-01"};
    // With the same key as the row above, the scope changes the kind of list: single assets by
    // number in another grid, in place of asset types.
    QTest::newRow("assets in use") << "BangloaiTS" << "dadung" << "DBGrid1" << "sohieuts"
                                   << QStringList{"0003", "0007", "0012"};
    // The third order, khác, is left out. It differs from the two listed ones in its unit of
    // measure and in pointing to entry 3, which fill() does not create.
    QTest::newRow("payment orders") << "UNC" << "" << "DBGridUNC" << "tenloaivtts" << QStringList{"UNC 1", "UNC 2"};
}

void TestThamkhao::listOfEachKeyAndScope()
{
    QFETCH(QString, key);
    QFETCH(QString, scope);
    QFETCH(QString, grid);
    QFETCH(QString, field);
    QFETCH(QStringList, rows);
    DanhsachThamkhao list;
    // The target box matters only for the budget index; this name is not the one that narrows it,
    // so the rows depend on key and scope alone.
    QVERIFY(chuanbiDanhsach(list, key, scope, "Txtsomething"));
    QCOMPARE(list.grid, grid);
    QCOMPARE(firstColumn(*list.rows(), field), rows);
    if (key == "UNC")   // earlier marks are cleared
        QCOMPARE(firstColumn(*list.rows(), "tenvtts"), QStringList({"", ""}));
    // A key without a list is refused whatever the scope.
    QVERIFY(!chuanbiDanhsach(list, "Bangdoituong", scope, {}));
}

// dinhviDanhsach moves to the first row that meets a condition and leaves that condition in
// Dieukientim(), where timTiep picks it up to go on to the next match. The steps below build on
// each other: the prefix 511 finds 5111, the next search 5112, and a third search has nowhere to
// go.
void TestThamkhao::positioningAndFindNext()
{
    DanhsachThamkhao list;
    QVERIFY(chuanbiDanhsach(list, "Bangtaikhoan", "bangthamkhao", {}));
    QVERIFY(list.shared == &ds().Dstaikhoan);   // the shared list itself
    Recordset &rs = *list.rows();
    dinhviDanhsach(rs, Dieukien(), Dieukien::batdau("mataikhoan", "511"), Dieukien());
    QCOMPARE(rs.value("mataikhoan").toString(), QString("5111"));
    // list.rows() is the shared recordset and not a copy, so moving in the list also moves the
    // current row for other users of ds().Dstaikhoan.
    QCOMPARE(ds().Dstaikhoan.value("mataikhoan").toString(), QString("5111"));
    QVERIFY(Dieukientim() == Dieukien::batdau("mataikhoan", "511"));
    timTiep(rs);
    QCOMPARE(rs.value("mataikhoan").toString(), QString("5112"));
    timTiep(rs);   // no further match: stays
    QCOMPARE(rs.value("mataikhoan").toString(), QString("5112"));
    // a criterion that matches nothing: first row, condition emptied
    dinhviDanhsach(rs, Dieukien::chua("tentaikhoan", "zzz"), Dieukien(), Dieukien());
    QCOMPARE(rs.value("mataikhoan").toString(), QString("111"));
    // With the condition emptied, the timTiep that follows has nothing to look for and leaves the
    // cursor on the first row.
    QVERIFY(Dieukientim().isEmpty());
    timTiep(rs);
    QCOMPARE(rs.value("mataikhoan").toString(), QString("111"));
    // names are matched without regard to case, with wildcards
    dinhviDanhsach(rs, Dieukien::chua("tentaikhoan", "THU ?"), Dieukien(), Dieukien());
    // The ? stands for one character, so "THU ?" fits both Thu A and Thu B; the first of them,
    // 5111, is taken.
    QCOMPARE(rs.value("mataikhoan").toString(), QString("5111"));
    // F3 from before the first row starts at the first row and skips it
    rs.setBookmark(-1);
    // Only row 0 holds 111. The search begins after it, finds no other match, and row 0 remains
    // the current one.
    Dieukientim() = Dieukien::bang("mataikhoan", "111");
    timTiep(rs);
    QCOMPARE(rs.value("mataikhoan").toString(), QString("111"));
}

// Only the box MtxtmucNSCD narrows the index, by the kind of voucher: 22 and 23 for a receipt, 28
// and 32 for a payment, 28 alone for a payment in an enterprise. Item 40 belongs to neither kind
// and shows up only in the whole index.
void TestThamkhao::budgetIndexForLineBoxes_data()
{
    QTest::addColumn<bool>("enterprise");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("items");
    QTest::newRow("receipt") << false << "thu" << "MtxtmucNSCD" << "22 23";
    QTest::newRow("payment") << false << "chi" << "MtxtmucNSCD" << "28 32";
    QTest::newRow("payment, enterprise") << true << "chi" << "MtxtmucNSCD" << "28";
    QTest::newRow("other box: whole index") << false << "thu" << "TxtmucNSCD" << "22 23 28 32 40";
}

void TestThamkhao::budgetIndexForLineBoxes()
{
    QFETCH(bool, enterprise);
    QFETCH(QString, kind);
    QFETCH(QString, target);
    QFETCH(QString, items);
    app().DonviDNHCSN = enterprise;
    // The kind of voucher reaches chuanbiDanhsach through this global and not as an argument, so
    // it must be set before the call.
    app().Noidungthongbao = kind;
    DanhsachThamkhao list;
    QVERIFY(chuanbiDanhsach(list, "BangMLNSCD", "bangthamkhao", target));
    QCOMPARE(firstColumn(*list.rows(), "muc").join(' '), items);
    // init() clears the flag too, so a check that fails above and leaves the method early does not
    // carry it into the next case.
    app().DonviDNHCSN = false;
}

// The expected text is Ketqua1, Ketqua2 and Ketqua5 joined with a bar. A list with fewer values
// leaves the later slots empty, so an account gives "111||" and a budget item "22|00|Thu".
void TestThamkhao::choiceFillsSlots_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("expected");
    QTest::newRow("account") << "Bangtaikhoan" << "" << "111||";
    QTest::newRow("bank") << "Bangnganhang" << "" << "NH A|0001|";
    QTest::newRow("bank used") << "Bangnganhang" << "dadung" << "NH A|0001|";
    QTest::newRow("budget item") << "BangMLNSCD" << "" << "22|00|Thu";
    QTest::newRow("funding") << "Bangnguonkp" << "" << "Kinh phí cấp trên||";
    QTest::newRow("currency used, no rate column") << "Bangloaitien" << "dadung" << "USD||";
}

void TestThamkhao::choiceFillsSlots()
{
    QFETCH(QString, key);
    QFETCH(QString, scope);
    QFETCH(QString, expected);
    FormState &s = forms();
    // Ketqua1 starts with a value that no list contains, so a slot that was never written cannot
    // pass for a choice.
    s.Ketqua1 = "frmthamkhaodat";
    s.Ketqua2.clear();
    s.Ketqua5.clear();
    DanhsachThamkhao list;
    QVERIFY(chuanbiDanhsach(list, key, scope, {}));
    list.rows()->moveFirst();
    QString refusal;
    QVERIFY(chonHang(list.grid, *list.rows(), "nap", &refusal));
    QVERIFY(refusal.isEmpty());
    QCOMPARE(QStringList({s.Ketqua1, s.Ketqua2, s.Ketqua5}).join(QLatin1Char(0x7c)), expected);
}

// The row is a zero-based bookmark: 0 is the group, marked TH, and 1 the detail item below it. A
// group is refused while adding but accepted while viewing. Material V1 has an empty mark and is
// accepted, so it is not the lack of CT that causes a refusal.
void TestThamkhao::leafCodeRefusal_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("k1");
    QTest::newRow("asset group while adding") << "BangloaiTS" << "nap" << 0 << true << "frmthamkhaodat";
    QTest::newRow("asset leaf while editing") << "BangloaiTS" << "SUA" << 1 << false << "Nhà làm việc";
    QTest::newRow("asset group while viewing") << "BangloaiTS" << "xem" << 0 << false << "Nhà cửa";
    QTest::newRow("material group while adding") << "BangloaiVT" << "nap" << 0 << true << "frmthamkhaodat";
    QTest::newRow("material with empty mark") << "BangloaiVT" << "nap" << 1 << false << "Giấy";
}

void TestThamkhao::leafCodeRefusal()
{
    QFETCH(QString, key);
    QFETCH(QString, state);
    QFETCH(int, row);
    QFETCH(bool, refused);
    QFETCH(QString, k1);
    FormState &s = forms();
    s.Ketqua1 = "frmthamkhaodat";
    s.Ketqua2.clear();
    s.Ketqua5.clear();
    s.Ketqua6.clear();
    DanhsachThamkhao list;
    QVERIFY(chuanbiDanhsach(list, key, "bangthamkhao", {}));
    list.rows()->setBookmark(row);
    QString refusal;
    QCOMPARE(chonHang(list.grid, *list.rows(), state, &refusal), !refused);
    // After a refusal Ketqua1 must still hold its starting value: chonHang may not fill a slot
    // before it has checked the row.
    QCOMPARE(s.Ketqua1, k1);
    if (refused)
        QVERIFY(refusal.startsWith("\r\n\r\n\r\nPhải chọn mã chi tiết"));
    // An asset type fills four slots: name, code, unit and the wear rate as text. The rate stays
    // "12,5" with its decimal comma because it comes from strtylehaomon.
    if (k1 == "Nhà làm việc")
        QCOMPARE(QStringList({s.Ketqua2, s.Ketqua5, s.Ketqua6}), QStringList({"1-01", "cái", "12,5"}));
}

// Choosing a payment order toggles a mark on its row in place of picking one value. chonHang
// therefore returns false without a refusal, and Ketqua1 only tells that orders were marked.
void TestThamkhao::paymentOrderMarks()
{
    FormState &s = forms();
    s.Ketqua1 = "frmthamkhaodat";
    DanhsachThamkhao list;
    QVERIFY(chuanbiDanhsach(list, "UNC", "", {}));
    Recordset &rs = *list.rows();
    rs.moveFirst();
    QString refusal;
    QVERIFY(!chonHang(list.grid, rs, "nap", &refusal));   // the window stays open
    QCOMPARE(s.Ketqua1, QString("dachonUNC"));
    // Reads the marks from the database and not from the recordset, which proves that they were
    // stored. The inner select fixes the order by id.
    auto marks = [] {
        return app().DulieuTCCD.scalar("select group_concat(tenloaivtts || ':' || tenvtts, ',') from "
                                       "(select * from chitietUNC order by id)").toString();
    };
    // The first row of the list is UNC 1, which has id 2, so its x appears second. The x that
    // fill() gave to UNC 2 was cleared when the list was prepared.
    QCOMPARE(marks(), QString("UNC 2:,UNC 1:x,khác:"));
    QVERIFY(!chonHang(list.grid, rs, "nap", &refusal));   // twice: unmarked, slot kept
    QCOMPARE(s.Ketqua1, QString("dachonUNC"));
    QCOMPARE(marks(), QString("UNC 2:,UNC 1:,khác:"));
}

void TestThamkhao::gridHeight_data()
{
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("headLines");
    QTest::addColumn<int>("height");
    QTest::newRow("225") << 225 << 1 << 2250;
    QTest::newRow("300 rounds up to the box") << 300 << 1 << 2390;
    // A second heading line does not add to the height: it goes from 2250 to 2225.
    QTest::newRow("two heading lines") << 225 << 2 << 2225;
}

void TestThamkhao::gridHeight()
{
    QFETCH(int, rowHeight);
    QFETCH(int, headLines);
    QFETCH(int, height);
    QCOMPARE(chieucaoLuoi(rowHeight, headLines), height);
}

// The number in the expected text also shows the order: by asset number, or by unit once the unit
// box is ticked. In the asset text a semicolon means or, a plus means and, and a leading
// exclamation mark means not.
void TestThamkhao::assetsInUseFilters_data()
{
    QTest::addColumn<bool>("byUnit");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("byAsset");
    QTest::addColumn<QString>("asset");
    QTest::addColumn<QString>("numbers");
    QTest::newRow("no filter") << false << "" << false << "" << "0003 0007 0012";
    QTest::newRow("unit, ordered by unit") << true << "phòng" << false << "" << "0012";
    // An empty unit text filters nothing but still changes the order: 0007 has no unit and comes
    // first, then 0003 in Ban B, then 0012 in Phòng 1.
    QTest::newRow("unit ticked but empty") << true << "" << false << "" << "0007 0003 0012";
    QTest::newRow("number") << false << "" << true << "12" << "0012";
    // All the asset numbers contain a 0, yet nothing is found: this text is not compared with the
    // numbers, and no name contains it.
    QTest::newRow("text 0 searches names") << false << "" << true << "0" << "";
    QTest::newRow("type or name") << false << "" << true << "máy" << "0007 0012";
    // The first part finds 0003 by its type name Xe, the second 0007 by its name Máy in. Máy tính
    // is not found by "in", because its í is another letter.
    QTest::newRow("alternatives") << false << "" << true << "xe; in" << "0003 0007";
    QTest::newRow("negation") << false << "" << true << "!máy" << "0003";
    QTest::newRow("and") << false << "" << true << "máy+in" << "0007";
    QTest::newRow("quote is harmless") << false << "" << true << "m'áy" << "0007 0012";
    QTest::newRow("untick ignores text") << false << "" << false << "xe" << "0003 0007 0012";
}

void TestThamkhao::assetsInUseFilters()
{
    QFETCH(bool, byUnit);
    QFETCH(QString, unit);
    QFETCH(bool, byAsset);
    QFETCH(QString, asset);
    QFETCH(QString, numbers);
    Recordset rs = NapdsTSdangdung({byUnit, unit, byAsset, asset});
    QVERIFY(rs.isOpen());
    // An empty list has no last asset to stand on, so the position is checked only when there are
    // rows.
    if (rs.recordCount() > 0)
        QCOMPARE(rs.bookmark(), rs.recordCount() - 1);   // on its last asset
    QCOMPARE(firstColumn(rs, "sohieuts").join(' '), numbers);
}

void TestThamkhao::assetsInUseDropDownsAndChoice()
{
    Recordset units = dsPhongbanTSdangdung();
    // The empty entry comes from asset 0007, whose unit is NULL.
    QCOMPARE(firstColumn(units, "tenphongban"), QStringList({"", "Ban B", "Phòng 1"}));
    // With the first argument false the unit text is ignored, so the Xe of Ban B is listed too.
    // Type 4-02 appears once although two assets have it, and the type of asset 0020, with
    // quantity 0, does not appear.
    Recordset types = dsLoaitsTSdangdung(false, "Phòng 1");
    QCOMPARE(firstColumn(types, "taisandanhap"), QStringList({"4-02  Máy móc", "5-01  Xe"}));
    // With the argument true, the text is trimmed and matched as part of the unit name: " Phòng "
    // finds Phòng 1 and so only asset 0012.
    types = dsLoaitsTSdangdung(true, " Phòng ");
    QCOMPARE(firstColumn(types, "tenloaits"), QStringList({"Máy móc"}));
    Recordset rs = NapdsTSdangdung({});
    // The list opens on its last asset, so the cursor is moved to the first, 0003, before the
    // choice.
    rs.setBookmark(0);
    QVERIFY(chonTSdangdung(rs));
    QCOMPARE(forms().Ketqua1, QString("TSCD"));
    // The chosen asset is handed over as a record in VTTSdachon, while Ketqua1 only says which
    // kind of thing was chosen.
    QCOMPARE(forms().VTTSdachon.value("tents").toString(), QString("Ô tô"));
}

QTEST_GUILESS_MAIN(TestThamkhao)
#include "tst_thamkhao.moc"
