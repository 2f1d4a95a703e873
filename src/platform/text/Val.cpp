/*
 * Captures the numeric prefix, drops spaces after the sign and converts the rest: "- 12.5kg" gives
 * -12.5.
 */
#include "platform/text/Val.h"

#include <QRegularExpression>

double Val(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?\\s*\\d*(?:\\.\\d*)?(?:[eE][-+]?\\d+)?)"));
    QString s = re.match(text).captured(1);
    s.remove(QLatin1Char(' '));
    bool ok = false;
    const double d = s.toDouble(&ok);
    return ok ? d : 0.0;
}
