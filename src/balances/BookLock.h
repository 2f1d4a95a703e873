#pragma once

#include <QString>

#include <functional>

class Database;

// Stores the lock date (" " when the books are open) in the one row of khoa,
// making the table or the row when missing, in one transaction.
bool Ghikhoaso(Database &finance, const QString &value, QString *error = nullptr);

// The lock menu's toggle: opens locked books, or locks open books to the
// date chooseDate returns (" " when none was chosen). The date is stored
// first; the run-time date, the caption and the message follow only then.
void Khoasoketoan(const std::function<QString()> &chooseDate);
