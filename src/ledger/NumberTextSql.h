#pragma once

class Database;

// Registers dinhdangso(value, decimals) on the connection: the Vietnamese
// notation of a number, as Dinhdangso writes it. Safe to call again.
bool registerNumberText(Database &db);
