#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class Database;

// The yearly depreciation table: building one year's table into the work
// table haomontscdtemp, its total and the years whose table is saved.

// The year's depreciation of one row by the rate rule: a shown rate below
// 100 is a yearly percentage of the cost, 100 or more the yearly amount;
// capped at the residual value, in which case the rate becomes that amount.
struct DepreciationAmount {
    QString amountText;     // strsohaomonnam ("S" when the texts cannot be evaluated)
    qint64 amount = 0;      // sohaomonnam, thousandths
    bool capped = false;    // the rate was replaced by the residual
    QString rateText;       // strtylehaomon after the cap
    qint64 rate = 0;        // tylehaomon after the cap
};
DepreciationAmount depreciationAmount(const QString &strRate, qint64 rate, const QString &strCost, qint64 residual);

// Years before 2010 take the rates of the tables saved before 2010.
bool usesOldRates(const QString &year);
extern const QString kOldRatesNotice;

struct DepreciationBuild {
    bool ok = false;
    QString error;   // the database's error when not ok
    int rows = 0;
    // Cards the table would hold but for their empty increase date, each
    // as its number and name.
    QStringList undated;
};
// What the user is told of the cards left out of a year's table only for
// their empty increase date, and what to type to bring them in; empty
// when there is none.
QString undatedCardsMessage(const QString &year, const QStringList &undated);

// Builds the table of a year ("yyyy") into haomontscdtemp of the work
// database from the register and the history of the assets file. The work
// table is replaced in one transaction: on any error it keeps the table it
// held before.
DepreciationBuild Taobanghaomon(Database &vtts, Database &work, const QString &year);

// The cost and residual each card's row of the year's table is computed
// from, as the register and history now hold them, by card id.
struct TableBasis {
    qint64 cost = 0, residual = 0;
};
bool tableBasis(Database &vtts, const QString &year, QHash<qint64, TableBasis> *basis, QString *error);

// The total of sohaomonnam in whole units, as shown ("" for 0): of the
// whole work table when the name holds "temp", else of the year's rows of
// the saved table. ok is false when the sum cannot be read.
QString Tinhtonghaomon(Database &db, const QString &table, const QString &year, bool *ok = nullptr);

// The years whose table is saved, latest first.
QStringList Napnamhaomon(Database &vtts, QString *error = nullptr);

// Assets that a new table of the fiscal year would depreciate exist.
bool hasDepreciableAssets(Database &vtts);
// A table of the year is saved.
bool hasSavedTable(Database &vtts, const QString &year);

// One row of the depreciation grid: the texts of its seven shown columns
// (name, number, cost, residual, rate, amount, note) and the numbers kept
// beside them.
struct DepreciationRow {
    static constexpr int kTexts = 7;
    qint64 rowid = 0;
    QString texts[kTexts];
    qint64 nguyengia = 0, giatriconlai = 0, tylehaomon = 0, sohaomonnam = 0;
};

// A cell of the grid typed over: a rate typed as arithmetic is evaluated;
// while the residual text reads 1 or more the amount follows the rate (the
// amount changes only through the rate), unless it would exceed the
// residual, which leaves the amount and asks for the message. The rate and
// amount numbers then follow their texts.
struct DepreciationCellEdit {
    bool overResidual = false;
};
DepreciationCellEdit depreciationCellEdited(DepreciationRow &row, int column, const QString &typed);
extern const QString kOverResidual;

// Deletes one row of the work table haomontscdtemp (by its rowid).
bool deleteDepreciationRow(Database &work, qint64 rowid, QString *error = nullptr);
