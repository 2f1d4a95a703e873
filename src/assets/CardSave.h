#pragma once

#include <QString>
#include <QVariantMap>

class Database;

// Saving an asset card: the checks, the numbers made from the shown texts,
// and the write of the card with the lines of the detail being edited.
// A card is a buffer of its TSCD columns keyed by lower-case name.

// The lines of the failed checks, each after a line break; empty when the
// card may be saved. adding: a new card.
QString Kiemtrathetscd(const QVariantMap &card, bool adding);

// The quantity of a new card at least "1", the numbers from their texts and
// a new card's unit price.
void Chuanbithetscd(QVariantMap &card, bool adding);

struct CardWrite {
    bool ok = false;
    QString error;
    qint64 id = 0;   // the card's ID (a new card's key as inserted)
    // The card's asset number was taken by another card when it was
    // written: what the user is told (the number given instead, if any).
    QString warning;
    QString sohieuts;   // the number stored
    // Not stored as it would part the card from its vouchers, its tables or
    // its accounts: what and the way out (error empty then).
    QString refused;
    qint64 sots = 0;
};

// Writes the card (id 0: a new card, inserted) with the lines of the detail
// being edited: the work table detailTemp of the work file at workPath
// replaces the asset's lines of the permanent table detail. A new card
// without a history line gets its opening line "Ghi tăng TS". The asset is
// then recomputed and the file stamped as changed. One transaction: on
// failure the assets file is as before. An edit that parts the card from
// its vouchers, tables or accounts is refused (refused). The asset number is checked once
// the card is written (the file then locked for other writers): a number
// another card holds is replaced by the next of its type when it was the
// type's own pattern, and the user is warned either way.
CardWrite Ghithetscd(Database &vtts, const QString &workPath, const QVariantMap &card, qint64 id,
                     const QString &detail, const QString &detailTemp);

// Deletes a card with its repairs, transfers and history and stamps the
// file as changed, in one transaction. A card whose history holds rows of
// vouchers is kept: refused says why and the way out (error empty then).
bool XoaTSCD(Database &vtts, qint64 id, QString *error = nullptr, QString *refused = nullptr);

// The opening history line's text columns from a card (Taodongghitang).
QVariantMap Taodongghitang(const QVariantMap &card, const QString &kind);

extern const QString kCardSaveFailed;
