#pragma once

#include <QString>

// The integer part of an amount in Vietnamese notation in words, first
// letter in capitals, "(Âm) " before a negative amount; "" for zero and for
// more than 18 digits. No currency word is added.
QString Sotienbangchu(const QString &amount);

// Cuts the next line of at most width characters off text (at the last
// blank unless that would leave more than 20 characters unused); text keeps
// the rest.
QString Catdong(QString &text, int width);
