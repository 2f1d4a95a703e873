#pragma once

#include "app/datafiles/BackupSwap.h"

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

// The restore of the three files from the registered backup folder, each
// after its own question; the databases are opened again, and when that
// fails the replaced files are put back from their kept copies. While it
// runs a marker (RestoreMarker.h) names the files replaced so far.
void Khoiphucdulieu();
