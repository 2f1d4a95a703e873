#pragma once

#include "vouchers/VoucherRecords.h"

#include <QString>
#include <QVector>

class Database;

// The lines being entered, in the work table chitietcttemp (or another
// work table of lines, such as tonghopchitietcttemp).

bool readWorkLines(Database &db, QVector<VoucherLine> *lines, QString *error = nullptr,
                   const QString &table = QStringLiteral("chitietcttemp"));

// Writes a line: its row when it has one, else a new row after the last
// line (the line then knows its row). Bound values only.
bool writeWorkLine(Database &db, VoucherLine &line, QString *error = nullptr);

// The sum of the đồng twins of all lines.
qint64 workTotal(Database &db);
