#pragma once

#include <QString>

// Jet pattern match without regard to case: "*" any run, "?" one character,
// "#" one digit, "[abc]" / "[!abc]" / "[a-z]" one character of (not of) a set.
bool matchesPattern(const QString &text, const QString &pattern);
