#pragma once

#include <QList>
#include <QStringList>
#include <QString>

class Database;
class LineTable;
struct NSCDContext;

// The unit's earlier reports of the type family, ending by the bound.
struct EarlierReports {
    qint64 chosen = 0;                      // the latest end (first met in period order on a tie)
    QString chosenEnd;
    qint64 earliest = 0;                    // the earliest start (not kept for "B08-")
    QString earliestStart = QStringLiteral("1231");
    QList<qint64> all;                      // every report found (not kept for "B08-")
    QStringList overlapping;                // periods of found reports that share months
};
// Searches source (the previous year's file when the period starts on 1
// January, bound "1231"; else the active file, bound the period's start).
bool timBaocaotruoc(const NSCDContext &ctx, Database &source, const QString &bound, EarlierReports *out,
                    QString *error);

// The message refusing a cumulative column over reports whose periods overlap.
QString overlapMessage(const QStringList &periods);

// Previous-year column, cumulative column ("luyke"; the yes/no question
// unless the switch is "khonghoi"; refused with a message over overlapping
// reports) and opening balance ("sodu"). finance is the active file; source
// is where the earlier reports were searched (null when it could not be used).
bool Trichkytruoc(NSCDContext &ctx, LineTable &lines, Database &finance, Database *source, const EarlierReports &found,
                  bool startsYear, const QString &request, bool ownUnit, const QString &ownType);

// The previous year's copy of a finance file: the year in its name one less
// ("" when the name holds no year).
QString fileNamtruoc(const QString &active, const QString &year);
