#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class Database;

// The summary of a voucher by account pair: one row per voucher and
// debit/credit account pair, with the pair's total and its descriptions.

struct PairSummaryRow {
    QVariant idct, matkno, matkco;   // as on the lines
    qint64 SotienVND = 0;            // thousandths; also kept in tylehaomon
    QString diengiai;
};

// The descriptions of a pair's lines, in line order, joined with " + ":
// trimmed, each only when the text so far does not already contain it
// (case ignored); cut to 250 characters and "..." once longer.
QString joinDescriptions(const QStringList &descriptions);

// Runs a statement with its bound values and hands each row it returns to
// `row` (when given); false when it fails, the reason being the
// connection's last error.
using SummaryRun = std::function<bool(const QString &sql, const QVariantList &values,
                                      const std::function<void(const QVariantList &row)> &row)>;

// The summary rows of the lines of a table: of the listed vouchers, or of
// every line when ids is null.
bool buildPairSummary(const SummaryRun &run, const QString &linesTable, const QVector<qint64> *ids,
                      QVector<PairSummaryRow> *rows);

// Inserts summary rows (the caller holds the transaction), each voucher's
// numbered 1, 2, ... in chitietctid in the order given.
bool insertPairSummary(const SummaryRun &run, const QString &table, const QVector<PairSummaryRow> &rows);

// Builds and stores the summaries of the listed vouchers from their lines
// in the line table of the finance file, replacing the rows they had, in
// one transaction. Nothing changes when it fails.
bool rebuildSummaries(Database &finance, const QVector<qint64> &ids, QString *error = nullptr);
