#pragma once

#include "common/BoundQuery.h"

#include <QString>
#include <QStringList>

class Database;
struct NSCDContext;

// The input reports a summary reads: the where clause over baocaoNSCD
// (source types, period, block and, for a named unit or a B07- summary,
// the unit; values bound) and whether the summary is made for a unit named
// in the header.
struct NguonTonghop {
    BoundQuery dieukien;
    BoundQuery phamvi;  // the same without the types
    bool namedUnit = false;
    QString unit;       // the report's unit without a "(block)" suffix
    QString block;      // the block applied ("" when none)
};

// The source type codes of a summary type ("" list: none).
QStringList maNguon(const QString &summaryType, bool namedUnit);
// The period names a summary period takes (empty list: every period).
QStringList kyNguon(const QString &summaryPeriod);
NguonTonghop nguonTonghop(const NSCDContext &ctx);

// "Chưa có báo cáo đầu vào nào đủ điều kiện để tổng hợp báo cáo này!"
extern const QString kKhongcodauvao;
// The refusal of two reports of one unit and type whose periods overlap
// ("" when none), e.g. "Quý I" and "6 tháng đầu năm".
QString kiemtraChongky(Database &finance, const BoundQuery &dieukien);

// "&T.hợp BC": builds the summary on screen from the input reports, the
// lines of a vertical summary into chitieuNSCDtemp, the rows of a
// horizontal one into its work table, in the work database with the
// finance and reference files attached, all in one transaction (a failure
// leaves the previous summary). Shows the refusals and the notice. True
// when a summary was built.
bool Tonghopbaocao(NSCDContext &ctx, Database &work, Database &finance, const QString &financeFile,
                   const QString &referenceFile);
