#pragma once

#include <QList>
#include <QString>

class Database;

// A stock item of the materials ledger: the same material at another unit
// price (by its text) is another item.
struct StockItem {
    QString tenkho, tenvtts, masovtts, strdongia, donvitinh;
    bool operator==(const StockItem &) const = default;
};

// The items that the rows of one voucher move (vattuHH.idct = idct).
bool itemsOfVoucher(Database &tc, qint64 idct, QList<StockItem> *items, QString *error = nullptr);

// Running stock of vattuHH: for each item given, every line but the opening
// row ("Tồn đầu năm") takes the quantity and value in stock after it, in the
// order dongia, strdongia, ngayctchuan, idct, IDchitietct. One set update,
// on the caller's connection, inside its transaction when it has one; on a
// failure nothing changes and the reason is left in *error.
bool Tinhthekho(Database &tc, const QList<StockItem> &items, QString *error = nullptr);
// The same for every item of the ledger (the stock book rebuild).
bool TinhthekhoAll(Database &tc, QString *error = nullptr);
