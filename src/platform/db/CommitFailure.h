#pragma once

#include <QString>

class Database;

// What the user is told of a change that failed. A failure before the
// commit, or a commit refused (a lock held), leaves the files as they were;
// a commit the disk failed may have stored the change, since the disk's
// error can come after the file took it: that is told as such, never as
// nothing changed.

// The last failure of db was a commit that the disk failed (an I/O error):
// its change may be stored.
bool lastCommitMayHaveStored(const Database &db);
// The same for a write run alone (outside a transaction), whose implicit
// commit the disk may have failed after the file took it.
bool lastWriteMayHaveStored(const Database &db);
// Marks the last failure of db as its commit's, for a commit run as a
// statement (COMMIT, or the RELEASE that ends a transaction).
void noteFailedCommit(const Database &db);

// "Ổ đĩa bị lỗi khi ghi <change>": the change may be stored, what to do, the error.
QString mayBeStoredText(const QString &change, const QString &error);

// The message of a change that failed on db: `unchanged` (which says the
// data kept what it held) followed by the error, or mayBeStoredText when
// the change's commit failed on the disk.
QString failedChangeText(const Database &db, const QString &unchanged, const QString &change, const QString &error);
// The same when the caller knows whether the commit failed on the disk.
QString failedChangeText(bool mayBeStored, const QString &unchanged, const QString &change, const QString &error);
