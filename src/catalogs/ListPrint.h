#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;
class ReportControl;

// Points a report at the template report/<name>.rpt of the program folder
// and at the rows of a query.
void prepareListReport(ReportControl &report, const QString &templateName, Database &db, const QString &sql,
                       const QVariantList &params = {});

// Runs the report into the preview; a missing template or a failing run is
// told through the message channel. False when nothing was shown.
bool printList(const QString &templateName, Database &db, const QString &sql, const QVariantList &params = {});

// The rows of the units printout (brphongban): by unit code or by name.
QString unitsPrintSource(bool byCode);

// File names in the report folder beginning with "brunc" (any letter case),
// in the order of the folder listing.
QStringList paymentOrderTemplates();
