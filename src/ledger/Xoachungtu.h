#pragma once

#include <QString>

class Database;
struct PostingFlags;

// The question before a voucher is deleted, by what its lines move.
QString Cauhoixoachungtu(const PostingFlags &flags);

// Deletes voucher id of the finance file with everything it made: its
// materials rows (stock card of their items and the year's stock summary
// recomputed), the asset records of its asset lines (the asset a line made
// goes with its history, repairs and transfers; any other line's history
// row goes and its asset is recomputed), its lines, its summary rows (or
// the payment order's lines) and its header; then the file is stamped.
//
// The fixed-assets file fileVTTS is attached to the finance connection so
// that both files change together or not at all. Refused, with nothing
// changed, when an asset the voucher made holds history rows posted by
// other vouchers: *message names them; likewise when a card would no
// longer equal 211 (213, 005) and 214 of its link, or would hold units
// below 0 (CardGuard). Any failure leaves both files as
// they were and its reason in *message.
bool Xoachungtu(Database &tc, const QString &fileVTTS, qint64 id, bool paymentOrder, const QString &niendo,
                QString *message);
