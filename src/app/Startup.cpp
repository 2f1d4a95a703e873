#include "app/Startup.h"

bool runStartup()
{
    return false;
}
