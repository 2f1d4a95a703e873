#pragma once

#include "budget/NSCDContext.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariantMap>

class Database;
class Muc4344Query;

// The header of the report being saved as the window's boxes hold it,
// beside the context (type, period, typed unit name, mode, register).
struct NSCDSaveHeader {
    QString Txttendonvi;          // the unit name stored with the report
    QString Txtloaidonvi;         // the unit type
    QString Combotenkybaocao;     // the period list's text (temporary code of a new report)
    qint64 TxtIDphongban = 0;     // the temporary mark
    QVariantMap fields;           // other header columns the boxes hold (khoidonvi, Madonvi, ...)
    QString Bangtam = QStringLiteral("chitietTHSNCTtemp");  // horizontal work table
    QString Banggoc = QStringLiteral("chitietTHSNCT");      // its permanent table
    bool Cotaochungtu = false;    // the temporary-report batch saves: no cross-checks
};

// The header checks of the save; every failing check replaces the message
// of an earlier one, and the last is returned ("" when the header passes).
// Copies the typed unit name into h.Txttendonvi. `db` has the reference file
// attached as "tk"; `duplicate` is the duplicate check's message.
QString Kiemtradauvao(Database &db, const NSCDContext &ctx, NSCDSaveHeader &h, const QString &workingUnit,
                      const std::function<QString()> &duplicate);

// Where the checks read a report's lines: a table, the condition that picks
// them ("" for all) with the values it binds, and the lines' order. `kept`,
// when given, keeps the checks' statements prepared for a batch of reports.
struct NSCDCheckLines {
    QString table = QStringLiteral("ht.ChitieuNSCDtemp");
    QString filter;
    QVariantList filterValues;
    QString order = QStringLiteral("STT, id");
    QHash<QString, QSqlQuery> *kept = nullptr;
};

// The stored lines of a report in line table `table`.
NSCDCheckLines storedLines(const QString &table, qint64 id);

// The cross-checks of a report with the ledger and its own lines: the
// findings, one per line, "" when none. Lines are read as their texts show
// them, the work table's unless `lines` says otherwise; `sums`, when given,
// sums items 43 and 44 (a batch's prepared statement). `db` has the work
// database attached as "ht".
QString Kiemtracheo(Database &db, const NSCDContext &ctx, const NSCDSaveHeader &h, const QString &workingUnit,
                    const QString &year, const NSCDCheckLines &lines = {}, Muc4344Query *sums = nullptr);

// The review question over the findings.
QString cauhoiKiemtra(const QString &findings);
