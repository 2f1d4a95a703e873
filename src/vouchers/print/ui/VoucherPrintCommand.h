#pragma once

// Gives the voucher window's "&In" its command: the forms of the voucher
// shown, each in its own preview.
void installVoucherPrint();
