#pragma once

#include <QString>

// Vietnamese sort key (any mode but -1) or the text without diacritics (-1).
// Each Vietnamese vowel and d/đ becomes base letter + variant digit + tone
// digit ("Bảo" -> "Ba03o00"); other characters are copied. "" for a blank text.
QString Taomasapxep(const QString &text, int mode);

// Cleans a typed text: quotes removed, CR LF made a blank, runs of blanks
// shortened (each step one pass), trimmed.
QString Chuanhoachuoi(const QString &text);
// The same cleaning with the quotes kept as typed, for a text that is only
// ever bound as a value (a search): "O'Neil" stays "O'Neil".
QString collapseBlanks(const QString &text);
