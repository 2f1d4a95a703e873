#pragma once

// Puts the openers of the coded lists (budget indexes, accounts, asset
// categories) behind their menu items.
void installCodeListOpeners();
