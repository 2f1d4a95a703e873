#pragma once

#include <QString>

class Recordset;

// A search condition on one column of a list: the column's text against a
// pattern with the wildcards "*" (any run) and "?" (one character), compared
// without regard to case. It is matched in memory, so typed text never
// becomes SQL.
class Dieukien {
public:
    Dieukien() = default;
    Dieukien(const QString &field, const QString &pattern) : m_field(field), m_pattern(pattern) {}

    // column contains the text / begins with it / equals it
    static Dieukien chua(const QString &field, const QString &text);
    static Dieukien batdau(const QString &field, const QString &text);
    static Dieukien bang(const QString &field, const QString &text);

    bool isEmpty() const { return m_field.isEmpty(); }
    QString field() const { return m_field; }
    QString pattern() const { return m_pattern; }
    bool matches(const Recordset &rs) const;
    bool operator==(const Dieukien &o) const
    {
        return m_field.compare(o.m_field, Qt::CaseInsensitive) == 0 && m_pattern == o.m_pattern;
    }

    // Jet-style "Like" on texts: "*" and "?", case folded.
    static bool like(const QString &text, const QString &pattern);

private:
    QString m_field;
    QString m_pattern;
};

// The condition the last pick list was positioned with; F3 repeats it.
Dieukien &Dieukientim();
