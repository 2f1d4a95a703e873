#pragma once

#include <QString>

#include <functional>

// Flushes a file, or a folder's entries, to the disk. False when the
// system reports an error (a disk error, a full disk on a delayed write).
bool flushToDisk(const QString &path);
// Flushes what was written through an open descriptor of the file at path:
// a write the disk refused later is reported to that descriptor.
bool flushDescriptor(int fd, const QString &path);

// Tests: flushes of the paths for which fails answers true fail as on a
// disk error. An empty function ends it.
void setFlushFault(std::function<bool(const QString &path)> fails);
