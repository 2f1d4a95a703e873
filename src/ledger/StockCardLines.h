#pragma once

#include "ledger/LargeBuffer.h"

#include <QString>

#include <cstdint>
#include <vector>

class Database;

// A line of the materials ledger as the stock card reads it.
struct StockCardLine {
    std::uint32_t item;    // lines of one running balance share it and follow each other
    std::uint32_t date;    // place of ngayctchuan
    std::uint32_t read;    // place in the order read
    bool opening;          // the year's opening row ("Tồn đầu năm")
    bool twinMissing;      // strsoluongton or strsotienVNDton is NULL
    qint64 dongia, idct, line, rowid;   // the least qint64 for NULL
    qint64 q, v;           // Soluongton, SotienVNDton as stored
    qint64 dq, dv;         // the line's movement: in less out
};

using StockCardLines = std::vector<StockCardLine, LargeAllocator<StockCardLine>>;

// The lines of vattuHH (restrict: a condition on the alias v, or empty for
// all) in card order: item (tenkho, tenvtts, masovtts, strdongia, donvitinh
// under the "VN" collation), dongia, ngayctchuan, idct, IDchitietct, rowid.
// Texts equal under folding are one item; so are NULL and "" where they meet.
bool readStockCard(Database &db, const QString &restrict, StockCardLines &lines, QString *error);
