#include "ledger/Savepoint.h"

Savepoint::Savepoint(Database &db, const char *name) : m_db(db), m_name(QString::fromLatin1(name))
{
    m_active = m_db.exec(QStringLiteral("SAVEPOINT ") + m_name);
}

Savepoint::~Savepoint()
{
    if (!m_active)
        return;
    m_db.undo(QStringLiteral("ROLLBACK TO ") + m_name);
    m_db.undo(QStringLiteral("RELEASE ") + m_name);
}

bool Savepoint::release()
{
    if (!m_active)
        return false;
    m_active = false;
    if (m_db.exec(QStringLiteral("RELEASE ") + m_name))
        return true;
    m_db.undo(QStringLiteral("ROLLBACK TO ") + m_name);
    m_db.undo(QStringLiteral("RELEASE ") + m_name);
    return false;
}
