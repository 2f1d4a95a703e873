#pragma once

#include "books/Inso.h"
#include "books/Soquy.h"

class ReportControl;

// Book codes of the materials books.
namespace maso {
constexpr qint16 Sokho = 32, Chitietvattu = 33, Tonghopvattu = 34;
}

// Builds the stock book (32) in soquytienmat of the work database: one
// receipt row per voucher line debiting a 15x account and one issue row per
// line crediting one in the period (the quantity in sotienngoaiteno/co, the
// amount in sotienvndno/co, the warehouse in tendoituong, the item's name and
// unit in tennganhang and its stock at the period start in
// sotienngoaiteduno), with the party and unit filters; kq gets the opening
// balance of the 15x accounts at the start of the period. One transaction;
// false with the reason on a failure.
bool Lapsokho(const DieukienSo &dk, KetquaSo *kq, QString *loi);

// Builds the stock summary the materials detail (33, stock at the period
// start by item) or summary (34, the period by item name) reads, for the
// stock account of dk.taikhoan (its first three characters); *sodong the
// rows the book prints.
bool Lapsovattu(const DieukienSo &dk, qint64 *sodong, QString *loi);

// Sets the report control for book 32, 33 or 34 (template, title, formulas,
// signers, rows). False, told to the user, when the template is missing.
bool Datbaocaosovattu(ReportControl &report, const DieukienSo &dk, const KetquaSo &kq, const ThongtinIn &tt,
                      const LuachonIn &lc);
