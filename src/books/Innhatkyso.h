#pragma once

#include "books/Inso.h"
#include "books/Sonhatkyso.h"

class ReportControl;

// Template file of a journal-ledger volume layout 1..8, full or compact.
QString Tenmaunhatky(int mau, bool rutgon);

// Sets the report control for one volume of the journal-ledger over the
// rows built for its columns: the prelude, the template and title, the
// period and column captions, the signers and the rows. False, with the
// reason told to the user, when the template is missing. thu: the volume's
// place among those of this print (0 = first), for its preview's position.
bool Datbaocaonhatky(ReportControl &report, const TapNhatky &tap, const ThongtinIn &tt, const LuachonIn &lc,
                     bool rutgon, int thu = 0);
