#pragma once

#include <QString>

struct sqlite3;

// Registers on a connection what Jet SQL had built in: the case-insensitive
// collation "VN" (Vietnamese letters folded too), a case-insensitive like(),
// and the functions IIf, Nz, Val, Mid, Left, Right, InStr, Len, Trim, UCase,
// LCase, CStr, CDbl, CLng, Format, and jetlike(value, pattern): Jet's Like
// with "*", "?", "#", "[...]" and "[!...]", case folded. Left and Right are SQL keywords: call them
// as "Left"(...) and "Right"(...).
bool registerJetFunctions(sqlite3 *db);

// The comparison the "VN" collation uses (see compareFoldedUtf8).
int compareFolded(const QString &a, const QString &b);
