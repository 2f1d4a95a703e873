#pragma once

#include "books/Inso.h"

#include <QStringList>
#include <QVector>

class ReportControl;

// A union budget item and the captions of its sub-items 01 to 10, each at
// the position of its code ("Tiểu mục 02: <name>" at 2).
struct MucTieumuc {
    QString muc;
    QString tieumuc[11];
};

// Items and sub-item captions of the year's voucher lines, at most 20 items.
QVector<MucTieumuc> Docmuctieumuc();
// Some voucher line of the year carries a union sub-item above "10".
bool Cotieumuctren10();

// Caption formulas of volume tap of a union spending book: per item
// "lblmucI = 'item'" then its captions "lblmucItieumucJ = '...'" of the
// volume's columns (1 to 5, then 6 to 10). Every name once; the list never
// passes slot 78 when written from slot 15.
QStringList Congthucmuc(const QVector<MucTieumuc> &bang, int tap);

// Volumes, template file and preview title of book 21, 23, 24, 27 or 31.
int Sotapsochi(qint16 maso, bool tren10);
QString Tenmausochi(qint16 maso, int tap, bool tren10);
QString Tieudesochi(qint16 maso, int tap);

// Sets the report control for one volume over the built rows; cot holds the
// sub-item of each analysis column (books 21, 23). False, with the reason
// told to the user, when the template is missing.
bool Datbaocaosochi(ReportControl &report, qint16 maso, int tap, bool tren10, const QStringList &cot,
                    const QVector<MucTieumuc> &bang, const ThongtinIn &tt, const LuachonIn &lc);
