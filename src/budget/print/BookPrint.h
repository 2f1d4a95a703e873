#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class ReportControl;
struct Hosodonvi;

// Printing of the horizontal reports (one row per unit): the summaries of
// public-service units (B12-, B19-), of union enterprises (B13-), of asset
// changes (B21-), and the summary books (S83-, S84-) in six volumes.

// The horizontal report on show.
struct SotonghopIn {
    QString type;                 // Txtloaibaocao
    QString book;                 // Txtkieudulieu
    qint64 id = 0;
    QString kybaocao, tendonvi, tencaptrenTT;
    bool optionmadonvi = true;    // "Xếp theo mã ĐV"
    double margin = 10;           // Txtmargin, mm
};

struct TapSotonghop {
    QString file;                 // under the program folder
    QString title;                // the preview window's title
};

// The volumes of a type in printing order (B21-: the separate-printing template when `separate`).
QList<TapSotonghop> Tapsotonghop(const QString &type, bool separate);

// Whether the rows are prepared as a summary book (S83-, S84- of either register).
bool laSotonghop(const QString &type);

// Fills the work table of the print in one work-database transaction: the
// report's rows, amounts divided by 1000, and for a summary book the unit
// columns and group marks (`grouping`: grouped by unit type). Returns the
// work table's record source, "" on failure with `error`.
QString Lapbangsotonghop(const SotonghopIn &in, const QString &workingUnit, bool grouping, QString *error);

// The formulas of a volume by slot: header formulas, and the signatures
// (slots 40-45, or 53-58 on the last volume of a summary book).
QMap<int, QString> Congthucsotonghop(const SotonghopIn &in, const Hosodonvi &profile, const QString &niendo,
                                      bool lastVolume);

// "&In" of a horizontal report: asks the grouping question (summary books)
// or the separate-printing question (B21-), builds the work table and runs
// each volume into its preview, 30 lower and 40 further right than the one
// before. A missing first template is told. False when nothing printed.
bool Insotonghop(ReportControl &report, const SotonghopIn &in, const std::function<bool(const QString &)> &yesno);
