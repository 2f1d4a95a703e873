/*
 * Holds the one shared CatalogState, created at the first call.
 */
#include "catalogs/CatalogState.h"

CatalogState &catalogs()
{
    static CatalogState s;
    return s;
}
