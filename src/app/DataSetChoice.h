#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Choosing another data set by its finance file "TCCDyyyy.MDB".

// The refusal message for the name of a chosen finance file (not a finance
// file, the file in use, no such file), or "" when its files may be checked.
QString chosenFileRefusal(const QString &chosen);
// The refusal message for a chosen finance file, or "" when it may be used.
// Verifies (and upgrades) the three files of its folder: the caller holds
// that data set's mark.
QString checkChosenDataFile(const QString &chosen);
// The fiscal year in the chosen file's name (the four characters after "TCCD").
QString yearOfDataFile(const QString &chosen);

enum class DataSetChoiceResult {
    Refused,    // a check or the year question refused; nothing changed
    Accepted,   // the new data set is active and recorded in sysmem and sysmem2
    WentBack    // the login or the opening failed; the previous data set is open again
};

// Runs the whole change for the chosen file: checks, the year question, the
// opening of the new files, the login (run by login()) against the new users,
// then keeps the new data set or goes back to the previous one. recentFiles
// is the list shown to the user (sysmem2).
DataSetChoiceResult Chondulieu(const QString &chosen, const QStringList &recentFiles,
                               const std::function<void()> &login);
