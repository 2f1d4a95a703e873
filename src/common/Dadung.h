#pragma once

#include <QString>

#include <functional>

class Database;

// Schema name under which the reference file's connection sees the
// active finance file (the used-values queries read it there).
inline constexpr const char *kFinanceSchema = "tc";

// Makes the used-values queries of a picker mode ("doituongKT",
// "bangdoituong", "phongbanKT", "phongbanNSCD", "bangphongban") on the
// reference file's connection, over the active finance file attached there,
// sets Ketqua4 and has the picker of that mode made anew. Another mode does
// nothing. False when a query could not be made.
bool Taoquerydadung(const QString &mode);

// Attaches the active finance file to the reference file's connection
// (again, when another file is attached). False when that fails.
bool ganFileTaichinh(Database &reference, const QString &financeFile);

// The parties and units forms install this: called with the mode whose
// picker is to be made anew (and, for the voucher-line pickers, loaded).
void setPickerReset(std::function<void(const QString &mode)> reset);

// "Dasudung" when the value is used in the data, else "". A check that
// cannot run counts as used; *lydo then says why.
QString Ktradasudung(const QString &field, const QString &value, const QString &field2 = {},
                     const QString &value2 = {}, QString *lydo = nullptr);
