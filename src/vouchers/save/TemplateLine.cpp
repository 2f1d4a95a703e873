/*
 * Builds a whole voucher, header and single line, from the panel of the simplified entry. The
 * business code selects a row of a rule table, which says on which side the bank goes, which party
 * or unit cell is filled and where the budget item comes from. The business name then decides
 * whether a conditional bank applies. A code without a rule still gives a line with accounts,
 * amount, description and funding sources. Nothing is stored here: the result goes to the voucher
 * write.
 */
#include "vouchers/save/TemplateLine.h"

#include "common/Expression.h"
#include "common/NumberText.h"
#include "platform/text/Wildcard.h"

namespace {

// The side of the line that takes the panel's bank account and bank name. The IfDeposit values
// apply only when the business name speaks of deposits.
enum class Bank { None, CreditIfDeposit, DebitIfDeposit, CreditAlways, DebitAlways };
// The cell that takes the other side's name. The FromPayer values copy nguoigiaodich, the others
// tendoituongnoco.
enum class Party { None, DebitPartyFromPayer, DebitParty, CreditPartyFromPayer, CreditParty, CreditUnitFromPayer,
                   CreditUnit, DebitUnitFromPayer, DebitUnit };
// Panel takes the budget item typed in the panel, PanelReduction does so and also sets the
// reduction mark, and Default takes the item passed in by the caller.
enum class Item { None, Panel, PanelReduction, Default };

struct CodeRule {
    const char *codes;   // "-A-B-"
    Bank bank;
    Party party;
    Item item;
};

// The first row holding the code wins, so a code should stand in one row only. A new code needs a
// dash on both sides to be found.
const CodeRule kRules[] = {
    {"-TUTM-", Bank::CreditIfDeposit, Party::DebitPartyFromPayer, Item::None},
    {"-TUTG-CDTTCTM-CDTTCTG-CTGTM-CTGTG-", Bank::CreditIfDeposit, Party::DebitParty, Item::None},
    {"-TTUTM-", Bank::DebitIfDeposit, Party::CreditPartyFromPayer, Item::None},
    {"-TTUTG-TDTTCTM-TDTTCTG-TTGTM-TTGTG-", Bank::DebitIfDeposit, Party::CreditParty, Item::None},
    {"-RT-", Bank::CreditAlways, Party::None, Item::None},
    {"-GT-", Bank::DebitAlways, Party::None, Item::None},
    {"-TKPTG-TKPTM-", Bank::DebitIfDeposit, Party::None, Item::Panel},
    {"-GCTG-GCTM-", Bank::DebitIfDeposit, Party::None, Item::PanelReduction},
    {"-NKPTG-NKPTM-", Bank::DebitIfDeposit, Party::None, Item::Default},
    {"-TCDTG-", Bank::DebitIfDeposit, Party::CreditUnitFromPayer, Item::Default},
    {"-TCDTM-", Bank::DebitIfDeposit, Party::CreditUnit, Item::Default},
    {"-CKPTG-CKPTM-", Bank::CreditIfDeposit, Party::None, Item::Panel},
    {"-GTTG-GTTM-", Bank::CreditIfDeposit, Party::None, Item::PanelReduction},
    {"-NOPNSTG-NOPNSTM-", Bank::CreditIfDeposit, Party::None, Item::Default},
    {"-CCDTG-", Bank::CreditIfDeposit, Party::DebitUnitFromPayer, Item::Default},
    {"-CCDTM-", Bank::CreditIfDeposit, Party::DebitUnit, Item::Default},
    {"-CTG-", Bank::CreditIfDeposit, Party::None, Item::Default},
    {"-TQXHTM-TQXHTG-", Bank::DebitIfDeposit, Party::CreditParty, Item::None},
    {"-CQXHTM-CQXHTG-", Bank::CreditIfDeposit, Party::DebitParty, Item::None},
};

const CodeRule *ruleOf(const QString &code)
{
    if (code.isEmpty())
        return nullptr;
    // The dashes make the search match whole codes: "-TUTM-" is not found in "-TTUTM-", though
    // TUTM is part of TTUTM.
    const QString key = QLatin1Char('-') + code + QLatin1Char('-');
    for (const CodeRule &r : kRules)
        if (QLatin1String(r.codes).contains(key, Qt::CaseInsensitive))
            return &r;
    return nullptr;
}

} // namespace

QString templateDescription(const PanelInput &p)
{
    // Person "An", address "Hà Nội" and content "Chi" give "An - Hà Nội: Chi". With neither person
    // nor address the content stands alone, without a colon.
    QString d;
    if (!p.nguoigiaodich.trimmed().isEmpty())
        d = p.nguoigiaodich.trimmed();
    if (!p.diachidienthoai.trimmed().isEmpty())
        d += QStringLiteral(" - ") + p.diachidienthoai.trimmed();
    return d.isEmpty() ? p.noidunggiaodich : d + QStringLiteral(": ") + p.noidunggiaodich;
}

TemplateVoucher templateVoucher(const VoucherHeader &header, const PanelInput &p, const QString &code,
                                const QString &name, const BusinessTemplate &t,
                                const std::optional<BudgetItem> &templateItem)
{
    TemplateVoucher v;
    VoucherHeader &h = v.header;
    h = header;
    h.nguoigiaodich = p.nguoigiaodich;
    h.noidunggiaodich = p.noidunggiaodich;
    h.Diachidienthoai = p.diachidienthoai;
    h.taikhoan = p.taikhoanNH;
    h.tennganhang = p.tennganhang;
    h.masonsnn = p.masonsnn;
    // With a main amount of 100 and a shown additional amount of 20 the expression is "100+20+0".
    // The header total covers both, while the line below takes the main amount only. The write
    // keeps this total for a simplified voucher instead of summing the lines.
    QString expression = p.strsotienvnd;
    if (p.thuathieuShown)
        expression += QLatin1Char('+') + p.strsotienvndthuathieu;
    h.Strtsovnd = Tinhbieuthuc(expression + QStringLiteral("+0"), 0);
    h.tsovnd = qRound64(Docso(h.Strtsovnd, 1000));

    VoucherLine &l = v.line;
    l.chitietctid = 1;
    l.cell(LineColumn::TKno) = t.tkno;
    l.cell(LineColumn::TKco) = t.tkco;
    l.cell(LineColumn::SotienVND) = p.strsotienvnd;
    l.Sotienvnd = qRound64(Docso(p.strsotienvnd, 1000));
    l.cell(LineColumn::Diengiai) = templateDescription(p);

    if (const CodeRule *r = ruleOf(code)) {
        // The test reads the business name, not the code, so renaming a business can change
        // whether its bank cells are filled.
        const bool deposit = matchesPattern(name, QStringLiteral("*tiền gửi*"));
        const bool credit = r->bank == Bank::CreditAlways || (r->bank == Bank::CreditIfDeposit && deposit);
        const bool debit = r->bank == Bank::DebitAlways || (r->bank == Bank::DebitIfDeposit && deposit);
        if (credit) {
            l.cell(LineColumn::TaikhoanNHco) = p.SHtaikhoannganhangnoco;
            l.cell(LineColumn::NHco) = p.tennganhangnoco;
        }
        if (debit) {
            l.cell(LineColumn::TaikhoanNHno) = p.SHtaikhoannganhangnoco;
            l.cell(LineColumn::NHno) = p.tennganhangnoco;
        }
        // This code also fills the debit side, from the voucher's own bank fields, whether or not
        // the name speaks of deposits. Its rule fills the credit side from the other bank.
        if (code.compare(QLatin1String("CTG"), Qt::CaseInsensitive) == 0) {
            l.cell(LineColumn::TaikhoanNHno) = p.taikhoanNH;
            l.cell(LineColumn::NHno) = p.tennganhang;
        }
        switch (r->item) {
        case Item::PanelReduction:
            l.idNSCD = 1;
            // The marked line needs the panel's budget item as well.
            [[fallthrough]];
        case Item::Panel:
            l.cell(LineColumn::MucCD) = p.mucNSCD;
            l.cell(LineColumn::TieumucCD) = p.tieumucNSCD;
            l.ChitieuNSCD = p.chitieuNSCD;
            break;
        case Item::Default:
            // Without an item from the caller the budget cells stay as they were created.
            if (templateItem) {
                l.cell(LineColumn::MucCD) = templateItem->muc;
                l.cell(LineColumn::TieumucCD) = templateItem->tieumuc;
                l.ChitieuNSCD = templateItem->chitieu;
            }
            break;
        case Item::None:
            break;
        }
        switch (r->party) {
        case Party::DebitPartyFromPayer: l.cell(LineColumn::Doituongno) = p.nguoigiaodich; break;
        case Party::DebitParty: l.cell(LineColumn::Doituongno) = p.tendoituongnoco; break;
        case Party::CreditPartyFromPayer: l.cell(LineColumn::Doituongco) = p.nguoigiaodich; break;
        case Party::CreditParty: l.cell(LineColumn::Doituongco) = p.tendoituongnoco; break;
        case Party::CreditUnitFromPayer: l.cell(LineColumn::Donvico) = p.nguoigiaodich; break;
        case Party::CreditUnit: l.cell(LineColumn::Donvico) = p.tendoituongnoco; break;
        case Party::DebitUnitFromPayer: l.cell(LineColumn::Donvino) = p.nguoigiaodich; break;
        case Party::DebitUnit: l.cell(LineColumn::Donvino) = p.tendoituongnoco; break;
        case Party::None: break;
        }
    }
    // Set outside the rule, so codes without one get them too. The simplified save does not pass
    // through the step that fills blank sources and currencies, so they have to be complete here.
    l.cell(LineColumn::KPno) = QStringLiteral("Kinh phí CĐ");
    l.cell(LineColumn::KPco) = QStringLiteral("Kinh phí CĐ");
    l.cell(LineColumn::Loaitien) = QStringLiteral("Đồng Việt Nam");
    return v;
}
