#pragma once

#include <QStringList>

// F5 Down Down Return typed at the focus as one burst, `delay` ms a key, the
// program busy `busy` ms between keys if given. Returns the texts of the row
// those keys pick in the list the F5 opened (a pick-list window, or a
// drop-down list's popup), empty if no list opened. A list its keys never
// closed is closed after 20 s. `behind`, if given, counts the arrow and
// Enter presses that reached the window the F5 was typed in meanwhile.
// `slowOpen` ms, if given, the program is busy as the list is shown (a list
// slow to load): the keys after F5 are typed before it is on the screen.
QStringList pickTwoDownAfterF5(int delay, int busy, int *behind = nullptr, int slowOpen = 0);
