#pragma once

#include <QString>

class Database;

// Change stamp of a data file (row of khoa or thongtinchung).
// Mode -1 (at exit): sets dueFlag when the file's backup is due and resets
// the counter to 1, or clears it when not due. Any other mode counts one
// change and dates it today. False when the stamp could not be written
// (a file without its stamp row counts as written).
bool Demsolancapnhat(Database &db, const QString &table, int &dueFlag, int mode);
