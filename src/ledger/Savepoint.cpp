#include "ledger/Savepoint.h"

#include "platform/db/CommitFailure.h"

#include <sqlite3.h>

Savepoint::Savepoint(Database &db, const char *name) : m_db(db), m_name(QString::fromLatin1(name))
{
    sqlite3 *h = m_db.handle();
    m_outermost = h && sqlite3_get_autocommit(h);
    m_active = m_db.exec(QStringLiteral("SAVEPOINT ") + m_name);
}

Savepoint::~Savepoint()
{
    if (m_active)
        undo();
}

bool Savepoint::release()
{
    if (!m_active)
        return false;
    m_active = false;
    if (m_db.exec(QStringLiteral("RELEASE ") + m_name))
        return true;
    // Outermost, the release is the transaction's commit.
    if (m_outermost)
        noteFailedCommit(m_db);
    undo();
    return false;
}

// The transaction this savepoint opened ends whole: a commit that failed
// (another connection reading the file) must not leave it open.
void Savepoint::undo()
{
    m_active = false;
    if (m_outermost) {
        m_db.undo(QStringLiteral("ROLLBACK"));
        return;
    }
    m_db.undo(QStringLiteral("ROLLBACK TO ") + m_name);
    m_db.undo(QStringLiteral("RELEASE ") + m_name);
}
