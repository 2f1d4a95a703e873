#pragma once

#include "budget/NSCDContext.h"

#include <QSqlQuery>
#include <QVariantMap>

class Database;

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

// The cross-checks of a report with the ledger and its own lines: the
// findings, one per line, "" when none. The work lines are read as their
// texts show them. `db` has the work database attached as "ht".
QString Kiemtracheo(Database &db, const NSCDContext &ctx, const NSCDSaveHeader &h, const QString &workingUnit,
                    const QString &year);

// The review question over the findings.
QString cauhoiKiemtra(const QString &findings);
