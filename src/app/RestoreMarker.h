#pragma once

#include <QList>
#include <QString>

// The marker a restore from the backup folder leaves while it runs, so that
// a restore cut short (the program killed, the machine off) is told at the
// next start: which files were restored and where the old ones were kept.
struct RestoreMarkerFile {
    QString active, kept;
    QString state;   // "chua" not replaced, "dang" being replaced, "xong" replaced
};
struct RestoreMarker {
    QString folder;   // the backup folder
    QList<RestoreMarkerFile> files;
    bool told = false;   // the user was told of it at a start
};

QString restoreMarkerPath();   // data/khoiphuc
// Replaces the marker (written whole and flushed). False when it cannot be written.
bool writeRestoreMarker(const RestoreMarker &marker);
// False when there is no marker.
bool readRestoreMarker(RestoreMarker &marker);
void removeRestoreMarker();

// The message about a restore cut short ("" when no file was restored or
// being restored).
QString interruptedRestoreText(const RestoreMarker &marker);
// At start: tells the user once of a restore that did not finish. A marker
// naming a file restored or being restored stays until a restore ends: the
// next restore keeps the copies that one kept.
void tellInterruptedRestore();
