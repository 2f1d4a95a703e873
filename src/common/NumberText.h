#pragma once

#include "platform/text/Phancachnghin.h"

#include <QString>
#include <QtCore/qnamespace.h>

// Vietnamese number notation: "." between groups of three digits, ","
// before the decimals, "-" before a negative number; zero shows as "".

// The text of an editable box: its text, caret and selection length.
struct BoxText {
    QString text;
    int caret = 0;
    int selectionLength = 0;
};


// The value in Vietnamese notation; decimals 0..99 shows exactly that many
// decimals, 100 + n at most n without trailing zeros. "" for zero.
QString Dinhdangso(double value, int decimals);

// Reads a number in Vietnamese notation (decimals kept to three places)
// and multiplies it; a text without leading digits reads as 0.
double Docso(const QString &text, int multiplier);

// A typed number in whole thousandths, the way amounts are stored: read as
// Docso reads it, the decimals rounded to three places on the digits
// themselves (halves to the even neighbour), so "1,36" gives 1360. ok is
// false when the value does not fit (the result is then the nearest bound).
qint64 wholeThousandths(const QString &text, bool *ok = nullptr);

// The largest amount a cell may hold, in whole thousandths: 10^15 (đồng,
// or units of a rate, a foreign amount, a quantity or a price).
inline constexpr qint64 kAmountLimit = 1000000000000000000LL;

// How the text of an amount cell reads. The text must be a number as the
// cells write it: blanks at the ends, an optional sign, digits (all
// together, or grouped by "." in threes), then optionally "," and at most
// three decimals (zeros beyond them aside). "" reads as 0. Anything else
// ("abc", "1e308", "1,5,5", "1.5", "NaN") does not read, and a value above
// kAmountLimit is too large: the text shown and the number stored would
// not agree.
enum class AmountReading { Ok, NotANumber, TooManyDecimals, TooLarge };
AmountReading readAmount(const QString &text, qint64 *thousandths = nullptr);

// The message that refuses a text that does not read ("" when it reads).
QString amountProblem(const QString &text);

// Rounds to the given decimals, halves to the even neighbour.
double roundHalfEven(double value, int decimals);

// A record box's Enter: the 0-based row a list of `count` rows, standing on
// `position`, moves to for the box's text (its leading number, decimals
// included, less one, halves to the even row), or -1 when it moves
// nothing: a number not above 0, above the count, or equal to the current
// row's number (so "12/40" on the 12th of 40 moves nothing).
int recordBoxTarget(const QString &text, int position, int count);

// Regroups the run of digits around the caret; the caret keeps its distance
// from the end and the selection is cleared.
BoxText DinhdangsoText(const BoxText &box);

// One key release in an amount box (Qt key code and modifiers). Regroups the
// text for digits, Delete and Backspace; "." and "," set noRegroup, any other
// key clears it. Returns true when the key was an amount-editing key (the
// caller then skips its own handling).
bool GosoText(BoxText &box, Qt::KeyboardModifiers shift, int key, bool &noRegroup);
