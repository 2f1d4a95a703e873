/*
 * Matches a column's text against a wildcard pattern by recursive search; the three factories
 * differ only in where they put stars around the given text.
 */
#include "common/Dieukien.h"

#include "platform/db/Recordset.h"

namespace {
bool sameChar(QChar a, QChar b)
{
    return a == b || QString(a).compare(QString(b), Qt::CaseInsensitive) == 0;
}

bool matchFrom(const QString &p, int pi, const QString &s, int si)
{
    while (pi < p.size()) {
        const QChar c = p.at(pi);
        if (c == QLatin1Char('*')) {
            while (pi < p.size() && p.at(pi) == QLatin1Char('*'))
                ++pi;
            if (pi == p.size())
                return true;
            // The rest of the pattern is tried from each position in turn: for "*a" on "ba",
            // position 0 fails and position 1 matches.
            for (int k = si; k <= s.size(); ++k)
                if (matchFrom(p, pi, s, k))
                    return true;
            return false;
        }
        if (si >= s.size())
            return false;
        if (c != QLatin1Char('?') && !sameChar(c, s.at(si)))
            return false;
        ++pi;
        ++si;
    }
    return si == s.size();
}
} // namespace

Dieukien Dieukien::chua(const QString &field, const QString &text)
{
    // A * or ? inside the text acts as a wildcard too, here and in the other two factories.
    return Dieukien(field, QLatin1Char('*') + text + QLatin1Char('*'));
}

Dieukien Dieukien::batdau(const QString &field, const QString &text)
{
    return Dieukien(field, text + QLatin1Char('*'));
}

Dieukien Dieukien::bang(const QString &field, const QString &text)
{
    return Dieukien(field, text);
}

bool Dieukien::like(const QString &text, const QString &pattern)
{
    return matchFrom(pattern, 0, text, 0);
}

bool Dieukien::matches(const Recordset &rs) const
{
    if (isEmpty() || !rs.hasField(m_field))
        return false;
    const QVariant v = rs.value(m_field);
    // A NULL column matches nothing, not even "*", whereas an empty text does match "*".
    if (v.isNull())
        return false;
    return like(v.toString(), m_pattern);
}

Dieukien &Dieukientim()
{
    static Dieukien d;
    return d;
}
