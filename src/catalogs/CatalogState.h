#pragma once

#include <QString>

// State of the name-list editors shared between their windows and the
// windows that save data naming parties and units.
struct CatalogState {
    QString Noigoi;   // "main" while the editor opened from the menu is open
    // The record source each list kind opened last; emptied to have the
    // next build of that list read the data again.
    QString Nguonchondoituong, NguonchondoituongKT;
    QString Nguonchonphongban, NguonchonphongbanKT, NguonchonphongbanNSCD;
};

CatalogState &catalogs();
