#pragma once

#include "budget/lines/LineTable.h"

#include <QStringList>

struct NSCDContext;

// The schema name under which the line engine attaches the fixed-assets file.
extern const char kAssetSchema[];

// The lines of the unit's own "B20-" report of year nam from the asset
// register: marks the register's fixed assets (nam10) held before or moved
// in the year, copies them into tscdtemp, takes their yearly figures
// (TinhtanggiamTSCD, read through vtts), folds their category codes into
// the report's and sums them into the report's layout lines. The fixed-assets
// file must be attached to the work connection as kAssetSchema, inside the
// caller's (IMMEDIATE) transaction. *noAssets is set, and nothing changed,
// when the register holds no fixed asset.
// `dropped` receives the assets of the report that no layout line takes in
// (their folded code begins with no line's code), one text apiece.
bool TrichsolieuTSCD(NSCDContext &ctx, LineTable &lines, Database &vtts, const QString &nam, bool *noAssets,
                     QStringList *dropped = nullptr);

// The asset categories in use get a line in the "B20-" layout: for each
// fixed-asset category code of a card in the register (assets), the
// category that takes its cards in (that code when its folded code begins
// with it, else the longest category code the folded code begins with)
// gets the order after the highest in `loaits` when no row of its code has
// one. Codes are taken in order, so a parent comes before its children;
// orders already set stay. One transaction on the reference file; false
// (and *error) when it failed, with nothing changed.
bool orderCategoriesInUse(Database &reference, Database &assets, QString *error = nullptr);

// The notice that names the assets left out of a "B20-", "" when none.
QString droppedAssetsMessage(const QStringList &dropped);

// The folding of asset category codes into the report's codes, in order:
// each pair is a code pattern and the condition it must also meet.
struct CodeFold {
    const char *code;
    const char *where;
};
const QList<CodeFold> &codeFolds();

extern const QString kNoAssetsMessage;
