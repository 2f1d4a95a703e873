#pragma once

// Registers the toolbar's search, the voucher window's "&Tìm đến..." and
// the menu item "Kiểm tra dữ liệu kế toán".
void installSearchCommands();

// The accounting data check run from the menu.
void mnukiemtra_Click();
