#pragma once

#include "vouchers/VoucherRecords.h"

#include <QString>

class Database;
class Recordset;

// A stock row picked in the materials window (tonghopvattuHH).
struct StockPick {
    QString tenVTTS, tenkho, masoVTTS, donvitinh, strsoluongton, strdongia;
    static StockPick fromRecordset(const Recordset &rs);
};

// An asset card picked from the assets in use (tscd).
struct AssetPick {
    qint64 id = 0, IDCTtang = 0;
    QString tents, sohieuTS, donvitinh, strsoluong, tenphongban, strgiatriconlai, Strsotienhaomonluyke, strdongia,
        Strnguyengia;
    static AssetPick fromRecordset(const Recordset &rs);
};

// The line of an issue from stock takes the picked row: item, warehouse
// (the credit party; its unit when the warehouse is a known party, else the
// unit cell stays), code, unit, the whole stock as quantity, and the price.
void fillFromStock(VoucherLine &line, const StockPick &p, const QString &warehouseUnit);

// What an asset pick leaves for the grid: the column whose rules run.
enum class AssetPickRules { None, Amount };
// The line of an asset posting (kind = its posting type) takes the card:
// name, code, unit, quantity and, by the kind, the remaining value or the
// accumulated depreciation as amount with its share per unit as price, or
// the card's unit price; a decrease of quantity, which takes all the units
// the card has left, takes the cost it has left as amount. The line is
// marked as picked from a card (9999).
AssetPickRules fillFromAsset(VoucherLine &line, const AssetPick &p, const QString &kind);

// The amount a pick of the card gives a line of this kind (the remaining
// value, the accumulated depreciation, the cost left); a null text for a
// kind that takes only the card's unit price.
QString pickedAmount(const AssetPick &p, const QString &kind);

// A quantity typed on an asset line that is all the units the card has
// left: the line takes what they have left, as a pick of them gives it,
// not units x the rounded price. False (nothing changed) otherwise.
bool takeAllLeft(VoucherLine &line, const AssetPick &p);

// The link key a picked card gives its line: its own key when voucher
// entry made it (more than four digits) or a saved line carries it, of this
// year's file or of another (a history row of the card posted by a line
// under that key); else the last five digits of the line's idct (the
// voucher id when 0) followed by mmss, five digits or more, counted up
// until no card and no voucher line holds it. A new key is stored on the
// card at once (with the change stamp of the assets file). 0 with *error on
// a failure.
qint64 Khoalienketthe(Database &tc, Database &vtts, const AssetPick &p, qint64 idct, int mmss,
                      QString *error = nullptr);

// The same for the card of the last asset pick (VTTSdachon) in the open
// data set, at the current time.
qint64 Khoataisandachon(qint64 idct, QString *error = nullptr);

// Quantity in stock of the item an issue line draws on (credit party as
// warehouse, name, code, and price text when typed), from the opening stock
// and the stored movements, less those of voucherId (the voucher edited; 0
// for a new one); "0" when none is left, "" when the line credits no stock
// account or names no item.
QString Tonkhocuadong(Database &tc, const VoucherLine &line, qint64 voucherId);
