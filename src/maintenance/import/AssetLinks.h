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
// by its number or name (renumbered, renamed or redated here) with its
// figures and history; for a key no card here holds, to the card held here
// with the same number and name, figures and history. A card here takes
// the lines only where it then stands with its accounts (CardAccounts.h).
// A key whose card is not here is cleared, so a line never names an
// unrelated card; when that card is in the assets file beside the source,
// the line waits for it (WaitingAssetLinks.h), else it is named with why.
// A key two cards of the source share names neither: its lines are not
// linked, and it is named.

// Asset step, after the copy: new keys, of five digits or more, for the
// cards just appended (map of TSCD) whose key an earlier card of the target
// holds, or a card appended before it (the first of the source's cards
// sharing a key keeps it).
bool rekeyImportedCards(ImportRun &run);

// Accounting step, before the transaction: attaches the assets files found
// beside the source and the target as "srcts" and "tgtts" (each when it is
// there and reads whole; "tgtts" only with "srcts").
bool attachAssetFiles(ImportRun &run, const QString &source, const QString &target);

// Whether the card under alias `s` and the card under alias `t` are one card
// as far as the other columns go, once they share a link key or a record
// of an import: the same number or name (one of them changed on either
// machine leaves the card what it was; the increase date alone does not make
// it the same card). An SQL condition; "" when the tables share neither column.
QString sameCardGuard(const QStringList &sourceColumns, const QStringList &targetColumns, const QString &s,
                      const QString &t);

// The card an import record names for a source card is still that card
// when, besides, it has the number or the name of it, or, in a file
// `vouched` for, its increase row (the first history row's date, units and
// cost) and increase date: renumbered and renamed on either side, it is still known. An SQL
// condition between the card `s` of `sourceSchema` and the card `t` of
// `targetSchema`; "" when the files cannot tell.
// A record made under the source's own identity (its importmap row under
// alias `record`, when given) names its card whatever either side changed.
QString recordedCardGuard(ImportRun &run, const QString &sourceSchema, const QString &s, const QString &targetSchema,
                          const QString &t, bool vouched, const QString &record = {});

// Whether the card `t` of `targetSchema` may be the source's card found by
// what it holds (its key, number, name, figures and history) without a
// record: always, unless both files carry identities of their own and
// differ, then only a card recorded from this source; another unit's data
// set never has our cards. An SQL condition, "1" when any card may.
bool sourceCardsOnly(ImportRun &run, const QString &sourceSchema, const QString &targetSchema, const QString &t,
                     QString *condition);

// Whether the record of `identities` in `targetSchema`.importmap names, for
// some card of `sourceSchema`, a card here of its number or name: the file
// is the one recorded, not another that only begins alike (another unit's
// cards with the same ids, keys and figures, numbered and named its own way).
bool recordVouched(ImportRun &run, const QString &sourceSchema, const QString &targetSchema,
                   const QStringList &identities, bool *vouched);

// Whether the card under alias `s` of schema `sourceSchema` and the card
// under alias `t` of `targetSchema` hold the same quantity, cost and
// depreciation and, where both files keep one, the same history rows
// (dates and amounts): the one card as both machines hold it. An SQL
// condition, "1" when the files share none of these columns.
QString sameHistoryCondition(ImportRun &run, const QString &sourceSchema, const QString &s, const QString &targetSchema,
                             const QString &t);

// Inside the transaction: temp.assetkeys (old: the source's key, new: the
// key of the card imported from it); empty when the assets files are not attached.
bool prepareAssetKeys(ImportRun &run);

// The value a copied line (alias c) takes for its key column.
QString assetKeyExpression(const QString &column);

// Asset step, after the rekey: names the keys that two or more cards of
// the source share, when one of them was just appended.
bool noteSharedCardKeys(ImportRun &run);

// The keys that two or more cards of `schema`.TSCD (alias s) share, each
// named with its cards ("2-0001 O'to, 2-0002 Xe (số liên kết 7)"), for the
// groups that meet `having` (an SQL condition on a group).
bool sharedKeysNamed(ImportRun &run, const QString &schema, const QString &having, QStringList *named);
