#pragma once

#include "search/SearchQuery.h"

#include <QVector>

class Database;

// The rows of a result list with the number of vouchers and the sums of
// the line amounts (whole thousandths), all from one read.
struct SearchRows {
    QStringList columns;
    QVector<QVariantList> rows;
    int vouchers = 0;
    qint64 tsovnd = 0;
    qint64 tsongoaite = 0;
    int column(const QString &name) const;   // -1 when absent; case-insensitive
    QVariant value(int row, const QString &name) const;
};

// Reads the result list; false (the engine's text in *error) when the
// engine refuses the statement, and then *out holds no row.
bool Chaytracuu(Database &tccd, const QString &referenceFile, const Qrtracuu &q, SearchRows *out,
                QString *error = nullptr);

// idcu = 1 on exactly the vouchers that have no summary row, in one statement.
bool markVouchersWithoutSummary(Database &tccd, QString *error = nullptr);
// idcu = 1 on exactly the vouchers of the result list.
bool markListedVouchers(Database &tccd, const QString &referenceFile, const Qrtracuu &q, QString *error = nullptr);

// The message shown when the engine refuses a search.
QString searchFailedMessage(const QString &engineText);
