#pragma once

#include <QString>

class NameListWindow;

// The party and unit pick lists of the pick-list service: hidden instances
// of the parties and units windows, one per list mode ("doituongKT",
// "bangdoituong", "phongbanKT", "phongbanNSCD", "bangphongban"), kept
// between picks and made anew when the service asks.
void installNamePickers();
// The instance of a mode, or null when none is made.
NameListWindow *namePicker(const QString &mode);
// Deletes the instances (a new data set, the end of a test).
void releaseNamePickers();
