#pragma once

#include "common/BoundQuery.h"

#include <QString>

class Database;

// Book codes of the asset and durable-tool books.
namespace maso {
constexpr qint16 Taisancodinh = 35, Taisannoisudung = 36, Taisancoquan = 37, Theodoihaomon = 38,
                 Theodoinguyengia = 39, Dungculauben = 40, KiemkeTSCD = 41, KiemkeDCLB = 42;
}

bool laSotaisan(qint16 maso);

// The book year: the fiscal year for the inventory records and when the
// period is not chosen by dates; else the year of the to date (books 35 to
// 38) or of the from date (39, 40), the other box when that one is empty,
// and the fiscal year when both are empty.
QString Namsotaisan(qint16 maso, bool tuychon, const QString &ngay1, const QString &ngay2, const QString &niendo);

// What one print of an asset book covers.
struct DieukienTaisan {
    qint16 maso = 0;
    QString nam;                 // "yyyy"
    bool locPhongban = false;    // unit box ticked
    QString phongban;            // the unit's name, matched whole
};

// Builds the rows of book 35, 37, 38, 39 or 40 in TSCDtemp of the work
// database (made from the layout of TSCD when missing), in one transaction;
// books 36, 41 and 42 read the fixed-assets file as it stands and build
// nothing. The fixed-assets file is only read. *sodong: the rows the report
// reads. False with the reason in *loi.
bool Lapsotaisan(const DieukienTaisan &dk, qint64 *sodong, QString *loi);

// The statement the book's report reads, with its bound values, and the
// file it reads (the fixed-assets file or the work database).
BoundQuery Nguonsotaisan(const DieukienTaisan &dk);
Database &Tepsotaisan(qint16 maso);
