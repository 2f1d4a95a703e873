#pragma once

#include <QString>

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

void Napsuamlnscd();        // union budget index
void NapsuaMLNSNN();        // state budget index
void Napsualoaikhoan();     // state-budget type and section pairs
void Napsuataikhoan();      // chart of accounts
void Napsualoaits();        // asset categories
void Napsualoaivattu();     // materials

// Puts the openers behind their menu items and installs the party and
// unit pick lists.
void installCatalogOpeners();

class Database;
class ListEditorWindow;
class Recordset;
struct ListTable;
// Shows an editor on its list of the file and, once closed, requeries the
// shared list and reloads the lists of that key (empty: none).
void showListEditor(ListEditorWindow &w, Database &db, const ListTable &table, const QString &recordSource,
                    Recordset *shared, const QString &key);
