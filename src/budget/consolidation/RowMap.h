#pragma once

#include "budget/consolidation/Tachcapbaocao.h"

#include <QList>
#include <QSet>
#include <QString>

// The level code of a reporting unit's type: "dvtt", "cqvrn", "cqtn",
// "cqqh", "cosocty", "cosovdt", "cosodnk", "cosohctw", "cosohcdp" or "".
QString maCap(const QString &loaidonvi);
// PloaiBC of a unit's own book row by its level code (0: none).
int ploaiBCRieng(const QString &level);
// The grassroots counter column of a level code ("" for the others).
QString cotDemCoso(const QString &level);

// An input report as the budget-item map sees it.
struct BaocaoVao {
    QString level;                   // level code (books)
    bool real = false;               // idphongban = 0
    bool dau = false, cuoi = false;  // in the earliest / latest report list
    QString loaibaocao;
    QString tendonvi;                // the name level rows are called after
};

// One line of an input report: its codes as stored and its amounts in the
// summary's family.
struct DongVao {
    QString masomuc, masotieumuc;
    PhanCap so;
};

// The rows one input report of a summary book gives.
struct DongCap {
    DongSocai own, coso, huyen, tinh;
    CoCap flags;
};

// The f-column of a line: "f" + item + sub-item ("00" or empty left out), lower case.
QString tenCot(const QString &masomuc, const QString &masotieumuc);

// Book map: writes a statistics line into the own row or hands an income or
// expense line to the level split; lines outside the rules are left out.
// columns: the work table's columns (lower case); a missing one takes nothing.
void anhxaSocai(const DongVao &line, const BaocaoVao &report, DongCap &rows, const QSet<QString> &columns);

// Items 22, 24, 25 and 37 of a report are held while it is read and mapped
// when it ends (anhxaMotLan), each line on the sub-item it counts on
// (tieumucCong). Of a grassroots report, of a directly attached unit's
// report (22, 24) and of its "B08b" or "B15b" (25, 37) they count once
// (holdOnce): the item line where it holds a figure, else its sub-item lines
// (each of those where it holds a figure, else its three-digit lines; an
// attached unit's 22 and 24: all of them).
bool holdOnce(const DongVao &line, const BaocaoVao &report);
void anhxaMotLan(const QList<DongVao> &lines, const BaocaoVao &report, DongCap &rows, const QSet<QString> &columns);

// Public-service map (B09-, B17- inputs): the line's amount written into the
// column of its key; item 26 and keys outside the map are left out.
void anhxaSNCT(const DongVao &line, DongSocai &own, const QSet<QString> &columns);
