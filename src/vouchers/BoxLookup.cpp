/*
 * Turns the focused box of the voucher window into a plan: the action, the list to open, its
 * criteria and where the choice goes. Nothing is carried out here; the caller acts on the returned
 * value. Boxes for the voucher number and dates are settled first, then each remaining group of
 * boxes has its own branch, drawing criteria from the current box texts. A second function splits
 * the joined details of a chosen unit into fields.
 */
#include "vouchers/BoxLookup.h"

#include "common/SortKey.h"
#include "platform/text/Wildcard.h"
#include "vouchers/NameIn.h"
#include "vouchers/NapRules.h"

namespace {

bool is(const QString &box, const char *name)
{
    return box.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A criterion on a box's text, none for an empty box.
Dieukien contains(const char *field, const QString &text, bool cleaned)
{
    if (text.isEmpty())
        return {};
    return Dieukien::chua(QLatin1String(field), cleaned ? Chuanhoachuoi(text) : text);
}

// A criterion on the start of a field, none for an empty box. The text always goes through
// Chuanhoachuoi, while contains() leaves that to its caller.
Dieukien begins(const char *field, const QString &text)
{
    if (text.isEmpty())
        return {};
    return Dieukien::batdau(QLatin1String(field), Chuanhoachuoi(text));
}

} // namespace

BoxLookup boxLookup(const BoxLookupInput &in)
{
    BoxLookup r;
    const QString &box = in.box;
    // An unset text callback counts as empty boxes, since calling an empty std::function would
    // throw.
    auto text = [&in](const char *name) { return in.text ? in.text(QLatin1String(name)) : QString(); };
    const bool entry = isInEntry(in.mode);
    const bool paymentOrder = matchesPattern(in.loaict, QStringLiteral("*nhi?m chi*"))
                           || matchesPattern(in.loaict, QStringLiteral("*UNC*"));
    // Five-character codes with CDT in the middle, such as TCDTM or CCDTG; CDTTCTM is longer and
    // does not fit.
    const bool unitsCode = matchesPattern(in.Manghiepvu, QStringLiteral("?CDT?"));
    const bool bankType = matchesPattern(in.loaict, QStringLiteral("*ngân hàng*")) || unitsCode;

    if (nameIn(box, {"Txtsoct", "txtSohieuct"})) {
        // Outside entry the action stays None.
        if (entry)
            r.action = LookupAction::NextNumber;
        return r;
    }
    if (nameIn(box, {"Txtngayct", "Txtngaynhap"})) {
        // Only a voucher being entered or edited takes a date.
        if (entry)
            r.action = LookupAction::Today;
        return r;
    }
    // From here on r is a pick, so a branch that opens no list has to return a fresh BoxLookup
    // instead of r.
    r.action = LookupAction::Pick;
    if (is(box, "Mtxttendoituongnoco")) {
        // Built without contains(), so an empty box still gives a criterion here.
        const QString typed = Chuanhoachuoi(text("Mtxttendoituongnoco"));
        if (unitsCode) {
            r.key = QStringLiteral("Bangphongban");
            r.c1 = Dieukien::chua(QStringLiteral("tenphongban"), typed);
            r.write = LookupWrite::UnitName;
        } else {
            r.key = QStringLiteral("Bangdoituong");
            r.c1 = Dieukien::chua(QStringLiteral("tendoituong"), typed);
            r.write = LookupWrite::PartyToCounterpart;
        }
    } else if (is(box, "Txtnguoigiaodich")) {
        // A payment order, or shiftOnly, picks the payer from the units; otherwise from the
        // parties.
        const bool units = in.shiftOnly || paymentOrder;
        r.key = units ? QStringLiteral("Bangphongban") : QStringLiteral("Bangdoituong");
        r.c1 = contains(units ? "tenphongban" : "tendoituong", text("Txtnguoigiaodich"), true);
        r.write = units ? LookupWrite::Unit : LookupWrite::Party;
    } else if (is(box, "Mtxtnguoigiaodich")) {
        r.payerToHeaderFirst = true;
        const bool byUnit = in.shiftOnly || paymentOrder || bankType;
        const bool units = !matchesPattern(in.Manghiepvu, QStringLiteral("?CDTM")) && byUnit;
        r.key = units ? QStringLiteral("Bangphongban") : QStringLiteral("Bangdoituong");
        r.c1 = contains(byUnit ? "tenphongban" : "tendoituong", text("Mtxtnguoigiaodich"), true);
        r.write = units ? LookupWrite::Unit : LookupWrite::Party;
    } else if (nameIn(box, {"TxtTennganhangno", "TxtSHtaikhoannganhangno"})) {
        // Either box of the pair opens the same list, and the texts of both narrow it, whichever
        // has the focus.
        r.key = QStringLiteral("Bangnganhang");
        r.c1 = contains("tennganhang", text("TxtTennganhangno"), true);
        r.c2 = contains("sohieutaikhoannganhang", text("TxtSHtaikhoannganhangno"), true);
    } else if (nameIn(box, {"TxtTennganhangco", "TxtSHtaikhoannganhangco"})) {
        r.key = QStringLiteral("Bangnganhang");
        r.c1 = contains("tennganhang", text("TxtTennganhangco"), false);
        r.c2 = contains("sohieutaikhoannganhang", text("TxtSHtaikhoannganhangco"), false);
    } else if (nameIn(box, {"Mtxttennganhangnoco", "MtxtSHtaikhoannganhangnoco"})) {
        r.key = QStringLiteral("Bangnganhang");
        r.c1 = contains("tennganhang", text("Mtxttennganhangnoco"), false);
        r.c2 = contains("sohieutaikhoannganhang", text("MtxtSHtaikhoannganhangnoco"), false);
        // The balance follows the account box even when the bank name box has the focus.
        r.balanceBox = QStringLiteral("MtxtSHtaikhoannganhangnoco");
    } else if (nameIn(box, {"Mtxttennganhang", "MtxttaikhoanNH"})) {
        // For any business code but CTG these two boxes do nothing. Ignore differs from None,
        // after which the common end still runs.
        if (!is(in.Manghiepvu, "CTG")) {
            BoxLookup ignore;
            ignore.action = LookupAction::Ignore;
            return ignore;
        }
        r.key = QStringLiteral("Bangnganhang");
        r.c1 = contains("tennganhang", text("Mtxttennganhang"), false);
        r.c2 = contains("sohieutaikhoannganhang", text("MtxttaikhoanNH"), false);
        r.balanceBox = QStringLiteral("MtxttaikhoanNH");
    } else if (is(box, "Txtchitieuloaikhoan")) {
        r.key = QStringLiteral("Bangloaikhoan");
        // The indicator text goes into c3, while c1 and c2 carry the code pair of the same list in
        // the next branch.
        r.c3 = contains("chitieu", text("Txtchitieuloaikhoan"), false);
    } else if (nameIn(box, {"Txtloai", "Txtkhoan"})) {
        r.key = QStringLiteral("Bangloaikhoan");
        r.c1 = begins("loai", text("Txtloai"));
        r.c2 = begins("khoan", text("Txtkhoan"));
    } else if (is(box, "TxtchitieuNSNN")) {
        r.key = QStringLiteral("BangMLNSNN");
        r.c3 = contains("chitieu", text("TxtchitieuNSNN"), false);
    } else if (nameIn(box, {"TxtmucNSNN", "TxttieumucNSNN"})) {
        r.key = QStringLiteral("BangMLNSNN");
        r.c1 = begins("muc", text("TxtmucNSNN"));
        r.c2 = begins("tieumuc", text("TxttieumucNSNN"));
    } else if (is(box, "TxtchitieuNSCD")) {
        r.key = QStringLiteral("BangMLNSCD");
        r.c3 = contains("chitieu", text("TxtchitieuNSCD"), false);
    } else if (nameIn(box, {"TxtmucNSCD", "TxttieumucNSCD"})) {
        r.key = QStringLiteral("BangMLNSCD");
        r.c1 = begins("muc", text("TxtmucNSCD"));
        r.c2 = begins("tieumuc", text("TxttieumucNSCD"));
    } else if (nameIn(box, {"MtxtchitieuNSCD", "MtxtmucNSCD", "MtxttieumucNSCD"})) {
        r.key = QStringLiteral("BangMLNSCD");
        // The code is the pattern and the fixed text is what gets searched: tkptg becomes *tkptg*
        // and is found, giving "thu"; ckptm is not found and gives "chi".
        r.budgetPart = matchesPattern(QStringLiteral("-tkptm-tkptg-gttm-gttg-"), QLatin1Char('*') + in.Manghiepvu + QLatin1Char('*'))
                         ? QStringLiteral("thu")
                         : QStringLiteral("chi");
        // The focused box decides the criteria: the indicator alone, or the item and sub-item
        // codes without the indicator.
        if (is(box, "MtxtchitieuNSCD")) {
            r.c3 = contains("chitieu", text("MtxtchitieuNSCD"), false);
        } else {
            r.c1 = begins("muc", text("MtxtmucNSCD"));
            r.c2 = begins("tieumuc", text("MtxttieumucNSCD"));
        }
    } else {
        // A box without a rule must not return r, whose action is already Pick.
        return BoxLookup{};
    }
    return r;
}

UnitFill splitUnitFill(const QString &joined)
{
    UnitFill f;
    QString rest = joined;
    // Cuts the next part off rest, trimmed. Once rest is used up it returns empty strings, so a
    // short text such as "A; B" fills address and account and leaves the other fields empty.
    auto next = [&rest]() {
        const int at = int(rest.indexOf(QLatin1Char(';')));
        const QString part = (at < 0 ? rest : rest.left(at)).trimmed();
        // Without a further semicolon rest is emptied; otherwise the last part would be handed out
        // again for every later field.
        rest = at < 0 ? QString() : rest.mid(at + 1);
        return part;
    };
    // The calls must follow the order of the parts in the text, as each one consumes its part.
    f.address = next();
    f.account = next();
    f.bank = next();
    f.budgetCode = next();
    // The last field takes all that remains, further semicolons included: after four parts, "e; f"
    // stays whole.
    f.treasury = rest.trimmed();
    return f;
}
