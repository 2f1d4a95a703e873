/*
 * Checks the replacement of one reference value by another throughout the three database files of
 * a data set: entries, reference lists and assets. A case calls Thaythedulieu with a list title,
 * the old value, the new value and a catalog recordset, then compares the returned KetquaThaythe,
 * the recorded messages and the stored rows. Where a replacement must be refused or fails, a
 * snapshot() taken before the call has to equal one taken after it. Each case gets a new data set
 * and message recorder from init(), because the replacements change the files.
 */
#include "DataSetFixture.h"
#include "FileLock.h"

#include "common/Thaythe.h"
#include "session/AppState.h"

#include <QtTest>

class TestThaythe : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void titles();
    void usedValueLists();
    void inputCheck_data();
    void inputCheck();
    void blankValuesRefused_data();
    void blankValuesRefused();
    void unitsEverywhere();
    void partiesAndBlocks();
    void banks();
    void budgetItems();
    void assetCategories();
    void movedAssetNumbersKeepFourDigits_data();
    void movedAssetNumbersKeepFourDigits();
    void failureLeavesAllFilesUnchanged();
    void failedCommitLeavesAllFilesUnchanged();

private:
    static QString all(Database &db, const QString &sql);
    static QString snapshot();
    DataSetFixture *m_set = nullptr;
    // Owned by the test and new for each case, so the exact message lists compared below hold only
    // what that case caused.
    MessageRecorder *m_messages = nullptr;
};

// Packs one column of many rows into a single string, parted by bars. The query must name its
// value v, and needs its own order by for a fixed order. In SQLite joining with NULL gives NULL,
// which group_concat skips, so a row with a NULL part would vanish from the result.
QString TestThaythe::all(Database &db, const QString &sql)
{
    return db.scalar("select group_concat(v, '|') from (" + sql + ")").toString();
}

// Every text column this test touches, in all three files.
QString TestThaythe::snapshot()
{
    AppState &s = app();
    // One line for each table, with rows parted by a bar and columns by a slash. A single
    // comparison of two snapshots thus covers all three files, which matters where a replacement
    // must happen in all of them or in none.
    return QStringList{
        all(s.DulieuTCCD, "select nguoigiaodich || '/' || loaict as v from chungtu order by id"),
        all(s.DulieuTCCD, "select tenphongbanno || '/' || tenphongbanco || '/' || tendoituongno || '/' || tennganhangno "
                          "|| '/' || SHtaikhoannganhangno || '/' || mucNSCD || '/' || tenvtts || '/' || tenloaivtts "
                          "as v from chitietct order by id"),
        all(s.DulieuTCCD, "select tenphongban || '/' || tendoituong as v from sodudaunam order by id"),
        all(s.DulieuTCCD, "select tendonvi || '/' || Madonvi || '/' || khoidonvi as v from baocaoNSCD order by id"),
        all(s.DulieuHTTK, "select tenphongban || '/' || khoidonvi as v from phongban order by id"),
        all(s.DulieuVTTS, "select sohieuts || '/' || tenphongban || '/' || bophan || '/' || maloaits as v "
                          "from tscd order by id"),
    }.join('\n');
}

// Rows shared by every case; a quote in the folder name and in the values.
static bool fill()
{
    // The same unit is stored in several spellings: Tổ O'Hara, TỔ O'HARA, and in lower case with
    // blanks around it. The bank has a trailing blank in one line and its number a leading one. A
    // replacement that compared exactly would miss these rows. The doubled quotes are SQL escapes
    // for one quote in the value.
    AppState &s = app();
    Database &ht = s.DulieuHTTK, &tc = s.DulieuTCCD, &ts = s.DulieuVTTS;
    auto run = [](Database &db, const QString &sql) { return DataSetFixture::run(db, sql); };
    return run(ht, "DELETE FROM khoidonvi")
        && run(ht, "INSERT INTO khoidonvi (khoidonvi) VALUES ('Khối cũ'), ('Khối mới')")
        && run(ht, "INSERT INTO phongban (tenphongban, maphongban, matt, loaidonvi, khoidonvi) VALUES "
                   "('Tổ O''Hara', 'M1', 'a', 'L1', 'Khối cũ'), ('Phòng Mới', 'M2', 'b', 'L2', 'K2')")
        && run(ht, "INSERT INTO doituong (tendoituong, tenphongban) VALUES ('Công ty A', 'Tổ O''Hara')")
        && run(ht, "INSERT INTO nganhang (tennganhang, sohieutaikhoannganhang) VALUES ('NH A', '01'), "
                   "('NH B', '02')")
        && run(ht, "DELETE FROM MLNSCD")
        && run(ht, "INSERT INTO MLNSCD (muc, tieumuc, chitieu, ketoan) VALUES ('28','01','Chi A',1), "
                   "('29','00','Chi B',1)")
        && run(ht, "INSERT INTO loaits (maloaits, tenloaits, tylehaomon, strtylehaomon) VALUES "
                   "('402', 'Máy móc', 12500, '12,5'), ('403', 'Thiết bị', 20000, '20')")
        && run(tc, "INSERT INTO chungtu (nguoigiaodich, loaict) VALUES (' tổ o''hara ', 'Phiếu thu'), "
                   "('Công ty A', 'Phiếu chi')")
        && run(tc,
               "INSERT INTO chitietct (id, matkno, tenphongbanno, tenphongbanco, tendoituongno, tennganhangno, SHtaikhoannganhangno, "
               "mucNSCD, tieumucNSCD, chitieuNSCD, tenvtts, tenloaivtts) VALUES "
               "(1, '152', 'Tổ O''Hara', 'Khác', 'Công ty A', 'NH A', '01', '28', '01', 'Chi A', 'Máy móc', 'Máy móc'), "
               "(2, '111', 'Khác', 'TỔ O''HARA', '', 'NH A ', ' 01', '', '', '', 'Giấy', '')")
        && run(tc, "INSERT INTO sodudaunam (tenphongban, tendoituong) VALUES ('Tổ O''Hara', 'Công ty A')")
        && run(tc, "INSERT INTO baocaoNSCD (tendonvi, Madonvi, khoidonvi) VALUES ('Tổ O''Hara', 'M1', 'Khối cũ')")
        && run(tc, "INSERT INTO chitieuNSCD (tendonvi) VALUES ('Tổ O''Hara')")
        && run(tc, "INSERT INTO vattuHH (tenkho, tenvtts) VALUES ('Công ty A', 'Giấy')")
        && run(tc, "INSERT INTO vattuHHdaunam (tenkho, tenvtts) VALUES ('Kho 2', 'Bút')")
        && run(ts,
               "INSERT INTO TSCD (sohieuts, tents, soluong, tenphongban, bophan, maloaits, tenloaits, tylehaomon) VALUES "
               "('402-0001', 'Máy 1', 1, 'Tổ O''Hara', 'Tổ O''Hara', '402', 'Máy móc', 10000), "
               "('402-0002', 'Máy 2', 1, 'Khác', '', '402', 'Máy móc', 10000), "
               "('403-0001', 'TB 1', 1, 'Khác', '', '403', 'Thiết bị', 20000)");
}

void TestThaythe::init()
{
    // Both the folder name and the values contain a quote and accented letters, so paths and
    // values that reach SQL are tested with them in every case.
    m_set = new DataSetFixture(QStringLiteral("dữ liệu O'Neil"), fill);
    QVERIFY(m_set->isValid());
    m_messages = new MessageRecorder;
}

void TestThaythe::cleanup()
{
    // The recorder was created last and is deleted first, while the data set still exists.
    delete m_messages;
    m_messages = nullptr;
    delete m_set;
    m_set = nullptr;
}

// A title's position is its list number, which is why unused numbers keep an empty entry and the
// size is 16 for 13 titles. chisoBangthamkhao goes the other way, from title to position, without
// regard to case, accented capitals included.
void TestThaythe::titles()
{
    const QStringList t = Dsbangthamkhao();
    QCOMPARE(t.size(), 16);
    QCOMPARE(t.at(1), QString("Danh sách đơn vị, phòng ban"));
    QCOMPARE(t.at(15), QString("Danh mục khối đơn vị"));
    QVERIFY(t.at(0).isEmpty() && t.at(7).isEmpty() && t.at(10).isEmpty());
    QCOMPARE(chisoBangthamkhao("danh mục LOẠI tài sản"), 13);
}

// dsDadung collects the values found in the data, dsBangthamkhao those of the reference list
// itself. For materials, Bút comes from the opening stock, Giấy from the stock table and Máy móc
// from the entry line on account 152.
void TestThaythe::usedValueLists()
{
    auto items = [](Recordset rs) {
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.value("Itemdadung").toString();
        return out;
    };
    // a value used in several tables and columns, in another case, once
    QCOMPARE(items(dsDadung("Danh sách đơn vị, phòng ban")), QStringList({"Khác", "Tổ O'Hara"}));
    // The two entry lines spell the bank as NH A with 01 and as the same with stray blanks. Both
    // are trimmed before the name and number are joined with two dashes, so one item remains.
    QCOMPARE(items(dsDadung("Danh sách ngân hàng-Số hiệu tài khoản NH")), QStringList{"NH A--01"});
    // materials only from lines on accounts 15*
    QCOMPARE(items(dsDadung("Danh mục vật tư")), QStringList({"Bút", "Giấy", "Máy móc"}));
    // The items come from the asset cards as code, dash and name. Two cards have type 402, which
    // is listed once.
    QCOMPARE(items(dsDadung("Danh mục loại tài sản")), QStringList({"402-Máy móc", "403-Thiết bị"}));
    // Item 29-00 is listed although no entry line uses it, because this is the reference list and
    // not the used values.
    QCOMPARE(items(dsBangthamkhao("Mục NSCĐ-Tiểu mục NSCĐ")), QStringList({"28-01-Chi A", "29-00-Chi B"}));
    // An unknown title gives a recordset that is not open, so callers can test for it before
    // reading rows.
    QVERIFY(!dsDadung("không có").isOpen());
}

void TestThaythe::inputCheck_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("oldValue");
    QTest::addColumn<QString>("newValue");
    QTest::addColumn<QString>("message");
    // All three inputs are missing but only one message appears, the one for the input checked
    // last.
    QTest::newRow("all empty: the last wins") << "" << "" << "" << "Phải nhập nội dung mới sẽ dùng để thay nội dung cũ!";
    QTest::newRow("no catalog") << "" << "a" << "b" << "Phải chọn tên bảng tham khảo định dùng trước!";
    QTest::newRow("no old value") << "Danh mục tài khoản" << "" << "b" << "Phải chọn nội dung cũ cần thay!";
}

void TestThaythe::inputCheck()
{
    QFETCH(QString, title);
    QFETCH(QString, oldValue);
    QFETCH(QString, newValue);
    QFETCH(QString, message);
    QCOMPARE(Thaythedulieu(title, oldValue, newValue, {}), KetquaThaythe::Thieunhap);
    // The whole list is compared, so a second message would fail the case as well as a wrong one.
    QCOMPARE(m_messages->texts, QStringList{message});
}

void TestThaythe::blankValuesRefused_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("oldValue");
    QTest::addColumn<QString>("newValue");
    QTest::addColumn<QString>("message");
    const QString units = "Danh sách đơn vị, phòng ban";
    const QString oldMissing = "Phải chọn nội dung cũ cần thay!";
    const QString newMissing = "Phải nhập nội dung mới sẽ dùng để thay nội dung cũ!";
    // Blank means empty after trimming, so a tab or a line break counts as well as spaces.
    QTest::newRow("old blanks") << units << "   " << "Phòng Mới" << oldMissing;
    QTest::newRow("old tab") << units << "\t" << "Phòng Mới" << oldMissing;
    QTest::newRow("new blanks") << units << "Tổ O'Hara" << "  " << newMissing;
    QTest::newRow("new line break") << units << "Tổ O'Hara" << " \n " << newMissing;
    QTest::newRow("both blank: the last wins") << units << " " << " " << newMissing;
    QTest::newRow("parties, old blank") << "Danh sách đối tượng" << " " << "Công ty B" << oldMissing;
    QTest::newRow("accounts, new blank") << "Danh mục tài khoản" << "152" << "   " << newMissing;
    QTest::newRow("catalog blank") << "  " << "a" << "b" << "Phải chọn tên bảng tham khảo định dùng trước!";
}

// A value that is empty once trimmed would match every empty column, or
// erase the old value everywhere: refused before anything runs.
void TestThaythe::blankValuesRefused()
{
    QFETCH(QString, title);
    QFETCH(QString, oldValue);
    QFETCH(QString, newValue);
    QFETCH(QString, message);
    // Taken before the call, since a refusal must leave the stored data as well as the result code
    // and message in order.
    const QString before = snapshot();
    QCOMPARE(Thaythedulieu(title, oldValue, newValue, {}), KetquaThaythe::Thieunhap);
    QCOMPARE(m_messages->texts, QStringList{message});
    QCOMPARE(snapshot(), before);
}

void TestThaythe::unitsEverywhere()
{
    // Makes sure that the old name is in the snapshot to begin with; without this the count of 0
    // further down would prove nothing.
    QVERIFY(snapshot().count("Tổ O'Hara", Qt::CaseInsensitive) > 0);
    // The old value is passed with blanks around it, as it might be typed, and has to be trimmed
    // before it is compared.
    QCOMPARE(Thaythedulieu("Danh sách đơn vị, phòng ban", " Tổ O'Hara ", "Phòng Mới", {}), KetquaThaythe::Xong);
    QCOMPARE(m_messages->texts, QStringList{"Đã thay xong!"});
    const QString after = snapshot();
    QCOMPARE(after.count("Tổ O'Hara", Qt::CaseInsensitive), 0);
    AppState &s = app();
    // The first voucher held the name in lower case with blanks at both ends. The whole value is
    // replaced, so no blanks are left around the new name.
    QCOMPARE(all(s.DulieuTCCD, "select nguoigiaodich as v from chungtu order by id"), QString("Phòng Mới|Công ty A"));
    QCOMPARE(all(s.DulieuTCCD, "select tenphongbanno || ',' || tenphongbanco as v from chitietct order by id"),
             QString("Phòng Mới,Khác|Khác,Phòng Mới"));
    // the report takes the existing unit's code, order key, type and block
    QCOMPARE(all(s.DulieuTCCD, "select tendonvi || ',' || Madonvi || ',' || matt || ',' || loaidonvi || ',' || khoidonvi "
                               "as v from baocaoNSCD"),
             QString("Phòng Mới,M2,b,L2,K2"));
    QCOMPARE(all(s.DulieuTCCD, "select tendonvi as v from chitieuNSCD"), QString("Phòng Mới"));
    // An asset card names a unit in two columns, and both change.
    QCOMPARE(all(s.DulieuVTTS, "select tenphongban || ',' || bophan as v from tscd where id=1"), QString("Phòng Mới,Phòng Mới"));
    // the catalog row is renamed, nothing merged: two rows of the new name
    QCOMPARE(s.DulieuHTTK.scalar("select count(*) from phongban where tenphongban='Phòng Mới'").toInt(), 2);
    // The list of parties also stores the unit each belongs to, so it has to follow the new name.
    QCOMPARE(all(s.DulieuHTTK, "select tenphongban as v from doituong"), QString("Phòng Mới"));
}

void TestThaythe::partiesAndBlocks()
{
    QCOMPARE(Thaythedulieu("Danh sách đối tượng", "công ty a", "Công ty B", {}), KetquaThaythe::Xong);
    AppState &s = app();
    // The stock table keeps a party's name in its tenkho column, so renaming a party has to reach
    // that column as well.
    QCOMPARE(all(s.DulieuTCCD, "select tenkho as v from vattuHH"), QString("Công ty B"));
    QCOMPARE(all(s.DulieuTCCD, "select tendoituong as v from sodudaunam"), QString("Công ty B"));
    QCOMPARE(all(s.DulieuHTTK, "select tendoituong as v from doituong"), QString("Công ty B"));
    // A second replacement on the same data, from another list. It touches neither of the columns
    // checked above.
    QCOMPARE(Thaythedulieu("Danh mục khối đơn vị", "Khối cũ", "Khối mới", {}), KetquaThaythe::Xong);
    QCOMPARE(all(s.DulieuTCCD, "select khoidonvi as v from baocaoNSCD"), QString("Khối mới"));
    // The new block was already in the list. The old row is renamed and the two are not merged, so
    // the name stands there twice, as with units.
    QCOMPARE(all(s.DulieuHTTK, "select khoidonvi as v from khoidonvi order by id"), QString("Khối mới|Khối mới"));
}

void TestThaythe::banks()
{
    const QString before = snapshot();
    // The new value has no pair of dashes, so it cannot be divided into name and number. The call
    // stops with Dunglai, and nothing may have been written by then.
    QCOMPARE(Thaythedulieu("Danh sách ngân hàng-Số hiệu tài khoản NH", "NH A--01", "NH C 03", {}), KetquaThaythe::Dunglai);
    QCOMPARE(m_messages->texts.last(),
             QString("Phải thêm hai dấu gạch ngang -- giữa tên ngân hàng và số hiệu tài khoản ngân hàng"));
    QCOMPARE(snapshot(), before);
    // a typed value not in the catalog is split at the first "--"
    QCOMPARE(Thaythedulieu("Danh sách ngân hàng-Số hiệu tài khoản NH", "NH A--01", " NH C -- 03--x", {}),
             KetquaThaythe::Xong);
    AppState &s = app();
    QCOMPARE(all(s.DulieuTCCD, "select tennganhangno || ',' || SHtaikhoannganhangno as v from chitietct order by id"),
             QString("NH C,03--x|NH C,03--x"));
    QCOMPARE(all(s.DulieuHTTK, "select tennganhang as v from nganhang order by id"), QString("NH C|NH B"));
    // a catalog value takes the row's name and number
    QCOMPARE(Thaythedulieu("Danh sách ngân hàng-Số hiệu tài khoản NH", "NH C--03--x", "NH B--02", {}), KetquaThaythe::Xong);
    // The old value NH C--03--x has two pairs of dashes and must be understood as the same name
    // and number that the previous step stored, or this line would not have changed.
    QCOMPARE(all(s.DulieuTCCD, "select tennganhangno || ',' || SHtaikhoannganhangno as v from chitietct where id=1"),
             QString("NH B,02"));
}

void TestThaythe::budgetItems()
{
    const QString before = snapshot();
    // The new value has the right form, but the budget index has no item 30-00. Unlike a bank, a
    // budget item cannot be introduced by typing it here.
    QCOMPARE(Thaythedulieu("Mục NSCĐ-Tiểu mục NSCĐ", "28-01-Chi A", "30-00-Không có", {}), KetquaThaythe::Dunglai);
    QCOMPARE(m_messages->texts.last(),
             QString("Phải chọn mục-tiểu mục từ hộp liệt kê. Nếu chưa có phải nhập mới vào bảng MLNSCĐ."));
    QCOMPARE(snapshot(), before);
    // The old value differs from the stored Chi A in case only and still has to be found.
    QCOMPARE(Thaythedulieu("Mục NSCĐ-Tiểu mục NSCĐ", "28-01-chi a", "29-00-Chi B", {}), KetquaThaythe::Xong);
    // Item, sub-item and name are three columns that change together: 29, 00 and Chi B join to
    // 2900Chi B.
    QCOMPARE(all(app().DulieuTCCD, "select mucNSCD || tieumucNSCD || chitieuNSCD as v from chitietct where id=1"),
             QString("2900Chi B"));
}

void TestThaythe::assetCategories()
{
    // This test passes the catalog recordset as the last argument, where the others pass an empty
    // one. The replaced cards get their new wear rate, 20000, from the row of type 403.
    Recordset catalog = dsBangthamkhao("Danh mục loại tài sản");
    QCOMPARE(Thaythedulieu("Danh mục loại tài sản", "402-Máy móc", "403-Thiết bị", catalog), KetquaThaythe::Xong);
    AppState &s = app();
    // The entry line is on account 152 and carries the type's name in two columns; both must take
    // the new name.
    QCOMPARE(all(s.DulieuTCCD, "select tenvtts || ',' || tenloaivtts as v from chitietct where id=1"),
             QString("Thiết bị,Thiết bị"));
    // 403-0001 is taken by another card: 500 is added to the last four digits
    QCOMPARE(all(s.DulieuVTTS, "select sohieuts || ',' || maloaits || ',' || tenloaits || ',' || tylehaomon as v "
                               "from tscd order by id"),
             QString("403-0501,403,Thiết bị,20000|403-0002,403,Thiết bị,20000|403-0001,403,Thiết bị,20000"));
    // Taken after the first replacement, so it is the state with the renumbered cards that has to
    // survive the refusal.
    const QString before = snapshot();
    // The new value has no dash and so gives no code and name for a type.
    QCOMPARE(Thaythedulieu("Danh mục loại tài sản", "403-Thiết bị", "không gạch", catalog), KetquaThaythe::Dunglai);
    QCOMPARE(snapshot(), before);
}

// A card that moves to another type keeps its last four digits if that number is free. Otherwise
// 500 is added until a free one is found, and the sum wraps at 10000 so that the number keeps four
// digits: 9600 + 500 = 10100 becomes 0100.
void TestThaythe::movedAssetNumbersKeepFourDigits_data()
{
    QTest::addColumn<QStringList>("moving");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("moved");
    QTest::newRow("free number kept") << QStringList{"501-1234"} << QStringList{"502-9600"} << QStringList{"502-1234"};
    QTest::newRow("9600 plus 500") << QStringList{"501-9600"} << QStringList{"502-9600"} << QStringList{"502-0100"};
    QTest::newRow("9999 plus 500") << QStringList{"501-9999"} << QStringList{"502-9999"} << QStringList{"502-0499"};
    QTest::newRow("9500 plus 500") << QStringList{"501-9500"} << QStringList{"502-9500"} << QStringList{"502-0000"};
    QTest::newRow("plus 1000 after wrapping")
        << QStringList{"501-9600"} << QStringList{"502-9600", "502-0100"} << QStringList{"502-0600"};
    // Cards are moved one after another and each new number counts as taken at once. The first
    // card goes from 9600 to 0100, so the second, which would have kept 0100, goes on to 0600.
    QTest::newRow("numbers given to moved cards count")
        << QStringList{"501-9600", "501-0100"} << QStringList{"502-9600"} << QStringList{"502-0100", "502-0600"};
    QStringList allSteps;
    // Steps of 500 return to the start after 20 moves, since 20 x 500 = 10000. Taking all 20
    // numbers from 0000 to 9500 leaves no free step, and the search must then go on by ones, to
    // 0001, and not loop forever.
    for (int n = 0; n < 10000; n += 500)
        allSteps << QStringLiteral("502-%1").arg(n, 4, 10, QLatin1Char('0'));
    QTest::newRow("every step taken: next free") << QStringList{"501-0000"} << allSteps << QStringList{"502-0001"};
}

void TestThaythe::movedAssetNumbersKeepFourDigits()
{
    QFETCH(QStringList, moving);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, moved);
    Database &ts = app().DulieuVTTS;
    // The existing cards go in before the moving ones, so that the moving cards have the highest
    // ids.
    for (const QString &n : existing)
        QVERIFY(ts.exec("INSERT INTO TSCD (sohieuts, maloaits, tenloaits) VALUES (?, '502', 'Mới')", {n}));
    for (const QString &n : moving)
        QVERIFY(ts.exec("INSERT INTO TSCD (sohieuts, maloaits, tenloaits) VALUES (?, '501', 'Cũ')", {n}));
    // Works back from the highest id to the first moving card: with ids up to 6 and two moving
    // cards, 6 - 2 + 1 = 5. The cards from fill() and the existing ones are thus left out of the
    // comparison.
    const int firstMoved = ts.scalar("select max(id) from tscd").toInt() - int(moving.size()) + 1;
    QCOMPARE(Thaythedulieu("Danh mục loại tài sản", "501-Cũ", "502-Mới", {}), KetquaThaythe::Xong);
    QCOMPARE(all(ts, QString("select sohieuts as v from tscd where id >= %1 order by id").arg(firstMoved)),
             moved.join('|'));
    // No card may stay behind under the old type, whichever number it received.
    QCOMPARE(ts.scalar("select count(*) from tscd where maloaits='501'").toInt(), 0);
}

void TestThaythe::failureLeavesAllFilesUnchanged()
{
    // the last statement of the units (reference file) fails: nothing stays
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "ALTER TABLE doituong DROP COLUMN tenphongban"));
    // Taken after the column is dropped. snapshot() does not read doituong, so its queries still
    // work on the changed table.
    const QString before = snapshot();
    // The failing statement comes last, so changes to the other tables have already been made in
    // all three files and must be undone together.
    QCOMPARE(Thaythedulieu("Danh sách đơn vị, phòng ban", "Tổ O'Hara", "Phòng Mới", {}), KetquaThaythe::Loi);
    QCOMPARE(m_messages->texts.size(), 1);
    // Only the start of the message is compared, which leaves room for the text of the database
    // error after it.
    QVERIFY(m_messages->texts.first().startsWith("Gặp lỗi khi thay thế, dữ liệu không bị thay đổi"));
    QCOMPARE(snapshot(), before);
}

void TestThaythe::failedCommitLeavesAllFilesUnchanged()
{
    // Every statement succeeds; the commit cannot lock the assets file while
    // another program reads it.
    const QString before = snapshot();
    // Shortens the wait for a locked file, so that the commit gives up after 100 ms and not after
    // the 5000 ms set again below.
    Database::setBusyTimeout(100);
    {
        // The lock is held only inside this block. It must be released before the snapshot below
        // reads the assets file again.
        FileLock reader(app().FileVTTS, FileLock::Read);
        // Without the lock the replacement would succeed and the case would fail for a misleading
        // reason, so the lock is checked first.
        QVERIFY2(reader.isHeld(), qPrintable(reader.error()));
        QCOMPARE(Thaythedulieu("Danh sách đơn vị, phòng ban", "Tổ O'Hara", "Phòng Mới", {}), KetquaThaythe::Loi);
    }
    Database::setBusyTimeout(5000);
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY(m_messages->texts.first().startsWith("Gặp lỗi khi thay thế, dữ liệu không bị thay đổi"));
    // The unit's name is stored in all three files, so a commit that went through in only one or
    // two of them would show up here.
    QCOMPARE(snapshot(), before);
}

// Runs on QCoreApplication, without widgets, so the messages are checked through the recorder and
// not in a dialog.
QTEST_GUILESS_MAIN(TestThaythe)
#include "tst_thaythe.moc"
