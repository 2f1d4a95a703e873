#pragma once

// Registers the main window's voucher-entry command ("nap").
void installVoucherCommands();
