#pragma once

#include <QString>

class Database;
class SaveDialog;

// Before a voucher is written: every line with an asset posting (work
// table chitietcttemp) must reach a card of the register (vtts) by its
// link key. An increase of a new asset (a picked category, or a code that
// names a category of the reference file's catalog) gets its card at the
// write; one whose card is gone is made again after a "yes";
// any other line without a card asks whether to choose the asset from the
// register, and the choice gives the line that card (a re-pick). A "no",
// or no choice, refuses the save with a message naming the line; "" when
// every line has its card. idct: the voucher's id (the next id for a new
// voucher), for the key of a card that has none.
QString Hoitaisanchungtu(Database &work, Database &vtts, Database &reference, SaveDialog &dialog, qint64 idct);
