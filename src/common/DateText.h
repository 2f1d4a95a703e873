#pragma once

#include <QDate>
#include <QString>

// Dates are typed and shown as "dd/mm/yyyy" and sorted as "yyyymmdd".

// Fills the month table (AppState::Tenthang, elements 1..12) with the fixed
// abbreviations "Jan".."Dec", whatever the machine's locale. The start-up
// calls it first of all.
void loadMonthNames();

// The typed date completed to "dd/mm/yyyy", or "" when it is no real
// calendar date with a four-digit year ("-" and "." also separate; a
// two-digit year is completed).
QString Ngayhople(const QString &text);

// The sortable "yyyymmdd" of a typed or shown date (no validation); a text
// without separators comes back unchanged; "" for fewer than 4 characters.
QString Chuanhoangay(const QString &text);

// "dd/mm/yyyy" -> "dd/Mmm/yyyy" with the month table's name; "" for a bad month.
QString Ngaythangchu(const QString &text);

// The date as "dd/mm/yyyy"; "" when the month table lacks its month name.
QString Ngaythangso(const QDate &date);

// Checks a date typed into a box: completes "dd/mm" with the fiscal year,
// moves the date into the fiscal year when fiscalYearFlag is -1, and compares
// it with limit ("sau": the date must be on or before it, "truoc": on or
// after it). Returns the normalised date (also left in date), or "" when the
// text is empty or refused; a refusal shows its message.
QString Ktrangay(QString &date, const QString &relation, const QString &limit, const QString &label,
                 int fiscalYearFlag);

// First and last day of a report period.
struct PeriodDates {
    QString firstKey;   // "yyyymmdd" ("mmdd" without a year); "" for an unknown name
    QString lastKey;
    QString firstDay;   // "dd/mm" or "dd/mm/yyyy"; "" for an unknown name
    QString lastDay;
};

// Period names "Cả năm", "9 tháng đầu năm", "6 tháng đầu năm", "6 tháng cuối
// năm", "Quý I".."Quý IV", "Tháng 1".."Tháng 12" (case ignored); year "yyyy" or "".
PeriodDates Ngaydaucuoiky(const QString &period, const QString &year);
