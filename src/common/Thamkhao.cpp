/*
 * Prepares the reference lists shown in grids and passes the chosen row on to the form state.
 * chuanbiDanhsach maps a key to a grid, its columns and a recordset; dinhviDanhsach then places
 * the cursor and remembers the condition that timTiep repeats. chonHang reads the current row by
 * the column numbers set in gridDefs and leaves its results in the Ketqua fields of forms(), which
 * its callers read after a true result. Grid and key names are compared without regard to case.
 */
#include "common/FormState.h"
#include "common/Thamkhao.h"

#include "common/Dsthamkhao.h"
#include "common/TSdangdung.h"
#include "session/AppState.h"

namespace {
bool eq(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// One grid: the key that asks for it, its caption and its columns in display order.
struct GridDef {
    const char *grid;
    const char *key;
    const char *caption;
    QList<CotThamkhao> columns;
};

// The order of the columns is part of the contract with chonHang, which fetches them by number:
// column 3 of DBGridnganhang must remain the account number and column 2 of DBGridtaikhoan the
// code. Moving or inserting a column means adapting the numbers there.
const QList<GridDef> &gridDefs()
{
    static const QList<GridDef> defs = {
        {"DBGridUNC", "UNC", "Danh muc phieu UNC da lap",
         {{QStringLiteral("O K"), QStringLiteral("tenVTTS")},
          {QStringLiteral("Số phiếu UNC"), QStringLiteral("TenloaiVTTS")},
          {QStringLiteral("Số hiệu TK NH"), QStringLiteral("SHtaikhoannganhangco")},
          {QStringLiteral("Diễn giải"), QStringLiteral("Diengiai")},
          {QStringLiteral("Số tiền VND"), QStringLiteral("Strsotienvnd")}}},
        {"DBGridloaitien", "Bangloaitien", "Danh muc loai tien",
         {{QStringLiteral("Loại tiền"), QStringLiteral("loaitien")},
          {QStringLiteral("Chữ tắt"), QStringLiteral("chutat")},
          {QStringLiteral("Tỷ giá"), QStringLiteral("Stygia")}}},
        {"DBGridloaits", "BangloaiTS", "Danh muc loai tai san",
         {{QStringLiteral("Tên TSCĐ"), QStringLiteral("Tenloaits")},
          {QStringLiteral("Mã số"), QStringLiteral("Maloaits")},
          {QStringLiteral("Chữ tắt"), QStringLiteral("chutat")}}},
        {"DBGridLoaiVT", "BangloaiVT", "Danh muc vat tu, hang hoa",
         {{QStringLiteral("Tên vật tư hàng hoá"), QStringLiteral("TenVT")},
          {QStringLiteral("Mã số"), QStringLiteral("MaVT")},
          {QStringLiteral("Chữ tắt"), QStringLiteral("chutat")}}},
        {"DBGridMLNSCD", "BangMLNSCD", "Muc luc ngan sach cong doan",
         {{QStringLiteral("Mục NSCĐ"), QStringLiteral("muc")},
          {QStringLiteral("T.mục NSCĐ"), QStringLiteral("Tieumuc")},
          {QStringLiteral("Chỉ tiêu NSCĐ"), QStringLiteral("Chitieu")},
          {QStringLiteral("Chữ tắt"), QStringLiteral("Chutat")}}},
        {"DBGridMLNSNN", "BangMLNSNN", "Muc luc ngan sach Nha nuoc",
         {{QStringLiteral("Mục NSNN"), QStringLiteral("muc")},
          {QStringLiteral("T.mục NSNN"), QStringLiteral("Tieumuc")},
          {QStringLiteral("Chỉ tiêu NSNN"), QStringLiteral("Chitieu")},
          {QStringLiteral("Chữ tắt"), QStringLiteral("Chutat")}}},
        {"DBGridLoaikhoan", "Bangloaikhoan", "Danh muc loai, khoan ngan sach Nha nuoc",
         {{QStringLiteral("Loại"), QStringLiteral("loai")},
          {QStringLiteral("Khoản"), QStringLiteral("khoan")},
          {QStringLiteral("Chỉ tiêu"), QStringLiteral("Chitieu")},
          {QStringLiteral("Chữ tắt"), QStringLiteral("Chutat")}}},
        {"DBGridnganhang", "Bangnganhang", "Danh muc ngan hang",
         {{QStringLiteral("Tên ngân hàng"), QStringLiteral("tennganhang")},
          {QStringLiteral("Tên tài khoản NH, KB"), QStringLiteral("tentaikhoannganhang")},
          {QStringLiteral("Số hiệu tài khoản NH, KB"), QStringLiteral("Sohieutaikhoannganhang")},
          {QStringLiteral("Chữ tắt"), QStringLiteral("chutat")},
          {QStringLiteral("Mẫu UNC"), QStringLiteral("MauUNC")}}},
        {"DBGridnguonkp", "Bangnguonkp", "Danh sach nguon kinh phi",
         {{QStringLiteral("Nguồn kinh phí"), QStringLiteral("Nguonkp")},
          {QStringLiteral("Chữ tắt"), QStringLiteral("chutat")}}},
        {"DBGridtaikhoan", "Bangtaikhoan", "Danh muc tai khoan",
         {{QStringLiteral("Tên TK"), QStringLiteral("Tentaikhoan")},
          {QStringLiteral("Mã TK"), QStringLiteral("Mataikhoan")}}},
        {"DBGridloaidoituong", "Bangloaidoituong", "Danh muc loai doi tuong",
         {{QStringLiteral("Loại đối tượng"), QStringLiteral("Loaidoituong")},
          {QStringLiteral("Chữ tắt"), QStringLiteral("chutat")}}},
        {"DBGridloaidonvi", "Bangloaidonvi", "Danh muc loai don vi",
         {{QStringLiteral("Loại đơn vị"), QStringLiteral("loaidonvi")},
          {QStringLiteral("Chữ tắt"), QStringLiteral("chutat")}}},
        {"DBGridkhoidonvi", "Bangkhoidonvi", "Danh muc khoi don vi",
         {{QStringLiteral("Khối đơn vị"), QStringLiteral("khoidonvi")},
          {QStringLiteral("Chữ tắt"), QStringLiteral("chutat")}}},
        {"DBGrid1", "BangloaiTS", "Danh muc tai san dang su dung",
         {{QStringLiteral("Đơn vị"), QStringLiteral("tenphongban")},
          {QStringLiteral("Tên Tài sản"), QStringLiteral("TenTS")},
          {QStringLiteral("Số hiệu TS"), QStringLiteral("SohieuTS")}}},
    };
    return defs;
}

// The first entry with the key wins. BangloaiTS occurs twice, so DBGridloaits has to stay ahead of
// DBGrid1, which chuanbiDanhsach selects by grid name.
const GridDef *gridOfKey(const QString &key)
{
    for (const GridDef &d : gridDefs())
        if (eq(key, d.key))
            return &d;
    return nullptr;
}

// Used values of a key: database and SQL (empty when the key has none).
QString usedSql(const QString &key, bool &onReference)
{
    // The queries name their results after the fields in gridDefs, for example matkno as
    // mataikhoan, because textCot looks values up by those names. A new key in gridDefs needs a
    // branch here as well; without one the list of used values would be asked for with an empty
    // SQL text.
    onReference = false;
    // This view has to exist already; chuanbiDanhsach creates it just before the query runs.
    if (eq(key, "Bangnganhang"))
        return QStringLiteral("select * from Qrnganhang");
    // Each line of chitietct can name a source on either side. UNION merges both columns and drops
    // duplicates, so a source used on both sides is listed once.
    if (eq(key, "Bangnguonkp"))
        return QStringLiteral("select distinct Tennguonkinhphino as nguonkp  "
                              " from chitietct where trim(Tennguonkinhphino) <>'' "
                              " UNION select distinct Tennguonkinhphico as nguonkp "
                              " from chitietct where trim(Tennguonkinhphico)<>'' order by nguonkp ");
    if (eq(key, "Bangloaitien"))
        return QStringLiteral("select distinct loaitien  from chitietct where trim(loaitien) <>''  order by loaitien ");
    if (eq(key, "BangloaiVT"))
        return QStringLiteral("select distinct tenvtts as tenvt,masovtts as mavt, donvitinh "
                              " from chitietct where trim(tenvtts) <>''  order by masovtts ");
    if (eq(key, "BangMLNSCD"))
        return QStringLiteral("select distinct mucNSCD as muc,tieumucNSCD as tieumuc, "
                              " chitieuNSCD as chitieu from chitietct where trim(mucNSCD)<>'' order by mucNSCD,tieumucNSCD ");
    if (eq(key, "BangMLNSNN"))
        return QStringLiteral("select distinct mucNSNN as muc,tieumucNSNN as tieumuc, "
                              " chitieuNSNN as chitieu from chitietct where trim(mucNSNN)<>'' order by mucNSNN,tieumucNSNN ");
    if (eq(key, "Bangloaikhoan"))
        return QStringLiteral("select distinct loai,khoan,  chitieuloaikhoan as chitieu from chitietct "
                              "where trim(loai)<>'' order by loai,khoan ");
    if (eq(key, "Bangtaikhoan"))
        return QStringLiteral("select distinct matkno as mataikhoan from chitietct  where trim(matkno) <>'' "
                              " UNION select distinct matkco as mataikhoan from chitietct "
                              " where trim(matkco)<>'' order by mataikhoan ");
    // The keys above read chitietct in DulieuTCCD. Those below start from phongban or doituong,
    // which are read from DulieuHTTK, and the flag tells the caller to switch.
    onReference = true;
    if (eq(key, "Bangloaidonvi"))
        return QStringLiteral("select distinct Loaidonvi from phongban where Loaidonvi<>'' and Tenphongban in "
                              "(select Tenphongban from qrtenphongbandadungtrongchitietct) order by Loaidonvi ");
    if (eq(key, "Bangkhoidonvi"))
        return QStringLiteral("select distinct Khoidonvi from phongban where Khoidonvi<>'' and Tenphongban in "
                              "(select Tenphongban from qrtenphongbandadungtrongchitietct) order by Khoidonvi ");
    if (eq(key, "Bangloaidoituong"))
        return QStringLiteral("select distinct Loaidoituong from doituong where Loaidoituong<>'' and Tendoituong in "
                              "(select Tendoituong from qrtendoituongdadungtrongchitietct) order by Loaidoituong ");
    return {};
}

// thu is tested first and makes donviDNHCSN irrelevant: it gives muc 22 to 24. Otherwise the range
// is 27 to 35, without 32 and 34 when donviDNHCSN is set.
QString sqlMLNSCDchoDong(bool donviDNHCSN, bool thu)
{
    if (thu)
        return QStringLiteral("select * from MLNSCD where muc>='22' and muc<='24' and ketoan>0 order by muc,tieumuc");
    if (donviDNHCSN)
        return QStringLiteral("select * from MLNSCD where muc>='27' and muc<='35' "
                              "and muc<>'32' and muc<>'34' and ketoan>0 order by muc,tieumuc");
    return QStringLiteral("select * from MLNSCD where muc>='27' and muc<='35'  and ketoan>0 order by muc,tieumuc");
}
} // namespace

QStringList luoiThamkhao()
{
    QStringList names;
    for (const GridDef &d : gridDefs())
        names << QString::fromLatin1(d.grid);
    return names;
}

// An unknown grid gives an empty column list, for which textCot returns an empty text whatever the
// column number.
QList<CotThamkhao> cotCuaLuoi(const QString &grid)
{
    for (const GridDef &d : gridDefs())
        if (eq(grid, d.grid))
            return d.columns;
    return {};
}

// These two keys have no entry in gridDefs, and chuanbiDanhsach turns them down before it touches
// the list.
bool laKhoaDoituongPhongban(const QString &key)
{
    return eq(key, "Bangdoituong") || eq(key, "Bangphongban");
}

// The recordset ends up in list.owned when it is built here, or in list.shared when dsTheoKhoa
// supplies it. A refused or unknown key returns false with the list unchanged; if dsTheoKhoa has
// nothing, the result is also false, but grid, caption and columns are already filled in.
bool chuanbiDanhsach(DanhsachThamkhao &list, const QString &key, const QString &scope, const QString &targetName)
{
    AppState &s = app();
    if (laKhoaDoituongPhongban(key))
        return false;
    const bool dadung = eq(scope, "dadung");
    // This case must come before gridOfKey, which would answer the same key with DBGridloaits. The
    // default filter has both switches off, so all assets in use are loaded.
    if (eq(key, "BangloaiTS") && dadung) {
        list.grid = QStringLiteral("DBGrid1");
        list.caption = QStringLiteral("Danh muc tai san dang su dung");
        list.columns = cotCuaLuoi(list.grid);
        list.owned = NapdsTSdangdung(LocTSdangdung());
        return true;
    }
    const GridDef *def = gridOfKey(key);
    if (!def)
        return false;
    list.grid = QString::fromLatin1(def->grid);
    list.caption = QString::fromUtf8(def->caption);
    list.columns = def->columns;
    // The branches below that fill list.owned do not set this pointer, so one left from an earlier
    // preparation has to go first.
    list.shared = nullptr;
    // The marks are the "x" that chonHang writes into tenVTTS. Clearing them here makes the list
    // start with nothing picked. Scope and target name play no part for this key.
    if (eq(key, "UNC")) {
        // A taken line's tenvtts names who holds it: only pick marks go.
        s.DulieuTCCD.exec(QStringLiteral("update chitietUNC set tenvtts='' where coalesce(donvitinh,'')<>'2'"));
        list.owned = Recordset::fromTable(s.DulieuTCCD, QStringLiteral("chitietUNC"), QStringLiteral("donvitinh=''"),
                                          {}, QStringLiteral("IDCT,linkCTTS"));
        return true;
    }
    if (dadung) {
        // IF NOT EXISTS leaves a view already in the database as it is, so a change to this text
        // does not reach databases that have the view.
        if (eq(key, "Bangnganhang"))
            s.DulieuTCCD.exec(QStringLiteral(
                "CREATE VIEW IF NOT EXISTS Qrnganhang AS "
                "select distinct Tennganhangno as Tennganhang,SHtaikhoannganhangno as Sohieutaikhoannganhang "
                " from chitietct where trim(SHtaikhoannganhangno) <>'' "
                " UNION select distinct Tennganhangco as Tennganhang,"
                "SHtaikhoannganhangco as Sohieutaikhoannganhang "
                " from chitietct where trim(SHtaikhoannganhangco)<>'' order by Tennganhang,Sohieutaikhoannganhang "));
        bool onReference = false;
        const QString sql = usedSql(key, onReference);
        list.owned = Recordset::fromQuery(onReference ? s.DulieuHTTK : s.DulieuTCCD, sql);
        return true;
    }
    // Reached when the scope is not "dadung". The name of the target field decides: one that
    // begins with "Mtxt" gets the narrowed list, others the full list below.
    if (eq(key, "BangMLNSCD") && targetName.startsWith(QLatin1String("Mtxt"), Qt::CaseInsensitive)) {
        list.owned = Recordset::fromQuery(s.DulieuHTTK,
                                          sqlMLNSCDchoDong(s.DonviDNHCSN, eq(s.Noidungthongbao, "thu")));
        return true;
    }
    // The recordset is passed on by pointer, not copied, so moving its cursor through this list
    // moves it for any other holder of the same pointer.
    list.shared = dsTheoKhoa(key);
    return list.shared != nullptr;
}

// Uses the first of the three conditions that is not empty, and that one alone: if c1 is set and
// finds nothing, c2 and c3 are not tried. With all three empty a valid current row is kept.
void dinhviDanhsach(Recordset &rs, const Dieukien &c1, const Dieukien &c2, const Dieukien &c3)
{
    if (rs.recordCount() == 0)
        return;
    const Dieukien &c = !c1.isEmpty() ? c1 : (!c2.isEmpty() ? c2 : c3);
    bool noMatch = false;
    if (!c.isEmpty()) {
        noMatch = !rs.findFirst([&c](const Recordset &r) { return c.matches(r); });
        // Remembered for timTiep, which takes no condition of its own.
        Dieukientim() = c;
    }
    // Without a match the list starts at its first row. The remembered condition is cleared too,
    // so timTiep does nothing instead of repeating a search that failed.
    if (noMatch || rs.eof() || rs.bof()) {
        rs.moveFirst();
        Dieukientim() = Dieukien();
    }
}

void timTiep(Recordset &rs)
{
    const Dieukien c = Dieukientim();
    if (c.isEmpty() || rs.recordCount() == 0)
        return;
    // The search goes on from the current row, so a cursor that has left the rows is put back on
    // the first one.
    if (rs.eof() || rs.bof())
        rs.moveFirst();
    rs.findNext([&c](const Recordset &r) { return c.matches(r); });
}

// Columns are counted from 1, as in chonHang: column 3 is columns.at(2). A number out of range and
// a NULL value both read as an empty text.
QString textCot(const Recordset &rs, const QList<CotThamkhao> &columns, int column)
{
    if (column < 1 || column > columns.size())
        return {};
    const QVariant v = rs.value(columns.at(column - 1).field);
    return v.isNull() ? QString() : v.toString();
}

// True means a row was chosen and its values are in the form state. False covers no current row, a
// refused row and every click in DBGridUNC. Ketqua fields that a grid does not use keep their
// former values, so a caller should read those belonging to its grid. refusal may be null.
bool chonHang(const QString &grid, Recordset &rs, const QString &callerState, QString *refusal)
{
    FormState &s = forms();
    if (refusal)
        refusal->clear();
    if (rs.eof() || rs.bof())
        return false;
    const QList<CotThamkhao> cols = cotCuaLuoi(grid);
    auto col = [&](int n) { return textCot(rs, cols, n); };
    // Here a choice toggles a mark, so several lines can be picked. An empty tenVTTS becomes "x"
    // and, if the update succeeds, Ketqua1 becomes "dachonUNC"; choosing the line again empties it
    // and leaves Ketqua1 alone. The result is false even after a successful mark.
    if (eq(grid, "DBGridUNC")) {
        const bool marked = !col(1).isEmpty();
        bool written = false;
        if (rs.edit()) {
            rs.setValue(QStringLiteral("tenVTTS"), marked ? QStringLiteral("") : QStringLiteral("x"));
            // A line another entry took meanwhile keeps who holds it.
            written = rs.update(QStringLiteral("coalesce(donvitinh,'')=''"));
        }
        if (!marked && written)
            s.Ketqua1 = QStringLiteral("dachonUNC");
        return false;
    }
    if (eq(grid, "DBGrid1"))
        return chonTSdangdung(rs);
    const bool isTS = eq(grid, "DBGridloaits");
    if (isTS || eq(grid, "DBGridLoaiVT")) {
        // In these two states a row must be a detail code. The refusal applies when lachitiet
        // exists and holds something other than "CT"; a missing, NULL or empty value passes.
        // Returning here keeps the Ketqua fields untouched.
        if (eq(callerState, "nap") || eq(callerState, "sua")) {
            const QVariant leaf = rs.value(QStringLiteral("lachitiet"));
            if (rs.hasField(QStringLiteral("lachitiet")) && !leaf.isNull() && !leaf.toString().isEmpty()
                && !eq(leaf.toString(), "CT")) {
                if (refusal)
                    *refusal = QStringLiteral("\r\n\r\n\r\n")
                               + (isTS ? QStringLiteral("Phải chọn mã chi tiết tài sản !\r\nGõ phím ESC để chọn lại!")
                                       : QStringLiteral("Phải chọn mã chi tiết vật tư hàng hoá !"));
                return false;
            }
        }
        // Read by field name because donvitinh and strtylehaomon are not among the grid's columns
        // and col() cannot reach them.
        auto field = [&](const char *f) {
            const QVariant v = rs.value(QLatin1String(f));
            return v.isNull() ? QString() : v.toString();
        };
        s.Ketqua1 = field(isTS ? "tenloaits" : "tenvt");
        s.Ketqua2 = field(isTS ? "maloaits" : "mavt");
        s.Ketqua5 = field("donvitinh");
        if (isTS)
            s.Ketqua6 = field("strtylehaomon");
        return true;
    }
    // This grid shows the name first, so the code to hand over is in column 2.
    if (eq(grid, "DBGridtaikhoan")) {
        s.Ketqua1 = col(2);
    } else if (eq(grid, "DBGridnganhang")) {
        // Column 2 holds the account's name and is skipped; the number is in column 3.
        s.Ketqua1 = col(1);
        s.Ketqua2 = col(3);
    } else if (eq(grid, "DBGridloaitien")) {
        // Column 3 is the rate, Stygia; the short form in column 2 is not passed on.
        s.Ketqua1 = col(1);
        s.Ketqua2 = col(3);
    } else if (eq(grid, "DBGridMLNSCD") || eq(grid, "DBGridMLNSNN") || eq(grid, "DBGridLoaikhoan")) {
        // These three grids share one layout: two levels of code, then the description, which goes
        // to Ketqua5 and not Ketqua3.
        s.Ketqua1 = col(1);
        s.Ketqua2 = col(2);
        s.Ketqua5 = col(3);
    } else {
        // The remaining grids give just their first column. An unknown grid name also ends here,
        // with an empty Ketqua1 and a true result.
        s.Ketqua1 = col(1);
    }
    return true;
}

// Rounds the grid height down to whole rows within 2390, with 200 set aside for a heading of more
// than one line.
int chieucaoLuoi(int rowHeight, int headLines)
{
    const int h = headLines == 1 ? 0 : 200;
    // Also keeps the division below from dividing by zero.
    if (rowHeight <= 0)
        return 2390;
    // Integer division drops the partial row. With one heading line and rows of 250, nine rows fit
    // and the height is 2250.
    int height = ((2390 - h) / rowHeight) * rowHeight + h;
    // A gap above 180 is not accepted and the full height is used. With two heading lines and rows
    // of 250, eight rows plus 200 make 2200; the gap is 190, so the result is 2390. Rows of 240
    // give 2360, which stays.
    if (2390 - height > 180)
        height = 2390;
    return height;
}
