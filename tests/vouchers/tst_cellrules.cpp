/*
 * Checks the rules run on a voucher line when one of its cells changes, through three entry
 * points: lineBudgetCheck for the line-wide account and item rules, lengthLimit for over-long
 * text, and Kiemtraoluoi for the whole chain on one changed column. Lines are written as
 * "column=text" pairs and turned into a VoucherLine by lineOf. FakeCatalogs answers the look-ups,
 * so no database is opened. An outcome carries a message and a separate refused flag: some rules
 * refuse the cell, while others only warn and let the line's processing go on, and the tests check
 * both. Kiemtraoluoi and lengthLimit change the line they are given, so cells are read after the
 * call.
 */
#include "LineCells.h"
#include "vouchers/CellRules.h"
#include "vouchers/LineCatalogs.h"

#include <QtTest>

// The rules of a changed cell, stage by stage, over one line.
class TestCellRules : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs a slot with the one of the same name plus "_data", and runs it once for each
    // row added there. Renaming one of a pair means renaming the other.
    void lineChecks_data();
    void lineChecks();
    void catalogChecks_data();
    void catalogChecks();
    void depreciatedAssetEmptiesItsCells();
    void postingTypeNeedsAssetAccounts();
    void summaryEditOnlyDescription();
    void lengthLimits_data();
    void lengthLimits();
    void twinsFollowAfterALineWarning();
    void unreadableAmountIsRefused();
};

namespace {
using C = LineColumn;

// Look-ups over small in-memory catalogues.
class FakeCatalogs : public LineCatalogs {
public:
    // "Ông B" and "Phòng X" in the rows below count as unknown only because they are absent here;
    // adding them would turn those rows round.
    QStringList units{"Phòng kế toán"}, parties{"Công ty A"}, banks{"0011"};
    // The position in assetsInUse decides the id: "1-0001" gets 1 and "6-0001" gets 2. A code in
    // depreciated has an effect only if it is in assetsInUse too, since the depreciation look-up
    // starts from the id.
    QStringList assetsInUse{"1-0001", "6-0001"}, depreciated{"1-0001"};
    // Entries are code, bar, name. VT2 is registered but not in stock, which lets the rows tell
    // the stock rule from the registration rule.
    QStringList stock{"VT1|Giấy"}, registered{"VT1|Giấy", "VT2|Mực"};

    std::optional<bool> unitKnown(const QString &n) override { return units.contains(n); }
    std::optional<bool> partyKnown(const QString &n) override { return parties.contains(n); }
    std::optional<bool> bankAccountKnown(const QString &n) override { return banks.contains(n); }
    // Ids are the list index plus one, so 0 is never handed out. An absent code gives nullopt
    // rather than an id.
    std::optional<qint64> assetInUse(const QString &code) override
    {
        const int i = int(assetsInUse.indexOf(code));
        return i < 0 ? std::nullopt : std::optional<qint64>(i + 1);
    }
    // Turns the id back into its code: 1 becomes index 0, "1-0001", which is in depreciated. An id
    // outside the list gives an empty text, which is not in it. The year is ignored.
    bool depreciationRecorded(qint64 id, const QString &) override
    {
        return depreciated.contains(assetsInUse.value(int(id) - 1));
    }
    // An empty stock list gives nullopt, which is a different answer from false. Otherwise code
    // and name must both match one entry: "VT1" with "Mực" is false.
    std::optional<bool> materialInStock(const QString &c, const QString &n) override
    {
        return stock.isEmpty() ? std::nullopt : std::optional<bool>(stock.contains(c + '|' + n));
    }
    std::optional<bool> materialRegistered(const QString &c, const QString &n) override
    {
        return registered.contains(c + '|' + n);
    }
};

} // namespace

// Rows for lineBudgetCheck. Values are streamed in the order of the columns and must have their
// types; a plain literal is taken as a QString. The three booleans stand in the order ticked,
// dnhcsn, snct, and an empty message means the line passes.
void TestCellRules::lineChecks_data()
{
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("loaict");
    QTest::addColumn<QString>("mucNSNN");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("dnhcsn");
    QTest::addColumn<bool>("snct");
    QTest::addColumn<QString>("message");

    const QString orders = QStringLiteral("Lập phiếu UNC");
    const QString closing = QStringLiteral("Chứng từ kết chuyển");
    // Column 14 holds the amount; this row and the next differ only in its sign.
    QTest::newRow("negative payment order") << "6=1121;14=-5.000" << orders << "" << false << false << false
                                            << "Không nhập số tiền âm!";
    QTest::newRow("positive payment order") << "6=1121;14=5.000" << orders << "" << false << false << false << "";
    QTest::newRow("state funding needs NSNN item")
        << "0=Kinh phí Nhà nước;5=6612;15=30" << "Phiếu chi" << "" << false << false << false
        << "Bút toán này dùng nguồn kinh phí Nhà nước, cần áp mục NSNN.";
    // Item 30 lies within 27 to 35, so the debit to 6612 raises nothing of its own and the row
    // shows the effect of mucNSNN alone.
    QTest::newRow("state funding with NSNN item")
        << "0=Kinh phí Nhà nước;5=6612;15=30" << "Phiếu chi" << "134" << false << false << false << "";
    QTest::newRow("item 22 sub 00") << "0=Kinh phí CĐ;15=22;16=00" << "Phiếu thu" << "" << false << false << false
                                    << "Cần phải chọn tiểu mục 01, 021...; không dùng tiểu mục '00' cho mục 22";
    // Same cells as the row before, with dnhcsn set: the ban on sub-item 00 for item 22 falls
    // away. The next row shows that the flag brings the same ban for item 53.
    QTest::newRow("item 22 sub 00, enterprise") << "0=Kinh phí CĐ;15=22;16=00" << "Phiếu thu" << "" << false << true
                                                << false << "";
    QTest::newRow("item 53 sub 00, enterprise") << "0=Kinh phí CĐ;15=53;16=00" << "Phiếu thu" << "" << false << true
                                                << false
                                                << "Cần phải chọn tiểu mục 01, 02...; không dùng tiểu mục '00' cho mục 53";
    // Item 36 is just past the upper end of the 27 to 35 range.
    QTest::newRow("debit 661 item 36") << "0=Kinh phí CĐ;5=6612;15=36" << "Phiếu chi" << "" << false << false << false
                                       << "Cần áp các mục chi từ 27 đến 35 ứng với tài khoản nợ 661.";
    // As text "3" sorts after "27", because '3' is greater than '2', and before "35", being its
    // beginning. It therefore falls within the range, where a comparison of numbers would put 3
    // below 27 and give the message.
    QTest::newRow("debit 661 item 3 compares as text") << "0=Kinh phí CĐ;5=6612;15=3" << "Phiếu chi" << "" << false
                                                       << false << false << "";
    // Item 30 is within the range, so the missing tick alone brings the message; the next row
    // changes only the tick.
    QTest::newRow("credit 661 not ticked")
        << "0=Kinh phí CĐ;6=6612;15=30" << "Phiếu thu" << "" << false << false << false
        << "Cần áp các mục chi từ 27 đến 35 ứng với tài khoản có 661, đồng thời phải đánh dấu ghi giảm NSCĐ.";
    QTest::newRow("credit 661 ticked") << "0=Kinh phí CĐ;6=6612;15=30" << "Phiếu thu" << "" << true << false << false
                                       << "";
    QTest::newRow("credit 511 item 25") << "0=Kinh phí CĐ;6=5111;15=25" << "Phiếu thu" << "" << false << false
                                        << false << "Cần áp các mục thu từ 22 đến 24 ứng với tài khoản có 511.";
    // Sub-item 01 keeps the rule on sub-item 00 for item 22 out of the way, leaving the 354 rule,
    // which wants item 44.
    QTest::newRow("354 from cash") << "0=Kinh phí CĐ;5=1111;6=354;15=22;16=01" << "Phiếu thu" << "" << false << false
                                   << false << "Cần áp mục cấp dưới nộp lên 44 ứng với tài khoản có 354.";
    QTest::newRow("debit 341 item 40") << "0=Kinh phí CĐ;5=341;15=40" << "Phiếu chi" << "" << false << false << false
                                       << "Cần áp mục kinh phí cấp cho cấp dưới 43 ứng với tài khoản nợ 341.";
    // Item 50 breaks both the credit 661 rule and the debit 341 rule. One message comes back, the
    // one for 341, so the order in which the rules write their message matters.
    QTest::newRow("341 message replaces the 661 one")
        << "0=Kinh phí CĐ;5=3411;6=6612;15=50" << "Phiếu chi" << "" << false << false << false
        << "Cần áp mục kinh phí cấp cho cấp dưới 43 ứng với tài khoản nợ 341.";
    QTest::newRow("341 message replaces the 511 one")
        << "0=Kinh phí CĐ;5=5111;6=3411;15=50" << "Phiếu chi" << "" << false << false << false
        << "Cần áp mục kinh phí cấp cho cấp dưới 43 ứng với tài khoản có 341, đồng thời phải đánh dấu ghi giảm NSCĐ.";
    // Item 43 with the tick satisfies the 341 rule, which then leaves the earlier message alone:
    // 43 is outside 27 to 35, so the 661 text stands.
    QTest::newRow("661 message stays when 341 fits")
        << "0=Kinh phí CĐ;5=6612;6=3411;15=43" << "Phiếu chi" << "" << true << false << false
        << "Cần áp các mục chi từ 27 đến 35 ứng với tài khoản nợ 661.";
    // This row and the next reuse the cells of "debit 661 item 36", which give a message on a
    // payment. Only the voucher type here, and only snct there, silences it.
    QTest::newRow("closing voucher skips the account rules") << "0=Kinh phí CĐ;5=6612;15=36" << closing << "" << false
                                                             << false << false << "";
    QTest::newRow("service unit skips the account rules") << "0=Kinh phí CĐ;5=6612;15=36" << "Phiếu chi" << ""
                                                          << false << false << true << "";
    // Without column 15 the debit to 6612 has no item to compare, and an empty item is not treated
    // as out of range.
    QTest::newRow("no item, no check") << "0=Kinh phí CĐ;5=6612" << "Phiếu chi" << "" << false << false << false
                                       << "";
}

void TestCellRules::lineChecks()
{
    // QFETCH declares a local variable named after the column, so name and type must match the
    // addColumn call.
    QFETCH(QString, cells);
    CellContext ctx;
    QFETCH(QString, loaict);
    QFETCH(QString, mucNSNN);
    QFETCH(bool, ticked);
    QFETCH(bool, dnhcsn);
    QFETCH(bool, snct);
    ctx.loaict = loaict;
    ctx.mucNSNN = mucNSNN;
    ctx.ghigiamNSCD = ticked;
    ctx.DonviDNHCSN = dnhcsn;
    ctx.DonviSNCT = snct;
    QTEST(lineBudgetCheck(lineOf(cells), ctx), "message");
}

// Rows for the whole chain, Kiemtraoluoi, with "column" as the cell just changed. The line's other
// cells matter too, because the accounts in columns 5 and 6 choose which look-up applies.
void TestCellRules::catalogChecks_data()
{
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("f5");
    QTest::addColumn<QString>("message");

    const QString unit = QStringLiteral("Phải dùng F5 để nhập đúng tên đơn vị, phòng ban trong danh sách đơn vị, phòng ban!");
    const QString party = QStringLiteral("Phải dùng F5 để nhập đúng tên đối tượng trong danh sách đối tượng!");
    const QString asset = QStringLiteral("Phải dùng F5 để chọn một tài sản đang sử dụng.");
    const QString stock =
        QStringLiteral("Phải dùng F5 để chọn một vật liệu, dụng cụ hay hàng hoá đang có trong kho.");
    QTest::newRow("known unit") << "1=Phòng kế toán" << 1 << false << "";
    QTest::newRow("unknown unit") << "1=Phòng X" << 1 << false << unit;
    // The same unknown unit as above passes when the last key was F5.
    QTest::newRow("unknown unit after F5") << "1=Phòng X" << 1 << true << "";
    // "Ông B" is not among the known parties. It passes in column 9 because column 8 holds the
    // same text.
    QTest::newRow("party equal to the unit") << "8=Ông B;9=Ông B" << 9 << false << "";
    QTest::newRow("unknown party") << "2=Ông B" << 2 << false << party;
    QTest::newRow("unknown bank account") << "4=9999" << 4 << false
                                          << "Phải dùng F5 để nhập đúng số hiệu tài khoản ngân hàng từ bảng tham khảo!";
    QTest::newRow("asset not in use") << "6=2111;21=1-0009" << 21 << false << asset;
    QTest::newRow("asset in use") << "6=2111;21=6-0001" << 21 << false << "";
    QTest::newRow("material in stock") << "6=1521;20=Giấy;21=VT1" << 20 << false << "";
    // The same material fails here and passes in the next row: credited to 1521 it must be in
    // stock, debited it need only be registered.
    QTest::newRow("material not in stock") << "6=1521;20=Mực;21=VT2" << 20 << false << stock;
    QTest::newRow("material registered") << "5=1521;20=Mực;21=VT2" << 21 << false << "";
    QTest::newRow("material not registered")
        << "5=1521;20=Bút;21=VT3" << 21 << false
        << "Phải dùng F5 để chọn đúng loại vật liệu, dụng cụ hay hàng hoá đã đăng ký trong bảng vật tư.";
    // The first character of the code is the asset group. 6-0002 is not in assetsInUse, yet the
    // message is about its group, as account 2111 is debited here rather than credited. The
    // message ends in a space, which counts in the comparison.
    QTest::newRow("211 with group 6") << "5=2111;21=6-0002" << 23 << false
                                      << "Phải chọn loại tài sản hữu hình từ nhóm 1 đến nhóm 5 ứng với tài khoản 211. ";
    QTest::newRow("213 with group 6") << "5=213;21=6-0002" << 23 << false << "";
    QTest::newRow("005 with group 1") << "5=005;21=1-0002" << 24 << false
                                      << "Phải chọn loại dụng cụ lâu bền nhóm 7 ứng với tài khoản 005. ";
    // Same cells as "211 with group 6", but with column 21 changed: the group is not judged while
    // the code itself is being entered.
    QTest::newRow("group rule only on 22 to 24") << "5=2111;21=6-0002" << 21 << false << "";
}

void TestCellRules::catalogChecks()
{
    QFETCH(QString, cells);
    QFETCH(int, column);
    QFETCH(bool, f5);
    FakeCatalogs look;
    CellContext ctx;
    ctx.lastKeyF5 = f5;
    VoucherLine l = lineOf(cells);
    const CellOutcome out = Kiemtraoluoi(l, column, ctx, look);
    QTEST(out.message, "message");
    // In these rows a message and a refusal go together, unlike the warnings tested further down.
    QCOMPARE(out.refused, !out.message.isEmpty());
}

// Code 1-0001 gets id 1 from the fake, which reports it as depreciated. The write-off is answered
// with a message and the asset cells are cleared, but the edit is not refused.
void TestCellRules::depreciatedAssetEmptiesItsCells()
{
    FakeCatalogs look;
    CellContext ctx;
    ctx.Niendo = QStringLiteral("2026");
    VoucherLine l = lineOf(QStringLiteral("5=214;6=2111;19=Ghi giảm GT còn lại;20=Máy in;21=1-0001;22=cái;23=1;24=5.000"));
    // Quantities are held in thousandths, so 1 is 1000. Starting from a value other than zero
    // gives the last check its meaning.
    l.soluong = 1000;
    const CellOutcome out = Kiemtraoluoi(l, int(C::MasoVTTS), ctx, look);
    QVERIFY(out.message.startsWith(QStringLiteral("Máy in 1-0001 đã tính hao mòn năm 2026 nên không được phép ghi giảm.")));
    QVERIFY(!out.refused);
    // Walks the columns by number, which relies on those from TenVTTS to Dongia being adjacent in
    // LineColumn.
    for (int c = int(C::TenVTTS); c <= int(C::Dongia); ++c)
        QVERIFY(l.cell(c).isEmpty());
    QCOMPARE(l.soluong, qint64(0));
}

// The posting type is taken back when neither account is an asset account (6612 and 1111), and
// kept once the debit is 2111.
void TestCellRules::postingTypeNeedsAssetAccounts()
{
    FakeCatalogs look;
    VoucherLine l = lineOf(QStringLiteral("5=6612;6=1111;19=Ghi tăng TS"));
    CellOutcome out = Kiemtraoluoi(l, int(C::LoaibuttoanTS), {}, look);
    QCOMPARE(out.message, QStringLiteral("Phải định khoản về tài sản trước !"));
    QVERIFY(l.cell(C::LoaibuttoanTS).isEmpty());
    // A new line is needed, as the first call emptied the posting type in the old one.
    l = lineOf(QStringLiteral("5=2111;6=1111;19=Ghi tăng TS"));
    out = Kiemtraoluoi(l, int(C::LoaibuttoanTS), {}, look);
    QVERIFY(out.message.isEmpty());
    QCOMPARE(l.cell(C::LoaibuttoanTS), QStringLiteral("Ghi tăng TS"));
}

// In this mode a change to the amount is refused while the description stays open. Both calls use
// the same line, so only the changed column differs.
void TestCellRules::summaryEditOnlyDescription()
{
    FakeCatalogs look;
    CellContext ctx;
    ctx.mode = QStringLiteral("suasuatonghopct");
    VoucherLine l = lineOf(QStringLiteral("5=6612;14=5.000"));
    CellOutcome out = Kiemtraoluoi(l, int(C::SotienVND), ctx, look);
    QCOMPARE(out.message, QStringLiteral("Chỉ được sửa cột diễn giải !"));
    QVERIFY(out.refused);
    out = Kiemtraoluoi(l, int(C::Diengiai), ctx, look);
    QVERIFY(!out.refused);
}

// Each limit is tried one character over, and the text kept is the typed one cut to the limit. The
// enum values are cast because the column is declared as int.
void TestCellRules::lengthLimits_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("message");

    QTest::newRow("description 120") << int(C::Diengiai) << QString(120, 'a') << QString(120, 'a') << "";
    QTest::newRow("description 256") << int(C::Diengiai) << QString(256, 'a') << QString(255, 'a')
                                     << "Không nhập vào cột diễn giải quá 255 ký tự!";
    // 14 characters are typed, four of them spaces. Trimming leaves exactly 10, so there is no
    // message; measuring before trimming would have given one.
    QTest::newRow("account trimmed first") << int(C::TKno) << "  6612345678  " << "6612345678" << "";
    QTest::newRow("account 11") << int(C::TKco) << "66123456789" << "6612345678"
                                << "Không nhập vào cột này quá 10 ký tự!";
    QTest::newRow("asset name 151") << int(C::TenVTTS) << QString(151, 'b') << QString(150, 'b')
                                    << "Không nhập vào cột tên VTTS quá 150 ký tự!";
    QTest::newRow("unit 101") << int(C::Donvico) << QString(101, 'c') << QString(100, 'c')
                              << "Không nhập vào cột này quá 100 ký tự!";
    QTest::newRow("measure 21") << int(C::Donvitinh) << QString(21, 'd') << QString(20, 'd')
                                << "Không nhập vào cột này quá 20 ký tự!";
}

void TestCellRules::lengthLimits()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    VoucherLine l;
    l.cell(column) = typed;
    // The call cuts the cell in place, so the kept text can be compared only after it.
    QTEST(lengthLimit(l, column), "message");
    QTEST(l.cell(column), "kept");
}

// Column 14 holds a sum, 1000+500. The cell becomes "1.500" and its numeric twin 1500000, in
// thousandths, even though item 36 brings the 661 warning: a warning must not stop the amount from
// being worked out.
void TestCellRules::twinsFollowAfterALineWarning()
{
    FakeCatalogs look;
    CellContext ctx;
    VoucherLine l = lineOf(QStringLiteral("0=Kinh phí CĐ;5=6612;15=36;14=1000+500"));
    const CellOutcome out = Kiemtraoluoi(l, int(C::SotienVND), ctx, look);
    QCOMPARE(out.message, QStringLiteral("Cần áp các mục chi từ 27 đến 35 ứng với tài khoản nợ 661."));
    QVERIFY(!out.refused);
    QCOMPARE(l.cell(C::SotienVND), QStringLiteral("1.500"));
    QCOMPARE(l.Sotienvnd, qint64(1500000));
}

// Before any other rule (the line warning included): the line as stored comes back.
void TestCellRules::unreadableAmountIsRefused()
{
    FakeCatalogs look;
    CellContext ctx;
    // Apart from the amount these are the cells of the test above, so the 661 warning would be due
    // here as well; the message about 'abc' has to come in its place.
    VoucherLine l = lineOf(QStringLiteral("0=Kinh phí CĐ;5=6612;15=36;14=abc"));
    const CellOutcome out = Kiemtraoluoi(l, int(C::SotienVND), ctx, look);
    QVERIFY(out.refused);
    QVERIFY2(out.message.startsWith(QStringLiteral("'abc' không phải là số!")), qPrintable(out.message));
}

// No widgets are used, so a core application without a GUI is enough. The .moc include below is
// needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCellRules)
#include "tst_cellrules.moc"
