#pragma once

#include <QString>

class ImportRun;

// A voucher line names its asset card by the card's link key (the line's
// IDTSCD holds the card's IDCTtang). Across an import the assets come
// first: an imported card whose key a card of the target already holds gets
// a new key. The accounting step then carries each imported line's key
// through the record of the cards imported from the assets file beside its
// source (importmap of the assets file beside its target), or to the card
// the target holds with the same number; a key whose card
// did not come is cleared and counted, so a line never names an unrelated card.

// Asset step, after the copy: new keys for the cards just appended (map of
// TSCD) whose key an earlier card of the target holds.
bool rekeyImportedCards(ImportRun &run);

// Accounting step, before the transaction: attaches the assets files found
// beside the source and the target as "srcts" and "tgtts" (when both are there).
bool attachAssetFiles(ImportRun &run, const QString &source, const QString &target);

// Inside the transaction: temp.assetkeys (old: the source's key, new: the
// key of the card imported from it); empty when the assets files are not attached.
bool prepareAssetKeys(ImportRun &run);

// The value a copied line (alias c) takes for its key column.
QString assetKeyExpression(const QString &column);

// Lines of `from` (alias c) under the parents just appended (`map`) whose
// key found no imported card: noted on the run with their table.
bool noteUnmatchedKeys(ImportRun &run, const QString &table, const QString &from, const QString &link,
                       const QString &column, const QString &map);
