#pragma once

#include "ledger/TinhlaiTSCD.h"

#include <QString>
#include <QVariantMap>

class Database;

// The work copies of a card being entered or edited, in the work file:
// the lines of the detail in use in its work table, the card itself in
// TSCDtemp for the recomputation of the work lines. Cards are buffers of
// their columns by lower-case name.

// Starts the work copy of a card being added (id 0) or edited: the work
// table detailTemp holds the asset's lines of the detail table (none for
// a new card), TSCDtemp is made from TSCD when missing and emptied. One
// transaction on the work file: on failure it is as before.
bool startCardWork(Database &ht, Database &vtts, qint64 id, const QString &detail, const QString &detailTemp,
                   QString *error = nullptr);

// Deletes one line of a work table by its id.
bool deleteWorkLine(Database &ht, const QString &detailTemp, qint64 lineId, QString *error = nullptr);

// Recomputes the work history lines (chitietNGHMtemp) of the card, which is
// put into TSCDtemp under its id (0 for a new card); the figures the
// recomputation writes are then read back into the card. A card without
// lines keeps its figures (status NoHistory). On Failed nothing changed.
AssetRecompute recomputeWorkCard(Database &ht, QVariantMap &card, qint64 id);

// The values the window offers through F6 for a new or edited card, taken
// from another card (empty when that card is empty).
QVariantMap rememberedCardValues(const QVariantMap &card);
