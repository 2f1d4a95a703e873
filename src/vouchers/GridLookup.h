#pragma once

#include "common/Dieukien.h"
#include "vouchers/VoucherRecords.h"

#include <QString>

// F5 in the line grid: which pick list the current column opens, and how
// it is positioned; what F5 composes itself.
struct GridLookupPlan {
    enum Kind {
        Nothing,          // no list for this column
        List,             // a pick list (key, scope, criteria)
        Description,      // column 12 composed from the header
        PostingTypes,     // the asset posting-type list
        MaterialsInStock, // the materials window, an issue from stock
        AssetsInUse,      // the list of assets in use
        NeedsPosting,     // no material or asset account on the line
    };
    Kind kind = Nothing;
    QString key;
    QString scope = QStringLiteral("bangthamkhao");
    Dieukien c1, c2;
    bool newAssetType = false;   // "Ghi tăng TS": marks a new asset, then column 24
};

GridLookupPlan gridLookup(const VoucherLine &line, int column);

// The line of a new asset takes the picked category beside the cells the
// pick wrote: its name for the card's category, its rate (as shown), and
// the mark that has the save make the card.
void takeAssetType(VoucherLine &line, const QString &name, const QString &shownRate);

// The message of F5 on a material or asset cell of a line without such accounts.
QString needsPostingMessage();

// Column 12 from the header: payer, " - " and the address up to its first
// ";" when there is one, then " : " and the content.
QString composeDescription(const QString &payer, const QString &address, const QString &content);

// The rate cell after a currency pick: regrouped, a leading "0." dropped.
QString rateStepText(const QString &rate);
