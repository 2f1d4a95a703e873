/*
 * Turns database rows into voucher headers and lines, and holds the table that ties each grid
 * column to its caption, field, width and group. That table also decides which field fills which
 * cell of a line. Single records and batches of rows both pass through lineOf; they differ only in
 * how a value is found by its column name.
 */
#include "vouchers/VoucherRecords.h"

#include <QHash>
#include <QVariant>

namespace {
QString text(const QSqlRecord &r, const char *field)
{
    // A field the record lacks yields an invalid variant and so an empty string; in number below
    // it becomes 0. Neither is reported as an error.
    return r.value(QLatin1String(field)).toString();
}

qint64 number(const QSqlRecord &r, const char *field)
{
    return r.value(QLatin1String(field)).toLongLong();
}

// The entries must stand in the order of LineColumn, because a column's number is used directly as
// the index here and into the cells of a line. An entry moved or inserted alone would put captions
// and values under the wrong column. The field names also become the column names writeWorkLine
// puts into its SQL.
const LineColumnDef kColumns[kLineColumns] = {
    {"KP (nợ)", "tennguonkinhphino", 900, 1},
    {"Đơn vị (nợ)", "Tenphongbanno", 1244, 1},
    {"Đối tượng (nợ)", "Tendoituongno", 1535, 1},
    {"NH (nợ)", "Tennganhangno", 1032, 1},
    {"T.khoản NH (nợ)", "SHtaikhoannganhangno", 1296, 1},
    {"TK nợ", "Matkno", 1032, 1},
    {"TK có", "Matkco", 1032, 1},
    {"KP (có)", "Tennguonkinhphico", 794, 1},
    {"Đơn vị (có)", "Tenphongbanco", 1349, 1},
    {"Đối tượng (có)", "Tendoituongco", 1561, 1},
    {"NH (có)", "Tennganhangco", 1032, 1},
    {"T.khoản NH (có)", "SHtaikhoannganhangco", 1296, 1},
    {"Diễn giải", "Diengiai", 4551, 2},
    {"Loại tiền", "Loaitien", 820, 2},
    {"Số tiền VND", "Strsotienvnd", 2381, 2},
    {"Mục CĐ", "Mucnscd", 767, 2},
    {"TM CĐ", "Tieumucnscd", 767, 2},
    {"Tỷ giá", "strtygia", 1561, 3},
    {"Số tiền ngoại tệ", "Strsotienngoaite", 1931, 3},
    {"Loại bút toán TS", "LoaibuttoanTS", 1482, 4},
    {"Tên vật tư, tài sản", "TenVTTS", 2355, 4},
    {"Mã số vật tư tài sản", "MasoVTTS", 1429, 4},
    {"Đơn vị tính", "Donvitinh", 1164, 4},
    {"Số lượng", "StrSoluong", 1535, 4},
    {"Đơn giá (VNĐ)", "StrDongia", 2223, 4},
};
} // namespace

const LineColumnDef &lineColumn(int index)
{
    // An index out of range is pulled to the nearest column, so -1 gives the first definition and
    // 30 the last (24).
    return kColumns[qBound(0, index, kLineColumns - 1)];
}

const LineColumnDef &lineColumn(LineColumn c)
{
    return lineColumn(int(c));
}

VoucherHeader VoucherHeader::fromRecord(const QSqlRecord &r)
{
    VoucherHeader h;
    h.id = number(r, "id");
    h.soct = number(r, "soct");
    h.ngayct = text(r, "ngayct");
    h.ngayctchuan = text(r, "ngayctchuan");
    h.loaict = text(r, "loaict");
    h.sohieuct = text(r, "sohieuct");
    h.Ngaynhap = text(r, "Ngaynhap");
    h.SoCTgoc = text(r, "SoCTgoc");
    h.nguoigiaodich = text(r, "nguoigiaodich");
    h.Diachidienthoai = text(r, "Diachidienthoai");
    h.noidunggiaodich = text(r, "noidunggiaodich");
    h.tennganhang = text(r, "tennganhang");
    h.taikhoan = text(r, "taikhoan");
    h.makhobac = text(r, "makhobac");
    h.masonsnn = text(r, "masonsnn");
    h.manv = text(r, "manv");
    h.tennv = text(r, "tennv");
    h.tsovnd = number(r, "tsovnd");
    h.Strtsovnd = text(r, "Strtsovnd");
    h.idcu = int(number(r, "idcu"));
    return h;
}

namespace {
// A line from its columns by name; `value` answers an invalid variant for
// a column the row lacks.
template <class Value>
VoucherLine lineOf(Value &&value)
{
    // These two hide the helpers of the same names above, so each read below goes through `value`
    // and works for a record as well as for a plain row.
    auto text = [&](const char *f) { return value(f).toString(); };
    auto number = [&](const char *f) { return value(f).toLongLong(); };
    VoucherLine l;
    l.idct = number("idct");
    l.chitietctid = number("chitietctid");
    for (int i = 0; i < kLineColumns; ++i)
        l.cells[size_t(i)] = text(kColumns[i].field);
    l.ChitieuNSCD = text("ChitieuNSCD");
    l.MucNSNN = text("MucNSNN");
    l.TieumucNSNN = text("TieumucNSNN");
    l.ChitieuNSNN = text("ChitieuNSNN");
    l.Loai = text("Loai");
    l.Khoan = text("Khoan");
    l.Chitieuloaikhoan = text("Chitieuloaikhoan");
    l.tenloaiVTTS = text("tenloaiVTTS");
    l.idNSCD = int(number("idNSCD"));
    l.idNSNN = int(number("idNSNN"));
    l.tylehaomon = number("tylehaomon");
    l.IDloaitien = number("IDloaitien");
    l.Sotienvnd = number("Sotienvnd");
    l.Tygia = number("Tygia");
    l.Sotienngoaite = number("Sotienngoaite");
    l.soluong = number("soluong");
    l.dongia = number("dongia");
    // Rows selected without a rowid column leave this 0, which writeWorkLine takes as a line still
    // to be inserted.
    l.rowid = number("rowid");
    return l;
}
} // namespace

VoucherLine VoucherLine::fromRecord(const QSqlRecord &r)
{
    return lineOf([&](const char *f) { return r.value(QLatin1String(f)); });
}

QVector<VoucherLine> VoucherLine::fromRows(const QStringList &columns, const QVector<QVariantList> &rows)
{
    // lineOf asks for the columns in the same order on every row: their
    // positions (the first of that name, case ignored) are found once.
    QHash<QString, int> byName;
    byName.reserve(columns.size());
    // Walking backwards lets the first of several equal names win, since a later insert replaces
    // the earlier one. With columns rowid, idct, rowid the entry for rowid ends at 0.
    for (int i = columns.size() - 1; i >= 0; --i)
        byName.insert(columns.at(i).toCaseFolded(), i);
    // Holds one position per request lineOf makes, in the order of the requests. This works only
    // while lineOf asks for the same names in the same order for each row; a read made conditional
    // there would shift the ones after it onto wrong columns.
    QVector<int> positions;
    auto position = [&](const char *f) { return byName.value(QString::fromLatin1(f).toCaseFolded(), -1); };
    QVector<VoucherLine> lines;
    for (const QVariantList &row : rows) {
        int asked = 0;
        lines.append(lineOf([&](const char *f) {
            // On the first row `asked` equals the size at each request, so the position is looked
            // up and stored. From the second row on, all 45 positions are there and the names are
            // no longer compared.
            if (asked == positions.size())
                positions << position(f);
            const int at = positions.at(asked++);
            // A column that is absent was stored as -1. It, or a row shorter than the column list,
            // reads as an empty text or 0.
            return at < 0 || at >= row.size() ? QVariant() : row.at(at);
        }));
    }
    return lines;
}

const std::array<QString, 8> &assetPostingTypes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::array<QString, 8> types = {
        QStringLiteral("Ghi tăng TS"),        QStringLiteral("Ghi giảm GT còn lại"),
        QStringLiteral("ĐC tăng số lượng"),   QStringLiteral("ĐC giảm số lượng"),
        QStringLiteral("ĐC tăng nguyên giá"), QStringLiteral("ĐC giảm nguyên giá"),
        QStringLiteral("Ghi tăng hao mòn"),   QStringLiteral("Ghi giảm hao mòn"),
    };
    return types;
}
