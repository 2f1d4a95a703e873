#pragma once

#include <QString>
#include <QVariant>

// The lines of the message about a party's abbreviation (empty when it may
// be used): one word, and not an ending of the party name. Texts are
// compared literally, without regard to case.
QString partyAbbreviationProblems(const QString &abbreviation, const QString &name);

// The same for a unit code: one word, and not a whole word or run of
// words of the unit name.
QString unitCodeProblems(const QString &code, const QString &name);

// Two texts equal without regard to case.
inline bool sameText(const QString &typed, const QVariant &stored)
{
    return typed.compare(stored.toString(), Qt::CaseInsensitive) == 0;
}

// Two texts spelt alike, letter case included: an edited name or detail
// that differs only in case is still a change to store and carry.
inline bool sameSpelling(const QString &typed, const QVariant &stored)
{
    return typed == stored.toString();
}

// A LIKE pattern (escape character '\') finding the text anywhere.
QString containsPattern(const QString &text);

class Database;

// The smallest id of the catalog rows of that name (letter case ignored),
// 0 for an empty name, a name not in the catalog, or a failed read.
qint64 idByName(Database &db, const QString &table, const QString &nameColumn, const QString &name);
