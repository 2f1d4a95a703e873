#pragma once

#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>

// Titles of the catalogs whose used values can be replaced: entries 0..15,
// entries 0 and 7..10 empty.
QStringList Dsbangthamkhao();
// The entry of a title (compared without regard to case), -1 for none.
int chisoBangthamkhao(const QString &title);

// Values of a catalog in use in the data (column Itemdadung), and the whole
// catalog (column Itemdadung; for asset categories also tylehaomon and
// strtylehaomon). A list that cannot be read is not open.
Recordset dsDadung(const QString &title);
Recordset dsBangthamkhao(const QString &title);

enum class KetquaThaythe {
    Thieunhap,   // a box was empty: nothing done
    Dunglai,     // stopped on a value that cannot be used: nothing done
    Loi,         // a statement failed: everything undone
    Xong,        // replaced
};

// Replaces the old value of the catalog by the new one throughout the
// finance, reference and assets files, all in one transaction, and shows
// the outcome ("Đã thay xong!" when done). The texts are those of the
// window's three boxes. catalogList is the whole-catalog list the window
// shows (asset categories take the new category's rate from it).
KetquaThaythe Thaythedulieu(const QString &title, const QString &oldText, const QString &newText,
                   const Recordset &catalogList);
