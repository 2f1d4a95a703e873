#pragma once

// Registers the toolbar's asset button and the menu item "Tính hao mòn tài
// sản cố định": both open the asset window, in its register and its
// depreciation mode.
void installAssetCommands();
