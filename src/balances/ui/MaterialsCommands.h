#pragma once

// "Kiểm tra dữ liệu tài sản": checks and repairs the fixed-assets file,
// tells what it found and opens the register on the faulty assets.
void mnuktraTS_Click();

// Installs the main-menu opener of the asset data check.
void installMaterialsCommands();
