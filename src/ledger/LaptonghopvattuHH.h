#pragma once

#include <QString>
#include <QVariantList>

class Database;

// Stock summary of the period tu..den ("mmdd" of the fiscal year niendo;
// den "0000" gives the stock at the start alone) into tonghopvattuHH of the
// finance file: one row per group of cot (item key columns joined by ",";
// empty: tenkho, tenvtts, masovtts, dongia, donvitinh, matk), with the stock
// at the start, the receipts and issues and the stock at the end. Groups
// whose closing quantity and value are both 0 are left out.
//
// dieukien: a condition on the item key columns ("true" for every item),
// with its own bound values in thamso.
//
// Runs inside the caller's transaction when it has one; on a failure the
// summary keeps its former rows and the reason is left in *error.
bool LaptonghopvattuHH(Database &tc, const QString &niendo, const QString &tu, const QString &den,
                       const QString &dieukien, const QString &cot, QString *error = nullptr,
                       const QVariantList &thamso = {});
