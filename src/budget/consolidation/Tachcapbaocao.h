#pragma once

#include <QHash>
#include <QString>

// A row of a summary book being built: its names, class code and the
// amounts of its f-columns (stored thousandths), added into.
struct DongSocai {
    QString tendonvi, tendonvibc;
    int PloaiBC = 0;
    QHash<QString, qint64> f;
};

// The level parts a report handed out ("grassroots", "district", "province").
struct CoCap {
    bool coso = false, huyen = false, tinh = false;
};

// One line of an input report split by level into the book rows: the
// unit's own part (or the line total for attached units and grassroots
// unions) into `own`, each lower level's part into its level row named
// after the unit with the level prefix. `line` holds the line's amounts by
// lower-case column name; family is "soquyettoan" or "sodutoan"; column the
// f-column; level the unit's level code ("cqqh", "cqtn", "cqvrn", "dvtt", ...).
void Tachcapbaocao(const QHash<QString, qint64> &line, DongSocai &own, DongSocai &coso, DongSocai &huyen,
                   DongSocai &tinh, const QString &family, const QString &column, const QString &level,
                   const QString &unitName, CoCap &flags);
