#pragma once

#include "platform/db/Database.h"

// A savepoint on a connection: inside the caller's transaction it nests,
// outside it opens one of its own. Rolls back to where it began unless
// released; a release that fails rolls back too, and a transaction of its
// own is then ended, never left open (its release failed as a commit:
// lastCommitMayHaveStored tells whether the disk failed it).
class Savepoint {
public:
    Savepoint(Database &db, const char *name);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;
    bool isActive() const { return m_active; }
    bool release();

private:
    void undo();
    Database &m_db;
    QString m_name;
    bool m_active = false;
    bool m_outermost = false;
};
