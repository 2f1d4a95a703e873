#pragma once

#include <QString>

class Recordset;

// Key codes that end an abbreviation; 9999 asks for an expansion at the
// caret with no key typed.
enum MaPhimChutat { PhimSpace = 32, PhimComma = 188, PhimEnter = 13, PhimTaicho = 9999 };

// Replaces the word before the caret by the full text of the row whose
// abbreviation (or, failing that, second key field) is the word. Works on
// the text and caret of a box or grid cell; sets and returns Timthay.
bool Thaychutat(QString &text, int &caret, int keyCode, Recordset &rs, const QString &fullField,
                const QString &secondField);
