#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

class Database;

// Whether a type text is of one of the types with those codes.
bool laLoaiNao(const QString &type, std::initializer_list<const char *> codes);

// The print work table of a vertical budget report: the template of each
// type, the copy of the report's lines into ChitieuNSCDtemp and the rows
// each type prints.

struct MauBaocao {
    QString file;        // under the program folder, e.g. "report/brbcquyettoan.rpt"
    QString title;       // preview window title
    QString textColumn;  // the text twin read for the statistics ("" for B20-)
    bool isValid() const { return !file.isEmpty(); }
};
// The template of a vertical type; invalid for any other type text.
MauBaocao Maubaocao(const QString &type);

// The amount columns of a report line, in table order.
const QStringList &cotSotien();

// Empties ChitieuNSCDtemp of `work` and fills it with the lines of report `id`
// (from chitieuNSCD for the received register, else chitieutonghopNSCD) that
// have a row in the item chart (the category list for B20-), with the print
// groups and the amounts in whole units; all in one transaction. The finance
// and reference files must be attached to `work` as `financeSchema` and
// `referenceSchema`. False with the engine's text in *error, the table as
// it was.
bool Taobangin(Database &work, const QString &financeSchema, const QString &referenceSchema, const QString &type,
               bool receivedBook, qint64 id, QString *error);

// The statistics reading's source: every row of the work table in print order.
QString nguonThongke();
// The rows a type prints, as a query on the work database.
QString Nguonin(const QString &type);
