#pragma once

#include <QMap>
#include <QString>

// The three steps of the import from another machine. Each opens the
// other machine's file read-only and the target read-write, does all its
// work in one transaction on the target, compacts the target only after the
// commit with its own connections closed (which closes the five databases
// of the data set: the caller reopens them), and sets done to -1 only then.
// ask -1: the step asks first and reports its outcome, its failure
// included; 0: silent, the caller reports (failure in the outcome).

struct StepOutcome {
    bool imported = false;            // committed rows
    bool alreadyImported = false;     // most of the source's rows are in the target
    QString failure;                  // names the step and the table; "" when none
    bool mayBeStored = false;         // the failure was the disk's at the commit: the rows may be stored
    QMap<QString, qint64> leftOut;    // child rows without an appended parent, by table
    QStringList notes;                // rows skipped (imported before, duplicates, ...) or links cleared
};

// Catalogs merged by their natural keys, and the unit's general information
// when the target has none.
StepOutcome Nhapbangthamkhao(const QString &source, const QString &target, int ask, int &done);

// Asset cards with their depreciation rows, transfers, repairs and history.
StepOutcome NhapdulieuTSCD(const QString &source, const QString &target, int ask, int &done);

// Opening balances, vouchers, materials, payment orders; budget reports.
StepOutcome Nhapdulieuketoan(const QString &source, const QString &target, int ask, int &done);

// The rows of the accounting step inside the open run's transaction: the
// accounting part (balances, vouchers, materials, payment orders) and the
// budget reports, as asked.
class ImportRun;
bool importAccountingRows(ImportRun &run, bool accounting, bool reports);

// " (<n> dòng của bảng <t> không có chứng từ gốc ...)" text of left-out rows, "" when none.
QString leftOutText(const QMap<QString, qint64> &leftOut);
// The notes of an outcome, one a line after a line break; "" when none.
QString notesText(const StepOutcome &outcome);
