#pragma once

#include <QString>

class Database;

// Whether a data file may be used: it exists and is writable, opens, carries
// the columns later versions added, and holds the tables of its kind ("TC",
// "VTTS", "HT", "HTTK"). A file that does not open or cannot be upgraded is
// compacted once and checked again; a second failure is logged.
// Leaves "loicompact" in Noidungthongbao after a failed compaction.
bool KiemtraMDB(const QString &path, const QString &kind, const QString &context);

// Checks a data file without changing it (a backup copy, say): it opens
// read-only, passes quick_check and holds the kind's tables. The file is
// never upgraded, repaired or compacted.
bool dataFileReadable(const QString &path, const QString &kind, QString *error = nullptr);

// Why a file may not be used. Busy: another program holds it locked and the
// user chose not to wait longer; ReadOnly: it cannot be written (reported to
// the user); WriteFailed: its upgrade could not be written (a full or
// failing disk) and the file reads whole, or whether it does cannot be told.
// None of them is damage: such a file is never repaired or replaced. Only
// Unusable (missing, or read damaged) is.
enum class DataFileState { Usable, Busy, ReadOnly, WriteFailed, Unusable };
DataFileState checkDataFile(const QString &path, const QString &kind, const QString &context);
// "Gặp lỗi khi đang ghi vào file dữ liệu <path> (đĩa đầy hoặc lỗi ghi đĩa) ...":
// what a check that failed to write tells.
QString writeFailedFileText(const QString &path);

// Waits while another program holds a lock on the file, asking the user
// whether to try again each time the wait runs out. False only when the
// user stopped waiting; a missing or damaged file counts as free.
bool waitWhileBusy(const QString &path, const QString &context);
// "File dữ liệu <path> đang được một chương trình khác sử dụng."
QString busyFileText(const QString &path);
// Asks whether to try a busy file again; logs the refusal. True for "yes".
bool askRetryBusyFile(const QString &path, const QString &context);

// Whether a file holds the tables the upgrades of a file named like asNamed
// need (any error: false). A check that fails on a readable file holding
// them failed to write.
bool holdsUpgradeTables(const QString &path, const QString &asNamed);

// Whether an open file holds the tables of a kind ("TC", "VTTS", "HT", "HTTK").
bool dataFileHoldsKind(Database &db, const QString &kind);

bool Cobang(const QString &table, Database &db);
bool Coquery(const QString &query, Database &db);
// Non-empty when a file or folder exists at the path ("name;" per match).
QString Timfile(const QString &path);
