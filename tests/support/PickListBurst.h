#pragma once

#include <QStringList>

// F5 Down Down Return typed at the focus as one burst, `delay` ms a key, the
// program busy `busy` ms between keys if given. Returns the texts of the row
// two below the one the pick list opened on (the row those keys pick), empty
// if no list opened. A list its keys never closed is closed after 20 s.
QStringList pickTwoDownAfterF5(int delay, int busy);
