/*
 * Supplies the column names and their values for such a line; both lists must keep the same order
 * and length.
 */
#include "ledger/OwnLineDefaults.h"

#include "session/AppState.h"

QString ownLineColumns()
{
    return QStringLiteral(", tennguonkinhphino, Tennguonkinhphico, Loaitien");
}

QVariantList ownLineValues()
{
    return ownLineValues(app().Nguonmacdinh.trimmed());
}

QVariantList ownLineValues(const QString &source)
{
    return {source, source, QStringLiteral("Đồng Việt Nam")};
}
