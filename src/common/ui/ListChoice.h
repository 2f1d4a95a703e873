#pragma once

#include <functional>

class QComboBox;
class QObject;

// Calls `chosen` with the entry's index when the user takes an entry from a
// combo's list (the drop-down, by mouse or keys, or the arrow keys on the
// closed combo); not when a typed text that matches an entry is left with
// Tab or Enter, which a combo also reports as activated.
void onListChoice(QComboBox *combo, QObject *context, std::function<void(int)> chosen);
