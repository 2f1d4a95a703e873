#pragma once

#include <QString>

class Database;

// Schema name of the reference file on the assets file's connection.
inline constexpr const char *kReferenceSchema = "ht";

// Makes Qrtylehaomon on the assets file's connection: the built-in asset
// categories with a positive rate, read from the reference file attached
// there (a temporary view; a view may not reach another file for good).
bool taoQrtylehaomon(Database &assets, const QString &referenceFile, QString *error);

// Gives every asset of the register the rate and name of the built-in
// category with its code and name, and marks with nam9 = 9999 the assets of
// categories up to "6" that take none, all in one transaction. False
// (register unchanged, *error set) on failure.
bool Capnhattylehaomon(Database &assets, const QString &referenceFile, QString *error);

// The message shown after the push.
QString rateUpdatedText();
