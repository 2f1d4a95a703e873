/*
 * Writes an amount given as text in Vietnamese words, and cuts long text into lines.
 * Sotienbangchu() splits the digits into groups of three and works from the lowest group up,
 * putting each piece in front of the words so far. It returns an empty string for zero, for text
 * without leading digits and for more than 18 significant digits. Catdong() takes one line off the
 * front of the caller's string at each call.
 */
#include "common/AmountWords.h"

#include <array>

namespace {

// Each word brings its own leading blank and zero is empty, so pieces can be joined without
// separators.
const char *const digitWords[] = {"", " một", " hai", " ba", " bốn", " năm", " sáu", " bảy", " tám", " chín"};

QString word(int digit)
{
    return QString::fromUtf8(digitWords[digit]);
}

} // namespace

QString Sotienbangchu(const QString &amount)
{
    QString t = amount.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t = t.mid(1).trimmed();
    }
    t.remove(QLatin1Char('.'));
    t.remove(QLatin1Char('e'), Qt::CaseInsensitive);

    int n = 0;
    // Reading stops at the first character that is not an ASCII digit: "1.500,75" has become
    // "1500,75" and gives 1500.
    while (n < t.size() && t.at(n).isDigit() && t.at(n).unicode() < 128)
        ++n;
    QString digits = t.left(n);
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.isEmpty())
        return {};
    // 18 digits fill the six groups below; more would run past the array.
    if (digits.size() > 18)
        return {};
    // Padding makes whole groups: "1500" becomes "001500", so group 0 is "500" and group 1 is
    // "001".
    while (digits.size() % 3 != 0)
        digits.prepend(QLatin1Char('0'));

    const int groupCount = int(digits.size()) / 3;
    std::array<QString, 6> groups;   // 0 units, 1 thousands, 2 millions, 3 thousand millions, ...
    for (int g = 0; g < groupCount; ++g)
        groups[g] = digits.mid(digits.size() - 3 * (g + 1), 3);
    // Groups past the top count as zero, so asking for g + 1 at the highest group never reads
    // outside the array.
    const auto isZero = [&](int g) { return g >= groupCount || groups[g] == QLatin1String("000"); };
    const auto digitAt = [&](int g, int pos) { return groups[g].at(pos).unicode() - '0'; };   // 0 hundreds, 2 units

    // "tỷ" belongs to group 3; when that group is zero it goes after the
    // lowest non-zero group above it.
    int tyCarrier = -1;
    // For 2 followed by twelve zeros, group 3 is zero and group 4 is "002", so group 4 carries the
    // word and the result is "Hai nghìn tỷ".
    if (isZero(3))
        tyCarrier = !isZero(4) ? 4 : (!isZero(5) ? 5 : -1);

    QString words;
    for (int g = 0; g < groupCount; ++g) {
        if (isZero(g))
            continue;
        const int hundreds = digitAt(g, 0), tens = digitAt(g, 1), units = digitAt(g, 2);
        const bool higherNonZero = !isZero(g + 1);
        for (int pos = 2; pos >= 0; --pos) {
            QString piece;
            if (pos == 2) {
                // One and five change after a tens digit: 21 ends in "mốt" but 11 in "một", and 15
                // ends in "lăm" but 5 alone is "năm".
                if (units == 1)
                    piece = tens >= 2 ? QStringLiteral(" mốt") : word(1);
                else if (units == 5)
                    piece = tens != 0 ? QStringLiteral(" lăm") : word(5);
                else
                    piece = word(units);
                // The scale word hangs on the units piece even when that digit is zero, since it
                // must follow the whole group: 500000 gives "Năm trăm nghìn".
                if (g == 1 || g == 4)
                    piece += QStringLiteral(" nghìn");
                else if (g == 2 || g == 5)
                    piece += QStringLiteral(" triệu");
                else if (g == 3)
                    piece += QStringLiteral(" tỷ");
                if (g == tyCarrier)
                    piece += QStringLiteral(" tỷ");
            } else if (pos == 1) {
                if (tens == 0) {
                    // 1005 has a non-zero group just above, giving "Một nghìn không trăm linh
                    // năm". In 1000005 the group just above is zero, so the second branch gives
                    // "Một triệu, lẻ năm".
                    if (units != 0 && (hundreds != 0 || higherNonZero))
                        piece = QStringLiteral(" linh");
                    else if (g == 0 && units != 0 && digits.size() > 3 && digits.left(digits.size() - 3).toLongLong() != 0)
                        piece = QStringLiteral(" lẻ");
                } else if (tens == 1) {
                    piece = QStringLiteral(" mười");
                } else {
                    piece = word(tens) + QStringLiteral(" mươi");
                }
            } else {
                if (hundreds != 0)
                    piece = word(hundreds) + QStringLiteral(" trăm");
                else if (higherNonZero)
                    piece = QStringLiteral(" không trăm");
            }
            // The comma is set only when lower words already follow: 1500000 gives "Một triệu, năm
            // trăm nghìn", while 1000000 has none.
            if (!words.isEmpty() && (piece.endsWith(QStringLiteral("tỷ")) || piece.endsWith(QStringLiteral("triệu"))))
                piece += QLatin1Char(',');
            words.prepend(piece);
        }
    }

    words.replace(QStringLiteral("  "), QStringLiteral(" "));
    words = words.trimmed();
    if (words.isEmpty())
        return {};
    words[0] = words.at(0).toUpper();
    return negative ? QStringLiteral("(Âm) ") + words : words;
}

// Shortens the caller's text by the line returned. Text that fits the width is returned whole and
// emptied; a width of zero or less returns nothing and leaves the text as it was.
QString Catdong(QString &text, int width)
{
    if (text.isEmpty())
        return {};
    if (width > 0 && width < text.size()) {
        const int lastSpace = int(text.left(width).lastIndexOf(QLatin1Char(' '))) + 1;   // 1-based, 0 when none
        // Cuts after the last blank unless that wastes more than 20 characters. At width 30, a
        // blank in place 28 cuts at 28 and stays at the line's end; one in place 5 would waste 25,
        // so the cut is at 30, inside a word.
        int cut = width - lastSpace > 20 ? width : lastSpace;
        if (cut == 0)
            cut = width;   // a short width on a text without blanks still advances
        const QString line = text.left(cut);
        text = text.mid(cut);
        return line;
    }
    if (width <= 0)
        return {};
    const QString line = text;
    text.clear();
    return line;
}
