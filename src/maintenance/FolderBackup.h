#pragma once

#include "maintenance/GuardedCopy.h"

#include <QList>
#include <QString>

#include <functional>

struct FolderBackupResult {
    bool refused = false;
    QList<QPair<QString, CopyOutcome>> files;   // target path, outcome
    bool allCurrent() const;                    // every file copied or already current
};

// Copies the three active files into a backup folder with the guarded copy
// (threshold 3 at exit, 0 otherwise). Refuses, with its message, the active
// data folder itself and a folder that does not exist.
FolderBackupResult Luuvaothumucbackup(const QString &folder, bool exitMode);

// The active finance file's registered backup folder, or "".
QString registeredBackupFolder();

// Sets the active finance file's entry of the backup map to folder + "/" +
// its name and rewrites sysmem. False (with a message) when sysmem cannot
// be written; the map then stays as it was.
bool registerBackupFolder(const QString &folder);

// The backup command: reuse the registered folder or choose a new one
// (chooseFolder gets the finance file's name and returns the chosen folder,
// "" when cancelled), copy, register, and report per file.
void mnubackup(const std::function<QString(const QString &fileName)> &chooseFolder);
