#pragma once

#include <QString>

// The backup files of a registered finance backup: the file itself,
// VTTS.MDB beside it and HT<yyyy>.MDB named from its last 12 characters.
struct BackupSet {
    QString folder, finance, assets, reference;
};
BackupSet backupSetOf(const QString &registeredFile);

// Why a backup file may not replace the active one, or "" when it may:
// it fails the read-only check, or a finance file holds vouchers of another
// fiscal year. Never changes the file it checks.
QString backupRefusal(const QString &path, const QString &kind);

// Replaces one closed active file by a checked backup: a stale journal is
// settled or moved aside, the active file kept as path + "cu", the backup
// copied beside it and renamed over it. False (logged, and the active file
// as it was) when any step fails.
bool swapInBackup(const QString &active, const QString &backup, const QString &kind);

// The restore of the three files from the registered backup folder, each
// after its own question; the databases are opened again, and when that
// fails the replaced files are put back from their kept copies.
void Khoiphucdulieu();
