#pragma once

#include <QHash>
#include <QString>

// A row of a summary book being built: its names, class code and the
// amounts of its f-columns (stored thousandths), added into.
struct DongSocai {
    QString tendonvi, tendonvibc, tinhnganh, quanhuyen;
    int PloaiBC = 0;
    QHash<QString, qint64> f;
};

// The level parts a report handed out ("grassroots", "district", "province").
struct CoCap {
    bool coso = false, huyen = false, tinh = false;
};

// The amounts of one input line in the book's family (soquyettoan or
// sodutoan): the line total and its grassroots, district, province and
// confederation parts.
struct PhanCap {
    qint64 tong = 0, coso = 0, cqqh = 0, cqtn = 0, duyet = 0;
};

// One line of an input report split by level into the book rows: the
// unit's own part (or the line total for attached units and grassroots
// unions) into `own`, each lower level's part into its level row named
// after the unit with the level prefix. column is the f-column; level the
// unit's level code ("cqqh", "cqtn", "cqvrn", "dvtt", ...).
void Tachcapbaocao(const PhanCap &line, DongSocai &own, DongSocai &coso, DongSocai &huyen, DongSocai &tinh,
                   const QString &column, const QString &level, const QString &unitName, CoCap &flags);
