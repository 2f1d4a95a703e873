#pragma once

#include <QString>

// Regroups the integer digits of a number text in Vietnamese notation:
// "." between groups of three, "," before the decimals ("-1234,5" -> "-1.234,5").
QString Phancachnghin(const QString &text);
