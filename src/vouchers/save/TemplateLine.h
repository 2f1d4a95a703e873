#pragma once

#include "vouchers/VoucherEdit.h"
#include "vouchers/save/SaveRequest.h"

// Simplified entry: the voucher built from the business panel. The header
// takes the panel's person, address, content, bank and state-budget code
// and the total (with the additional amount when that box is shown); the
// one line takes the template's accounts, the main amount, a description
// and, by business code, banks, party or unit and budget item.
struct TemplateVoucher {
    VoucherHeader header;
    VoucherLine line;
};

// code, name: the business code and name saved; t: the template row (its
// accounts); templateItem: the budget item the codes without a panel item
// take (templateBudgetItem).
TemplateVoucher templateVoucher(const VoucherHeader &header, const PanelInput &p, const QString &code,
                                const QString &name, const BusinessTemplate &t,
                                const std::optional<BudgetItem> &templateItem = std::nullopt);

// The description of the generated line.
QString templateDescription(const PanelInput &p);
