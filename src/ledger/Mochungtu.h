#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

class Database;

// What the voucher window lists: the headers of one table that meet a
// condition (bound values), in a given order.
struct VoucherListQuery {
    QString table = QStringLiteral("chungtu");   // or "UNC" for payment orders
    QString where;                               // empty: every row
    QVariantList params;
    QString orderBy = QStringLiteral("ngayctchuan, id");
};

struct MochungtuResult {
    bool ok = false;
    QString error;                 // the database's text when !ok
    bool typeChosen = false;       // the list follows the latest voucher's type
    QString loaict;                // that type, empty when there is no voucher
    VoucherListQuery list;
};

// The list the voucher window opens on: the given one, or the vouchers of
// the latest voucher's type (greatest ngayctchuan, then id), or all vouchers
// when there is none.
MochungtuResult Mochungtu(Database &db, const std::optional<VoucherListQuery> &given);

// The type of the latest voucher; empty when there is none. False on a
// failed read (the reason in *error).
bool Loaictmoinhat(Database &db, QString *type, QString *error = nullptr);
