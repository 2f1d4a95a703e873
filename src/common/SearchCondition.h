#pragma once

#include <QString>
#include <QVariantList>

// Builders of search conditions typed into search boxes. Each appends one
// bracketed condition to `condition` (preceded by " and " when `count` is
// above 0) and adds 1 to `count`; nothing changes for an empty text. What the
// user typed never enters the SQL text: the condition holds "?" placeholders
// and the values to bind, in order, are appended to `values`. The field
// names are the caller's (column expressions of the program's own).

// A date range on a sortable "yyyymmdd" column; either date may be empty.
void Taodieukienngay(const QString &fromDate, const QString &toDate, const QString &field, QString &condition,
                     int &count, QVariantList &values);

// Numbers and amounts: items separated by ";" joined with " or ": a value,
// "a-b" (between), ">a", "<a", ">=a", "<=a", "<>a", "!a", "#a" (not equal).
// Amount columns (stored times 1000) are compared as stored with the typed
// value in whole thousandths. status
// becomes "dung" when a condition was appended, "sai" when no item was usable.
void Taodieukienso(const QString &text, const QString &field, QString &condition, int &count, QString &status,
                   QVariantList &values);

// Texts and codes: "*" (not empty), "!*" (empty), or items separated by ";"
// joined with " or ", each of parts separated by "+" that must all hold; a
// part is contained in the column (the account columns [matkno], [matkco]:
// begins it), or not when it starts with "!" or "#". The parts are Jet Like
// patterns ("*", "?", "#", "[...]"). With a second field the whole condition
// is also tried on it. Quotes stay as typed (the parts are bound values and
// the vouchers keep the quotes typed into them); keepQuotes false drops
// them, for catalogs whose names are stored cleaned (Chuanhoachuoi).
void Taodieukienchuoi(const QString &text, const QString &field, const QString &secondField, QString &condition,
                      int &count, QVariantList &values, bool keepQuotes = true);
