#pragma once

#include <QString>

// Appends an entry to data/log.txt: "  \r\n  \r\n- dd/mm/yyyy (hh:mm) : "
// and the text without diacritics. Creates the file; never fails loudly.
void Ghilog(const QString &text);
QString logPath();
// At exit: a log of 20,000 bytes or more is copied to log<ddmmyyyy>.txt
// beside it and deleted, so that a new one starts; at most once a day (an
// existing copy is kept) and only after the copy succeeded.
void rotateLogIfLarge();

// Kind of drive a path lies on: "Floppy USB", "Local Hard Disk",
// "Network Driver", "CDROM", or "" when it cannot be named.
QString Loaiodia(const QString &path);
// The mapping behind it, from a file-system type and the removable flag.
QString driveKindFor(const QString &fileSystemType, bool removable);

// Sets the program's own font face (never the desktop's).
void Datfonthethong(const QString &face);
