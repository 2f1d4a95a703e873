#include "platform/text/Wildcard.h"

#include <QRegularExpression>

namespace {
QString toRegex(const QString &pattern)
{
    QString re;
    re.reserve(pattern.size() * 2 + 4);
    re += QLatin1String("\\A(?:");
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            re += QLatin1String(".*");
        } else if (c == QLatin1Char('?')) {
            re += QLatin1Char('.');
        } else if (c == QLatin1Char('#')) {
            re += QLatin1String("[0-9]");
        } else if (c == QLatin1Char('[')) {
            const int end = pattern.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) {
                re += QLatin1String("\\[");
                continue;
            }
            QString set = pattern.mid(i + 1, end - i - 1);
            QString cls = QStringLiteral("[");
            int k = 0;
            if (set.startsWith(QLatin1Char('!'))) {
                cls += QLatin1Char('^');
                k = 1;
            }
            for (; k < set.size(); ++k) {
                const QChar s = set.at(k);
                if (s == QLatin1Char('-') && k > 0 && k + 1 < set.size())
                    cls += QLatin1Char('-');
                else
                    cls += QRegularExpression::escape(QString(s));
            }
            cls += QLatin1Char(']');
            re += set.isEmpty() ? QStringLiteral("(?!)") : cls;
            i = end;
        } else {
            re += QRegularExpression::escape(QString(c));
        }
    }
    re += QLatin1String(")\\z");
    return re;
}
} // namespace

bool matchesPattern(const QString &text, const QString &pattern)
{
    const QRegularExpression re(toRegex(pattern), QRegularExpression::CaseInsensitiveOption
                                                      | QRegularExpression::DotMatchesEverythingOption);
    return re.match(text).hasMatch();
}
