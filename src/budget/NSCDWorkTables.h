#pragma once

#include "budget/NSCDContext.h"

class Database;

// The work tables of a report being added or edited, in the work database
// (the finance and reference files attached as by Taoquerynscd):
// - the header buffer <register>temp (baocaoNSCDtemp, TonghopbaocaoNSCDtemp);
// - ChitieuNSCDtemp, the lines of a vertical report, and ChitieuNSCDtemp2,
//   the chart of its form used by the merge;
// - chitietTHSNCTtemp or TonghopchitietTHNSCDtemp, the rows of a horizontal one.

// The chart column giving the rows and order of a vertical form ("" for B20-,
// a horizontal type or none).
QString cotThutuMLNSCD(const QString &type);

// Name of the header buffer of a register.
QString bangTieudeTam(const QString &book);

// The horizontal work table and its permanent table for a type and register.
void bangNgang(const QString &book, const QString &type, QString &bangtam, QString &banggoc);

struct WorkTablesResult {
    QString error;          // empty when the tables were built
    int dongNgoaiMucluc = 0; // stored lines whose item left the chart (kept)
};

// Empties (or creates) the header buffer of the register.
bool Taobangtieudetam(Database &finance, Database &work, const QString &book, QString *error = nullptr);

// Writes the header of the new report (type, period, boxes) as the one row
// of the register's header buffer.
bool Ghitieudetam(Database &work, const NSCDContext &ctx, QString *error = nullptr);

// Builds the line work tables (Taobangtamchitieu) for ctx's type, register and
// mode; in mode "sua" from the stored report id. One transaction: on failure
// the tables are as before and result.error tells why. Sets ctx.Bangtam and
// ctx.Banggoc for a horizontal type.
WorkTablesResult Taobangtamchitieu(Database &finance, Database &work, NSCDContext &ctx, qint64 id);

// The text that names a stored line whose item left the chart.
QString tenDongNgoaiMucluc(const QString &muc, const QString &tieumuc);
// The same name as SQL over the line table `alias` (viewing and printing).
QString sqlTenDongNgoaiMucluc(const QString &alias);
// What "&Sửa" tells once when the report holds such lines.
QString thongbaoDongNgoaiMucluc(int count);

// The query of the lines being edited (order of the work table).
QString sqlDongTam(const QString &type, const NSCDContext &ctx);
