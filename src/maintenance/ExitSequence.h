#pragma once

#include <QString>

#include <functional>

// Sizes of the local data files after their last compaction (table size of
// the local reference file, row of the fiscal year).
struct LocalSizes {
    qint64 finance = 0, assets = 0, reference = 0;
};
// The stored sizes of the year; 0 when the table, or its row, is missing.
LocalSizes readStoredSizes();

// Backups at exit, with the databases open: change counters reset, one
// generation of each file, the registered backup folder refreshed.
void exitBackups();

// After the databases are closed: log rotation and compaction of the local
// files that grew by 500,000 bytes or more, with their new sizes stored.
void exitFileWork(const LocalSizes &stored);

// The whole sequence at the end of the program; closeWindows unloads every
// window but the main one (between the backups and closing the databases).
void MDIForm_Unload(const std::function<void()> &closeWindows);
