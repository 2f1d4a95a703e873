#pragma once

#include "app/WorkFile.h"

#include <QString>
#include <QVariantList>

// Book codes of the cash, bank and social-fund books.
namespace maso {
constexpr qint16 Quytienmatvnd = 3, Quytienmatnt = 4, Tienguivnd = 5, Tienguint = 6, Quyxahoi = 43;
}

// What one print of a cash, bank or social-fund book covers.
struct DieukienSo {
    qint16 maso = 0;
    QString ngaydau, ngaycuoi;        // "yyyymmdd"
    bool locDoituong = false;         // party box ticked
    QString doituong;                 // contains-test, taken literally
    bool locPhongban = false;
    QString phongban;
    QString taikhoannganhang;         // books 5, 6
    QString loaitien;                 // book 4
    bool boKetchuyen = false;         // leave out closing vouchers
    bool tonghop = false;             // "In bút toán tổng hợp": the vouchers' summary entries (1, 8)
    QString taikhoan;                 // account box (summaries 13, 14)
    bool madonvi = false, loaidonvi = false, khoidonvi = false;   // unit sort key parts
};

// Opening numbers of a built book, in thousandths.
struct KetquaSo {
    qint64 Dunodauvnd = 0, Ducodauvnd = 0, Sodudauvnd = 0;
    qint64 Dunodaunt = 0, Ducodaunt = 0, Sodudaunt = 0;
    qint64 sodong = 0;                // rows the report reads
    bool rong() const;                // no row and no opening balance
};

// Builds the rows of book 3, 4, 5, 6 or 43 in soquytienmat of the work
// database: the voucher lines of the book's account(s), the carry and
// quarter-carry rows (3, 5, 43), the opening rows per party (43) and the
// opening numbers (the running balances come with the rows, Nguonsoquy).
// Amounts stay in thousandths. The rows are written in
// one transaction; on failure nothing changes, the reason is in *loi and the
// result is false. A book with no line and an opening balance gets one empty
// row so that it prints.
bool Lapsoquy(const DieukienSo &dk, KetquaSo *kq, QString *loi);

// The statement the report of the book reads, with its bound values in
// *thamso: the rows in print order with the running balances (soduvnd,
// sodungoaite) computed from the opening numbers of kq.
QString Nguonsoquy(const KetquaSo &kq, qint16 maso, QVariantList *thamso);

// Numbers the rows of soquytienmat 1, 2, 3 ... in chitietctid in print
// order (64-bit, one statement).
bool Danhsothututsoquy(QString *loi = nullptr);


// Empties the work tables of the book window.
bool Xoabangtamso(QString *loi = nullptr);

// "yyyymmdd" of the first day of the quarter that holds the day, or "".
QString Ngaydauquy(const QString &ngay);
