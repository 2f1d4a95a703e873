#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The marker of a restore from the backup folder, in the data set's own
// folder beside its presence mark, so that every program opening the data
// set sees it. It names each file's real state and the copies that hold the
// data from before; it stays until a restore ends with every file the user
// asked for restored, and a restore run again carries its copies forward.
struct RestoreMarkerFile {
    QString active;
    QString state;       // "chua" holds the data from before, "dang" being replaced, "xong" replaced
    QString kept;        // holds the data from before the restore ("" while "chua")
    QStringList later;   // dated copies a restore run again took of the file in use then
    bool restored() const { return state != QLatin1String("chua"); }
};
struct RestoreMarker {
    QString folder;   // the backup folder
    QList<RestoreMarkerFile> files;
    // Whether a file was (or may have been) replaced: the marker has something to tell.
    bool hasRestored() const;
};

QString restoreMarkerPath(const QString &dataFolder);   // <data folder>/khoiphuc
// Replaces the marker (written whole and flushed). False when it cannot be written.
bool writeRestoreMarker(const QString &dataFolder, const RestoreMarker &marker, QString *why = nullptr);
// False when there is no marker.
bool readRestoreMarker(const QString &dataFolder, RestoreMarker &marker);
void removeRestoreMarker(const QString &dataFolder);

// One line a file (only the restored ones when restoredOnly): its state and
// the copies that hold its data from before.
QStringList restoreMarkerLines(const RestoreMarker &marker, bool restoredOnly = false);
// The message about a restore that did not end ("" when no file was
// restored or being restored).
QString interruptedRestoreText(const RestoreMarker &marker);
// Tells the user of a restore of the data set that did not end, once in a
// program's run for each state of its marker; a marker with nothing to tell
// is removed. Called while this program marks the data set as in use.
void tellInterruptedRestore(const QString &dataFolder);
