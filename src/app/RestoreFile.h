#pragma once

#include <QString>
#include <QStringList>

// Restore of one file of the active data set from a backup copy.

struct RestoreTarget {
    QString current;    // the file to replace
    QString kind;       // data-file check kind
    QString keptCopy;   // where the current file is kept first
    int row = 0;        // row of the restore table: 0 finance, 2 fixed assets, 4 reference
};

// Mode "khoiphucdulieuTCCD", "khoiphucdulieuVTTS" or "khoiphucdulieuHT".
RestoreTarget restoreTargetFor(const QString &mode);
// Lines of the restore list for a row: path + " (" + date + ")".
QStringList restoreListLines(int row);
// The path in a chosen line: the text before its last " (".
QString restoreSourcePath(const QString &line);

enum class RestoreResult { NothingChosen, WrongYear, InUse, BadCopy, Busy, WriteFailed, Restored };

// Replaces the mode's file with the chosen copy while the databases are
// closed, keeping the current file first, and opens the databases again
// (also after a refused copy). Refused, with nothing closed or changed,
// while another program has the data set open. Shows the outcome's message:
// a failed write is told as that, with the current file kept as it was.
RestoreResult Khoiphucfile(const QString &mode, const QString &chosenText);

// What a restore of one file tells when a write or flush failed.
QString writeFailedText(const QString &current);
// ... when the file was replaced but its flush failed and it could not go back.
QString unflushedText(const QString &current, const QString &kept);
