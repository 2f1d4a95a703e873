#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace report {

// One formula text as the program sets it: name = 'text', name = number
// (with a leading blank or a minus sign, or plain with "," or "." before
// the decimals). A text value is taken exactly as it stands between the
// first and the last apostrophe.
struct FormulaValue {
    QString name;    // lower case
    QVariant value;  // QString, qint64 or double
};

bool parseFormula(const QString &text, FormulaValue *out, QString *error);

// Vietnamese notation of a number: "." between thousands, "," before the
// decimals, "-" before a negative; the value is divided by `divide` and
// rounded half away from zero to `decimals` places.
QString vnNumber(const QVariant &value, qint64 divide = 1, int decimals = 0);

// A text that holds a whole or decimal number, or a number variant, as a
// number (qint64 when whole); invalid when it is neither.
QVariant asNumber(const QVariant &value);

// How an item shows a value: amount notation, divide, decimals, negatives
// in brackets, the zero text, dd/mm/yyyy dates, the amount in words.
struct ValueFormat {
    bool amount = false;
    qint64 divide = 1;
    int decimals = 0;
    bool brackets = false;
    bool hasZeroText = false;
    QString zeroText;
    bool date = false;
    bool words = false;
};
QString formatValue(const QVariant &value, const ValueFormat &f);

// The amount in words comes from the program's speller, installed at start;
// it gets the whole amount in Vietnamese notation ("1.500.000").
void setAmountSpeller(std::function<QString(const QString &amount)> speller);

} // namespace report
