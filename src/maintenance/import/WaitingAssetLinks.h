#pragma once

#include <QString>
#include <QStringList>

class ImportRun;

// A voucher line whose card is in the assets file beside its source but
// has not come here (the assets step failed, or was declined, or kept the
// card out: its number is another card's here), or whose card here would
// part from its accounts, waits for it: the line is stored without a key,
// named with its voucher, card and why, and the finance file's table
// pendingassetlinks keeps, in the same transaction, the line (its table,
// voucher id, line number and accounts with amount) with the identity of
// the source's assets file and the card's id there. Once an import of that
// file brings the card (or finds it held), the record of that import
// (importmap of the assets file) names the card here, and the line takes
// its key: so no line is left unlinked for good by a failure between the
// two steps, and none names a card it did not name on the other machine.

// A line's accounts and amount under `alias`, as the waiting record keeps
// them: the line that waits is linked only while it is still the line the
// import stored.
QString waitingLineKey(const QString &alias);

// The cards here (schema `assets`) that stand in the way of deleting the
// voucher `voucher` here, each named by number and name: a line of it
// posts to a card's accounts by its link number but no row of the card is
// the line's, so the delete would leave the card apart from its accounts.
bool untiedCards(ImportRun &run, const QString &assets, qint64 voucher, QStringList *cards);
// "(muốn xoá <voucher> ở đây thì cần xoá trước thẻ tài sản <cards> ...)".
QString untiedCardsText(const QString &voucher, const QStringList &cards);

// Accounting step, inside its transaction, after the lines of `table`
// were copied from `from` (alias c) under the parents of `map`: the lines
// whose key `column` found no card here are named with why; those whose
// card is the only one of its key in the assets file beside the source
// ("srcts") wait for it; keys that two cards of the source share are
// named, their lines linked to neither.
bool keepWaitingLinks(ImportRun &run, const QString &table, const QString &from, const QString &link,
                      const QString &column, const QString &map);

// After the assets step (its commit, or its cards found held): the waiting
// lines of the finance files beside `assets` whose card an import brought
// take its key where the card then stands with its accounts, each file in
// one transaction; `source`, the assets file just imported ("" for none),
// tells again why its cards' lines wait. What was linked, the lines changed
// since they were imported (no longer waiting) and the lines still waiting,
// each with its voucher, card and why, go into `notes`.
void linkWaitingLines(const QString &assets, const QString &source, QStringList *notes);
