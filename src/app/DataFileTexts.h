#pragma once

class Database;

// Empty texts in older finance files. Files written before every writer
// stored an empty text as '' hold NULL in some text columns; the ledgers
// group and match on these columns, where NULL and '' would split one key
// in two. The data-file check turns such NULLs into '' once per file.

// Whether the finance file has not had its empty texts made '' yet.
bool needsEmptyTexts(Database &db);

// Turns NULL into '' in the key text columns of the voucher lines, the
// stock tables and the opening balances, and marks the file as done, in one
// transaction. False with nothing changed when a statement fails.
bool storeEmptyTexts(Database &db);
