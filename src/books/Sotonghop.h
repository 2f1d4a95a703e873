#pragma once

#include "books/Soquy.h"

// Book codes of the books made from the account summary.
namespace maso {
constexpr qint16 Tonghoptiengui = 7, Tonghoptaikhoan = 13, TonghoptkMLNSCD = 14, Candoitaikhoan = 15,
                 TonghopchiNSNN = 22, TonghopchiNSCD = 28, QuyettoanB02H = 44;
}

bool laSotonghop(qint16 maso);

// Builds book 7, 13, 14, 15, 22, 28 or 44 in tonghoptaikhoan of the work
// database from one account summary, amounts kept in thousandths. The trial
// balance (15) holds a row per three-digit account and, beside them, one per
// used detail account whose chart group sorts after "3"; both honour
// "Bỏ CT kết chuyển QT". *sodong: the rows the report reads. False with the
// reason in *loi; the rows are then not to be printed.
bool Lapsotonghop(const DieukienSo &dk, qint64 *sodong, QString *loi);

// The statement the report of the book reads.
QString Nguonsotonghop(const DieukienSo &dk);

// Party and unit filter names as the set-up makes them: the trimmed text when
// the box is ticked with a name, one blank when ticked without, else empty.
QString Tenloc(bool chon, const QString &text);
