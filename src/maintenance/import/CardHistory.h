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

// Inside the count of the cards (temp.samecards_tscd made): the source's
// cards held here but for the history rows the source wrote since, under
// their number, name and increase date, are held: their rows follow them,
// they are not told as kept out.
bool holdFollowedCards(ImportRun &run);

// Assets step, after the part is counted (temp.samecards_tscd made): the
// cards here that would take rows, named ("2-0001 O'to (2 dòng)"), and how many.
bool countFollowedCards(ImportRun &run, qint64 *cards, QStringList *names);

// Assets step, likewise: the cards here whose source rows would take units
// or cost off them under a depreciation table saved here of their year or a
// later one (the card guard's reading of rows still to come), so that they
// take none of them, each named with the years and the way in.
bool tabledCards(ImportRun &run, QStringList *named);

// Inside the assets step's transaction: the rows are added, each recorded
// (importmap) as the source row it came from, and the cards computed again,
// one card at a time under the guard of every writer of a card's rows;
// `followed` is how many cards took rows, `names` them ("2-0001 O'to (2
// dòng)"). A card the guard refuses takes none of its rows: its refusal, naming
// it with why and the way in, goes into `waiting`.
bool followRecordedCards(ImportRun &run, qint64 *followed, QStringList *names, QStringList *waiting);

// Inside the assets step's transaction, after the cards were copied (the map
// of Chepbangdoiid): each history row copied is recorded under `identity` as
// the source row it came from.
bool recordCopiedHistory(ImportRun &run, const QString &identity);

// Made anew, the temp table `into` (history rows: id, IDTSCD, nam,
// LoaichitietNGHM, the dates, units and amounts): the rows of the source's
// card `sourceCard` of `sourceSchema` that the card `hereCard` of
// `hereSchema` lacks, but its yearly depreciation, as rows of the card here,
// as the assets' import would bring them. Empty when the files cannot tell.
bool rowsToCome(ImportRun &run, const QString &sourceSchema, qint64 sourceCard, const QString &hereSchema, qint64 hereCard,
                const QString &into);

// Whether the card `hereCard` of `hereSchema` lacks history rows of the
// source's card `sourceCard` of `sourceSchema` and holds none it lacks: the
// card takes them by the assets' import (unless refused there, named). An
// SQL condition; "0" when the files cannot tell.
QString lacksSourceRows(ImportRun &run, const QString &sourceSchema, const QString &sourceCard, const QString &hereSchema,
                        const QString &hereCard);

// The rows of the card `hereCard` of `hereSchema` that the source's card
// `sourceCard` of `sourceSchema` lacks or reads otherwise (written or
// corrected on either side), named by the voucher that wrote each ("PC3
// 15/03/2026"; its kind and date when it names none), "; " between them:
// deleting those vouchers here lets the card take the source's rows. An SQL
// expression, NULL when there are none or the files cannot tell.
QString rowsLackedThere(ImportRun &run, const QString &sourceSchema, const QString &sourceCard, const QString &hereSchema,
                        const QString &hereCard);

// Why the lines of such a card wait, with the refusal's words and the way
// in, from a tabled value (the year of the first row taking units or cost
// off the card under a saved table, '/', those tables' years:
// "2026/2026,2027"): "liên kết vào tài sản <card> ở đây thì ...
// <tents sohieuts> đã tính hao mòn năm <years> nên không được phép ghi giảm.
// ...", the tables to delete named latest first.
QString tabledText(const QString &card, const QString &named, const QString &tabled);
