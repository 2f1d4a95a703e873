#include "app/WorkFile.h"

#include "platform/db/Database.h"

void Lamviecnhanh(Database &ht)
{
    // No sync to disk, the journal in memory, and room for a whole book in
    // the page cache.
    ht.exec(QStringLiteral("PRAGMA main.synchronous = OFF"));
    ht.exec(QStringLiteral("PRAGMA main.journal_mode = MEMORY"));
    ht.exec(QStringLiteral("PRAGMA main.cache_size = -32768"));
}
