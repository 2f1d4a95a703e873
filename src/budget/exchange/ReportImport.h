#pragma once

#include <QString>

#include <functional>

// "Nhập file BC": takes a report exchange file of a subordinate unit into
// the received reports of the finance file. The chosen file is copied beside
// its place in BCnhan/<year>/ under a temporary name and the copy is only
// read; its structure and header are checked before anything is written,
// then the earlier copy of the report (after the question, and found again
// under the write lock) is replaced by the new one in one transaction, whose
// statement copying the lines checks every line: one that fails a check
// refuses the file and leaves the finance file as it was. Only after the
// commit is the copy kept under the file's own name.

enum class NhapfileOutcome { Imported, Refused, Declined, Failed };

struct NhapfileResult {
    NhapfileOutcome outcome = NhapfileOutcome::Failed;
    QString message;    // what to tell the user (the success text included)
    qint64 id = 0;      // the new report
};

// Asks a yes/no question; unset answers "no".
using NhapfileQuestion = std::function<bool(const QString &text)>;

// Imports the file at `chosen` into the session's data set (a report of the
// working unit itself too: its earlier copy is replaced after the question).
NhapfileResult Nhapfilebaocao(const QString &chosen, const NhapfileQuestion &ask);

// The year test: the fiscal year's last two digits occur in the path and,
// when the file name carries "-yyyy" before ".mdb", that year is the fiscal year.
bool trungNiendo(const QString &path, const QString &year);
