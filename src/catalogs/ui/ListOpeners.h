#pragma once

// Openers of the list editors. Each shows its editor modal on the list and,
// once it is closed, refreshes the shared list of that table.
void Napsuachutat();        // abbreviations of this machine
void Napsualoaict();        // voucher types
void Napsualoaitien();      // currencies
void Napsuanguoidung();     // users and rights (after the guard and the administrator check)
void Napsuanguonkp();       // funding sources
void Napsualoaidoituong();  // party types
void Napsuakhoidonvi();     // unit blocks
void Napsualoaidonvi();     // unit types
void Napsuanganhang();      // bank and treasury accounts
void Napsuadoituong();      // parties
void Napsuaphongban();      // units and departments

// Puts the openers behind their menu items and installs the party and
// unit pick lists.
void installCatalogOpeners();
