#pragma once

#include <QString>

// A text as a text column stores it: an empty text is '' (a null QString
// would bind as NULL, and the ledgers group and match on these columns).
inline QString storedText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}
