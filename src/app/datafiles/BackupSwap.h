#pragma once

#include <QString>

#include <functional>

// How the replacement of one active file by its backup ended.
enum class SwapResult {
    Swapped,   // the active file holds the backup; the old one is kept as path + "cu"
    Busy,      // another program holds the file and the user chose not to wait: untouched
    Failed,    // a step failed (logged): the active file is as it was
};

// Replaces one closed active file by a checked backup. A file another
// program holds (a lock, or a journal of a transaction still open) is
// waited for within the busy time, then the user is asked whether to try
// again; "Không" leaves it untouched. A usable file is then locked, kept
// byte for byte as keepAs and overwritten through the database engine
// under that one lock, so a program that still has it open neither loses a
// later change nor writes into a file no longer in place. A damaged file is
// kept as it lies and replaced by a checked copy renamed over it (with no
// journal of the old file left beside it); it never takes the place of an
// existing kept copy: it is kept under its dated name instead.
// kept runs with the kept file's path once the old file is safely kept,
// before it is overwritten; when it returns false (the kept copy could not
// be recorded) the file is not overwritten and the swap fails.
using KeptHook = std::function<bool(const QString &keptAs)>;
SwapResult swapInBackup(const QString &active, const QString &backup, const QString &kind, const QString &keepAs,
                        const KeptHook &kept = {});
