#pragma once

#include <QString>
#include <QStringList>

// The settings files data/sysmem and data/sysmem2: lines of double-quoted
// values separated by commas, each line ended by CR LF.

// Values of one line: the text between each pair of quotation marks.
QStringList readQuotedValues(const QString &line);
QString quotedLine(const QStringList &values);

// Lines of a settings file, each split into its values; at most maxLines
// (all when negative). Empty list when the file cannot be read.
QList<QStringList> readSettingsFile(const QString &path, int maxLines = -1);
// Replaces the whole file (read-only attribute cleared first). False on
// failure, with the system's reason in why.
bool writeSettingsFile(const QString &path, const QList<QStringList> &lines, QString *why = nullptr);

QString sysmemPath();
QString sysmem2Path();

// True when the finance file's name ends in "tccd" + year + ".mdb" (any case).
bool sysmemConsistent(const QString &fileTCCD, const QString &year);
bool writeSysmem(const QString &fileTCCD, const QString &backupMap, const QString &year, QString *why = nullptr);

// Recent files: the first value of each line.
QStringList readRecentFiles(int maxLines = -1);
// Start-up rule: unchanged when the first line is the active file; else the
// active file, then the lines read (at most 21) without the active file,
// stopping at the first empty one.
void syncRecentFilesAtStartup(const QString &activeFile);
// After choosing another data set: the chosen file, then the first 21
// entries of the list without the chosen file and blanks.
bool writeRecentFilesAfterChoice(const QString &chosenFile, const QStringList &recent, QString *why = nullptr);

// Backup map: entries "<finance file>--<copy path>;". An entry belongs to a
// file when its path names that very file (samePath), never to a file whose
// path is only the end of the entry's path.
// The copy registered for a file (its first entry), or "".
QString backupMapTarget(const QString &map, const QString &file);
// The backup command's change: the file's entry set to the new target.
QString backupMapSet(const QString &map, const QString &file, const QString &target);
// The fiscal-year change: an entry for the new year's file appended, its
// target the previous target with the previous year replaced by the new one.
QString backupMapAppendYear(const QString &map, const QString &newFile, const QString &previousTarget,
                            const QString &previousYear, const QString &newYear);
