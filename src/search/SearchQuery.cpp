/*
 * Turns the contents of the search form into one SELECT over vouchers and their lines, with the
 * typed texts for catalog tests passed as bound values. Taocautracuu checks the date pairs first,
 * then builds two groups of conditions: fixed ones from the catalog boxes and switches, and user
 * ones from the boxes listed in searchBoxes and the date boxes. Each group collects its values in
 * its own list, and the lists are joined in the order in which the groups stand in the SQL.
 * Invalid input ends the build early with a message and the name of the box to focus.
 * resultColumns is shared with the accounting check, so that both queries return the same columns.
 */
#include "search/SearchQuery.h"

#include "common/DateText.h"
#include "common/SearchCondition.h"

namespace {
using K = SearchBox::Kind;

// The ids at the end make the order definite when vouchers share a date and number, and keep the
// lines of one voucher together.
const QString kOrder = QStringLiteral(" ORDER BY chungtu.ngayctchuan, chungtu.sohieuct, chungtu.id, chitietct.chitietctid");

QString invalidNumberMessage(const QString &text)
{
    return QStringLiteral("Điều kiện  '") + text.trimmed() + QStringLiteral("'  không hợp lệ!") + QStringLiteral("\r\n")
           + QStringLiteral("Cần dùng đúng các ký hiệu '<','>','-',") + QStringLiteral("'!' và '#' như sau : ")
           + QStringLiteral("<a ; >a ; a-b ") + QStringLiteral("(các số từ a đến b) ; !a hoặc #a (khác a)");
}

bool reversed(const QString &from, const QString &to)
{
    // A pair with one end left empty is an open range and can't be reversed. The dates are
    // compared in the form Chuanhoangay gives them, not as typed.
    return !from.isEmpty() && !to.isEmpty() && Chuanhoangay(from) > Chuanhoangay(to);
}

// Names of the catalog rows whose columns begin with the given texts.
QString names(const QString &table, const QString &nameColumn, const QList<QPair<QString, QString>> &prefixes,
              QVariantList &values)
{
    // Adds one placeholder and one value per prefix, in the same order. The list has to hold at
    // least one prefix, since an empty one would leave WHERE without a condition; the callers add
    // a prefix only for a box that is filled.
    QStringList tests;
    for (const auto &p : prefixes) {
        tests << QStringLiteral("jetlike(%1, ?)").arg(p.first);
        values << prefixPattern(p.second);
    }
    return QStringLiteral("SELECT %1 FROM httk.%2 WHERE %3").arg(nameColumn, table, tests.join(QStringLiteral(" AND ")));
}

// The line names a matching catalog row on its debit or its credit side;
// one row per line however many rows match.
QString eitherSide(const QString &debit, const QString &credit, const QString &namesSql, const QVariantList &nameValues,
                   QVariantList &values)
{
    // The subquery stands twice in the condition below, so its values are needed twice. With a
    // unit type and a unit block given, it has two placeholders and four values are added.
    values += nameValues;
    values += nameValues;
    return QStringLiteral(" AND (chitietct.%1 IN (%3) OR chitietct.%2 IN (%3))").arg(debit, credit, namesSql);
}
} // namespace

const QList<SearchBox> &searchBoxes()
{
    // Built once, on the first call. The order of the rows matters: conditions are added in it,
    // and of several invalid number boxes the first one listed is reported. A row with a second
    // column, such as Txtmatknohoacco with [matkno] and [matkco], passes both to the condition
    // builder. The kind decides which builder reads the box.
    static const QList<SearchBox> boxes = {
        {"Txtsoct", "Số CT", K::Number, "[soct]", ""},
        {"TxtTsoVND", "Tổng số tiền", K::Number, "tsovnd", ""},
        {"Txtsotienvnd", "Số tiền VNĐ", K::Number, "sotienvnd", ""},
        {"Txtsotienngoaite", "Số tiền ngoại tệ", K::Number, "sotienngoaite", ""},
        {"Txttygia", "Tỷ giá", K::Number, "tygia", ""},
        {"Txtsoluong", "Số lượng VT, TS", K::Number, "soluong", ""},
        {"Txtdongia", "Đơn giá VT, TS", K::Number, "dongia", ""},
        {"TxtchitieuNSCD", "Chỉ tiêu", K::Text, "[chitieuNSCD]", ""},
        {"TxtchitieuNSNN", "Chỉ tiêu", K::Text, "[chitieuNSNN]", ""},
        {"Txtdiachidienthoai", "Địa chỉ ĐT", K::Text, "[diachidienthoai]", ""},
        {"Txtdiengiai", "Diễn giải", K::Text, "[diengiai]", ""},
        {"TxtloaiCT", "Loại CT", K::VoucherType, "[Loaict]", ""},
        {"txtloaitien", "Loại tiền", K::Text, "[loaitien]", ""},
        {"Txtmatkco", "Có", K::Text, "[matkco]", ""},
        {"Txtmatkno", "Tài khoản   :   Nợ", K::Text, "[matkno]", ""},
        {"Txtmatknohoacco", "Nợ hoặc có", K::Text, "[matkno]", "[matkco]"},
        {"TxtmucNSCD", "MLNSCĐ : Mục", K::Text, "[mucNSCD]", ""},
        {"TxtmucNSNN", "Mục", K::Text, "[mucNSNN]", ""},
        {"Txtloai", "MLNSNN :  Loại", K::Text, "[loai]", ""},
        {"Txtkhoan", "Khoản", K::Text, "[khoan]", ""},
        {"Txtchitieuloaikhoan", "Nội dung loại khoản", K::Text, "[chitieuloaikhoan]", ""},
        {"Txtnguoigiaodich", "Người giao dịch", K::Text, "[nguoigiaodich]", ""},
        {"Txtndunggiaodich", "Nội dung giao dịch", K::Text, "[noidunggiaodich]", ""},
        {"Txtphongbanno", "Tên đơn vị :   nợ   ", K::Text, "[tenPhongbanno]", ""},
        {"txtphongbanco", "Có", K::Text, "[tenPhongbanco]", ""},
        {"Txtphongbannohoacco", "Nợ hoặc có", K::Text, "[tenPhongbanco]", "[tenPhongbanno]"},
        {"Txtsoctgoc", "CT gốc", K::Text, "[soctgoc]", ""},
        {"txtSohieuct", "Số hiệu CT", K::Text, "[Sohieuct]", ""},
        {"Txttendoituongno", "Tên đối tượng :   nợ", K::Text, "[Tendoituongno]", ""},
        {"Txttendoituongco", "Có", K::Text, "[Tendoituongco]", ""},
        {"Txttendoituongnohoacco", "Nợ hoặc có", K::Text, "[Tendoituongco]", "[Tendoituongno]"},
        {"Txttennganhang", "Tên Ngân hàng", K::Text, "[tennganhangno]", "[tennganhangco]"},
        {"TxtSHtaikhoannganhang", "T.khoản NH", K::Text, "[SHtaikhoannganhangno]", "[SHtaikhoannganhangco]"},
        {"TxtTennguonkinhphi", "Nguồn kinh phí", K::Text, "[Tennguonkinhphino]", "[Tennguonkinhphico]"},
        {"TxttieumucNSCD", "Tiểu mục", K::Text, "[tieumucNSCD]", ""},
        {"TxttieumucNSNN", "Tiểu mục", K::Text, "[tieumucNSNN]", ""},
        {"Txttenloaivattu", "Loại vật tư", K::Text, "[tenloaivtts]", ""},
        {"Txttenloaitaisan", "Loại tài sản", K::Text, "[tenloaivtts]", ""},
        {"Txttentaisan", "Tên VT,TS", K::Text, "[tenvtts]", ""},
        {"TxtmasoVTTS", "Mã số VT, TS", K::Text, "[masoVTTS]", ""},
    };
    return boxes;
}

QStringList groupBoxes()
{
    // These boxes are not in searchBoxes because they test columns of the catalogs, not of the
    // voucher or its lines. Taocautracuu reads them by the same names, so a renamed box has to
    // change in both places.
    return {QStringLiteral("Txtloaidonvi"), QStringLiteral("Txtkhoidonvi"), QStringLiteral("txtLoaidoituong")};
}

QStringList dateBoxes()
{
    return {QStringLiteral("Txtngaynhap1"), QStringLiteral("Txtngaynhap2"), QStringLiteral("Txtngayct1"),
            QStringLiteral("Txtngayct2")};
}

QString prefixPattern(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // A wildcard typed by the user is put in brackets to stand for itself: "a*b" becomes
        // "a[*]b*", and "[a" becomes "[[]a*". A "]" needs no brackets, as it has no meaning
        // outside a set. Empty text gives "*", which matches everything, so callers leave out
        // empty boxes.
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('['))
            out += QLatin1Char('[') + c + QLatin1Char(']');
        else
            out += c;
    }
    return out + QLatin1Char('*');
}

QString resultColumns(const QString &descriptionExpression)
{
    // The caller's FROM has to offer both tables under the names chungtu and chitietct.
    // descriptionExpression goes into the SQL as it is and has to be an SQL expression, such as
    // the accounting check's t.diengiai; it comes out as Diengiai whatever its source. The voucher
    // id is returned as idct and the line's own id as idchitiet, so that the two id columns stay
    // apart.
    return QStringLiteral(
               "chungtu.id AS idct, chitietct.chitietctid, chitietct.id AS idchitiet, chungtu.Ngayct, "
               "chungtu.ngayctchuan, chungtu.loaict, chungtu.Sohieuct, chungtu.soct, chungtu.strtsovnd, "
               "chungtu.tsovnd, chungtu.SoCTgoc, chungtu.Nguoigiaodich, chungtu.Diachidienthoai, "
               "chungtu.noidunggiaodich, chungtu.Ngaynhap, chitietct.Tenphongbanno, chitietct.Tendoituongno, "
               "chitietct.Matkno, chitietct.Matkco, chitietct.Tenphongbanco, chitietct.Tendoituongco, ")
           + descriptionExpression
           + QStringLiteral(
               " AS Diengiai, chitietct.Sotienvnd, chitietct.StrSotienVND, chitietct.Loaitien, chitietct.Tygia, "
               "chitietct.StrTygia, chitietct.Sotienngoaite, chitietct.StrSotienngoaite, chitietct.Tennganhangno, "
               "chitietct.SHtaikhoannganhangno, chitietct.Tennganhangco, chitietct.SHtaikhoannganhangco, "
               "chitietct.MucNSCD, chitietct.TieumucNSCD, chitietct.ChitieuNSCD, chitietct.IDNSCD, "
               "chitietct.MucNSNN, chitietct.TieumucNSNN, chitietct.ChitieuNSNN, chitietct.IDNSNN, "
               "chitietct.Loai, chitietct.Khoan, chitietct.Tennguonkinhphino, chitietct.Tennguonkinhphico, "
               "chitietct.tenvtts, chitietct.tenloaivtts, chitietct.Masovtts, chitietct.donvitinh, "
               "chitietct.soluong, chitietct.strsoluong, chitietct.dongia, chitietct.strdongia, "
               "chitietct.Tylehaomon");
}

SearchBuild Taocautracuu(const SearchForm &f)
{
    SearchBuild b;
    // Ends in an open WHERE, so both ways of finishing the query below have to supply a condition.
    const QString select = QStringLiteral("SELECT ") + resultColumns()
                           + QStringLiteral(" FROM chungtu JOIN chitietct ON chungtu.id = chitietct.idct WHERE ");

    // Dates: the entry-date message wins when both pairs are reversed.
    if (reversed(f.text(QStringLiteral("Txtngaynhap1")), f.text(QStringLiteral("Txtngaynhap2")))) {
        // Returns without setting ok, as the other refusals below do; only the two finished
        // queries set it.
        b.message = QStringLiteral("Phải sửa lại điều kiện thời gian chọn ngày nhập (mút thời gian đầu phải sớm "
                                   "hơn mút cuối)!");
        b.focusBox = QStringLiteral("Txtngaynhap1");
        return b;
    }
    if (reversed(f.text(QStringLiteral("Txtngayct1")), f.text(QStringLiteral("Txtngayct2")))) {
        b.message = QStringLiteral("Phải sửa lại điều kiện thời gian chọn ngày chứng từ (mút thời gian đầu phải "
                                   "sớm hơn mút cuối)!");
        b.focusBox = QStringLiteral("Txtngayct1");
        return b;
    }

    if (f.chuacobangTH) {
        // Here the query lists the vouchers with idcu = 1 and reads none of the other boxes. The
        // date pairs have still been checked above, so a reversed pair stops this case too.
        b.query.sql = select + QStringLiteral("chungtu.idcu = 1") + kOrder;
        b.query.marksInPlace = true;
        b.ok = true;
        return b;
    }

    // A condition that is true for every row, so that each later test can begin with " AND "
    // whether or not others came before it.
    QString fixed = QStringLiteral("1 = 1");
    QVariantList values;
    const QString unitType = f.text(QStringLiteral("Txtloaidonvi"));
    const QString unitBlock = f.text(QStringLiteral("Txtkhoidonvi"));
    const QString partyType = f.text(QStringLiteral("txtLoaidoituong"));
    if (!partyType.isEmpty()) {
        QVariantList v;
        const QString n = names(QStringLiteral("doituong"), QStringLiteral("tendoituong"),
                                {{QStringLiteral("loaidoituong"), partyType}}, v);
        fixed += eitherSide(QStringLiteral("Tendoituongno"), QStringLiteral("Tendoituongco"), n, v, values);
    }
    // Type and block go into one subquery, so a single phongban row has to satisfy both. With two
    // subqueries, a line could pass because its debit unit has the type and its credit unit the
    // block.
    if (!unitType.isEmpty() || !unitBlock.isEmpty()) {
        QList<QPair<QString, QString>> prefixes;
        if (!unitType.isEmpty())
            prefixes << qMakePair(QStringLiteral("loaidonvi"), unitType);
        if (!unitBlock.isEmpty())
            prefixes << qMakePair(QStringLiteral("khoidonvi"), unitBlock);
        QVariantList v;
        const QString n = names(QStringLiteral("phongban"), QStringLiteral("tenphongban"), prefixes, v);
        fixed += eitherSide(QStringLiteral("Tenphongbanno"), QStringLiteral("Tenphongbanco"), n, v, values);
    }
    // Any of these three boxes brings a table of the attached reference file, httk, into the SQL;
    // the flag tells the caller that the query depends on it.
    b.query.readsReference = !partyType.isEmpty() || !unitType.isEmpty() || !unitBlock.isEmpty();
    if (f.chuadinhkhoan)
        fixed += QStringLiteral(" AND length(matkno) = 0 AND length(matkco) = 0");
    if (f.ghigiamNSCD)
        fixed += QStringLiteral(" AND IDNSCD = 1");
    if (f.ghigiamNSNN)
        fixed += QStringLiteral(" AND IDNSNN = 1");

    // The condition text, its count and its values are handed from one builder call to the next.
    // userValues stays apart from values because these conditions come after the fixed ones in the
    // SQL.
    QString user;
    int count = 0;
    QVariantList userValues;
    const QList<SearchBox> &boxes = searchBoxes();
    auto textBox = [&](const SearchBox &box) {
        const QString text = f.text(QLatin1String(box.name));
        // A voucher type containing "(T", in either case, adds no condition at all.
        if (box.kind == K::VoucherType && text.contains(QLatin1String("(T"), Qt::CaseInsensitive))
            return;
        Taodieukienchuoi(text, QLatin1String(box.field), QLatin1String(box.secondField), user, count, userValues);
    };
    // Number boxes go first, so an invalid number ends the build before the date and text
    // conditions are made.
    for (const SearchBox &box : boxes) {
        if (box.kind != K::Number)
            continue;
        const QString text = f.text(QLatin1String(box.name));
        if (text.isEmpty())
            continue;
        // Declared inside the loop so that each box starts with an empty status; Taodieukienso
        // reports text it can't read as "sai".
        QString status;
        Taodieukienso(text, QLatin1String(box.field), user, count, status, userValues);
        if (status == QLatin1String("sai")) {
            b.message = invalidNumberMessage(text);
            b.focusBox = QLatin1String(box.name);
            return b;
        }
    }
    Taodieukienngay(f.text(QStringLiteral("Txtngaynhap1")), f.text(QStringLiteral("Txtngaynhap2")),
                    QStringLiteral("[ngaynhapchuan]"), user, count, userValues);
    Taodieukienngay(f.text(QStringLiteral("Txtngayct1")), f.text(QStringLiteral("Txtngayct2")),
                    QStringLiteral("[ngayctchuan]"), user, count, userValues);
    // The remaining kinds, Text and VoucherType, in list order. Empty boxes are passed on as well,
    // unlike in the number loop.
    for (const SearchBox &box : boxes)
        if (box.kind != K::Number)
            textBox(box);

    b.query.sql = select + fixed + (user.isEmpty() ? QString() : QStringLiteral(" AND ") + user) + kOrder;
    // Placeholders are filled by position, so this order has to follow the SQL above: fixed
    // conditions first, then the user's. Swapping the lists would bind the values to the wrong
    // tests without changing their number.
    b.query.values = values + userValues;
    b.ok = true;
    return b;
}
