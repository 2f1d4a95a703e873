#pragma once

#include <QString>
#include <QStringList>

// Fiscal-year change and the book-lock date choice, without the window.

// The years of the finance files "TCCDyyyy.MDB" found in a folder, newest first.
QStringList fiscalYearsInFolder(const QString &folder);
// A typed year is used in file names: exactly four digits, from 1980 to 2100
// and at most 15 years away from the computer's year.
bool fiscalYearAcceptable(const QString &text);

// The last day of each month of a year, "dd/mm/yyyy".
QStringList lockDateChoices(const QString &year);
// Today's day and month in the fiscal year.
QString lockDateDefault(const QString &year);
// The lock date for a typed text: " " for an empty text, the checked date
// moved into the fiscal year, or "" when the text is no date (the date check
// has shown its message).
QString lockDateFromText(const QString &text);

enum class FiscalYearResult {
    Unchanged,   // the year typed is the active one
    AskAgain,    // the year was refused; the dialog is shown again
    Finished     // switched, or back on the previous year after a message
};

// Switches the active data set to the typed year, creating the year's finance
// and reference files when missing and setting damaged ones aside (local data
// set only) and making them again, each whatever the state of the other, then
// reopens the databases and rewrites sysmem. A switch that is not completed
// says why and leaves no file made for the year. Ends the program when even
// the previous year cannot be reopened. Unchanged also when the
// user gave up waiting for a restore that holds the data set.
FiscalYearResult Thaydoiniendo(const QString &yearText);
