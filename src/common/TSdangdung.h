#pragma once

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariantList>

// Filters of the assets-in-use list: unit, and asset number / name / type.
struct LocTSdangdung {
    bool theoPhongban = false;
    QString phongban;
    bool theoLoaits = false;
    QString loaits;
};

// Appends to cond a text condition on field (and field2, either matching)
// for typed text: items split at ";" are alternatives, parts split at "+"
// must all hold, a part beginning with "!" or "#" must not; each part is
// looked for inside the column ("*" and "?" act as wildcards). The typed
// text goes into params, never into the SQL. count says how many
// conditions cond already holds.
void dieukienChuoi(const QString &typed, const QString &field, const QString &field2, QString &cond,
                   QVariantList &params, int &count);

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
