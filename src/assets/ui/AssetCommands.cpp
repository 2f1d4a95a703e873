#include "assets/ui/AssetCommands.h"

#include "app/MainCommands.h"
#include "assets/ui/FrmTSCD.h"
#include "session/AppState.h"

namespace {
void openAssets(const QString &mode)
{
    // A view-only right opens the window too; the window keeps the user from changes.
    if (FrmTSCD::open(mode))
        app().DangmoTSCD = true;
}
} // namespace

void installAssetCommands()
{
    setCommandOpener(QStringLiteral("tscd"), [](const QString &) { openAssets(QStringLiteral("tscd")); });
    setCommandOpener(QStringLiteral("mnutinhhaomontscd"), [](const QString &) { openAssets(QStringLiteral("haomon")); });
}
