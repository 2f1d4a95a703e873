#pragma once

#include "platform/db/Database.h"

#include <QStringList>

// Files attached to a connection for one write, let go at the end of the
// scope (after the write's transaction has ended).
class AttachedFiles {
public:
    explicit AttachedFiles(Database &db) : m_db(db) {}
    ~AttachedFiles()
    {
        for (const QString &s : m_names)
            m_db.detach(s);
    }
    AttachedFiles(const AttachedFiles &) = delete;
    AttachedFiles &operator=(const AttachedFiles &) = delete;
    bool attach(const QString &file, const QString &schema)
    {
        if (!m_db.attach(file, schema))
            return false;
        m_names << schema;
        return true;
    }

private:
    Database &m_db;
    QStringList m_names;
};
