#pragma once

#include <QString>

// While it lives, writes to the main file of a data file whose path ends
// in the given name fail as on a full disk (SQLITE_FULL), once armed.
// Its journal is written as usual, so a COMMIT fails after the engine
// has begun writing the file and rolls the transaction back itself.
class FullDisk {
public:
    explicit FullDisk(const QString &fileName);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    void arm(bool on = true);
};
