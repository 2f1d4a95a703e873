#pragma once

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <array>

// One voucher header, a row of chungtu (or UNC for payment orders).
struct VoucherHeader {
    qint64 id = 0;
    qint64 soct = 0;
    QString ngayct, ngayctchuan, loaict, sohieuct, Ngaynhap, SoCTgoc;
    QString nguoigiaodich, Diachidienthoai, noidunggiaodich;
    QString tennganhang, taikhoan, makhobac, masonsnn;
    QString manv, tennv;
    qint64 tsovnd = 0;
    QString Strtsovnd;
    int idcu = 0;

    static VoucherHeader fromRecord(const QSqlRecord &r);
};

// The columns of the line grid, in display order.
enum class LineColumn {
    KPno, Donvino, Doituongno, NHno, TaikhoanNHno, TKno, TKco, KPco, Donvico, Doituongco, NHco,
    TaikhoanNHco, Diengiai, Loaitien, SotienVND, MucCD, TieumucCD, Tygia, Sotienngoaite,
    LoaibuttoanTS, TenVTTS, MasoVTTS, Donvitinh, Soluong, Dongia
};
constexpr int kLineColumns = 25;

struct LineColumnDef {
    const char *caption;
    const char *field;   // column of chitietct the cell shows
    int width;           // twips, as designed
    int group;           // 1..4: who and accounts, amount, foreign currency, materials
};
const LineColumnDef &lineColumn(LineColumn c);
const LineColumnDef &lineColumn(int index);

// One voucher line, a row of chitietct (or chitietUNC): the grid's cells
// and the values the detail strip under the grid shows.
struct VoucherLine {
    qint64 rowid = 0;   // key of the row in the work table, 0 for a line not yet written
    qint64 idct = 0;
    qint64 chitietctid = 0;
    std::array<QString, kLineColumns> cells;
    QString ChitieuNSCD, MucNSNN, TieumucNSNN, ChitieuNSNN, Loai, Khoan, Chitieuloaikhoan, tenloaiVTTS;
    int idNSCD = 0, idNSNN = 0;
    qint64 tylehaomon = 0;
    // Pending asset-card action the save takes: 6666 a category was picked
    // (a new card), 9999 an existing card was picked, 0 none.
    qint64 IDloaitien = 0;
    // Numeric twins of the amount cells, in thousandths.
    qint64 Sotienvnd = 0, Tygia = 0, Sotienngoaite = 0, soluong = 0, dongia = 0;

    QString cell(LineColumn c) const { return cells[size_t(c)]; }
    QString &cell(LineColumn c) { return cells[size_t(c)]; }
    QString cell(int c) const { return cells[size_t(c)]; }
    QString &cell(int c) { return cells[size_t(c)]; }
    static VoucherLine fromRecord(const QSqlRecord &r);
    // Rows with the named columns, each as fromRecord reads it.
    static QVector<VoucherLine> fromRows(const QStringList &columns, const QVector<QVariantList> &rows);
};

// The eight asset posting types, in list order.
const std::array<QString, 8> &assetPostingTypes();
