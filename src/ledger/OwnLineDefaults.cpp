#include "ledger/OwnLineDefaults.h"

#include "session/AppState.h"

QString ownLineColumns()
{
    return QStringLiteral(", tennguonkinhphino, Tennguonkinhphico, Loaitien");
}

QVariantList ownLineValues()
{
    const QString source = app().Nguonmacdinh.trimmed();
    return {source, source, QStringLiteral("Đồng Việt Nam")};
}
