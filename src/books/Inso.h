#pragma once

#include "books/Soquy.h"

#include <QString>

class ReportControl;

// Header values of the unit read from thongtinchung.
struct ThongtinIn {
    QString Tendonviin, Tencaptrenin, Nguoilapbaocaoin, Phutrachketoanin, Chucdanhketoanin, Thutruongin;
};
ThongtinIn Docthongtinin();

// The choices of the window a print of a book needs besides the rows.
struct LuachonIn {
    QString Tenkyin;
    double letren = 10;            // top and bottom margin, mm
    bool khongngattrang = false;   // "In các đối tượng trên cùng một trang"
    bool dungtaikhoan = true;      // the unit keeps double-entry accounts
    QString tenso;                 // the chosen title
    bool checkphongban = false, pbantrongdoituong = false;
};

// A number as the report formulas take it: one leading blank when not
// negative, "." before decimals; the value is in thousandths.
QString sochuan(qint64 thousandths);

// A text formula: name = 'value'.
QString congthuc(const QString &ten, const QString &giatri);

// The prelude of every print: reset, formulas and section formats emptied,
// window position, margins, grouping flag off, superior's and unit's names.
void Modauin(ReportControl &report, const ThongtinIn &tt, const LuachonIn &lc);
// Preview position of the run-th run (0 = first) of one print: each further
// run of the same print 50 down and 40 right of the one before.
void Vitritap(ReportControl &report, int thu);
// The signers' formulas 11 to 14.
void Datnguoiky(ReportControl &report, const ThongtinIn &tt);

// Template file name and preview title of a book; empty for an unknown code.
QString Tenmauso(qint16 maso, bool khongngattrang);
QString Tieudecuaso(qint16 maso);

// Sets the report control for one print of book 3, 4, 5, 6 or 43: the
// prelude, the template and title, the formulas and the signers, and binds
// the book's rows. False, with the reason told to the user, when the template
// is missing.
bool Datbaocaoso(ReportControl &report, const DieukienSo &dk, const KetquaSo &kq, const ThongtinIn &tt,
                 const LuachonIn &lc);

// Period of a print from a period name or two typed dates into dk.ngaydau /
// dk.ngaycuoi and the caption; false (nothing set) when either date is empty
// or the start comes after the end, with the message to show in *loi.
bool Datkyin(bool theoTen, const QString &tenky, const QString &ngay1, const QString &ngay2,
             const QString &niendo, DieukienSo *dk, QString *tenkyin, QString *loi);
