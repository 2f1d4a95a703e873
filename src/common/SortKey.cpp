#include "common/SortKey.h"

// Placeholder until the full letter table lands: mode -1 only.
QString Taomasapxep(const QString &text, int mode)
{
    if (text.trimmed().isEmpty())
        return {};
    QString out;
    const QString nfd = text.normalized(QString::NormalizationForm_D);
    for (QChar c : nfd) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == QChar(0x0111)) c = QLatin1Char('d');
        else if (c == QChar(0x0110)) c = QLatin1Char('D');
        out += c;
    }
    Q_UNUSED(mode);
    return out;
}
