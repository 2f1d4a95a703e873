#pragma once

#include <QString>

class Database;

// The asset number: the type code, "-" and the sequence number within the
// type with at least four digits (7 gives "0007", 10000 stays "10000").
QString formatAssetNumber(const QString &maloaits, qint64 sots);

// The next sequence number of a type: one above the highest SoTS of the
// cards of that type name and code (trimmed), 1 when none is above 0.
// excludeId: a card left out of the count (0: none). 0 on a read error.
qint64 nextAssetSequence(Database &vtts, const QString &tenloaits, const QString &maloaits, qint64 excludeId = 0,
                         QString *error = nullptr);

struct AssetNumber {
    QString sohieuts;   // empty when no type is named
    qint64 sots = 0;
    QString error;      // the file could not be read
};
// The number of a new card of the type the type boxes name (Taosohieuts).
AssetNumber Taosohieuts(Database &vtts, const QString &tenloaits, const QString &maloaits);
