#pragma once

#include <QList>
#include <QString>

// The start ("mutdau") or end (any other kind) of a named period as "mmdd";
// "" for a name outside the period list.
QString Mocthoigian(const QString &kind, const QString &period);

// A candidate input report of a consolidation.
struct InputReport {
    qint64 id = 0;
    QString tendonvi, loaibaocao, kybaocao;
};

// The earliest-report and latest-report lists ("-12--15-"): per unit and
// report type, the report whose period starts first and the one whose period
// ends last, within the summary period. Candidates are taken in the order of
// type, unit and id, so ties go to the report stored first.
struct ChosenReports {
    QString DsIDdau, DsIDcuoi;
    // Whether a report is in a list ("-" + id + "-" inside it).
    static bool contains(const QString &list, qint64 id);
};
ChosenReports Chonbaocaodauvao(QList<InputReport> candidates, const QString &summaryPeriod);
