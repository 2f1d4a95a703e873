#pragma once

#include <QString>
#include <QStringList>

class LineTable;
struct NSCDContext;

// What the books give a report type of the working unit.
struct BookPlan {
    QString from, to;       // "yyyymmdd"; empty for an unknown period name
    QString column;         // the target amount column
    QString itemFrom, itemTo;
    bool closingOut = false;
};
// The plan of the report on show: its period, its target column (by the
// header's unit type for "B08-"/"B08c") and the items the books give.
BookPlan bookPlan(const NSCDContext &ctx, const QString &year);

// The account summary of the plan's period and items by budget item into
// tonghoptaikhoan (its own transaction; false with the reason on failure).
bool Tonghopsachketoan(const BookPlan &plan, QString *error);

// The report's work lines from the account summary already in
// tonghoptaikhoan: the previous lines' keys kept, the book lines by item,
// the "B09-" cells, the unit type of the profile on every book line. For
// "B08-"/"B08c", whose lines 22/00 and 24/00 are the sums of their
// sub-items, `onItemLine` receives the amounts booked on those item lines
// ("Mục 22, tiểu mục 00: 30"), which the report cannot place.
bool Trichdulieuketoan(NSCDContext &ctx, LineTable &lines, const BookPlan &plan, QStringList *onItemLine = nullptr);

extern const QString kKyKhongHopLe;
