#pragma once

#include <QString>
#include <QVariant>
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
    // The same, letter case ignored in the text values too: a list whose
    // typed texts differ only in case (the texts match without regard to it).
    bool sameTextAs(const BoundQuery &other) const
    {
        if (sql.compare(other.sql, Qt::CaseInsensitive) != 0 || values.size() != other.values.size())
            return false;
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QVariant &a = values.at(i), &b = other.values.at(i);
            const bool texts = a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString;
            if (texts ? a.toString().compare(b.toString(), Qt::CaseInsensitive) != 0 : a != b)
                return false;
        }
        return true;
    }
};
