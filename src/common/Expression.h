#pragma once

#include "common/NumberText.h"

#include <QString>

// Evaluates + - * / with brackets ((), [], {}) over numbers in Vietnamese
// notation. Every intermediate value is rounded as Dinhdangso(value,
// decimals) writes it; * and / go left to right before + and -. Returns the
// value as Dinhdangso writes it ("" for zero), "0" for a text without
// digits, "S" for an invalid expression (unbalanced bracket, division by zero).
QString Tinhbieuthuc(const QString &expression, int decimals);

// Replaces an expression typed into an amount box by its value (at most two
// decimals), caret at the end; clears noRegroup. Returns false and leaves the
// box as it is when the text holds no operator or is invalid.
bool TinhbieuthucText(BoxText &box, bool &noRegroup);

// What an amount cell keeps of its typed text: an expression replaced by
// its value, then the digits regrouped (unless noRegroup).
QString amountCellText(const QString &typed, bool noRegroup = false);

// The number written around the character at index of a text: digits with
// their thousands points and decimal comma, and a "-" written against it
// where no digit or bracket comes before (a sign, not an operator). False
// when no digit stands at index (or at a point or comma between digits).
bool numberAt(const QString &text, int index, int *start, int *length);
