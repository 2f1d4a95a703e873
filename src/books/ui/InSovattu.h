#pragma once

#include "books/Sovattu.h"

class ReportControl;

// The print of book 32, 33 or 34: its rows built (wait cursor, failure and
// no-data messages), then the report run into its preview.
void inSovattu(ReportControl &report, const DieukienSo &dk, const LuachonIn &lc);
