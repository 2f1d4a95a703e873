/*
 * Keeps the columns of the report grids as fixed tables and picks, for a report type, the grid to
 * show and the columns to hide in it. A type text goes through Hienluoibaocao, which reduces it to
 * its code and answers with a grid name; gridDef turns that name into its table entry, and
 * laLuoiNgang tells from the same name whether the rows are horizontal. The name is thus the link
 * between these functions, and the hidden column numbers have a meaning only against the column
 * order in reportGrids. The table is built once and then only read. The two colour functions
 * depend on the register alone.
 */
#include "budget/ReportGrids.h"

#include "budget/ReportTypes.h"

// Returns a reference to one shared list, so callers pay no copy and gridDef can hand out pointers
// to its entries. Column order is part of the contract: Hienluoibaocao names hidden columns by
// position, so inserting or moving a column in DBGriddutoan, DBGridquyettoan, DBGridtonghopdutoan
// or DBGridtonghopquyettoan means adjusting its numbers too.
const QList<GridDef> &reportGrids()
{
    // Built on the first call and kept until the program ends. A field has no fixed meaning across
    // grids, so read it together with its grid: strf70 is average income in DBGridchitietSNCT,
    // total revenue in DBGridchitietDN and the value of the year's increase in DBGridchitietTSCD.
    // Likewise StrSoduyetquyettoan carries the notes in DBGridquyettoan but a settlement figure in
    // DBGridtonghopquyettoan, and DBGridTSCDdoc shows the unit of measure from masotieumuc. The
    // spelling of field names varies in case (Strf66 beside strf67), so compare them without
    // regard to case.
    static const QList<GridDef> grids = {
    {QStringLiteral("DBGridkhoanchi"), {
        {QStringLiteral("Chỉ tiêu NSCĐ"), QStringLiteral("chitieu")},
        {QStringLiteral("Mục"), QStringLiteral("Masomuc")},
        {QStringLiteral("T.mục"), QStringLiteral("masotieumuc")},
        {QStringLiteral("Dự toán năm"), QStringLiteral("StrSodutoan")},
        {QStringLiteral("Dự toán khoán chi"), QStringLiteral("StrSoquyettoancqtn")},
        {QStringLiteral("Quyết toán chi"), QStringLiteral("StrSoquyettoan")},
        {QStringLiteral("Chênh lệch"), QStringLiteral("StrSoluyke")},
    }},
    {QStringLiteral("DBGridquyettoan"), {
        {QStringLiteral("Chỉ tiêu NSCĐ"), QStringLiteral("chitieu")},
        {QStringLiteral("Mục"), QStringLiteral("Masomuc")},
        {QStringLiteral("T.mục"), QStringLiteral("masotieumuc")},
        {QStringLiteral("Số dự toán"), QStringLiteral("StrSodutoan")},
        {QStringLiteral("Số quyết toán"), QStringLiteral("StrSoquyettoan")},
        {QStringLiteral("Số luỹ kế"), QStringLiteral("StrSoluyke")},
        {QStringLiteral("Ghi chú"), QStringLiteral("StrSoduyetquyettoan")},
    }},
    {QStringLiteral("DBGridtonghopquyettoan"), {
        {QStringLiteral("Chỉ tiêu NSCĐ"), QStringLiteral("chitieu")},
        {QStringLiteral("Mục"), QStringLiteral("Masomuc")},
        {QStringLiteral("T.mục"), QStringLiteral("masotieumuc")},
        {QStringLiteral("Dự toán năm nay"), QStringLiteral("Strsodutoan")},
        {QStringLiteral("Tổng hợp quyết toán    trong kỳ"), QStringLiteral("StrSoquyettoan")},
        {QStringLiteral("Số quyết toán         công đoàn cơ sở"), QStringLiteral("StrSoquyettoancoso")},
        {QStringLiteral("Số quyết toán CĐ     cấp trên cơ sở"), QStringLiteral("StrSoquyettoancqqh")},
        {QStringLiteral("Số quyết toán LĐLĐ   tỉnh, TP, ngành TW"), QStringLiteral("StrSoquyettoancqtn")},
        {QStringLiteral("Số quyết toán             Varonia"), QStringLiteral("StrSoduyetquyettoan")},
    }},
    {QStringLiteral("DBGridquyettoanDVSN"), {
        {QStringLiteral("Chỉ tiêu"), QStringLiteral("chitieu")},
        {QStringLiteral("Mục"), QStringLiteral("Masomuc")},
        {QStringLiteral("T.mục"), QStringLiteral("masotieumuc")},
        {QStringLiteral("Tổng cộng"), QStringLiteral("StrSoquyettoan")},
        {QStringLiteral("Hoạt động sự nghiệp"), QStringLiteral("StrSoquyettoancoso")},
        {QStringLiteral("Đơn đặt hàng"), QStringLiteral("StrSoquyettoancqqh")},
        {QStringLiteral("Kinh doanh dịch vụ"), QStringLiteral("StrSoquyettoancqtn")},
    }},
    {QStringLiteral("DBGriddutoan"), {
        {QStringLiteral("Chỉ tiêu NSCĐ"), QStringLiteral("chitieu")},
        {QStringLiteral("Mục"), QStringLiteral("Masomuc")},
        {QStringLiteral("T.mục"), QStringLiteral("masotieumuc")},
        {QStringLiteral("Số ước thực hiện    năm trước"), QStringLiteral("StrSouocTHnamtruoc")},
        {QStringLiteral("Dự toán năm nay"), QStringLiteral("StrSodutoan")},
        {QStringLiteral("Ghi chú"), QStringLiteral("StrSoduyetdutoan")},
    }},
    {QStringLiteral("DBGridtonghopdutoan"), {
        {QStringLiteral("Chỉ tiêu NSCĐ"), QStringLiteral("chitieu")},
        {QStringLiteral("Mục"), QStringLiteral("Masomuc")},
        {QStringLiteral("T.mục"), QStringLiteral("masotieumuc")},
        {QStringLiteral("T.hiện năm trước"), QStringLiteral("StrSouocTHnamtruoc")},
        {QStringLiteral("Tổng hợp dự toán năm nay"), QStringLiteral("StrSodutoan")},
        {QStringLiteral("Số dự toán CĐ cơ sở"), QStringLiteral("StrSodutoancoso")},
        {QStringLiteral("Số dự toán CĐ        cấp trên cơ sở"), QStringLiteral("StrSodutoancqqh")},
        {QStringLiteral("Số dự toán LĐLĐ tỉnh, TP, ngành TW"), QStringLiteral("StrSodutoancqtn")},
        {QStringLiteral("Số dự toán Varonia"), QStringLiteral("StrSoduyetdutoan")},
    }},
    {QStringLiteral("DBGridTSCDdoc"), {
        {QStringLiteral("TT"), QStringLiteral("STT")},
        {QStringLiteral("Chỉ tiêu"), QStringLiteral("chitieu")},
        {QStringLiteral("Mã số"), QStringLiteral("masomuc")},
        {QStringLiteral("ĐV tính"), QStringLiteral("masotieumuc")},
        {QStringLiteral("SL đầu năm"), QStringLiteral("strsodutoan")},
        {QStringLiteral("GT đầu năm"), QStringLiteral("strsoquyettoan")},
        {QStringLiteral("SL tăng trong năm"), QStringLiteral("strsodutoancoso")},
        {QStringLiteral("GT tăng trong năm"), QStringLiteral("strsoquyettoancoso")},
        {QStringLiteral("SL giảm trong năm"), QStringLiteral("StrSodutoancqqh")},
        {QStringLiteral("GT giảm trong năm"), QStringLiteral("StrSoquyettoancqqh")},
        {QStringLiteral("SL cuối năm"), QStringLiteral("StrSodutoancqtn")},
        {QStringLiteral("GT cuối năm"), QStringLiteral("StrSoquyettoancqtn")},
    }},
    {QStringLiteral("DBGridchitietSNCT"), {
        {QStringLiteral("TT"), QStringLiteral("STT")},
        {QStringLiteral("Tên đơn vị"), QStringLiteral("tendonvibc")},
        {QStringLiteral("Số lao động"), QStringLiteral("Strf05")},
        {QStringLiteral("C.lệch thu chi đầu kỳ"), QStringLiteral("strchiKDDV")},
        {QStringLiteral("Thu trong kỳ"), QStringLiteral("strf50")},
        {QStringLiteral("Cộng phần thu"), QStringLiteral("strf52")},
        {QStringLiteral("Chi trong kỳ"), QStringLiteral("strf55")},
        {QStringLiteral("C.lệch thu chi trong kỳ"), QStringLiteral("strf62")},
        {QStringLiteral("Thuế phải nộp"), QStringLiteral("strf65")},
        {QStringLiteral("Phải nộp cấp trên"), QStringLiteral("strf66")},
        {QStringLiteral("Trích lập các quỹ"), QStringLiteral("strf67")},
        {QStringLiteral("Bổ sung KP hoạt động"), QStringLiteral("strf68")},
        {QStringLiteral("C.lệch thu chi cuối kỳ"), QStringLiteral("strf69")},
        {QStringLiteral("Thu nhập BQ người /tháng"), QStringLiteral("strf70")},
    }},
    {QStringLiteral("DBGridchitietDN"), {
        {QStringLiteral("TT"), QStringLiteral("STT")},
        {QStringLiteral("Tên đơn vị"), QStringLiteral("tendonvibc")},
        {QStringLiteral("Tài sản ngắn hạn"), QStringLiteral("Strf66")},
        {QStringLiteral("Tài sản dài hạn"), QStringLiteral("strf67")},
        {QStringLiteral("Nợ phải trả"), QStringLiteral("strf68")},
        {QStringLiteral("Vốn chủ sở hữu"), QStringLiteral("strf69")},
        {QStringLiteral("Tổng doanh thu"), QStringLiteral("strf70")},
        {QStringLiteral("Tổng chi phí"), QStringLiteral("Strf55")},
        {QStringLiteral("Quỹ tiền lương"), QStringLiteral("Strf62")},
        {QStringLiteral("Khấu hao TSCĐ"), QStringLiteral("Strf65")},
        {QStringLiteral("Tổng lợi nhuận trước thuế"), QStringLiteral("strf71")},
        {QStringLiteral("Thuế và các khoản     phải nộp NSNN"), QStringLiteral("Strf73")},
        {QStringLiteral("Nộp cấp trên"), QStringLiteral("Strf74")},
        {QStringLiteral("Tổng số lao động"), QStringLiteral("Strf75")},
        {QStringLiteral("Thu nhập BQLĐ/tháng"), QStringLiteral("Strf76")},
        {QStringLiteral("Ghi chú"), QStringLiteral("ghichu")},
    }},
    {QStringLiteral("DBGridchitietTSCD"), {
        {QStringLiteral("TT"), QStringLiteral("STT")},
        {QStringLiteral("Tên đơn vị"), QStringLiteral("tendonvibc")},
        {QStringLiteral("Mã loại TS"), QStringLiteral("strtongthuhdtx")},
        {QStringLiteral("Đơn vị tính"), QStringLiteral("strtongchihdtx")},
        {QStringLiteral("Số lượng đầu năm"), QStringLiteral("strf67")},
        {QStringLiteral("Giá trị đầu năm"), QStringLiteral("strf68")},
        {QStringLiteral("Số lượng tăng trong năm"), QStringLiteral("strf69")},
        {QStringLiteral("Giá trị tăng trong năm"), QStringLiteral("strf70")},
        {QStringLiteral("Số lượng giảm trong năm"), QStringLiteral("strf71")},
        {QStringLiteral("Giá trị giảm trong năm"), QStringLiteral("strf72")},
        {QStringLiteral("Số lượng cuối năm"), QStringLiteral("Strf73")},
        {QStringLiteral("Giá trị cuối năm"), QStringLiteral("Strf74")},
    }},
    {QStringLiteral("DBGridsotonghopQTNSCD"), {
        {QStringLiteral("TT"), QStringLiteral("STT")},
        {QStringLiteral("Mã ĐV"), QStringLiteral("tendonvi")},
        {QStringLiteral("Tên đơn vị"), QStringLiteral("tendonvibc")},
        {QStringLiteral("Số CĐCS HCSN TW"), QStringLiteral("strf01011")},
        {QStringLiteral("Số CĐCS HCSN ĐP"), QStringLiteral("strf01012")},
        {QStringLiteral("Số CĐCS Cty NN"), QStringLiteral("strf01021")},
        {QStringLiteral("Số CĐCS DN có VĐT NN"), QStringLiteral("strf01022")},
        {QStringLiteral("Số CĐCS DN khác"), QStringLiteral("strf01023")},
        {QStringLiteral("Tổng số CĐ CS"), QStringLiteral("strf01")},
        {QStringLiteral("Số LĐ HCSN TW"), QStringLiteral("strf05011")},
        {QStringLiteral("Số LĐ HCSN ĐP"), QStringLiteral("strf05012")},
        {QStringLiteral("Số LĐ Cty NN"), QStringLiteral("strf05021")},
        {QStringLiteral("Số LĐ DN có VĐT NN"), QStringLiteral("strf05022")},
        {QStringLiteral("Số LĐ DN khác"), QStringLiteral("strf05023")},
        {QStringLiteral("Tổng số lao động"), QStringLiteral("strf05")},
        {QStringLiteral("Số ĐV HCSN TW"), QStringLiteral("strf11011")},
        {QStringLiteral("Số ĐV HCSN ĐP"), QStringLiteral("strf11012")},
        {QStringLiteral("Số ĐV Cty NN"), QStringLiteral("strf11021")},
        {QStringLiteral("Số ĐV DN có VĐT NN"), QStringLiteral("strf11022")},
        {QStringLiteral("Số ĐV DN khác"), QStringLiteral("strf11023")},
        {QStringLiteral("Tổng số đoàn viên"), QStringLiteral("strf11")},
        {QStringLiteral("Số CBCĐ tỉnh ngành"), QStringLiteral("strf18")},
        {QStringLiteral("Số CBCĐ quận huyện"), QStringLiteral("strf19")},
        {QStringLiteral("Số CBCĐ cơ sở"), QStringLiteral("strf20")},
        {QStringLiteral("Số CBCĐ ĐVSN"), QStringLiteral("strf21")},
        {QStringLiteral("Tổng số CBCĐ CT"), QStringLiteral("strf17")},
        {QStringLiteral("Thu KP CĐ"), QStringLiteral("strf22")},
        {QStringLiteral("KP CĐ HCSN"), QStringLiteral("strf2201")},
        {QStringLiteral("KP CĐ Cty NN"), QStringLiteral("strf22021")},
        {QStringLiteral("KP CĐ DN có VĐT NN"), QStringLiteral("strf22022")},
        {QStringLiteral("KP CĐ DN khác"), QStringLiteral("strf22023")},
        {QStringLiteral("Đoàn phí CĐ"), QStringLiteral("strf23")},
        {QStringLiteral("KP NS NN cấp"), QStringLiteral("strf2401")},
        {QStringLiteral("Thu khác"), QStringLiteral("strf2402")},
        {QStringLiteral("Cộng thu NSCĐ"), QStringLiteral("strfIA")},
        {QStringLiteral("KP cấp cho ĐV trực tiếp BCQT"), QStringLiteral("strf2501")},
        {QStringLiteral("KP cấp cho ĐV không TT BCQT"), QStringLiteral("strf2502")},
        {QStringLiteral("Kinh phí cấp dưới nộp lên"), QStringLiteral("strf44")},
        {QStringLiteral("Thu KP chỉ đạo phối hợp"), QStringLiteral("strf45")},
        {QStringLiteral("Nhận bàn giao số dư"), QStringLiteral("strf46")},
        {QStringLiteral("Số dư kỳ trước chuyển sang"), QStringLiteral("strf26")},
        {QStringLiteral("Tổng cộng phần thu"), QStringLiteral("strfIB")},
        {QStringLiteral("Lương, phụ cấp, các khoản đóng góp"), QStringLiteral("strf27")},
        {QStringLiteral("Phụ cấp CB không CT"), QStringLiteral("strf28")},
        {QStringLiteral("Chi quản lý hành chính"), QStringLiteral("strf29")},
        {QStringLiteral("Chi huấn luyện đào tạo"), QStringLiteral("strf30")},
        {QStringLiteral("Chi hoạt động phong trào"), QStringLiteral("strf31")},
        {QStringLiteral("Chi khen thưởng"), QStringLiteral("strf32")},
        {QStringLiteral("Chi thăm hỏi CB, đoàn viên"), QStringLiteral("strf33")},
        {QStringLiteral("Đầu tư XD, mua sắm, sửa chữa lớn"), QStringLiteral("strf34")},
        {QStringLiteral("Chi khác"), QStringLiteral("strf35")},
        {QStringLiteral("Cộng chi NSCĐ"), QStringLiteral("strfIIA")},
        {QStringLiteral("Kinh phí nộp ĐV chỉ đạo PH"), QStringLiteral("strf36")},
        {QStringLiteral("KP đ/v lập BCQT nộp cấp trên"), QStringLiteral("strf3701")},
        {QStringLiteral("KP đ/v không TT BCQT nộp cấp trên"), QStringLiteral("strf3702")},
        {QStringLiteral("KP cấp cho cấp dưới"), QStringLiteral("strf43")},
        {QStringLiteral("Bàn giao số dư"), QStringLiteral("strf47")},
        {QStringLiteral("Tổng cộng phần chi"), QStringLiteral("strfIIB")},
        {QStringLiteral("Số dư cuối kỳ"), QStringLiteral("strf48")},
        {QStringLiteral("Kinh phí phải nộp cấp qlý TT"), QStringLiteral("strf49")},
    }},
    };
    return grids;
}

// Searches the list from the front, which is cheap for so few entries. The pointer refers into the
// static list of reportGrids: it stays valid while the program runs, and the caller must not
// delete it.
const GridDef *gridDef(const QString &name)
{
    // The loop variable has to be a reference, because its address is returned; with a copy per
    // pass the pointer would dangle as soon as the function ended.
    for (const GridDef &g : reportGrids())
        if (g.name.compare(name, Qt::CaseInsensitive) == 0)
            return &g;
    // Also the answer for the empty grid name of an invalid GridChoice, so callers passing one on
    // must test the result.
    return nullptr;
}

// Maps each of the type codes in ReportTypes.cpp to one grid. No code occurs in two branches, so
// the order of the tests does not affect the result. A new type needs a branch here, otherwise it
// gets no grid; a horizontal one must also agree with laNgang and laLuoiNgang.
GridChoice Hienluoibaocao(const QString &type)
{
    // Only the first four characters count, and the fourth one matters: "B15-", "B15b" and "B15c"
    // are three types, of which the second uses another grid than the other two. A shorter text
    // such as "B15" matches no branch.
    const QString code = maLoai(type);
    // Compares the whole code, not a prefix, and ignores case, so "b07B" is accepted as "B07b" but
    // never as "B07-".
    auto is = [&](std::initializer_list<const char *> codes) {
        for (const char *c : codes)
            if (code.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // Leaving out the second argument gives an empty list, meaning that all columns of the grid
    // stay visible.
    auto grid = [](const char *name, QList<int> hidden = {}) { return GridChoice{QString::fromLatin1(name), hidden}; };
    // The planned and the settled summary of the service units share one grid, since both list one
    // unit per row.
    if (is({"B19-", "B12-"}))
        return grid("DBGridchitietSNCT");
    if (is({"B13-"}))
        return grid("DBGridchitietDN");
    // B20- and B21- both deal with fixed assets but differ in layout: B20- is vertical, with one
    // item per row, while B21- below is horizontal, with one unit per row.
    if (is({"B20-"}))
        return grid("DBGridTSCDdoc");
    if (is({"B21-"}))
        return grid("DBGridchitietTSCD");
    // Column 5 of DBGriddutoan is the notes column "Ghi chú", counting "Chỉ tiêu NSCĐ" as 0. B15b
    // loses it and shows columns 0 to 4; B14- shows all six.
    if (is({"B14-", "B15b"}))
        return grid("DBGriddutoan", laLoai(type, QStringLiteral("B15b")) ? QList<int>{5} : QList<int>{});
    // Here the settlement fields hold a total and its three parts, and the plan B17- uses the same
    // columns as the settlement B09-.
    if (is({"B09-", "B17-"}))
        return grid("DBGridquyettoanDVSN");
    if (is({"B05-"}))
        return grid("DBGridkhoanchi");
    // For B08b the numbers 5 and 6 remove "Số luỹ kế" and "Ghi chú", which leaves the item, its
    // two codes, the planned and the settled amount. The other three types show all seven columns.
    if (is({"B07-", "B25-", "B08b", "B07b"}))
        return grid("DBGridquyettoan", laLoai(type, QStringLiteral("B08b")) ? QList<int>{5, 6} : QList<int>{});
    // Column 8 is the last one, bound to StrSoduyetdutoan. B15- hides it and B15c shows it; this
    // is the only difference between the two on screen as far as columns go.
    if (is({"B15-", "B15c"}))
        return grid("DBGridtonghopdutoan", laLoai(type, QStringLiteral("B15-")) ? QList<int>{8} : QList<int>{});
    // Same rule as for the plan summaries above: B08- hides the last column, here
    // StrSoduyetquyettoan, and B08c keeps it.
    if (is({"B08-", "B08c"}))
        return grid("DBGridtonghopquyettoan", laLoai(type, QStringLiteral("B08-")) ? QList<int>{8} : QList<int>{});
    // The two summary books share the widest grid, so the plan book S83- appears under the same
    // captions as the settlement book S84-.
    if (is({"S84-", "S83-"}))
        return grid("DBGridsotonghopQTNSCD");
    // An empty or unknown type ends here with an empty grid name, for which isValid() is false;
    // check that before using the choice.
    return {};
}

// Must stay in step with laNgang: the six types that function accepts are exactly those that
// Hienluoibaocao sends to these four grids. If one side changes alone, a report's layout and the
// rows its grid is bound to no longer agree.
bool laLuoiNgang(const QString &grid)
{
    // DBGridTSCDdoc is left out on purpose of its layout: it serves the vertical B20-, unlike the
    // similarly named DBGridchitietTSCD.
    for (const char *g : {"DBGridchitietSNCT", "DBGridchitietDN", "DBGridchitietTSCD", "DBGridsotonghopQTNSCD"})
        if (grid.compare(QLatin1String(g), Qt::CaseInsensitive) == 0)
            return true;
    // An empty or unknown grid name also counts as not horizontal.
    return false;
}

// Light pink for received reports, light yellow otherwise. Any text other than baocaoNSCD, even an
// empty one, takes the yellow branch.
QColor mauLuoi(const QString &book)
{
    return laSoNhan(book) ? QColor(255, 192, 255) : QColor(255, 255, 128);
}

// Differs from mauLuoi only for received reports, where the labels are blue against the pink grid;
// for own summaries both functions return the same yellow.
QColor mauTrangthai(const QString &book)
{
    return laSoNhan(book) ? QColor(128, 128, 255) : QColor(255, 255, 128);
}
