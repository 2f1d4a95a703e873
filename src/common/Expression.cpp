/*
 * Evaluates typed arithmetic by rewriting the text itself: each step replaces one operation or one
 * bracket pair by its formatted value. Tinhbieuthuc cleans the text, calls itself for brackets,
 * then runs reduceProduct until no "*" or "/" is left and reduceSum until only a leading sign can
 * remain. Intermediate values are therefore strings written by Dinhdangso and read back by Docso.
 * The counter Chisotam in the shared AppState spans the recursive calls. The box functions apply
 * the result to typed amounts, and numberAt finds the number under a position.
 */
#include "common/Expression.h"

#include "session/AppState.h"

namespace {

// Also accepted as input: Tinhbieuthuc returns a text that already is this marker, in either case,
// as invalid again.
const QString invalid = QStringLiteral("S");

// An invalid expression ends the whole evaluation: the counter starts again.
QString fail()
{
    app().Chisotam = 0;
    return invalid;
}

bool hasDigit(const QString &s)
{
    for (QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return true;
    return false;
}

// Works on its own copy, so the caller's text keeps its blanks.
QString withoutBlanks(QString s)
{
    s.remove(QLatin1Char(' '));
    return s;
}

// Blanks around every operator so that operands are blank-delimited.
QString spaced(const QString &s)
{
    QString out;
    // Old blanks go first, so "2 *3" and "2* 3" both become "2 * 3". Two operators side by side,
    // as in "2*-3", end up with two blanks between them.
    for (QChar c : withoutBlanks(s)) {
        if (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/'))
            out += QLatin1Char(' ') + c + QLatin1Char(' ');
        else
            out += c;
    }
    return out;
}

// Docso keeps three decimals, so an operand with more is rounded as it is read: "1,2345" counts as
// 1.234.
double readNumber(const QString &s)
{
    return Docso(s, 1);
}

// One product or quotient: the first "*" or "/" of the text with its two
// operands is replaced by its rounded value. False on a division by zero.
bool reduceProduct(QString &text, int decimals)
{
    const QString s = spaced(text);
    // The text must hold a "*" or "/", which the caller's loop checks. Without one, op would stay
    // -1 and index outside the string.
    int op = -1;
    for (int i = 0; i < s.size() && op < 0; ++i)
        if (s.at(i) == QLatin1Char('*') || s.at(i) == QLatin1Char('/'))
            op = i;
    const bool divide = s.at(op) == QLatin1Char('/');

    const QString left = s.left(op).trimmed();
    QString leftOperand = left, prefix;
    const int lastBlank = int(left.lastIndexOf(QLatin1Char(' ')));
    // In "5 + 2 * 3" the operand is what follows the last blank, "2", and the prefix is "5 +". In
    // "- 2 * 3" the prefix is a bare sign, which belongs to the number, so the operand becomes
    // "-2".
    if (lastBlank >= 0) {
        leftOperand = left.mid(lastBlank + 1);
        prefix = left.left(lastBlank).trimmed();
        if (prefix == QLatin1String("-") || prefix == QLatin1String("+")) {
            leftOperand = prefix + leftOperand;
            prefix.clear();
        }
    }

    QString right = s.mid(op + 1).trimmed();
    // Closes the gap after a sign: "- 3" becomes "-3". Otherwise the search for the first blank
    // would cut the operand off right after its sign.
    if (right.startsWith(QLatin1Char('+')) || right.startsWith(QLatin1Char('-'))) {
        int k = 1;
        while (k < right.size() && right.at(k) == QLatin1Char(' '))
            ++k;
        right = right.left(1) + right.mid(k);
    }
    QString rightOperand = right, rest;
    const int firstBlank = int(right.indexOf(QLatin1Char(' ')));
    if (firstBlank >= 0) {
        rightOperand = right.left(firstBlank);
        rest = right.mid(firstBlank + 1);
    }

    const double a = readNumber(leftOperand), b = readNumber(rightOperand);
    // The test sees the operand as read, so a missing one, as in "6/", or one that rounds to zero
    // thousandths is refused as well.
    if (divide && b == 0.0)
        return false;
    // A zero value is written as "": "5+0*3-2" leaves "5 +- 2", which reduceSum then takes as 5 +
    // -2.
    text = prefix + Dinhdangso(divide ? a / b : a * b, decimals).trimmed() + rest;
    return true;
}

// Position of the first "+" or "-" after the first character, or -1.
int firstAddOperator(const QString &s)
{
    // Starting at 1 keeps a leading sign as part of the number, so a result such as "-6" ends the
    // caller's loop.
    for (int i = 1; i < s.size(); ++i)
        if (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))
            return i;
    return -1;
}

void reduceSum(QString &text, int decimals)
{
    QString s;
    // The blank goes before each sign but not after it, so a sign stays attached to its number.
    // "-5+3-1" becomes "-5 +3 -1", giving the operands "-5" and "3" and the rest "-1".
    for (QChar c : withoutBlanks(text)) {
        if (c == QLatin1Char('+') || c == QLatin1Char('-'))
            s += QLatin1Char(' ');
        s += c;
    }
    s = s.trimmed();
    const int op = firstAddOperator(s);
    if (op < 0) {
        text = s;
        return;
    }
    const QString leftOperand = s.left(op).trimmed();
    const QString right = s.mid(op + 1).trimmed();
    QString rightOperand = right, rest;
    const int firstBlank = int(right.indexOf(QLatin1Char(' ')));
    if (firstBlank >= 0) {
        rightOperand = right.left(firstBlank);
        rest = right.mid(firstBlank + 1);
        // Adding or subtracting zero leaves the left operand as written: "5+0-2" becomes "5-2".
        // The rest starts with its own sign, so the two parts join without a separator.
        if (readNumber(rightOperand) == 0.0) {
            text = leftOperand + rest;
            return;
        }
    }
    const double a = readNumber(leftOperand), b = readNumber(rightOperand);
    const double v = s.at(op) == QLatin1Char('+') ? a + b : a - b;
    text = Dinhdangso(v, decimals).trimmed() + rest;
}

} // namespace

// Each recursive call passes through the whole cleaning again, which the bracket step relies on.
QString Tinhbieuthuc(const QString &expression, int decimals)
{
    AppState &state = app();
    QString text = expression;
    if (text.compare(invalid, Qt::CaseInsensitive) == 0)
        return invalid;
    if (text.trimmed().isEmpty())
        return QStringLiteral("0");
    if (text.contains(QLatin1String("*/")) || text.contains(QLatin1String("/*")) || state.Chisotam > 1000000)
        return fail();

    text.remove(QLatin1Char(' '));
    static const char *const pairs[][2] = {{"++", "+"}, {"--", "+"}, {"+-", "-"},
                                           {"-+", "-"}, {"**", "*"}, {"//", "/"}};
    const auto anyPair = [&] {
        for (const auto &p : pairs)
            if (text.contains(QLatin1String(p[0])))
                return true;
        return false;
    };
    // One replacement can create another pair, so the passes repeat: "5-+-3" becomes "5--3" and,
    // in the next pass, "5+3". Each replacement shortens the text, so the loop ends.
    while (anyPair()) {
        for (const auto &p : pairs)
            while (text.contains(QLatin1String(p[0])))
                text.replace(QLatin1String(p[0]), QLatin1String(p[1]));
    }
    if (!hasDigit(text))
        return QStringLiteral("0");

    text.remove(QLatin1Char('.'));
    // All three bracket kinds become round ones, so an opening bracket may be closed by a
    // different kind.
    text.replace(QLatin1Char('{'), QStringLiteral(" ( ")).replace(QLatin1Char('['), QStringLiteral(" ( "));
    text.replace(QLatin1Char('}'), QStringLiteral(" ) ")).replace(QLatin1Char(']'), QStringLiteral(" ) "));

    // Innermost bracket pair first, then the whole text again.
    const int open = int(text.lastIndexOf(QLatin1Char('(')));
    if (open >= 0) {
        // No "(" follows the last one, so the first ")" after it is its partner. "2*(3+(4-1))"
        // becomes "2*(3+3)", then "2*6".
        const int close = int(text.indexOf(QLatin1Char(')'), open + 1));
        if (close < 0)
            return fail();
        ++state.Chisotam;
        const QString inner = Tinhbieuthuc(text.mid(open + 1, close - open - 1), decimals);
        if (inner == invalid)
            return fail();
        const QString rewritten = text.left(open) + inner + text.mid(close + 1);
        ++state.Chisotam;
        // Starting over from the top matters because the inserted value can bring a sign:
        // "5-(2-4)" becomes "5--2", which the pair step turns into "5+2".
        return Tinhbieuthuc(rewritten, decimals);
    }
    if (text.contains(QLatin1Char(')')))
        return fail();

    // Products and quotients, left to right.
    while (text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('/'))) {
        if (!reduceProduct(text, decimals))
            return fail();
    }
    // Sums and differences, left to right.
    while (firstAddOperator(text) >= 0)
        reduceSum(text, decimals);

    if (text == QLatin1String("-0") || text == QLatin1String("-") || text == QLatin1String("+"))
        text = QStringLiteral("0");
    // A sum that cancels to zero leaves the sign of the rest in front: "5-5+3" becomes "+3",
    // returned as "3".
    if (text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    state.Chisotam = 0;
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

// A sign counts as an operator here, so "-1.250" is evaluated too and becomes "-1250";
// amountCellText regroups it afterwards.
bool TinhbieuthucText(BoxText &box, bool &noRegroup)
{
    const QString &t = box.text;
    if (!t.contains(QLatin1Char('+')) && !t.contains(QLatin1Char('-')) && !t.contains(QLatin1Char('*'))
        && !t.contains(QLatin1Char('/')))
        return false;
    // 102 asks Dinhdangso for at most two decimals, without trailing zeros.
    const QString value = Tinhbieuthuc(t, 102);
    if (value == invalid)
        return false;
    box.text = value;
    box.selectionLength = 0;
    box.caret = int(value.size());
    noRegroup = false;
    return true;
}

QString amountCellText(const QString &typed, bool noRegroup)
{
    // The caret goes to the end because DinhdangsoText regroups the run of digits that touches the
    // caret.
    BoxText box{typed, int(typed.size()), 0};
    TinhbieuthucText(box, noRegroup);
    // Decimals keep their digits as typed: grouped, "1,2345" would show
    // "1,2.345", which reads as 1,2.
    const int comma = int(box.text.lastIndexOf(QLatin1Char(',')));
    // An empty tail passes too, so "5," is kept as typed.
    bool decimalsLast = comma >= 0;
    for (int i = comma + 1; decimalsLast && i < box.text.size(); ++i)
        decimalsLast = box.text.at(i).isDigit() || box.text.at(i) == QLatin1Char('.');
    return decimalsLast ? box.text : DinhdangsoText(box).text;
}

bool numberAt(const QString &text, int index, int *start, int *length)
{
    // The helpers below check positions against this size, so the loops may step past either end
    // and an index out of range simply returns false.
    const int n = int(text.size());
    auto digit = [&](int i) { return i >= 0 && i < n && text.at(i).isDigit(); };
    auto mark = [&](int i) { return i >= 0 && i < n && (text.at(i) == QLatin1Char('.') || text.at(i) == QLatin1Char(',')); };
    // A point or comma belongs to the number only between two digits.
    auto inside = [&](int i) { return digit(i) || (mark(i) && digit(i - 1) && digit(i + 1)); };
    if (!inside(index))
        return false;
    int first = index, last = index;
    while (inside(first - 1))
        --first;
    while (inside(last + 1))
        ++last;
    // "5*-3" asked at the 3 gives start 2 and length 2. In "5-3" a digit stands before the "-", so
    // only the "3" is returned.
    if (first > 0 && text.at(first - 1) == QLatin1Char('-')) {
        const QChar before = first > 1 ? text.at(first - 2) : QChar(QLatin1Char(' '));
        if (!before.isDigit() && before != QLatin1Char(')') && before != QLatin1Char(']') && before != QLatin1Char('}'))
            --first;
    }
    *start = first;
    *length = last - first + 1;
    return true;
}
