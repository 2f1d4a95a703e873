// The collation "VN" and the Jet functions as a loadable SQLite extension, so that the
// sqlite3 shell and other tools can read and check the data files:
//     .load <program folder>/dumaret_sqlite
#include "platform/db/JetFunctions.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int
sqlite3_dumaretsqlite_init(sqlite3 *db, char **, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    return registerJetFunctions(db) ? SQLITE_OK : SQLITE_ERROR;
}
