#pragma once

#include <QString>

// Vietnamese sort key (any mode but -1) or the text without diacritics (-1).
QString Taomasapxep(const QString &text, int mode);
