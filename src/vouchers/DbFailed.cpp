/*
 * Lets a failed database step report its reason and return false in one statement.
 */
#include "vouchers/DbFailed.h"

#include "platform/db/Database.h"

bool dbFailed(Database &db, QString *error)
{
    if (error)
        *error = db.lastError();
    return false;
}
