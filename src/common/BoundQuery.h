#pragma once

#include <QString>
#include <QVariantList>

// The SQL of a list with the values bound to its "?" placeholders; typed
// text only ever travels in the values.
struct BoundQuery {
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
    // Same statement (letter case ignored) and same values.
    bool sameAs(const BoundQuery &other) const
    {
        return sql.compare(other.sql, Qt::CaseInsensitive) == 0 && values == other.values;
    }
};
