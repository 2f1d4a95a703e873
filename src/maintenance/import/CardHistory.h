#pragma once

#include <QString>
#include <QStringList>

class ImportRun;

// A card an earlier import brought from a source is the source's card here
// (ImportRecord.h). When the source has written more of its history since
// (later vouchers: depreciation, a revaluation, a sale) and the card here
// holds nothing the source lacks, those rows follow it, with the years of
// its depreciation table it lacks, and the card is computed again: the
// source's later lines then find it as they left it. A card here changed
// in its history is left as it is; its lines wait, named.

// Assets step, after the part is counted (temp.samecards_tscd made): the
// cards here that would take rows, named ("2-0001 O'to (2 dòng)"), and how many.
bool countFollowedCards(ImportRun &run, qint64 *cards, QStringList *names);

// Inside the assets step's transaction: the rows are added and the cards
// computed again; `followed` is how many cards took rows.
bool followRecordedCards(ImportRun &run, qint64 *followed);
