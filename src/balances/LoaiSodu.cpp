/*
 * Lets opening balances be entered by simple kinds, such as cash or payables, instead of by full
 * account rows. A kind is an index into kLoai, whose entry tells the account, the side and which
 * boxes apply. hopCuaDong turns a row into box texts, ktraTheoLoai checks them and ghiTheoLoai
 * writes them back, so reading and writing must agree on field and side.
 */
#include "balances/LoaiSodu.h"

#include "balances/SoduQuytac.h"
#include "common/NumberText.h"
#include "platform/text/Val.h"

namespace {
struct Loai {
    const char *text;
    const char *prefix;     // the account a shown row begins with
    const char *matk;       // account of a new row
    bool ten, nganhang, co;
};

// The position is the kind number, and dsLoaiSodu lists the texts in the same order. Moving or
// inserting an entry means changing the constants below.
const Loai kLoai[] = {
    {"Số dư tiền mặt", "111", "1111", false, false, false},
    {"Số dư tiền gửi", "112", "1121", false, true, false},
    {"Số dư tiền tạm ứng, cho vay, đầu tư TC", "311", "3118", true, false, false},
    {"Số dư tiền phải trả", "331", "331", true, false, true},
    {"Số dư nguồn kinh phí", "461", "461", false, false, true},
    {"Số dư quỹ xã hội", "4624", "4624", true, false, true},
    {"Số dư của CĐ cơ sở cấp dưới", "341", "341", true, false, false},
};
constexpr int kCount = int(sizeof kLoai / sizeof kLoai[0]);
constexpr int kQuy = 5, kCapduoi = 6, kTamung = 2, kPhaitra = 3, kNguonKP = 4;

bool valid(int kind)
{
    return kind >= 0 && kind < kCount;
}

bool beginsWith(const QString &matk, const char *prefix)
{
    return matk.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}
} // namespace

QStringList dsLoaiSodu()
{
    QStringList out;
    for (const Loai &l : kLoai)
        out << QString::fromUtf8(l.text);
    return out;
}

// The first matching prefix wins: "3311" gives 3, "4612" gives 4, and an account outside the table
// gives -1. No prefix here begins another, so the order does not affect the result.
int loaiCuaTaikhoan(const QString &matk)
{
    for (int i = 0; i < kCount; ++i)
        if (beginsWith(matk, kLoai[i].prefix))
            return i;
    return -1;
}

bool dongThuocLoai(const DongSodu &row, int kind)
{
    if (!valid(kind) || !beginsWith(row.matk, kLoai[kind].prefix))
        return false;
    // The account alone is not enough for these two kinds: a 3118 row with 200 on the credit side
    // and no debit belongs to no kind here, although loaiCuaTaikhoan gives 2.
    if (kind == kTamung)
        return row.vndno > 0;
    if (kind == kPhaitra)
        return row.vndco > 0;
    return true;
}

bool loaiCoTen(int kind)
{
    // valid comes first, so the -1 of loaiCuaTaikhoan gives false and never indexes the table.
    return valid(kind) && kLoai[kind].ten;
}

bool loaiCoNganhang(int kind)
{
    return valid(kind) && kLoai[kind].nganhang;
}

bool loaiBenCo(int kind)
{
    return valid(kind) && kLoai[kind].co;
}

HopTheoLoai hopCuaDong(const DongSodu &row, int kind)
{
    HopTheoLoai h;
    // For kCapduoi the name is held in tenphongban, not tendoituong; ghiTheoLoai makes the same
    // choice.
    h.ten = kind == kCapduoi ? row.tenphongban : row.tendoituong;
    h.SHtaikhoan = row.SHtaikhoannganhang;
    h.tennganhang = row.tennganhang;
    h.sotien = row.vndno > 0 ? row.strvndno : row.strvndco;
    return h;
}

QString ktraTheoLoai(int kind, const HopTheoLoai &hop)
{
    const QString crlf = QStringLiteral("\r\n");
    QString lines;
    if (loaiCoTen(kind) && hop.ten.trimmed().isEmpty()) {
        if (kind == kTamung)
            lines += QStringLiteral("- Cần nhập tên người tạm ứng hoặc tên khoản cho vay,đầu tư vào ô tên đối tượng.") + crlf;
        else if (kind == kPhaitra)
            lines += QStringLiteral("- Cần nhập tên khoản phải trả vào ô tên đối tượng.") + crlf;
        else if (kind == kQuy)
            lines += QStringLiteral("- Cần nhập tên quỹ liên quan vào ô tên đối tượng.") + crlf;
    }
    // A zero or empty amount gets one line only; amountProblem is asked about the others. The
    // result collects the lines of all checks, and an empty text means nothing was found.
    if (laSotienKhong(hop.sotien))
        lines += QStringLiteral("- Cần nhập số tiền.") + crlf;
    else if (const QString problem = amountProblem(hop.sotien); !problem.isEmpty())
        lines += QStringLiteral("- Số tiền: ") + problem + crlf;
    if (loaiCoNganhang(kind) && hop.SHtaikhoan.trimmed().isEmpty())
        lines += QStringLiteral("- Cần nhập tài khoản ngân hàng.") + crlf;
    return lines;
}

namespace {
// The side an edit writes back: the one hopCuaDong showed, the kind's when
// neither side holds anything.
bool benCoCuaDong(const DongSodu &row, int kind)
{
    if (row.vndno > 0)
        return false;
    if (row.vndco != 0 || !row.strvndco.trimmed().isEmpty())
        return true;
    if (row.vndno != 0 || !row.strvndno.trimmed().isEmpty())
        return false;
    return loaiBenCo(kind);
}
} // namespace

void ghiTheoLoai(DongSodu &row, int kind, const HopTheoLoai &hop, bool moi)
{
    if (!valid(kind))
        return;
    // An existing row keeps its side: a 461 row with 300 on the debit side is written back to
    // debit, although its kind's usual side is credit.
    const bool co = moi ? loaiBenCo(kind) : benCoCuaDong(row, kind);
    // For a new row only, as an edit must keep the account, currency and funding source it has.
    // The fields are cleared before datMacdinhSodu, which therefore starts from empty ones.
    if (moi) {
        row.matk = QString::fromLatin1(kLoai[kind].matk);
        if (kind == kNguonKP) {
            row.mucNSCD = QStringLiteral("26");
            row.tieumucNSCD = QStringLiteral("00");
        }
        row.loaitien.clear();
        row.tennguonkinhphi.clear();
        datMacdinhSodu(row);
    }
    if (kind == kCapduoi)
        row.tenphongban = hop.ten;
    else if (kLoai[kind].ten)
        row.tendoituong = hop.ten;
    // Other kinds leave the bank fields of the row as they are.
    if (kLoai[kind].nganhang) {
        row.tennganhang = hop.tennganhang;
        row.SHtaikhoannganhang = hop.SHtaikhoan;
    }
    row.datCot(co ? CotVndco : CotVndno, hop.sotien);
}

bool laSotienKhong(const QString &text)
{
    const QString t = text.trimmed();
    // Blank text counts as zero, as does text in which Val finds no number.
    return t.isEmpty() || Val(t) == 0;
}
