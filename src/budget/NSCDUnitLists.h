#pragma once

#include "common/BoundQuery.h"

#include <QString>

class Recordset;

// Window-free part of the header's unit lists: the level-2 and level-3
// units of the reference file. Names travel bound.

// Level-2 units with an abbreviation, by code (Datatinhnganh).
BoundQuery dsTinhnganh();
// Level-3 units of a level-2 unit, by code (Dataquanhuyen); empty for an empty name.
BoundQuery dsQuanhuyen(const QString &tinhnganh);
// Chondonvicap2: the row of the first level-2 unit whose name holds `typed`
// (letter case ignored), else the first row; -1 for an empty list.
int dongTinhnganh(Recordset &rs, const QString &typed);
