#pragma once

#include "common/BoundQuery.h"

#include <QString>

class Database;
class ReportControl;
struct ThongtinIn;

// The office asset book of exactly the listed assets: the book's columns
// over the list's own conditions and order (the text after the list
// query's first "where"), with the list's bound values. With the disposed
// assets listed (dangsudung false) the quantity and cost columns carry the
// decreased quantity and value.
BoundQuery officeBookQuery(const BoundQuery &list, bool dangsudung);

// Some listed asset has a room or section that is not blank: the book may
// be printed separately for each.
bool listHasSections(Database &vtts, const BoundQuery &list);

// Sets up the office asset book (per room or section, or one list) over
// the book query; false, told to the user, when the template is missing.
bool setOfficeBookReport(ReportControl &r, Database &vtts, const BoundQuery &book, bool perSection,
                         const ThongtinIn &tt, int margin);

// Fills the work table haomontscdtemp of the work database with the saved
// depreciation rows of a year, each marked with its type group (name in
// strnguyengia, one-character code in strgiatriconlai). One transaction in
// the work database; the fixed-assets file is only read. False with the
// reason in *error, the work table then as it was.
bool buildDepreciationPrint(Database &work, const QString &vttsPath, const QString &referencePath,
                            const QString &year, QString *error);

// Sets up the depreciation table over the work table.
void setDepreciationReport(ReportControl &r, Database &work, const ThongtinIn &tt);
