#pragma once

#include <QString>
#include <QVector>

// One entry of the book list: its title and book code.
struct MucSo {
    QString ten;
    qint16 maso = 0;
};

// The books a unit may print: the full list (35 entries) for a unit that
// keeps double-entry accounts and is neither an enterprise nor an
// administrative unit, the short list (18 entries) otherwise.
QVector<MucSo> Danhsachso(bool dungtaikhoan, bool donviDNHCSN);

// The materials books (codes 33, 34), which take a stock account.
bool laSovattu(qint16 maso);

// The period names of the period list, in order.
QStringList Danhsachky();

// A typed period with its shortcut ("q2", "t12", "cn", "6d" ...) replaced by
// the period name; a text without shortcut comes back as typed.
QString Thaykytat(const QString &text);
