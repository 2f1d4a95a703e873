#pragma once

#include <QString>

// Small file helpers shared by the session dialogs.

bool fileExists(const QString &path);
bool sameFileName(const QString &a, const QString &b);
// A path with links, "." and ".." resolved as far as its folders exist.
QString canonicalPathOf(const QString &path);
// Whether two paths name one file: equal canonical paths (letter case as on
// this system), or two existing paths on the same file of the disk (a file
// system that ignores case, a second link).
bool samePath(const QString &a, const QString &b);
// The folder of a data set: the finance file's path less "/TCCD<yyyy>.MDB".
QString dataFolderOf(const QString &financeFile);
// The reference file beside a finance file: HT<yyyy>.MDB in its folder.
QString referenceFileOf(const QString &financeFile);
// Writes the bytes of the open file fd, from its start, into target (made
// or emptied) and flushes them through the descriptor that wrote them.
// False, with the system's reason in why, on a read, write or flush error.
bool writeFileFrom(int fd, const QString &target, QString *why = nullptr);
// Copies source over target through a temporary file beside the target that
// is flushed to the disk and renamed over it, so a failed copy (a write or
// flush error, a full disk) leaves the target whole. inPlace: a data file
// put back in place, whose journal, WAL and shared-memory files of an
// earlier attempt go just before the copy takes its place. A failed flush of
// the folder after the rename fails it too: replaced then tells that the
// target holds the copy, not known to be on the disk.
bool copyOver(const QString &source, const QString &target, bool inPlace = false, bool *replaced = nullptr);
// Why this user cannot write the file (or, for an empty file name, create
// one in its folder): the system's text and the path; "" when it can.
QString writeProblemOf(const QString &path);
// Why nothing can be written into a folder (read-only, full disk): the
// system's text and the folder; "" when a test write succeeds.
QString folderWriteProblem(const QString &folder);
// Reopens the five databases on the paths of the state; then the unit's
// options and the shared reference recordsets. False when opening failed.
bool reopenDataSet();
// Rewrites sysmem with the active finance file, the backup map and the year.
bool saveSysmem();   // false, told to the user, when it cannot be written
