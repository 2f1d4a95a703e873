#pragma once

#include "budget/lines/LineTable.h"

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
bool TrichsolieuTSCD(NSCDContext &ctx, LineTable &lines, Database &vtts, const QString &nam, bool *noAssets);

// The folding of asset category codes into the report's codes, in order:
// each pair is a code pattern and the condition it must also meet.
struct CodeFold {
    const char *code;
    const char *where;
};
const QList<CodeFold> &codeFolds();

extern const QString kNoAssetsMessage;
