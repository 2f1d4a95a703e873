/*
 * Turns a Jet pattern into a list of tokens and walks a text along that list, one UTF-16 unit for
 * each token other than "*". matchesPattern and JetPattern share the parser and the matcher: the
 * first keeps parsed patterns in a cache per thread, the second holds its own tokens and can rule
 * a text out by its length. likeContains stands apart and builds an SQL LIKE pattern.
 */
#include "platform/text/Wildcard.h"

#include <QHash>

namespace {

using JetToken = JetPattern::Token;
using JetTokens = std::vector<JetToken>;

QChar folded(QChar c)
{
    return c.toCaseFolded();
}

// Jet Like: "*" any run, "?" one character, "#" one digit, "[...]" one
// character of a set ("[!...]" not of it, "a-z" ranges); case folded. An
// unclosed "[" stands for itself; "[]" matches nothing and is skipped.
JetTokens parseJetPattern(const QString &pat)
{
    JetTokens tokens;
    for (int i = 0; i < pat.size(); ++i) {
        const QChar c = pat.at(i);
        if (c == QLatin1Char('*')) {
            if (tokens.empty() || tokens.back().kind != JetToken::Star)
                tokens.push_back({JetToken::Star, {}, false, {}});
        } else if (c == QLatin1Char('?')) {
            tokens.push_back({JetToken::Any, {}, false, {}});
        } else if (c == QLatin1Char('#')) {
            tokens.push_back({JetToken::Digit, {}, false, {}});
        } else if (c == QLatin1Char('[') && pat.indexOf(QLatin1Char(']'), i + 1) > i) {
            const int close = int(pat.indexOf(QLatin1Char(']'), i + 1));
            QString body = pat.mid(i + 1, close - i - 1);
            i = close;
            if (body.isEmpty())
                continue;
            JetToken t{JetToken::Set, {}, false, {}};
            if (body.startsWith(QLatin1Char('!'))) {
                t.negated = true;
                // With nothing after the "!", the set has no ranges and "[!]" matches any one
                // character.
                body.remove(0, 1);
            }
            for (int k = 0; k < body.size(); ++k) {
                // A "-" makes a range only between two characters of the set: "[a-c]" covers a to
                // c, while "[a-]" holds the single characters "a" and "-".
                if (k + 2 < body.size() && body.at(k + 1) == QLatin1Char('-')) {
                    t.ranges.append({folded(body.at(k)), folded(body.at(k + 2))});
                    k += 2;
                } else {
                    t.ranges.append({folded(body.at(k)), folded(body.at(k))});
                }
            }
            tokens.push_back(t);
        } else {
            tokens.push_back({JetToken::Literal, folded(c), false, {}});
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
bool jetLikeMatch(const QString &str, const JetTokens &tokens)
{
    qsizetype s = 0, t = 0, starT = -1, starS = 0;
    const qsizetype count = qsizetype(tokens.size());
    while (s < str.size()) {
        if (t < count && tokens[size_t(t)].kind == JetToken::Star) {
            starT = t++;
            starS = s;
        } else if (t < count && tokenMatches(tokens[size_t(t)], str.at(s))) {
            ++t;
            ++s;
        } else if (starT >= 0) {
            // Lets the last "*" take one more character and retries behind it. With "*ab" on
            // "aab", token "b" fails on the second "a", so the match restarts there and succeeds.
            t = starT + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    while (t < count && tokens[size_t(t)].kind == JetToken::Star)
        ++t;
    return t == count;
}

} // namespace

bool matchesPattern(const QString &text, const QString &pattern)
{
    // The rules match the same few patterns over and over: each is read once.
    thread_local QHash<QString, JetTokens> read;
    auto at = read.constFind(pattern);
    if (at == read.constEnd()) {
        // Emptying the cache at 512 patterns bounds its size. It invalidates iterators, so at is
        // taken again from the insert below.
        if (read.size() >= 512)
            read.clear();
        at = read.insert(pattern, parseJetPattern(pattern));
    }
    return jetLikeMatch(text, *at);
}

JetPattern::JetPattern(const QString &pattern)
    : m_tokens(parseJetPattern(pattern))
{
    for (const Token &t : m_tokens)
        (t.kind == Token::Star ? m_star : m_units) += 1;
}

JetPattern::~JetPattern() = default;

bool JetPattern::matches(const QString &text) const
{
    return jetLikeMatch(text, m_tokens);
}

bool JetPattern::fitsLength(qsizetype units) const
{
    // "a*b?" has three one-unit tokens and a star, so three or more units fit; "ab?" needs exactly
    // three.
    return m_star ? units >= m_units : units == m_units;
}

QString likeContains(QString text)
{
    // Backslashes go first, or those added before "%" and "_" would be doubled. "5%" ends as
    // "%5\%%".
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('%'), QLatin1String("\\%"));
    text.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + text + QLatin1Char('%');
}
