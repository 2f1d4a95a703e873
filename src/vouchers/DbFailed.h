#pragma once

#include <QString>

class Database;

// Puts the database's last error into *error (when given); returns false.
bool dbFailed(Database &db, QString *error);
