#pragma once

#include <QString>

// Texts of the printed voucher forms.

// Splits text after the last blank within its first `width` characters;
// when that blank lies before `least` (or there is none) the split comes
// after `fallback` characters. The blank stays at the end of the first piece.
struct TextCut {
    QString first, rest;
};
TextCut cutAtBlank(const QString &text, int width, int least, int fallback);

// Three print lines of a long text: up to `width` on the first line (cut as
// cutAtBlank with least/fallback), what follows on the second unless longer
// than `second`, which is then cut at its last blank within `second`.
struct ThreeLines {
    QString line1, line2, line3;
};
ThreeLines cutThreeLines(const QString &text, int width, int least, int fallback, int second);

// "Ngày dd tháng mm năm yyyy" from a date "dd/mm/yyyy", after `prefix`.
QString printedDate(const QString &ngayct, const QString &prefix = QStringLiteral("Ngày "));

// An amount kept in whole thousandths as printed: rounded to `decimals`
// (0 or 2) on the integer itself, halves to the even neighbour, in
// Vietnamese notation ("1.234,50", a whole amount without decimals: "100");
// "" for zero.
QString printedAmount(qint64 thousandths, int decimals);

// The amount in words of a printed VND amount text, followed by " đồng.".
QString wordsInDong(const QString &amountText);

// The amount in words of a foreign-currency amount text ("1.234,50"): the
// whole units, the currency, and the hundredths as "xu" when not zero.
QString wordsInCurrency(const QString &amountText, const QString &currency);

// Appends item to a list joined by sep unless the list already holds it.
// Accounts are told apart exactly; descriptions by a case-insensitive
// substring test.
void addAccount(QString &list, const QString &account);
void addDescription(QString &list, const QString &text, const QString &sep);
