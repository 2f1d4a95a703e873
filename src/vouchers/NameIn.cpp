/*
 * Tests a name against a short list, stopping at the first match.
 */
#include "vouchers/NameIn.h"

bool nameIn(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
