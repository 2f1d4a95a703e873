#include "ledger/GhiTSCD.h"

#include "platform/db/Database.h"

bool GhiTSCD(Database &tc, qint64 idct, const QString &niendo, QString *error)
{
    Q_UNUSED(tc);
    Q_UNUSED(idct);
    Q_UNUSED(niendo);
    if (error)
        *error = QStringLiteral("Chưa ghi được tài sản cố định của chứng từ.");
    return false;
}
