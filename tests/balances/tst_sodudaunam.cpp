/*
 * Checks the balance code without opening a window. Rows are DongSodu values that carry an amount
 * twice, as typed text and as a number in thousandths, and many checks compare the two. Filter,
 * totals, cell entry, row checks and the guided entry by kind are called directly; SoduModel is
 * tested against the database by loading with nap, changing cells or rows, then calling luu to
 * store or huy to drop the changes. The lists behind account, unit, party and bank entry are
 * filled once per test in init.
 */
#include "DataSetFixture.h"

#include "balances/LoaiSodu.h"
#include "balances/SoduModel.h"
#include "balances/SoduQuytac.h"
#include "common/Dsthamkhao.h"
#include "common/NumberText.h"
#include "session/AppState.h"

#include <QtTest>

// The window-free rules of the opening balances: filter, totals, cell and
// row rules, the balance kinds and the one-transaction save.
class TestSodudaunam : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filterTakesTypedTextLiterally_data();
    void filterTakesTypedTextLiterally();
    void totals_data();
    void totals();
    void rowChecks_data();
    void rowChecks();
    void cellRules();
    void amountCellsAgree_data();
    void amountCellsAgree();
    void kindsOfAccounts_data();
    void kindsOfAccounts();
    void guidedSaveByKind();
    void saveIsOneTransaction();
    void editOfABalanceDeletedElsewhere();
    void pendingChangesStayOutOfTheFile();
    void emptyCellsStoreEmptyTexts();
    void nullAmountsStayNull();

private:
    static void seed(const char *matk, const QString &phongban, qint64 no, qint64 co = 0);
    Database &tccd() { return app().DulieuTCCD; }
    std::unique_ptr<DataSetFixture> m_set;
};

// Gives the lookups something to find: 111 is a heading (K), 1111 and 331 are detail accounts
// (CT), and the unit, the party and the bank each have an abbreviation. The party's unit differs
// from the listed one, so cellRules can tell which entry filled the cell. Mobangthamkhao comes
// last because it reads what was just inserted.
void TestSodudaunam::init()
{
    m_set = std::make_unique<DataSetFixture>();
    QVERIFY(m_set->isValid());
    Database &ht = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(ht, "insert into taikhoan (mataikhoan, lachitiet) values ('111','K'),('1111','CT'),('331','CT')"));
    QVERIFY(DataSetFixture::run(ht, "insert into phongban (tenphongban, chutat, maphongban) values ('Phòng Tài vụ','tv','P01')"));
    QVERIFY(DataSetFixture::run(ht, "insert into doituong (tendoituong, tenphongban, chutat) values ('Nguyễn Văn An','Phòng Hành chính','an')"));
    QVERIFY(DataSetFixture::run(ht, "insert into nganhang (tennganhang, sohieutaikhoannganhang, chutat) values ('Kho bạc Quận 1','9527','kb')"));
    QVERIFY(Mobangthamkhao());
}

void TestSodudaunam::cleanup()
{
    m_set.reset();
}

// Amounts are in thousandths, so 1000 is 1 đồng. A credit left out is stored as 0, not as Null,
// and the amount texts are not written.
void TestSodudaunam::seed(const char *matk, const QString &phongban, qint64 no, qint64 co)
{
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "insert into sodudaunam (matk, tenphongban, sodudaunamvndno, sodudaunamvndco) values (?,?,?,?)",
                                {QString::fromLatin1(matk), phongban, no, co}));
}

void TestSodudaunam::filterTakesTypedTextLiterally_data()
{
    QTest::addColumn<QString>("phongban");
    QTest::addColumn<QString>("taikhoan");
    QTest::addColumn<QStringList>("accounts");
    QTest::newRow("apostrophe") << "o'neil" << "" << QStringList{"1111"};
    // Taken as a wildcard, the star would return all three rows instead of the one that contains
    // it.
    QTest::newRow("star is a star") << "*" << "" << QStringList{"3311"};
    // SQLite by itself folds the case of ASCII letters alone, so the match of Ò with ò has to come
    // from the filter.
    QTest::newRow("letter case of Vietnamese") << "PHÒNG" << "" << QStringList{"1121"};
    // The account is matched from its start: 3311 contains 11 but is not returned.
    QTest::newRow("account prefix") << "" << "11" << QStringList{"1111", "1121"};
    // Each condition finds a row by itself, 1121 and 3311, but no row meets both.
    QTest::newRow("both") << "phòng" << "33" << QStringList{};
}

void TestSodudaunam::filterTakesTypedTextLiterally()
{
    QFETCH(QString, phongban);
    QFETCH(QString, taikhoan);
    QFETCH(QStringList, accounts);
    seed("1111", "Nhà O'Neil", 1000);
    seed("1121", "Phòng Tài vụ", 1000);
    seed("3311", "Tổ A*B", 1000);
    QVector<DongSodu> rows;
    // The text "ignored" is passed with its switch off and must not narrow the result. An empty
    // text with its switch on does not narrow it either, as the account prefix case shows.
    QVERIFY(docSodu(tccd(), taoBoloc(true, phongban, false, "ignored", true, taikhoan), &rows));
    QStringList got;
    for (const DongSodu &r : rows)
        got << r.matk;
    QCOMPARE(got, accounts);
}

// A sum of 0 is written in two ways: "0" when there is no row or each amount is Null, and an empty
// text when at least one real amount took part, as with 500 - 500. The typed text plays no part in
// it. Other sums are divided by 1000, so 2500 gives "2,50".
void TestSodudaunam::totals_data()
{
    // Each row's debit; an invalid value is a Null in the file.
    QTest::addColumn<QVariantList>("debits");
    QTest::addColumn<QString>("typed");   // each row's debit text
    QTest::addColumn<QString>("no");
    const QVariant null;
    QTest::newRow("no row") << QVariantList{} << "" << "0";
    QTest::newRow("zero sum") << QVariantList{500, -500} << "" << "";
    QTest::newRow("decimals") << QVariantList{2500} << "" << "2,50";
    QTest::newRow("thousands") << QVariantList{1000000} << "" << "1.000";
    // Rows with their amounts on the other side only: no sum on this one.
    QTest::newRow("no amount on the side") << QVariantList{null, null} << "" << "0";
    QTest::newRow("a zero typed") << QVariantList{0, 0} << "0" << "";
    QTest::newRow("zeros without text") << QVariantList{0, 0} << "" << "";
    QTest::newRow("a zero beside a Null") << QVariantList{null, 0} << "" << "";
    QTest::newRow("an amount beside a Null") << QVariantList{null, 2500} << "" << "2,50";
}

void TestSodudaunam::totals()
{
    QFETCH(QVariantList, debits);
    QFETCH(QString, typed);
    QFETCH(QString, no);
    QVector<DongSodu> rows;
    for (const QVariant &d : debits) {
        DongSodu r;
        // An invalid value converts to 0, so the flag on the next line is what keeps Null apart
        // from a real zero.
        r.vndno = d.toLongLong();
        r.nullVndno = !d.isValid();
        r.strvndno = typed;
        r.vndco = 1000;
        r.strvndco = QStringLiteral("1");
        rows << r;
    }
    QCOMPARE(tinhTongSodu(rows).no, no);
    // Each row has a credit of 1000, that is 1, so the credit total equals the number of rows
    // whatever the debits are.
    QCOMPARE(tinhTongSodu(rows).co, rows.isEmpty() ? QStringLiteral("0") : Dinhdangso(rows.size(), 2));
}

void TestSodudaunam::rowChecks_data()
{
    QTest::addColumn<QString>("matk");
    QTest::addColumn<QString>("muc");
    QTest::addColumn<QString>("vnd");
    QTest::addColumn<QString>("ngoaite");
    QTest::addColumn<QString>("loaitien");
    QTest::addColumn<QString>("lines");
    const QString crlf = "\r\n";
    // Item 26 alone lifts the need for an account; the next case differs just in the item and is
    // refused.
    QTest::newRow("item 26 needs no account") << "" << "26" << "5" << "" << "" << "";
    QTest::newRow("item 27 does") << "" << "27" << "5" << "" << "" << "- Chưa nhập mã tài khoản" + crlf;
    QTest::newRow("no VND") << "1111" << "" << "" << "" << "" << "- Chưa nhập số dư VNĐ" + crlf;
    // A foreign amount with the local currency is treated like one with no currency at all, and
    // the lower-case đ does not hide it.
    QTest::newRow("foreign in dong") << "1111" << "" << "5" << "3" << "đồng Việt Nam"
                                     << "- Cần nhập tên loại tiền ngoại tệ" + crlf;
    QTest::newRow("foreign without currency") << "1111" << "" << "5" << "3" << ""
                                              << "- Cần nhập tên loại tiền ngoại tệ" + crlf;
    QTest::newRow("foreign currency") << "1111" << "" << "5" << "3" << "USD" << "";
    const QString notNumber = "' không phải là số! Cần nhập số với dấu chấm ngăn cách hàng nghìn và dấu phẩy trước "
                              "phần thập phân, ví dụ 1.250.000,5.";
    QTest::newRow("letters") << "1111" << "" << "abc" << "" << "" << "- Số dư nợ VNĐ: 'abc" + notNumber + crlf;
    // A floating-point reader would accept 1e308, so the exponent form has to be refused as text.
    QTest::newRow("exponent in foreign") << "1111" << "" << "5" << "1e308" << "USD"
                                         << "- Số dư nợ ngoại tệ: '1e308" + notNumber + crlf;
    // The limit of 10^15 becomes 10^18 in thousandths, which still fits a qint64; thirty nines
    // would not.
    QTest::newRow("thirty nines") << "1111" << "" << QString(30, '9') << "" << ""
                                  << "- Số dư nợ VNĐ: '" + QString(30, '9')
                                         + "' quá lớn! Không được nhập số vượt quá 1.000.000.000.000.000." + crlf;
}

void TestSodudaunam::rowChecks()
{
    QFETCH(QString, matk);
    QFETCH(QString, muc);
    QFETCH(QString, vnd);
    QFETCH(QString, ngoaite);
    QFETCH(QString, loaitien);
    QFETCH(QString, lines);
    DongSodu r;
    r.matk = matk;
    r.mucNSCD = muc;
    // datCot is used because it lets unreadable text into the row. nhapOSodu would refuse it, and
    // the row check would have nothing to find.
    r.datCot(CotVndno, vnd);
    r.datCot(CotNgoaiteno, ngoaite);
    r.loaitien = loaitien;
    QCOMPARE(ktraDongSodu(r), lines);
    // The check also completes a row it accepts: an empty currency becomes Đồng Việt Nam, USD is
    // kept, and the funding source is filled in.
    if (lines.isEmpty()) {
        QCOMPARE(r.loaitien, loaitien.isEmpty() ? QStringLiteral("Đồng Việt Nam") : loaitien);
        QCOMPARE(r.tennguonkinhphi, QStringLiteral("Kinh phí CĐ"));
    }
}

void TestSodudaunam::cellRules()
{
    DongSodu r;
    // A cell takes a sum: 1000 + 234 = 1234, kept as the text "1.234" and the number 1234000. An
    // empty result means that the entry was accepted.
    QCOMPARE(nhapOSodu(r, CotVndno, "1.000+234"), QString());
    QCOMPARE(r.strvndno, QStringLiteral("1.234"));
    QCOMPARE(r.vndno, 1234000);
    // The comma marks the decimals, so 12,5 is stored as 12500.
    QCOMPARE(nhapOSodu(r, CotNgoaiteco, "12,5"), QString());
    QCOMPARE(r.ngoaiteco, 12500);

    // An unknown account is refused with a message and the cell keeps what it had, here nothing.
    QCOMPARE(nhapOSodu(r, CotMatk, "999"), QStringLiteral("Không có tài khoản 999"));
    QCOMPARE(r.matk, QString());
    // Surrounding spaces are dropped. The heading 111 is accepted on entry because it exists;
    // ktraTaikhoanKhiRoi is the step that turns it down for having detail accounts.
    QCOMPARE(nhapOSodu(r, CotMatk, " 111 "), QString());
    QCOMPARE(r.matk, QStringLiteral("111"));
    QCOMPARE(ktraTaikhoanKhiRoi(r.matk),
             QStringLiteral("Không dùng tài khoản 111 được vì tài khoản này có chi tiết, phải chọn tài khoản chi tiết!"));
    QCOMPARE(ktraTaikhoanKhiRoi("1111"), QString());

    // A unit code fills an empty party; a party brings its unit.
    nhapOSodu(r, CotPhongban, "P01");
    QCOMPARE(r.tenphongban, QStringLiteral("Phòng Tài vụ"));
    QCOMPARE(r.tendoituong, QStringLiteral("Phòng Tài vụ"));
    // The party replaces the unit even though one was already there. In the other direction a unit
    // leaves a filled party alone, as the entry of "tv" shows.
    nhapOSodu(r, CotDoituong, "an");
    QCOMPARE(r.tendoituong, QStringLiteral("Nguyễn Văn An"));
    QCOMPARE(r.tenphongban, QStringLiteral("Phòng Hành chính"));
    nhapOSodu(r, CotPhongban, "tv");
    QCOMPARE(r.tendoituong, QStringLiteral("Nguyễn Văn An"));

    // A bank abbreviation in the account-number column fills both.
    nhapOSodu(r, CotSHtaikhoan, "kb");
    QCOMPARE(r.tennganhang, QStringLiteral("Kho bạc Quận 1"));
    QCOMPARE(r.SHtaikhoannganhang, QStringLiteral("9527"));
    // Unlike an account, an unknown bank is kept as typed.
    nhapOSodu(r, CotNganhang, "xyz");
    QCOMPARE(r.tennganhang, QStringLiteral("xyz"));
}

// A typed amount that does not read within range is refused where it is
// typed: the row keeps the text and the number it had, which agree.
void TestSodudaunam::amountCellsAgree_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // its start
    QTest::newRow("letters") << "abc" << "'abc' không phải là số!";
    QTest::newRow("exponent") << "1e308" << "'1e308' không phải là số!";
    QTest::newRow("two commas") << "1,5,5" << "'1,5,5' không phải là số!";
    QTest::newRow("NaN") << "NaN" << "'NaN' không phải là số!";
    // The message repeats the number with dots inserted, whereas the row check above quotes it as
    // typed.
    QTest::newRow("thirty nines") << QString(30, '9') << "'999.999.999.999.999.999.999.999.999.999' quá lớn!";
    // Each amount is below the limit of 10^15, but their sum of 1.8 * 10^15 is not: the range
    // applies to the result.
    QTest::newRow("sum of two huge amounts") << "900000000000000+900000000000000" << "'1.800.000.000.000.000' quá lớn!";
}

void TestSodudaunam::amountCellsAgree()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    DongSodu r;
    // A valid amount comes first, so that the refused entry has a text and a number to leave
    // unchanged: "2.500" and 2500000.
    QCOMPARE(nhapOSodu(r, CotVndco, "2.500"), QString());
    const QString problem = nhapOSodu(r, CotVndco, typed);
    QVERIFY2(problem.startsWith(message), qPrintable(problem));
    QCOMPARE(r.strvndco, QStringLiteral("2.500"));
    QCOMPARE(r.vndco, 2500000);
}

// Kinds are numbered from 0 to 6, and -1 means that the account belongs to none. Two digits do not
// settle it: 4612 and 4624 both start with 46 yet are of kinds 4 and 5.
void TestSodudaunam::kindsOfAccounts_data()
{
    QTest::addColumn<QString>("matk");
    QTest::addColumn<int>("kind");
    QTest::newRow("cash") << "1111" << 0;
    QTest::newRow("funding 4612") << "4612" << 4;
    QTest::newRow("social fund") << "4624" << 5;
    QTest::newRow("payable") << "3311" << 3;
    QTest::newRow("lower unions") << "3411" << 6;
    QTest::newRow("none") << "15" << -1;
}

void TestSodudaunam::kindsOfAccounts()
{
    QFETCH(QString, matk);
    QFETCH(int, kind);
    QCOMPARE(loaiCuaTaikhoan(matk), kind);
}

void TestSodudaunam::guidedSaveByKind()
{
    const QStringList kinds = dsLoaiSodu();
    QCOMPARE(kinds.size(), 7);
    // The four texts stand for one guided entry: the first ends up as the party and the last is
    // the amount. An amount of 0,5 counts as none, so this entry gets both messages.
    QCOMPARE(ktraTheoLoai(5, {"", "", "", "0,5"}),
             QStringLiteral("- Cần nhập tên quỹ liên quan vào ô tên đối tượng.\r\n- Cần nhập số tiền.\r\n"));
    QCOMPARE(ktraTheoLoai(1, {"", "", "", "1.000"}), QStringLiteral("- Cần nhập tài khoản ngân hàng.\r\n"));
    // Kind 6 asks for nothing but the amount, which still has to be readable, as the next check
    // shows.
    QCOMPARE(ktraTheoLoai(6, {"", "", "", "1.000"}), QString());
    QVERIFY(ktraTheoLoai(6, {"", "", "", "1,5,5"}).startsWith(QStringLiteral("- Số tiền: '1,5,5' không phải là số!")));

    DongSodu fund;
    // With true the row receives the account of its kind and the default currency and source.
    // Kinds 5 and 4 put the amount on the credit side: "2.500" becomes 2500000 in vndco, and vndno
    // stays 0.
    ghiTheoLoai(fund, 5, {"Quỹ tương trợ", "", "", "2.500"}, true);
    QCOMPARE(fund.matk, QStringLiteral("4624"));
    QCOMPARE(fund.tendoituong, QStringLiteral("Quỹ tương trợ"));
    QCOMPARE(fund.vndco, 2500000);
    QCOMPARE(fund.strvndco, QStringLiteral("2.500"));
    QCOMPARE(fund.vndno, 0);
    QCOMPARE(fund.loaitien, QStringLiteral("Đồng Việt Nam"));
    QCOMPARE(fund.tennguonkinhphi, QStringLiteral("Kinh phí CĐ"));

    DongSodu funding;
    ghiTheoLoai(funding, 4, {"", "", "", "7"}, true);
    QCOMPARE(funding.matk, QStringLiteral("461"));
    QCOMPARE(funding.mucNSCD, QStringLiteral("26"));
    QCOMPARE(funding.tieumucNSCD, QStringLiteral("00"));
    QCOMPARE(funding.vndco, 7000);

    DongSodu edited;
    edited.matk = "3118";
    edited.loaitien = "USD";
    // With false the row keeps its own account 3118 and its USD. Kind 2 writes to the debit side,
    // 9 becoming 9000.
    ghiTheoLoai(edited, 2, {"Bà Lan", "", "", "9"}, false);
    QCOMPARE(edited.matk, QStringLiteral("3118"));
    QCOMPARE(edited.loaitien, QStringLiteral("USD"));
    QCOMPARE(edited.vndno, 9000);
    QVERIFY(laSotienKhong("0,5"));
    QVERIFY(!laSotienKhong("1.000.000"));
}

// One good change and one bad row are saved together. The trigger refuses account 999, so the good
// change must be undone too, the update counter must stand still and the model must keep its
// changes for another attempt.
void TestSodudaunam::saveIsOneTransaction()
{
    seed("1111", "A", 1000);
    QVERIFY(DataSetFixture::run(tccd(), "create trigger refuse before insert on sodudaunam when new.matk='999' "
                                        "begin select raise(abort, 'refused'); end"));
    SoduModel model;
    QVERIFY(model.nap(tccd(), {}));
    model.setData(model.index(0, CotVndno), "5");
    DongSodu bad;
    bad.matk = "999";
    model.themDong(bad);
    // Read before the save: a failed save leaves this counter alone, a successful one adds exactly
    // 1, even with several checks in between.
    const qint64 stamp = tccd().scalar("select solanupdate from khoa").toLongLong();
    QString error;
    QVERIFY(!model.luu(tccd(), &error));
    QVERIFY(error.contains("refused"));
    QCOMPARE(tccd().scalar("select sodudaunamvndno from sodudaunam").toLongLong(), 1000);
    QCOMPARE(tccd().scalar("select count(*) from sodudaunam").toInt(), 1);
    QCOMPARE(tccd().scalar("select solanupdate from khoa").toLongLong(), stamp);
    QVERIFY(model.coThaydoi());

    // Row 1 is the added row that was refused. With it gone the pending edit of row 0 can be
    // saved, and 5 is stored as 5000.
    model.xoaDong(1);
    QVERIFY(model.luu(tccd(), &error));
    QCOMPARE(tccd().scalar("select sodudaunamvndno from sodudaunam").toLongLong(), 5000);
    QCOMPARE(tccd().scalar("select solanupdate from khoa").toLongLong(), stamp + 1);
    QVERIFY(!model.coThaydoi());
}

void TestSodudaunam::editOfABalanceDeletedElsewhere()
{
    seed("1111", "A", 1000);
    SoduModel model;
    QVERIFY(model.nap(tccd(), {}));
    model.setData(model.index(0, CotVndno), "5");
    DongSodu added;
    added.matk = "331";
    model.themDong(added);
    // Another machine deletes the balance being edited.
    QVERIFY(DataSetFixture::run(tccd(), "delete from sodudaunam"));
    QString error;
    // The edited row is no longer in the table, so the whole save is refused: the count of 0 below
    // shows that the added 331 was not stored either.
    QVERIFY(!model.luu(tccd(), &error));
    QVERIFY2(error.contains(QStringLiteral("1111 đã bị xoá trên máy khác")), qPrintable(error));
    QCOMPARE(tccd().scalar("select count(*) from sodudaunam").toInt(), 0);
    QVERIFY(model.coThaydoi());
}

void TestSodudaunam::pendingChangesStayOutOfTheFile()
{
    seed("1111", "A", 1000);
    seed("331", "B", 0, 2000);
    SoduModel model;
    QVERIFY(model.nap(tccd(), {}));
    model.xoaDong(0);
    model.themDong();
    // With 1111 removed, row 0 is now the 331 row. Its credit goes from 2 to 7 and the new row
    // adds nothing, hence the total of 7.
    model.setData(model.index(0, CotVndco), "7");
    QCOMPARE(model.tong().co, QStringLiteral("7"));
    QCOMPARE(tccd().scalar("select count(*) from sodudaunam").toInt(), 2);
    // Cancelling drops the deletion, the new row and the edit together: two rows again, credit
    // 2000 in row 1 and a debit total of 1000 / 1000 = 1.
    QVERIFY(model.huy(tccd()));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.dong(1).vndco, 2000);
    QCOMPARE(model.tong().no, QStringLiteral("1"));
}

// A row typed with only its account and amount: every other text column
// holds '' (never NULL), and a cell emptied again holds '' too.
void TestSodudaunam::emptyCellsStoreEmptyTexts()
{
    SoduModel model;
    QVERIFY(model.nap(tccd(), {}));
    model.themDong();
    model.setData(model.index(0, CotMatk), "331");
    model.setData(model.index(0, CotVndco), "5.000");
    // An invalid value is how a cell is cleared here; it must be stored as '' and not as NULL.
    model.setData(model.index(0, CotDoituong), QVariant());
    QString error;
    QVERIFY2(model.luu(tccd(), &error), qPrintable(error));
    // In SQL a comparison of NULL with '' is not true, so a single NULL among these columns would
    // bring the count to 0.
    QCOMPARE(tccd().scalar("select count(*) from sodudaunam where matk = '331' and tendoituong = '' and "
                           "tenphongban = '' and loaitien = '' and tennguonkinhphi = '' and tennganhang = '' and "
                           "SHtaikhoannganhang = '' and mucNSCD = '' and tieumucNSCD = '' and mucNSNN = '' and "
                           "tieumucNSNN = '' and strsodudaunamvndno = ''").toInt(),
             1);
}

// A Null amount read from the file stays Null when another cell of its row
// is saved, and becomes an amount once its own cell is set.
void TestSodudaunam::nullAmountsStayNull()
{
    QVERIFY(DataSetFixture::run(tccd(), "insert into sodudaunam (matk, sodudaunamvndno, strsodudaunamvndno, "
                                        "sodudaunamvndco, strsodudaunamvndco) values ('1111', 1000, '1', null, '')"));
    SoduModel model;
    QVERIFY(model.nap(tccd(), {}));
    // The one credit is Null, so there is no amount to add up and the total is "0", as in the
    // totals test.
    QCOMPARE(model.tong().co, QStringLiteral("0"));
    model.setData(model.index(0, CotDoituong), "Công ty A");
    QString error;
    QVERIFY2(model.luu(tccd(), &error), qPrintable(error));
    QCOMPARE(tccd().scalar("select count(*) from sodudaunam where sodudaunamvndco is null and tendoituong = 'Công ty A'")
                 .toInt(),
             1);
    QVERIFY(model.nap(tccd(), {}));
    QCOMPARE(model.tong().co, QStringLiteral("0"));
    // A typed 0 is a real amount: the total turns from "0" into an empty text, and the column
    // stops being Null once saved.
    model.setData(model.index(0, CotVndco), "0");
    QCOMPARE(model.tong().co, QString());
    QVERIFY2(model.luu(tccd(), &error), qPrintable(error));
    // Compared as text because NULL reads as an empty string, whereas read as a number it would be
    // 0 and look the same as the stored zero.
    QCOMPARE(tccd().scalar("select sodudaunamvndco from sodudaunam").toString(), QStringLiteral("0"));
}

// Needs no display, as no widget is created: this main sets up a core application without the GUI
// parts.
QTEST_GUILESS_MAIN(TestSodudaunam)
#include "tst_sodudaunam.moc"
