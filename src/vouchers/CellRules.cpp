/*
 * Checks one changed cell of a voucher line and brings the line's amounts into step. Kiemtraoluoi
 * runs the whole pass: it tests the amount text, then the budget items through lineBudgetCheck,
 * then names, assets and materials through catalogCheck, and last stores the amount or cuts the
 * text. The steps share one VoucherLine, so a later step reads what an earlier one changed. A step
 * that refuses the cell or ends the pass stops the rest, so their order decides which message the
 * user sees.
 */
#include "vouchers/CellRules.h"

#include "common/NumberText.h"
#include "platform/text/Wildcard.h"
#include "vouchers/AmountCells.h"
#include "vouchers/LineCatalogs.h"

namespace {
using C = LineColumn;

bool begins(const VoucherLine &l, C c, const char *prefix)
{
    return l.cell(c).startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool matches(const QString &text, const char *pattern)
{
    return matchesPattern(text, QString::fromUtf8(pattern));
}

const char *const kStateFunding = "Kinh ph? Nh? n??c";
const char *const kUnionFunding = "* C?";

// A line without a source counts as paid from the default source in ctx. A source that is given
// decides alone, even when the default would match.
bool stateFunded(const QString &source, const CellContext &ctx)
{
    return matches(source, kStateFunding) || (source.isEmpty() && matches(ctx.Nguonmacdinh, kStateFunding));
}

// One matching side is enough. The default is asked only when both sides are empty: an empty debit
// source beside a credit source that does not match gives false, whatever the default is.
bool unionFunded(const VoucherLine &l, const CellContext &ctx)
{
    const QString &no = l.cells[size_t(C::KPno)], &co = l.cells[size_t(C::KPco)];
    return matches(no, kUnionFunding) || matches(co, kUnionFunding)
        || (no.isEmpty() && co.isEmpty() && matches(ctx.Nguonmacdinh, kUnionFunding));
}

// Compares as text, which orders two-digit items as numbers would: with 27 and 35, item "30" is
// inside and "44" outside. Both ends belong to the range, and an empty item sorts before low and
// so is outside.
bool outside(const QString &item, const char *low, const char *high)
{
    return item < QLatin1String(low) || item > QLatin1String(high);
}

QString itemRules(const VoucherLine &l, const QString &item, bool ticked)
{
    // Of each group only the first check whose account fits is made; a
    // failing check of the second group replaces the first group's message.
    const QString andTick = QStringLiteral("đồng thời phải đánh dấu ghi giảm NSCĐ.");
    QString m;
    // Within this chain 661 goes before 511. A line that debits 511 and credits 661 is therefore
    // held to items 27 to 35 and the tick, and its 511 is not looked at.
    if (begins(l, C::TKno, "661")) {
        if (outside(item, "27", "35"))
            m = QStringLiteral("Cần áp các mục chi từ 27 đến 35 ứng với tài khoản nợ 661.");
    } else if (begins(l, C::TKco, "661")) {
        if (outside(item, "27", "35") || !ticked)
            m = QStringLiteral("Cần áp các mục chi từ 27 đến 35 ứng với tài khoản có 661, ") + andTick;
    } else if (begins(l, C::TKco, "511")) {
        if (outside(item, "22", "24"))
            m = QStringLiteral("Cần áp các mục thu từ 22 đến 24 ứng với tài khoản có 511.");
    } else if (begins(l, C::TKno, "511")) {
        if (outside(item, "22", "24") || !ticked)
            m = QStringLiteral("Cần áp các mục thu từ 22 đến 24 ứng với tài khoản nợ 511, ") + andTick;
    }
    // A separate chain that writes m only on failure. With debit 661, credit 341, item 43 and the
    // tick, the first chain sets its message, 341 passes, and the 661 message stays; without the
    // tick the 341 message takes its place.
    if (begins(l, C::TKco, "354") && begins(l, C::TKno, "11")) {
        if (item != QLatin1String("44"))
            m = QStringLiteral("Cần áp mục cấp dưới nộp lên 44 ứng với tài khoản có 354.");
    } else if (begins(l, C::TKno, "341")) {
        if (item != QLatin1String("43"))
            m = QStringLiteral("Cần áp mục kinh phí cấp cho cấp dưới 43 ứng với tài khoản nợ 341.");
    } else if (begins(l, C::TKco, "341")) {
        if (item != QLatin1String("43") || !ticked)
            m = QStringLiteral("Cần áp mục kinh phí cấp cho cấp dưới 43 ứng với tài khoản có 341, ") + andTick;
    }
    return m;
}

// The list must end with nullptr, which stops the loop. Three characters are compared whole, so
// "2111" fits "211".
bool firstOf(const QString &code, const char *const *prefixes)
{
    for (; *prefixes; ++prefixes)
        if (code.left(3) == QLatin1String(*prefixes))
            return true;
    return false;
}

// The amounts after an amount cell changed; a quantity that is all the
// units an asset line's card has left takes what they have left.
void computeAmounts(VoucherLine &l, int column, const CellContext &ctx, LineCatalogs &look)
{
    amountCompute(l, column, ctx.quantityPicked);
    if (C(column) != C::Soluong || pickedAmount(AssetPick(), l.cell(C::LoaibuttoanTS)).isNull())
        return;
    // The second computation starts from SotienVND instead of the quantity, and runs only when a
    // card was found and takeAllLeft returned true.
    if (const auto card = look.assetBeforeLine(l); card && takeAllLeft(l, *card))
        amountCompute(l, int(C::SotienVND));
}
} // namespace

// Returns one message. A later test overwrites an earlier one, so the last test that fails is the
// one reported.
QString lineBudgetCheck(const VoucherLine &l, const CellContext &ctx)
{
    QString message;
    if (matches(ctx.loaict, "L?p phi?u UNC")) {
        const QString amount = l.cell(C::SotienVND).trimmed();
        if (!amount.isEmpty() && wholeThousandths(amount) < 0 && begins(l, C::TKco, "112"))
            message = QStringLiteral("Không nhập số tiền âm!");
    }
    const bool hasItem = !l.cell(C::MucCD).isEmpty() || !l.cell(C::TieumucCD).isEmpty();
    if (hasItem && ctx.mucNSNN.trimmed().isEmpty()) {
        if ((begins(l, C::TKno, "661") && stateFunded(l.cell(C::KPno), ctx))
            || (!l.cell(C::SotienVND).isEmpty() && begins(l, C::TKco, "661") && stateFunded(l.cell(C::KPco), ctx)))
            message = QStringLiteral("Bút toán này dùng nguồn kinh phí Nhà nước, cần áp mục NSNN.");
    }
    if (!hasItem || !unionFunded(l, ctx))
        return message;
    const QString item = l.cell(C::MucCD).trimmed();
    const bool zeroSub = l.cell(C::TieumucCD) == QLatin1String("00");
    if (!ctx.DonviDNHCSN && (item == QLatin1String("22") || item == QLatin1String("24")) && zeroSub)
        message = QStringLiteral("Cần phải chọn tiểu mục 01, 021...; không dùng tiểu mục '00' cho mục ") + item;
    if ((item == QLatin1String("29") || item == QLatin1String("53")) && zeroSub)
        message = QStringLiteral("Cần phải chọn tiểu mục 01, 02...; không dùng tiểu mục '00' cho mục ") + item;
    // These vouchers and units keep the messages found so far but skip the match between item and
    // account.
    if (matches(ctx.loaict, "Ch?ng t? k?t chuy?n") || ctx.DonviSNCT)
        return message;
    const QString m = itemRules(l, item, ctx.ghigiamNSCD);
    return m.isEmpty() ? message : m;
}

// The message is collected first and becomes a refusal only at the end, after the F5 rule. The
// recorded depreciation is the exception: it returns early with ended set.
CellOutcome catalogCheck(VoucherLine &l, int column, const CellContext &ctx, LineCatalogs &look)
{
    CellOutcome out;
    // An optional without a value means the lookup gave no answer, which is not held against the
    // entry. An unknown name also passes when it equals the neighbouring cell: the next column for
    // a unit, the previous one for a party.
    const auto nameCheck = [&](std::optional<bool> known, C other, const char *message) {
        if (known.has_value() && !*known && l.cell(column) != l.cell(other))
            out.message = QString::fromUtf8(message);
    };
    const QString cell = l.cell(column).trimmed();
    switch (C(column)) {
    case C::Donvino: case C::Donvico:
        if (!l.cell(column).isEmpty())
            nameCheck(look.unitKnown(cell), C(column + 1),
                      "Phải dùng F5 để nhập đúng tên đơn vị, phòng ban trong danh sách đơn vị, phòng ban!");
        break;
    case C::Doituongno: case C::Doituongco:
        if (!cell.isEmpty())
            nameCheck(look.partyKnown(cell), C(column - 1),
                      "Phải dùng F5 để nhập đúng tên đối tượng trong danh sách đối tượng!");
        break;
    case C::TaikhoanNHno: case C::TaikhoanNHco:
        if (!l.cell(column).isEmpty()) {
            const auto known = look.bankAccountKnown(cell);
            if (known.has_value() && !*known)
                out.message = QStringLiteral("Phải dùng F5 để nhập đúng số hiệu tài khoản ngân hàng từ bảng tham khảo!");
        }
        break;
    case C::TenVTTS: case C::MasoVTTS: {
        const QString code = l.cell(C::MasoVTTS).trimmed(), name = l.cell(C::TenVTTS).trimmed();
        if ((begins(l, C::TKco, "211") || begins(l, C::TKco, "213") || begins(l, C::TKco, "005")) && !code.isEmpty()) {
            const auto id = look.assetInUse(code);
            if (!id) {
                out.message = QStringLiteral("Phải dùng F5 để chọn một tài sản đang sử dụng.");
            } else if (matches(l.cell(C::LoaibuttoanTS), "Ghi gi?m GT c?n l?i")
                       && look.depreciationRecorded(*id, ctx.Niendo)) {
                // The message quotes the name and the code, so it must be built before the loop
                // below empties those cells.
                out.message = l.cell(C::TenVTTS) + QLatin1Char(' ') + l.cell(C::MasoVTTS)
                    + QStringLiteral(" đã tính hao mòn năm ") + ctx.Niendo
                    + QStringLiteral(" nên không được phép ghi giảm.\nNếu muốn ghi giảm tài sản này, cần phải xoá bảng tính "
                                     "hao mòn năm ")
                    + ctx.Niendo + QStringLiteral(" trước đã.");
                for (int c = int(C::TenVTTS); c <= int(C::Dongia); ++c)
                    l.cell(c).clear();
                syncTwins(l);
                // Returning here skips the F5 rule, so this message appears even right after a
                // pick; refused stays false, so the emptied cells are not restored.
                out.ended = true;
                return out;
            }
        } else if (begins(l, C::TKco, "15")) {
            // Credit is tested before debit, so a line with 15 on both sides is checked against
            // the stock, not the register.
            const auto known = look.materialInStock(code, name);
            if (known.has_value() && !*known)
                out.message = QStringLiteral("Phải dùng F5 để chọn một vật liệu, dụng cụ hay hàng hoá đang có trong kho.");
        } else if (begins(l, C::TKno, "15")) {
            const auto known = look.materialRegistered(code, name);
            if (known.has_value() && !*known)
                out.message = QStringLiteral(
                    "Phải dùng F5 để chọn đúng loại vật liệu, dụng cụ hay hàng hoá đã đăng ký trong bảng vật tư.");
        }
        break;
    }
    case C::Donvitinh: case C::Soluong: case C::Dongia: {
        const QString code = l.cell(C::MasoVTTS).trimmed();
        if (l.cell(C::TKno).isEmpty() || code.isEmpty())
            break;
        // The first character of the code is the group: code "612" gives "6", which fits 213 but
        // is refused under 211 and 005.
        const QString group = code.left(1);
        if (begins(l, C::TKno, "211")) {
            if (group > QLatin1String("5"))
                out.message = QStringLiteral("Phải chọn loại tài sản hữu hình từ nhóm 1 đến nhóm 5 ứng với tài khoản 211. ");
        } else if (begins(l, C::TKno, "213")) {
            if (group != QLatin1String("6"))
                out.message = QStringLiteral("Phải chọn loại tài sản vô hình nhóm 6 ứng với tài khoản 213. ");
        } else if (begins(l, C::TKno, "005")) {
            if (group != QLatin1String("7"))
                out.message = QStringLiteral("Phải chọn loại dụng cụ lâu bền nhóm 7 ứng với tài khoản 005. ");
        }
        break;
    }
    default:
        break;
    }
    // After F5 the message is dropped before refused is derived from it, so the cell keeps its
    // value.
    if (ctx.lastKeyF5)
        out.message.clear();
    out.refused = !out.message.isEmpty();
    return out;
}

// Cuts the cell in place. A text of exactly the limit passes: a description of 255 characters is
// untouched, one of 256 loses its last.
QString lengthLimit(VoucherLine &l, int column)
{
    int limit = 0;
    QString message;
    switch (C(column)) {
    case C::Donvino: case C::Doituongno: case C::Donvico: case C::Doituongco:
        limit = 100;
        message = QStringLiteral("Không nhập vào cột này quá 100 ký tự!");
        break;
    case C::TKno: case C::TKco:
        // Trimmed before measuring, so outer blanks do not use up the 10 characters; the trimmed
        // code stays in the cell even when nothing is cut.
        l.cell(column) = l.cell(column).trimmed();
        limit = 10;
        message = QStringLiteral("Không nhập vào cột này quá 10 ký tự!");
        break;
    case C::Diengiai:
        limit = 255;
        message = QStringLiteral("Không nhập vào cột diễn giải quá 255 ký tự!");
        break;
    case C::TenVTTS:
        limit = 150;
        message = QStringLiteral("Không nhập vào cột tên VTTS quá 150 ký tự!");
        break;
    case C::MasoVTTS: case C::Donvitinh:
        limit = 20;
        message = QStringLiteral("Không nhập vào cột này quá 20 ký tự!");
        break;
    default:
        return {};
    }
    if (l.cell(column).size() <= limit)
        return {};
    l.cell(column).truncate(limit);
    return message;
}

// Leaves in three ways: refused, where the new text is not kept; ended, where later steps are
// skipped; and the normal end, which may still carry a message about a limit or a cut text.
CellOutcome Kiemtraoluoi(VoucherLine &l, int column, const CellContext &ctx, LineCatalogs &look)
{
    CellOutcome out;
    // An amount that does not read is never stored: the cell takes its previous value back.
    out.message = amountCellProblem(l, column, ctx.Tonkhochon, ctx.quantityPicked);
    if (!out.message.isEmpty()) {
        out.refused = true;
        return out;
    }
    out.message = lineBudgetCheck(l, ctx);
    if (!out.message.isEmpty()) {
        // The change stands; its amounts are still brought into step.
        const QString limit = amountEntry(l, column, ctx.Tonkhochon);
        if (!limit.isEmpty())
            out.message += QLatin1Char('\n') + limit;
        computeAmounts(l, column, ctx, look);
        out.ended = true;
        return out;
    }
    const C c = C(column);
    QString notice;
    // Accounts, amounts, the rate and the columns from Donvitinh on take no completion. For the
    // others it runs before catalogCheck, which thus reads the cell as typeAhead left it.
    if (c != C::TKno && c != C::TKco && c != C::SotienVND && c != C::Tygia && c != C::Sotienngoaite
        && column < int(C::Donvitinh) && !l.cell(column).isEmpty())
        notice = look.typeAhead(l, column).message;
    if (c == C::Donvino || c == C::Doituongno || c == C::TaikhoanNHno || c == C::Donvico || c == C::Doituongco
        || c == C::TaikhoanNHco || column >= int(C::TenVTTS)) {
        // The returned outcome replaces out as a whole, so the notice has to be put in afterwards.
        out = catalogCheck(l, column, ctx, look);
        out.notice = notice;
        if (out.refused || out.ended)
            return out;
    }
    out.notice = notice;
    if (c == C::LoaibuttoanTS) {
        static const char *const assetAccounts[] = {"211", "213", "005", "214", nullptr};
        // One asset account on either side is enough: debit 211 with credit 111 passes. Otherwise
        // the posting type is emptied, not refused.
        if (!l.cell(column).isEmpty() && !firstOf(l.cell(C::TKno), assetAccounts)
            && !firstOf(l.cell(C::TKco), assetAccounts)) {
            out.message = QStringLiteral("Phải định khoản về tài sản trước !");
            l.cell(column).clear();
        }
        out.ended = true;
        return out;
    }
    // Diengiai is the one column open in this mode; another column that gets this far is refused
    // before amountEntry can store anything.
    if (matches(ctx.mode, "*suatonghopct") && c != C::Diengiai) {
        out.message = QStringLiteral("Chỉ được sửa cột diễn giải !");
        out.refused = true;
        return out;
    }
    out.message = isAmountColumn(column) ? amountEntry(l, column, ctx.Tonkhochon) : lengthLimit(l, column);
    computeAmounts(l, column, ctx, look);
    return out;
}
