#pragma once

#include "books/Inso.h"
#include "books/Sotaisan.h"

// Builds an asset book and opens its preview (both volumes of book 35).
// Books 35 to 40 with no row tell the user so and print nothing; the
// inventory records print their form also when empty.
void Insotaisan(ReportControl &report, const DieukienTaisan &dk, const LuachonIn &lc);
