// Linked into every test program: the application-wide key rules the
// program installs at its start hold in the tests too.
#include "common/ui/AccessKeys.h"
#include "common/ui/KeyboardReturn.h"
#include "common/ui/StrayAltKeys.h"
#include "common/ui/TypedAheadKeys.h"

#include <QCoreApplication>

namespace {
void installProgramKeys()
{
    ignoreStrayAltLetters();
    pressAccessKeysAtOnce();
    endKeysInPopups();
    keepKeysTypedAhead();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProgramKeys)
