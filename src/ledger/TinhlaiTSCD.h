#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <string>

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
    // Each row that takes units, in pass order: what it may take off the
    // cost, as the pass judges the amount its lines posted.
    struct UnitsTaken {
        qint64 rowId = 0;
        qint64 units = 0;          // taken
        qint64 heldUnits = 0;      // before the row
        qint64 low = 0, high = 0;  // the whole-đồng costs it keeps as posted
        bool last = false;         // the last units: all the cost left, low = high
    };
    QList<UnitsTaken> taken;
};

// Whether a cost taken off with units, against their share of the cost
// (product, thousandths), is kept as posted: within half a đồng a unit
// and the rounding of two lines.
bool assetCostKept(qint64 cost, qint64 units, double product);
// The whole-đồng costs (thousandths) kept for units whose share is product.
void assetCostRange(qint64 units, double product, qint64 *low, qint64 *high);

// Recomputes one asset from its history in date order (ngayctchuan, id):
// derived unit prices and costs, running quantity, unit price, cost,
// depreciation and residual value with their twins, the close of the last
// row, and the card's current figures. kiemtra 10 marks faulty rows "(L)".
// An increase keeps a stored cost that its rounded unit price gives back
// (the cost as bought), and the running unit price then shares the cost held
// over the units held; a row that moves no units keeps a cost its price over
// the units held gives back (a revaluation); a unit price on a row that takes
// units is theirs and leaves the running unit price; a sale (a disposal)
// keeps a stored cost that units x the running price (units' share of the
// cost) give within whole-đồng rounding: the amount its voucher lines
// posted; the last units decreased take all the cost left, and the
// depreciation left at no units is written off with what the row took.
// Quantity twins show the decimals the quantity holds ("2,5"), amount twins
// whole units.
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

// The texts of a history row, UTF-8 (nullopt for NULL), as the asset data
// check mends them before the asset is recomputed.
struct AssetRowTexts {
    std::optional<std::string> &sohieuct, &ngayct, &ngayctchuan, &nam, &kind;
};

// What a pass over every asset does besides the recomputation, and what it found.
struct AssetPassExtras {
    // Called on each row before its asset is recomputed; asset is the rows'
    // IDTSCD, null when that is not a whole number.
    std::function<void(const qint64 *asset, AssetRowTexts &row)> repair;
    // Called before each asset is read, with its IDTSCD (null when that is
    // not a whole number); the assets come in the order of IDTSCD.
    std::function<void(const qint64 *asset)> starting;
    QList<qint64> negative;   // assets whose pass ended at a negative quantity
    QList<qint64> marked;     // assets left with a row whose kind ends in "(L)"
};

// Every asset of the schema's chitietNGHM (each value of IDTSCD), in one
// pass and one savepoint (the data check, the bench).
bool TinhlaiTSCDAll(Database &db, int kiemtra, QString *error = nullptr, AssetPassExtras *extras = nullptr,
                    const QString &schema = QStringLiteral("main"));
