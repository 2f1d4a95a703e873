/*
 * Decides what F5 does in a voucher line and prepares the texts and fields that go with it.
 * gridLookup turns the current column into a GridLookupPlan, using the text already typed as
 * search criteria; it opens nothing itself. Material and asset cells go through materialOrAsset,
 * where the accounts on the line choose the list. The remaining functions change or build the
 * values around a pick.
 */
#include "vouchers/GridLookup.h"

#include "common/NumberText.h"
#include "common/SortKey.h"
#include "ledger/AssetPostings.h"
#include "platform/text/Wildcard.h"

namespace {
using C = LineColumn;

QString clean(const VoucherLine &l, C c)
{
    return Chuanhoachuoi(l.cell(c));
}

// An empty text gives a default criterion, so the list is not searched for an empty string.
Dieukien contains(const char *field, const QString &text)
{
    return text.isEmpty() ? Dieukien() : Dieukien::chua(QLatin1String(field), text);
}

Dieukien begins(const char *field, const QString &text)
{
    return text.isEmpty() ? Dieukien() : Dieukien::batdau(QLatin1String(field), text);
}

GridLookupPlan list(const char *key, Dieukien c1, Dieukien c2 = {})
{
    GridLookupPlan p;
    p.kind = GridLookupPlan::List;
    p.key = QLatin1String(key);
    p.c1 = std::move(c1);
    p.c2 = std::move(c2);
    return p;
}

// The prefix must be exactly n characters long, or the comparison can never succeed.
bool head(const VoucherLine &l, C c, int n, const char *prefix)
{
    return l.cell(c).left(n) == QLatin1String(prefix);
}

GridLookupPlan materialOrAsset(const VoucherLine &l)
{
    const QString name = clean(l, C::TenVTTS), code = clean(l, C::MasoVTTS);
    if (head(l, C::TKno, 2, "15") || head(l, C::TKco, 2, "15")) {
        // Only a line with 15 on the credit side alone is an issue: debit 661, credit 152 opens
        // the stock, while debit 152, credit 111 opens the register. With 15 on both sides the
        // register is used.
        if (!head(l, C::TKno, 2, "15")) {
            GridLookupPlan p;
            p.kind = GridLookupPlan::MaterialsInStock;
            return p;
        }
        // The name takes precedence; the code serves as second criterion only when the name is
        // empty.
        return name.isEmpty() ? list("BangloaiVT", {}, begins("mavt", code)) : list("BangloaiVT", contains("tenvt", name));
    }
    for (const char *a : {"211", "213", "005", "214"}) {
        // The account that fits first ends the search, since the plan depends on the posting type
        // and not on which asset account it was.
        if (!head(l, C::TKno, 3, a) && !head(l, C::TKco, 3, a))
            continue;
        if (matchesPattern(l.cell(C::LoaibuttoanTS), QStringLiteral("Ghi t?ng TS"))) {
            GridLookupPlan p = name.isEmpty() ? list("BangloaiTS", {}, begins("maloaits", code))
                                              : list("BangloaiTS", contains("tenloaits", name));
            p.newAssetType = true;
            return p;
        }
        // Other posting types concern an asset that already exists, so the plan points to the
        // assets in use.
        GridLookupPlan p;
        p.kind = GridLookupPlan::AssetsInUse;
        p.key = QStringLiteral("BangloaiTS");
        p.scope = QStringLiteral("dadung");
        if (!name.isEmpty())
            p.c1 = Dieukien::chua(QStringLiteral("tents"), name);
        else if (!code.isEmpty())
            p.c2 = Dieukien::chua(QStringLiteral("sohieuts"), code);
        return p;
    }
    GridLookupPlan p;
    p.kind = GridLookupPlan::NeedsPosting;
    return p;
}
} // namespace

GridLookupPlan gridLookup(const VoucherLine &l, int column)
{
    switch (C(column)) {
    case C::KPno: case C::KPco:
        return list("Bangnguonkp", contains("nguonkp", clean(l, C(column))));
    case C::Donvino: case C::Donvico:
        return list("Bangphongban", contains("tenphongban", clean(l, C(column))));
    case C::Doituongno: case C::Doituongco:
        return list("Bangdoituong", contains("tendoituong", clean(l, C(column))));
    case C::NHno: case C::TaikhoanNHno: case C::NHco: case C::TaikhoanNHco: {
        // Tells the sides apart by position, so the debit bank columns must stay before TKno in
        // LineColumn and the credit ones after it.
        const bool credit = column > int(C::TKno);
        return list("Bangnganhang", contains("tennganhang", clean(l, credit ? C::NHco : C::NHno)),
                    contains("Sohieutaikhoannganhang", clean(l, credit ? C::TaikhoanNHco : C::TaikhoanNHno)));
    }
    case C::TKno: case C::TKco:
        return list("Bangtaikhoan", begins("mataikhoan", clean(l, C(column))));
    case C::Diengiai: {
        GridLookupPlan p;
        p.kind = GridLookupPlan::Description;
        return p;
    }
    case C::Loaitien:
        return list("Bangloaitien", contains("loaitien", clean(l, C::Loaitien)));
    case C::MucCD: case C::TieumucCD:
        // Either cell opens the same list with both criteria, so a typed item narrows the choice
        // of sub-item.
        return list("BangMLNSCD", begins("muc", clean(l, C::MucCD)), begins("tieumuc", clean(l, C::TieumucCD)));
    case C::LoaibuttoanTS: {
        GridLookupPlan p;
        p.kind = GridLookupPlan::PostingTypes;
        return p;
    }
    case C::TenVTTS: case C::MasoVTTS:
        return materialOrAsset(l);
    default:
        return {};
    }
}

void takeAssetType(VoucherLine &line, const QString &name, const QString &shownRate)
{
    line.tenloaiVTTS = name;
    line.tylehaomon = wholeThousandths(shownRate);
    line.IDloaitien = kCategoryPicked;
}

QString needsPostingMessage()
{
    return QStringLiteral("Để nhập mã vật tư hay tài sản, cần phải định khoản về vật tư tài sản trước.");
}

// Payer "A", address "B; C" and content "D" give "A - B : D". Without an address the dash is left
// out, but the " : " is added in every case.
QString composeDescription(const QString &payer, const QString &address, const QString &content)
{
    QString text = payer.trimmed();
    const QString a = address.trimmed();
    if (!a.isEmpty())
        text += QStringLiteral(" - ") + a.section(QLatin1Char(';'), 0, 0);
    return text + QStringLiteral(" : ") + content.trimmed();
}

// The prefix is tested after regrouping and only at the start: "0.500" becomes "500", while
// "10.500" keeps its text.
QString rateStepText(const QString &rate)
{
    QString text = Phancachnghin(rate);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 2);
    return text;
}
