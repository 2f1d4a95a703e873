#pragma once

#include <QString>
#include <QStringList>

class ImportRun;

// A voucher line names its asset card by the card's link key (the line's
// IDTSCD holds the card's IDCTtang). Across an import the assets come
// first: an imported card whose key a card of the target already holds gets
// a new key. The accounting step then carries each imported line's key, in
// this order: through the record of the cards imported from the assets file
// beside its source (importmap of the assets file beside its target); to
// the card here that holds the key, when it is the source's card of that key
// by its number or name (renumbered, renamed or redated here); for a key no
// card here holds, to the card held here with the same number. A key whose
// card did not come is cleared and counted, so a line never names an
// unrelated card.

// Asset step, after the copy: new keys, of five digits or more, for the
// cards just appended (map of TSCD) whose key an earlier card of the target
// holds.
bool rekeyImportedCards(ImportRun &run);

// Accounting step, before the transaction: attaches the assets files found
// beside the source and the target as "srcts" and "tgtts" (when both are there).
bool attachAssetFiles(ImportRun &run, const QString &source, const QString &target);

// Whether the card under alias `s` and the card under alias `t` are one card
// as far as the other columns go, once they share a link key or a record
// of an import: the same number or name (one of them changed on either
// machine leaves the card what it was; the increase date alone does not make
// it the same card). An SQL condition; "" when the tables share neither column.
QString sameCardGuard(const QStringList &sourceColumns, const QStringList &targetColumns, const QString &s,
                      const QString &t);

// Inside the transaction: temp.assetkeys (old: the source's key, new: the
// key of the card imported from it); empty when the assets files are not attached.
bool prepareAssetKeys(ImportRun &run);

// The value a copied line (alias c) takes for its key column.
QString assetKeyExpression(const QString &column);

// Lines of `from` (alias c) under the parents just appended (`map`) whose
// key found no imported card: noted on the run with their table.
bool noteUnmatchedKeys(ImportRun &run, const QString &table, const QString &from, const QString &link,
                       const QString &column, const QString &map);
