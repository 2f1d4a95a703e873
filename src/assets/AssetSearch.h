#pragma once

#include "assets/AssetContext.h"

#include <QHash>
#include <QList>

class Database;

// The asset search: conditions on the card, its history lines, repairs and
// transfers, the wrong-rate list, and the marks (idcu) it leaves for the
// asset window.

// The conditions of the search window: the texts of its boxes by object
// name, its scope option and its wrong-rate box.
struct AssetSearchForm {
    QHash<QString, QString> boxes;
    bool dangsudung = true;   // Optiondangsudung
    bool haomonsai = false;   // Checkhaomonsai
    QString text(const QString &box) const { return boxes.value(box); }
};

// One condition box and the column it searches.
struct AssetSearchBox {
    enum class Kind { Amount, Number, Text };
    enum class Table { Card, History, Repair, Transfer };
    const char *name;
    const char *field;
    Kind kind;
    Table table;
};
// The number and text boxes, in the order their conditions are joined.
const QList<AssetSearchBox> &assetSearchBoxes();

// A pair of date boxes and the sortable date column it bounds.
struct AssetDateRange {
    const char *from;
    const char *to;
    const char *field;
    AssetSearchBox::Table table;
    const char *message;   // when the start is later than the end
};
const QList<AssetDateRange> &assetDateRanges();

// Every box of the window that holds a condition (the 45 condition boxes,
// the six range dates and the acceptance date among them).
QStringList assetSearchBoxNames();

struct AssetSearchBuild {
    bool ok = false;
    QString message;    // why there is no search
    QString focusBox;   // the box to correct
    AssetListQuery query;   // the assets found, whole rows in asset-number order
    AssetListQuery found;   // their ids alone, for the marks
};
// The statement of a search: the scope, the card conditions and, for each
// of the history, repair and transfer tables one of whose boxes is filled,
// a condition that some line of the asset in that table meets them all
// (an asset with several such lines is found once).
AssetSearchBuild Taocautracuuts(const AssetSearchForm &form);

// The wrong-rate list's statement: assets in use whose rate is 0 or whose
// type stayed flagged.
AssetListQuery wrongRateQuery();

struct AssetMarkOutcome {
    enum class Status { Marked, NothingFound, Failed };
    Status status = Status::Failed;
    int found = 0;         // assets marked
    int ratesChanged = 0;  // assets whose rate or type name the wrong-rate list rewrote
    QString error;
};
// Marks the assets whose id the statement lists (idcu 1, every other asset
// 0), in one transaction; nothing changes when it lists none or fails.
AssetMarkOutcome markFoundAssets(Database &vtts, const AssetListQuery &query);

// The wrong-rate list: flags (nam9) every asset whose type code begins with
// 0 to 6, gives the assets of a built-in catalog type with a positive rate
// (code of the same length and name alike) the catalog's rate and name and
// clears their flag, then marks the wrong-rate assets. One transaction; the
// change stamp of the assets file advances when a rate or name changed.
AssetMarkOutcome Lapdshaomonsai(Database &vtts, Database &reference);

extern const QString kNothingFound;   // "Không có tài sản nào thoả mãn điều kiện tìm kiếm !"
