/*
 * Builds a voucher line from short text: "3=ab;5=x=y" puts "ab" in cell 3 and "x=y" in cell 5.
 */
#pragma once

#include "vouchers/VoucherRecords.h"

#include <QString>
#include <QStringList>

// "col=text;col=text" into a line's cells.
inline VoucherLine lineOf(const QString &cells)
{
    VoucherLine l;
    for (const QString &part : cells.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = int(part.indexOf(QLatin1Char('=')));
        l.cell(part.left(eq).toInt()) = part.mid(eq + 1);
    }
    return l;
}
