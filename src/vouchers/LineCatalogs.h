#pragma once

#include "vouchers/PickFill.h"
#include "vouchers/TypeAhead.h"

#include <QString>

#include <optional>

class Database;
class Recordset;

// The catalogue, asset and material look-ups of the line cells, each one
// query with bound values on the file that holds it.
class LineCatalogs {
public:
    virtual ~LineCatalogs() = default;
    // A name in a shared list: nullopt when the list has no rows.
    virtual std::optional<bool> unitKnown(const QString &name);
    virtual std::optional<bool> partyKnown(const QString &name);
    virtual std::optional<bool> bankAccountKnown(const QString &number);
    // The id of an asset in use (quantity above 0) with this code.
    virtual std::optional<qint64> assetInUse(const QString &code);
    // This year's depreciation of the asset is recorded.
    virtual bool depreciationRecorded(qint64 assetId, const QString &year);
    // A material in stock: nullopt when nothing is in stock.
    virtual std::optional<bool> materialInStock(const QString &code, const QString &name);
    // A registered material: nullopt when none is registered.
    virtual std::optional<bool> materialRegistered(const QString &code, const QString &name);
    // The card an asset line draws on (by its link, else by its code) as a
    // pick of it shows it, before the line's own history row when the line
    // has one: its units, cost, remaining value and depreciation left.
    virtual std::optional<AssetPick> assetBeforeLine(const VoucherLine &line);
    // The cell completed against the shared list of its column.
    virtual TypeAheadResult typeAhead(VoucherLine &line, int column) { return Tudongdien(line, column); }

    // The card less what the voucher's earlier lines of the same kind on it
    // take that no history row holds yet: what a second line has left.
    static void takenByEarlierLines(const VoucherLine &line, qint64 key, AssetPick *card);

protected:
    static bool beforeOwnRow(Database &vtts, const QString &own, AssetPick *card);
    static std::optional<bool> listHas(Recordset &list, const QString &field, const QString &value);
    static std::optional<bool> tableHas(Database &db, const QString &anyRow, const QString &match,
                                        const QString &code, const QString &name);
};
