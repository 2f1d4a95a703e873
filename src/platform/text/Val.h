#pragma once

#include <QString>

// The leading number of a text as the runtime's Val reads it: blanks
// skipped, an optional sign, "." as the decimal point, an optional
// exponent; 0 when the text starts with no number.
double Val(const QString &text);
