#pragma once

#include <QString>

// One asset line of a saved voucher, as the asset postings read and settle it.
struct AssetPostingLine {
    qint64 rowid = 0, chitietctid = 0;
    QString matkno, matkco, tenphongbanno, diengiai, loai, ten, maso, tenloai, donvitinh, strsotien, strsoluong;
    qint64 tylehaomon = 0, idtscd = 0, idloaitien = 0, sotien = 0, soluong = 0;
    QString link;
};

// The voucher header columns the postings copy.
struct AssetPostingHeader {
    QString sohieuct, ngayct, ngayctchuan, ngaynhap, ngaynhapchuan;
};

// The movement columns of a history row that a posting writes.
struct AssetHistoryRow {
    QString kind, reason;
    qint64 slTang = 0, slGiam = 0, dgTang = 0, ngTang = 0, ngGiam = 0, hmTang = 0, hmGiam = 0;
    QString strSlTang, strSlGiam;
    QString strHmTang, strHmGiam;   // copied from the line as typed
    // What the row's depreciation lines move on the cost account (a
    // depreciation taken off the cost of units disposed of, one added with a
    // revaluation): the card's cost moves with the account.
    qint64 depCostUp = 0, depCostDown = 0;

    // The cost added and taken, and the price of the units added, as written.
    qint64 costUp() const { return ngTang + depCostUp; }
    qint64 costDown() const { return ngGiam + depCostDown; }
    qint64 priceUp() const;
};

// Settles the line's amount and quantity from their texts (a quantity under
// one unit counts as one) and writes its posting into the row by its kind.
// Each line's whole-đồng amount is what the card takes or adds: units
// added, taken or disposed of carry the amount their line posts.
void postToHistoryRow(AssetPostingLine &line, AssetHistoryRow &row);
