#pragma once

#include <QString>
#include <QStringList>

// What narrows the book window's party and unit lists to the names that
// occur with the chosen account, currency or bank account: in the voucher
// lines on the side of the account, and in the opening balances.
struct LocDanhsach {
    QStringList taikhoan;          // account prefixes, any of them ("" none)
    bool ngoaite = false;          // lines in a foreign currency, foreign opening balances (book 9)
    enum Tien { MoiTien, Dong, NgoaiTe, ChuaTen } tien = MoiTien;
    QString loaitien;              // ChuaTen: the currency name contains it
    QString nganhang;              // the bank account number contains it
};

// The filter a book starts with when it is chosen (its own account, the
// currency or bank side it prints); the bank account is the one chosen.
LocDanhsach Locmacdinh(qint16 maso, const QString &nganhang);

// The distinct party (or unit) names of the lines and opening balances that
// pass the filter, in order; empty with *loi set on failure.
QStringList Danhsachdoituong(const LocDanhsach &loc, bool phongban, QString *loi = nullptr);

// The distinct unit names of the asset register (the asset books' unit list),
// in order; empty with *loi set on failure.
QStringList Danhsachphongbantaisan(QString *loi = nullptr);
