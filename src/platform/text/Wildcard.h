#pragma once

#include <QString>

// Jet pattern match without regard to case (Vietnamese letters folded too):
// "*" any run, "?" one character, "#" one digit, "[abc]" / "[!abc]" / "[a-z]"
// one character of (not of) a set. An unclosed "[" stands for itself; "[]"
// is skipped. The SQL function jetlike(value, pattern) uses the same match.
bool matchesPattern(const QString &text, const QString &pattern);

// A LIKE pattern (escape character '\\') that finds the text anywhere,
// every character taken literally.
QString likeContains(QString text);
