#pragma once

class Recordset;

// Checks the current line of a voucher-line recordset against the posting
// rules and leaves the problems, each ending with "; ", in
// app().Noidungthongbao (empty when the line passes, or when the unit keeps
// no double-entry accounts). The recordset is neither moved nor changed.
// False, with an empty text, when the recordset lacks a column the rules read.
bool Ktradinhkhoan(const Recordset &line);
