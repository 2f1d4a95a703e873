#pragma once

#include <QString>

#include <functional>

class Database;

// Storing and deleting a year's depreciation table: the rows of haomonTSCD,
// the year's "haomonnam" history lines, the recomputation of the assets
// concerned and the depreciation voucher "HM 1" of the finance file.

extern const QString kLoaiCTHaomon;   // "Chứng từ tính hao mòn TSCĐ"
extern const QString kSohieuCTHaomon; // "HM 1"
extern const QString kOverResidualSaved;

// Called before each asset is recomputed: its position from 1 and the count.
using RecomputeProgress = std::function<void(int position, int count)>;

// Sets to 0 (text '') the amounts of the work table above the residual or
// below 0. found: such amounts were there.
struct OverResidualCheck {
    bool ok = false;
    bool found = false;
    QString error;
};
OverResidualCheck clearOverResidual(Database &work);

struct DepreciationWrite {
    bool ok = false;
    QString error;
    // Not stored as it would part a card from its accounts: what and the
    // way out, for the user; error is empty then.
    QString refused;
    int recomputed = 0;   // assets recomputed
    QString total;        // the voucher's amount as shown (whole units)
};

// Copies the year's saved table of the assets file at vttsPath into
// haomontscdtemp of the work file, for editing; on failure the work table
// keeps what it held.
bool Saobanghaomon(Database &work, const QString &vttsPath, const QString &year, QString *error = nullptr);

// Stores haomontscdtemp of the work file at workPath as the year's table of
// the assets file vtts: with replace the year's table and history lines go
// first. Every asset with a line of the year before or after is recomputed.
// With voucher, the first depreciation voucher of the finance file at
// financePath is replaced by one for the table's total. All of it is one
// transaction: on failure nothing changed in either file. A table that
// would put depreciation on a card holding no units at its date, take it
// past the cost, or change what a voucher's history row takes, or whose
// rows were computed from a cost or residual their cards no longer hold,
// is refused. judgeOnly: only whether it would be refused, nothing stored.
DepreciationWrite Ghibanghaomon(Database &vtts, const QString &workPath, const QString &financePath,
                                const QString &year, bool replace, bool voucher,
                                const RecomputeProgress &progress = {}, bool judgeOnly = false);

// Deletes the year's table and history lines and recomputes the assets that
// had such a line, in one transaction. A delete that would change what a
// voucher's history row takes (a later sale took the year's depreciation)
// is refused, naming those vouchers.
DepreciationWrite Xoabanghaomon(Database &vtts, const QString &year, const RecomputeProgress &progress = {});

// Whether a finance file holds a depreciation voucher; false also when it
// cannot be read.
bool hasDepreciationVoucher(Database &tccd);

// Deletes the first depreciation voucher of the finance file with its lines
// and summary lines, in one transaction. found: there was one.
bool Xoachungtuhaomon(Database &tccd, bool *found = nullptr, QString *error = nullptr);
