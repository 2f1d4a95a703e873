#pragma once

#include <QString>

// What the guarded copy did with one file.
enum class CopyOutcome {
    Skipped,      // the done flag was already set
    Current,      // the copy is not behind the source by the threshold
    Kept,         // the copy is later than the source or holds clearly more rows
    Unreadable,   // the source could not be read; nothing copied
    Copied,
    Failed,       // the copy failed (logged); the old copy is untouched
};

// Copies source over copy when the copy is missing or unreadable, or is at
// least threshold behind in its change stamp and does not hold clearly more
// rows (copy rows x 8/10 > source rows). A finance generation 5 is also due
// when the source has more than 2 vouchers more. Sets done after a copy
// (also a failed one). The kind is taken from the source's name when empty.
CopyOutcome Saoluufile(const QString &source, const QString &copy, int threshold, bool &done,
                       const QString &kind = {});

// The generation folder of the active data set: program/Luudulieu/<key>.
QString generationFolder();

// Refreshes at most one of the five generations of one active file in
// Luudulieu/<key>: "TCCD" the finance file, "HT" the reference file, any
// other kind the fixed-assets file.
void Tudongsaoluu(const QString &kind, const QString &key);
