#pragma once

#include "catalogs/BudgetIndex.h"
#include "catalogs/CodeList.h"

#include <QString>
#include <QStringList>

class Database;
class ReportControl;

// What a list editor prints: the template under report/, its formulas in
// slot order and the rows' query on the reference file.
struct CatalogPrint {
    QString templateName;
    QStringList formulas;
    QString source;
};

// A budget index prints the rows of its list (listSource); the type/section
// pairs print the whole table in code order.
CatalogPrint budgetIndexPrint(BudgetIndexKind kind, const QString &listSource);

// captions: the labels of the name, code, third value, abbreviation and unit.
CatalogPrint codeListPrint(CodeListKind kind, const QString &listSource, const QStringList &captions);

// Checks the template, sets the formulas, binds the rows and runs the
// report. False when it could not run: *error says why, or is empty when
// the engine told the user itself (a missing template).
bool runCatalogPrint(ReportControl &rc, Database &db, const QString &programFolder, const CatalogPrint &p,
                     QString *error);
