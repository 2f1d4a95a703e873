/*
 * Turns typed cells into row values and checks rows before a save. nhapOSodu works on one cell,
 * using the reference lists of ds() to expand abbreviations and fill companion cells; ktraDongSodu
 * judges the whole row and, when nothing is wrong, fills the defaults through datMacdinhSodu. Two
 * flags are shared state: app().Timthay carries the look-up result out, and forms().Khongdinhdang
 * affects one entry and is then reset.
 */
#include "balances/SoduQuytac.h"

#include "common/Dsthamkhao.h"
#include "common/Expression.h"
#include "common/FormState.h"
#include "common/NumberText.h"
#include "common/Thaychutat.h"
#include "ledger/KtraTaikhoan.h"
#include "ledger/Timmuclucns.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

namespace {
const QString kDong = QStringLiteral("Đồng Việt Nam");
const QString kNguon = QStringLiteral("Kinh phí CĐ");
const QString kCrLf = QStringLiteral("\r\n");

bool expand(QString &text, Recordset &rs, const QString &full, const QString &second = {})
{
    // The caret is put at the end of the text, where the abbreviation is expected.
    int caret = int(text.size());
    return Thaychutat(text, caret, PhimTaicho, rs, full, second);
}

QString foundText(Recordset &rs, const char *field)
{
    return rs.value(QLatin1String(field)).toString().trimmed();
}
} // namespace

bool timMucNSCD(DongSodu &row)
{
    // The old name is cleared first, so that an item not found does not keep the name of the
    // previous one.
    row.chitieuNSCD.clear();
    int caret = 0;
    Timmuclucns(row.mucNSCD, QStringLiteral("TxtmucNSCD"), row.tieumucNSCD, row.chitieuNSCD, caret, ds().DsMLNSCD);
    return app().Timthay;
}

QString nhapOSodu(DongSodu &row, int column, const QString &typed, bool byEnter)
{
    Dsthamkhao &d = ds();
    // Cleared so that the result of an earlier cell does not carry over.
    app().Timthay = false;
    QString text = typed;
    QString message;
    switch (column) {
    case CotMatk: {
        text = text.trimmed();
        // Only result 1, no such account, empties the cell. Result 2, an account that has details,
        // is taken here and reported by ktraTaikhoanKhiRoi.
        if (!text.isEmpty() && KtraTKchitiet(text) == 1) {
            message = QStringLiteral("Không có tài khoản ") + text;
            text.clear();
        }
        row.matk = text;
        break;
    }
    case CotPhongban:
        if (expand(text, d.Dsphongban, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"))
            && row.tendoituong.isEmpty())
            row.tendoituong = foundText(d.Dsphongban, "tenphongban");
        row.tenphongban = text;
        break;
    case CotDoituong:
        if (expand(text, d.Dsdoituong, QStringLiteral("tendoituong")) && !(byEnter && !row.tenphongban.isEmpty()))
            row.tenphongban = foundText(d.Dsdoituong, "tenphongban");
        row.tendoituong = text;
        break;
    case CotLoaitien:
        expand(text, d.Dsloaitien, QStringLiteral("loaitien"));
        row.loaitien = text;
        break;
    case CotNganhang:
    case CotSHtaikhoan:
        // One bank record fills both cells, whichever of the two was typed in, so name and account
        // number stay a pair; without a match only the typed column changes.
        if (expand(text, d.Dsnganhang, QStringLiteral("tennganhang"))) {
            row.tennganhang = foundText(d.Dsnganhang, "tennganhang");
            row.SHtaikhoannganhang = foundText(d.Dsnganhang, "sohieutaikhoannganhang");
        } else {
            row.datCot(column, text);
        }
        break;
    case CotNguonkp:
        expand(text, d.Dsnguonkp, QStringLiteral("nguonkp"));
        row.tennguonkinhphi = text;
        break;
    case CotMucNSCD:
    case CotTieumucNSCD:
        // The cell goes into the row before the look-up, which takes item and sub-item from the
        // row.
        row.datCot(column, text);
        timMucNSCD(row);
        break;
    case CotVndno:
    case CotVndco:
    case CotNgoaiteno:
    case CotNgoaiteco: {
        // An amount that does not read is refused: the row keeps the cell as it was.
        const QString value = amountCellText(text, forms().Khongdinhdang);
        message = amountProblem(value);
        if (message.isEmpty())
            row.datCot(column, value);
        break;
    }
    default:
        break;
    }
    forms().Khongdinhdang = false;
    return message;
}

QString ktraTaikhoanKhiRoi(const QString &matk)
{
    if (matk.isEmpty())
        return {};
    switch (KtraTKchitiet(matk)) {
    case 1:
        return QStringLiteral("không có tài khoản ") + matk;
    case 2:
        return QStringLiteral("Không dùng tài khoản ") + matk
            + QStringLiteral(" được vì tài khoản này có chi tiết, phải chọn tài khoản chi tiết!");
    default:
        return {};
    }
}

QString ktraDongSodu(DongSodu &row)
{
    QString lines;
    // Item "26" is the one case in which an empty account passes; the comparison is exact, so "
    // 26" does not count.
    if (row.matk.trimmed().isEmpty() && row.mucNSCD != QLatin1String("26"))
        lines += QStringLiteral("- Chưa nhập mã tài khoản") + kCrLf;
    if (row.strvndno.trimmed().isEmpty() && row.strvndco.trimmed().isEmpty())
        lines += QStringLiteral("- Chưa nhập số dư VNĐ") + kCrLf;
    for (int column : {CotVndno, CotVndco, CotNgoaiteno, CotNgoaiteco})
        if (const QString problem = amountProblem(row.cot(column)); !problem.isEmpty())
            lines += QStringLiteral("- ") + tieudeCotSodu(column) + QStringLiteral(": ") + problem + kCrLf;
    const QString currency = row.loaitien.trimmed();
    if (!row.strngoaiteno.trimmed().isEmpty() || !row.strngoaiteco.trimmed().isEmpty()) {
        // The pattern leaves the first letter open, so both "Đồng Việt Nam" and "đồng Việt Nam"
        // count as the home currency and are refused beside a foreign amount.
        if (currency.isEmpty() || matchesPattern(currency, QStringLiteral("*ồng Việt Nam")))
            lines += QStringLiteral("- Cần nhập tên loại tiền ngoại tệ") + kCrLf;
    }
    // Filled only for a row that passes, so a refused row stays as the user left it.
    if (lines.isEmpty())
        datMacdinhSodu(row);
    return lines;
}

QString thongbaoKtra(const QString &lines)
{
    return QStringLiteral("(căn trái)") + lines;
}

void datMacdinhSodu(DongSodu &row)
{
    if (row.loaitien.trimmed().isEmpty())
        row.loaitien = kDong;
    if (row.tennguonkinhphi.trimmed().isEmpty())
        row.tennguonkinhphi = kNguon;
}
