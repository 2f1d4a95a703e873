/*
 * Keeps the single voucher state, created on first use.
 */
#include "vouchers/VoucherState.h"

VoucherState &vouchers()
{
    static VoucherState s;
    return s;
}
