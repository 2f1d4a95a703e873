#pragma once

#include <QList>
#include <QString>

#include <functional>

class Database;

// What a recomputation of an asset came to.
struct AssetRecompute {
    enum Status { Ok, NoHistory, NegativeQuantity, Failed };
    Status status = Ok;
    // NegativeQuantity: the row where the quantity fell below 0; its later
    // rows and the card keep the figures of an earlier computation.
    qint64 rowId = 0;
    QString sohieuct, ngayct;
    QString error;   // Failed
};

// Recomputes one asset from its history in date order (ngayctchuan, id):
// derived unit prices and costs, running quantity, unit price, cost,
// depreciation and residual value with their twins, the close of the last
// row, and the card's current figures. kiemtra 10 marks faulty rows "(L)".
//
// nguon "tructiep": the asset's rows of chitietNGHM and its card in TSCD of
// the schema given (the fixed-assets file, or its attached name); any other
// text: every row of chitietNGHMtemp and the card in TSCDtemp (the window's
// work copy in the work database).
//
// The rows and the card change together, inside the caller's transaction
// when it has one; on Failed nothing changed.
AssetRecompute TinhlaiTSCD(Database &db, qint64 idTSCD, int kiemtra = 0,
                           const QString &nguon = QStringLiteral("tructiep"),
                           const QString &schema = QStringLiteral("main"));

// The assets given, in that order, directly in the schema's files, in one
// pass (statements prepared once) and one savepoint; progress is called
// before each asset with its position from 1 and the count. On failure
// nothing changed.
bool TinhlaiTSCDList(Database &db, const QList<qint64> &ids, QString *error = nullptr,
                     const std::function<void(int, int)> &progress = {},
                     const QString &schema = QStringLiteral("main"));

// Every asset of the schema's chitietNGHM, in one pass and one transaction
// (the data check, the bench). The assets whose pass ended at a negative
// quantity are added to *negative.
bool TinhlaiTSCDAll(Database &db, int kiemtra, QString *error = nullptr, QList<qint64> *negative = nullptr,
                    const QString &schema = QStringLiteral("main"));
