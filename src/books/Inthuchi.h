#pragma once

#include "books/Inso.h"

class ReportControl;

// Template file of volume 1, 2 or 3 of the receipts-and-payments book.
QString Tenmauthuchi(int tap);

// Sets the report control for one volume of the receipts-and-payments book
// over its built rows: the prelude, the template and title, the period and
// the signers. False, with the reason told to the user, when the template is
// missing.
bool Datbaocaothuchi(ReportControl &report, int tap, const ThongtinIn &tt, const LuachonIn &lc);
