#include "platform/text/Wildcard.h"

#include <QList>
#include <QPair>

namespace {

// Jet Like: "*" any run, "?" one character, "#" one digit, "[...]" one
// character of a set ("[!...]" not of it, "a-z" ranges); case folded. An
// unclosed "[" stands for itself; "[]" matches nothing and is skipped.
struct JetToken {
    enum Kind { Star, Any, Digit, Literal, Set } kind;
    QChar ch;
    bool negated = false;
    QList<QPair<QChar, QChar>> ranges;
};

QChar folded(QChar c)
{
    return c.toCaseFolded();
}

QList<JetToken> parseJetPattern(const QString &pat)
{
    QList<JetToken> tokens;
    for (int i = 0; i < pat.size(); ++i) {
        const QChar c = pat.at(i);
        if (c == QLatin1Char('*')) {
            if (tokens.isEmpty() || tokens.last().kind != JetToken::Star)
                tokens.append({JetToken::Star, {}, false, {}});
        } else if (c == QLatin1Char('?')) {
            tokens.append({JetToken::Any, {}, false, {}});
        } else if (c == QLatin1Char('#')) {
            tokens.append({JetToken::Digit, {}, false, {}});
        } else if (c == QLatin1Char('[') && pat.indexOf(QLatin1Char(']'), i + 1) > i) {
            const int close = int(pat.indexOf(QLatin1Char(']'), i + 1));
            QString body = pat.mid(i + 1, close - i - 1);
            i = close;
            if (body.isEmpty())
                continue;
            JetToken t{JetToken::Set, {}, false, {}};
            if (body.startsWith(QLatin1Char('!'))) {
                t.negated = true;
                body.remove(0, 1);
            }
            for (int k = 0; k < body.size(); ++k) {
                if (k + 2 < body.size() && body.at(k + 1) == QLatin1Char('-')) {
                    t.ranges.append({folded(body.at(k)), folded(body.at(k + 2))});
                    k += 2;
                } else {
                    t.ranges.append({folded(body.at(k)), folded(body.at(k))});
                }
            }
            tokens.append(t);
        } else {
            tokens.append({JetToken::Literal, folded(c), false, {}});
        }
    }
    return tokens;
}

bool tokenMatches(const JetToken &t, QChar c)
{
    switch (t.kind) {
    case JetToken::Any: return true;
    case JetToken::Digit: return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    case JetToken::Literal: return folded(c) == t.ch;
    case JetToken::Set: {
        const QChar f = folded(c);
        bool in = false;
        for (const auto &r : t.ranges)
            in = in || (f >= r.first && f <= r.second);
        return in != t.negated;
    }
    case JetToken::Star: break;
    }
    return false;
}

// Every token but "*" takes one character: greedy match with backtracking
// to the last "*".
bool jetLikeMatch(const QString &str, const QList<JetToken> &tokens)
{
    int s = 0, t = 0, starT = -1, starS = 0;
    while (s < str.size()) {
        if (t < tokens.size() && tokens.at(t).kind == JetToken::Star) {
            starT = t++;
            starS = s;
        } else if (t < tokens.size() && tokenMatches(tokens.at(t), str.at(s))) {
            ++t;
            ++s;
        } else if (starT >= 0) {
            t = starT + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    while (t < tokens.size() && tokens.at(t).kind == JetToken::Star)
        ++t;
    return t == tokens.size();
}

} // namespace

bool matchesPattern(const QString &text, const QString &pattern)
{
    return jetLikeMatch(text, parseJetPattern(pattern));
}

QString likeContains(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('%'), QLatin1String("\\%"));
    text.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + text + QLatin1Char('%');
}
