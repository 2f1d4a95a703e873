#pragma once

#include <QString>

// A warehouse (column 0) or item name (column 1) typed into the opening
// stock, completed when it is left: an abbreviation at the text's end is
// expanded, a warehouse from the parties, an item from the material catalog
// with its code and unit. An item heading is refused (message set, text and
// code left as typed).
struct StockCellCompletion {
    bool expanded = false;
    QString text;        // the cell's text after the completion
    QString code;        // item: mavt of the catalog row (null when none)
    QString unit;        // item: donvitinh of the catalog row (null when none)
    QString message;     // refusal told to the user
};

StockCellCompletion completeStockCell(int column, const QString &typed);
