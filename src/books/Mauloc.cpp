/*
 * Turns text into a contains-pattern; backslashes are doubled first so later escapes stay single.
 */
#include "books/Mauloc.h"

QString Mauchua(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('%'), QLatin1String("\\%"));
    text.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + text + QLatin1Char('%');
}
