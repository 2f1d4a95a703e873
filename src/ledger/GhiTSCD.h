#pragma once

#include "ledger/TinhlaiTSCD.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// What the asset postings of a voucher leave for the caller to show.
struct GhiTSCDReport {
    QList<AssetRecompute> negative;    // assets whose quantity fell below zero
    QList<qint64> cards;               // the cards recomputed
};

// Fixed-asset rows of a saved voucher (chungtu.id = idct, its lines in
// chitietct), on the fixed-assets file attached as "vtts". An asset-increase
// line whose code names a category (a code without "-", or exactly a code of
// loaits in the reference file attached as "tk") is numbered and opens its
// card, as does one marked with a picked category (IDloaitien 6666, reset to
// 0). Every asset line writes its history row (a depreciation line shares
// the row of a line of the same asset that moves its units, cost or value,
// one such pair a row), and the touched cards are recomputed. History
// rows of lines the voucher no longer has are reversed first, so saving
// again repeats nothing. A line whose asset no card holds fails the whole
// posting, with a message naming it. The lines keep their asset code, link
// number and link key.
// Inside the caller's transaction when it has one; on a failure nothing
// changes and the reason is in *error.
bool GhiTSCD(Database &tc, qint64 idct, const QString &niendo, QString *error = nullptr);
// storedLinks: the link keys of the voucher's lines as it was stored before
// this save, each line linked to the card of its key's row (none for a new
// voucher); only their rows are its own to reverse, as another year's
// voucher of the same id has keys that begin alike, and a line waiting for
// its card carries a key it did not make. Without it every row whose key
// begins with the voucher's id is.
bool GhiTSCD(Database &tc, qint64 idct, const QString &niendo, GhiTSCDReport *report, QString *error,
             const QStringList *storedLinks = nullptr);
