#pragma once

#include "common/BoundQuery.h"

#include <QString>

class Database;

// What the materials window shows: the opening stock (which it edits), the
// stock summary or the stock-book lines.
enum class VattuView { Daunam, Tonghop, Chitiet };

// The window's two filters: warehouse, and item as "code - name (price)".
struct VattuFilter {
    bool theoKho = false;
    QString kho;
    bool theoVattu = false;
    QString vattu;
};

// The rows of a view with its filters, in the window's order.
BoundQuery Datnguonvattu(VattuView view, const VattuFilter &filter);
// The filter lists: warehouses, and items as "code - name (price)" (column
// vattudanhap), from the opening stock or from the summary.
BoundQuery dsKhovattu(bool daunam);
BoundQuery dsVattu(bool daunam);

// Rebuilds the stock book vattuHH from the opening stock and the vouchers
// (receipts and issues of the 15x accounts with a quantity and a price),
// writes the running balances and the year's stock summary. One
// transaction: on a failure nothing changes and the reason is in *error.
bool Tinhlaibangvattu(Database &tc, const QString &niendo, QString *error = nullptr);

// The copy of the opening stock kept while it is edited (vattuHHdaunamtemp).
bool Taobangluu(Database &tc, QString *error = nullptr);
bool coBangluuvattu(Database &tc);
// The opening stock as the copy kept it; the copy is dropped. Without a
// copy nothing changes (false, with the reason).
bool Undodata1(Database &tc, QString *error = nullptr);

// An empty opening-stock row; its id, 0 on a failure.
qint64 Themdongvattu(Database &tc, QString *error = nullptr);
// One row deleted, with the change stamp.
bool Xoadongvattu(Database &tc, qint64 id, QString *error = nullptr);
// One cell of a row as typed (column one of the eight the grid shows);
// the account keeps three characters and is "152" when left empty.
bool Ghiovattu(Database &tc, qint64 id, const QString &column, const QString &text, QString *error = nullptr);

// The rows that lack a text, as the message lists them ("" when none).
QString Kiemtravattudaunam(Database &tc);
// Saves the opening stock: the numbers from the texts, the stock book and
// summary rebuilt, the change stamp, the copy dropped. One transaction.
bool Ghivattudaunam(Database &tc, const QString &niendo, QString *error = nullptr);
