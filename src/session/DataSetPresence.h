#pragma once

#include "platform/os/PresenceLock.h"

#include <QString>

// Every running program marks the data set it has open by a shared lock on
// a file in the data set's folder; a command that replaces whole data files
// holds that lock alone while it runs. The lock vanishes with the program,
// also when it is killed, and is seen from every machine sharing the folder.

// "<folder>/inuse.lck": the file whose lock marks the folder's data set.
QString presenceFileOf(const QString &dataFolder);

// Marks the folder's data set as open in this program, moving the mark from
// another folder (a sole claim on it becomes a mark). A replacement running
// elsewhere is waited for a moment. HeldByRestore: a restore still holds the
// data set alone; Failed: the folder cannot be locked at all (the reason in
// error). The mark held before stays when it is not Marked.
enum class DataSetMark { Marked, HeldByRestore, Failed };
DataSetMark tryMarkDataSetInUse(const QString &dataFolder, QString *error = nullptr);
// tryMarkDataSetInUse() == Marked.
bool markDataSetInUse(const QString &dataFolder, QString *error = nullptr);
// Drops the mark of the data set when it is closed; a sole claim stays.
void releaseDataSetMark();

// A mark of its own on a data set, held from take() to its end beside the
// program's mark: a data set about to be opened stays marked from its checks
// to its opening, while the program's mark still names the one open now.
class DataSetMarkHold {
public:
    DataSetMarkHold() = default;
    DataSetMarkHold(const DataSetMarkHold &) = delete;
    DataSetMarkHold &operator=(const DataSetMarkHold &) = delete;
    DataSetMark take(const QString &dataFolder, QString *error = nullptr);   // as tryMarkDataSetInUse

private:
    PresenceLock m_lock;
};

// The folder's data set for this program alone while no other program has
// it open: false, with nothing changed, when another program has (or the
// folder cannot be locked). Ends by markDataSetInUse, or with the program.
bool claimDataSetAlone(const QString &dataFolder);

// Whether this program holds the folder's data set alone.
bool holdsDataSetAlone(const QString &dataFolder);

// Whether another program has the folder's data set open, as a lock
// attempt on its mark sees it; this program's own mark stays as it was.
// True when the folder cannot tell.
bool dataSetOpenElsewhere(const QString &dataFolder);

// Holds the folder's data set alone from claim() to its end; then the data
// set is marked as in use again (also when the program went on with it open).
class DataSetClaim {
public:
    DataSetClaim() = default;
    ~DataSetClaim();
    DataSetClaim(const DataSetClaim &) = delete;
    DataSetClaim &operator=(const DataSetClaim &) = delete;
    bool claim(const QString &dataFolder);   // claimDataSetAlone

private:
    QString m_folder;
};

// "Các file dữ liệu trong thư mục <folder> đang được ..." : why a whole data
// file is not replaced while another program has the data set open.
QString dataSetInUseText(const QString &dataFolder);

// How long markDataSetInUse waits for a replacement running elsewhere (tests).
void setPresenceWait(int ms);
