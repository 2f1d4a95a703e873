#pragma once

#include <QString>

#include <functional>

// Copies and checks of the data set's files. Kinds are those of the data-file
// check: "TC" (finance), "HTTK" (reference), "VTTS" (fixed assets).

// The kind a file's name gives: tccd????.mdb*, ht????.mdb*, otherwise VTTS.
QString dataKindOf(const QString &path);
// Table of the change stamp and table whose rows are counted, by kind.
QString stampTableOf(const QString &kind);
QString countTableOf(const QString &kind);

// What a copy is compared by: the change stamp and the row count.
struct DataFileFacts {
    QString stamp;     // ngaycapnhatchuan of the stamp row, "" when none
    qint64 rows = 0;   // rows of the kind's count table
};
// The stamp as a number: the value of its leading digits, 0 when none.
qint64 stampNumber(const QString &stamp);

// Reads the stamp and count through a read-only connection. False when the
// file does not open or a table cannot be read.
bool readDataFileFacts(const QString &path, const QString &kind, DataFileFacts &facts, QString *error = nullptr);

// Checks a data file without changing it: it opens read-only, passes
// quick_check, holds the kind's tables and its stamp and count can be read.
bool verifyDataFile(const QString &path, const QString &kind, DataFileFacts *facts = nullptr,
                    QString *error = nullptr);

// Whether a data file reads whole, judged as the engine reads it: a write
// cut short (a full disk) may have left a journal that could not be rolled
// back; the file is then judged on a copy of it and its journal, rolled back
// elsewhere. judge reads the file (or that copy) without changing it.
// Never changes the file.
bool readsWholeAsTheEngine(const QString &path, const std::function<bool(const QString &readable)> &judge);
// The same, told three ways: Unknown when a journal stands beside a file
// that does not read whole and its rollback could not be written elsewhere
// (no room for the copy, its writes fail): a write cut short, not damage
// known.
enum class EngineReading { Whole, Damaged, Unknown };
EngineReading readAsTheEngine(const QString &path, const std::function<bool(const QString &readable)> &judge);
// readsWholeAsTheEngine with dataFileReadable of the kind.
bool dataFileReadsWhole(const QString &path, const QString &kind);

// The one way a data file is copied: the online backup of a read-only
// connection into a temporary of its own beside the target (one snapshot),
// checked (quick_check, the kind's tables, the stamp and count equal to the
// source's), flushed and renamed over the target, then the target's folder
// flushed. On failure the failure is logged with the context and the
// temporary file removed; the target is untouched, unless only the flush of
// the folder failed: then it holds the copy, not known to be on the disk,
// and the copy still failed.
bool copyDataFile(const QString &source, const QString &target, const QString &kind, const QString &context,
                  QString *error = nullptr);

// copyDataFile for a data file put back in place (a restore, or the kept
// file after a failed one): the target's journal, WAL and shared-memory files
// of the attempt before go just before the copy takes the target's place, so
// the next opening never rolls them into the file put back.
bool putDataFileInPlace(const QString &source, const QString &target, const QString &kind, const QString &context,
                        QString *error = nullptr);

// Flushes a file, or a folder's entries, to the disk.
bool syncPath(const QString &path);

// Named points of the copy and restore steps, for tests that stop the
// program there ("tmp-created", "mid-copy", "before-rename", "kept-copy",
// "swapped", "before-reopen", "before-compact").
using FaultHook = std::function<void(const char *point)>;
void setFaultHook(FaultHook hook);
void faultPoint(const char *point);
