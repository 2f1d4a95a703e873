#pragma once

#include "vouchers/VoucherRecords.h"

#include <QString>
#include <QVector>

class Database;
class Recordset;

// The lines being entered, in the work table chitietcttemp (or another
// work table of lines, such as tonghopchitietcttemp).

bool readWorkLines(Database &db, QVector<VoucherLine> *lines, QString *error = nullptr,
                   const QString &table = QStringLiteral("chitietcttemp"));

// The statement readWorkLines reads them with (rowid first).
QString workLinesSql(const QString &table = QStringLiteral("chitietcttemp"));

// The rows readWorkLines reads, for checks that read them as a recordset,
// and the lines they hold.
Recordset workLineRows(Database &db, const QString &table = QStringLiteral("chitietcttemp"));
QVector<VoucherLine> linesOf(Recordset &rows);

// Writes a line: its row when it has one, else a new row after the last
// line (the line then knows its row). Bound values only.
bool writeWorkLine(Database &db, VoucherLine &line, QString *error = nullptr);

// The sum of the đồng twins of all lines.
qint64 workTotal(Database &db);
