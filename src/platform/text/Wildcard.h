#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

// Jet pattern match without regard to case (Vietnamese letters folded too):
// "*" any run, "?" one character, "#" one digit, "[abc]" / "[!abc]" / "[a-z]"
// one character of (not of) a set. An unclosed "[" stands for itself; "[]"
// is skipped. The SQL function jetlike(value, pattern) uses the same match.
bool matchesPattern(const QString &text, const QString &pattern);

// A pattern of matchesPattern read once, to be matched against many texts.
class JetPattern {
public:
    explicit JetPattern(const QString &pattern);
    ~JetPattern();
    bool matches(const QString &text) const;
    // A text of this many UTF-16 units can match (a pattern without "*"
    // takes exactly one unit per token).
    bool fitsLength(qsizetype units) const;

    // One step of the match: "*" any run, "?" one character, "#" one digit,
    // a folded character, or a set of ranges.
    struct Token {
        enum Kind { Star, Any, Digit, Literal, Set } kind;
        QChar ch;
        bool negated = false;
        QList<QPair<QChar, QChar>> ranges;
    };

private:
    std::vector<Token> m_tokens;
    qsizetype m_star = 0, m_units = 0;   // "*" tokens, and those taking one unit
};

// A LIKE pattern (escape character '\\') that finds the text anywhere,
// every character taken literally.
QString likeContains(QString text);
