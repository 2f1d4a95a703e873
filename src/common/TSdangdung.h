#pragma once

#include "platform/db/Recordset.h"

#include <QString>

// Filters of the assets-in-use list: unit, and asset number / name / type.
struct LocTSdangdung {
    bool theoPhongban = false;
    QString phongban;
    bool theoLoaits = false;
    QString loaits;
};

// The assets in use (tscd rows with soluong > 0) with the filters applied,
// positioned on the last row.
Recordset NapdsTSdangdung(const LocTSdangdung &loc);
// Units that hold assets in use.
Recordset dsPhongbanTSdangdung();
// Asset types in use ("code  name" as taisandanhap), of the unit shown when
// the unit filter is on.
Recordset dsLoaitsTSdangdung(bool theoPhongban, const QString &phongbanShown);

// Chooses the current asset: VTTSdachon gets its row and Ketqua1 "TSCD".
bool chonTSdangdung(const Recordset &rs);
