#pragma once

#include <QString>
#include <QStringList>

// The 20 budget report types in their 31 slots (empty slots stay empty),
// the periods, the layouts and the type lists of the report window.

constexpr int kSoloaibaocao = 31;

// Full type names and codes by slot; slots without a type hold "".
const QStringList &Tenloaibaocao();
const QStringList &Maloaibaocao();
// Full name of the type with that code ("B07-" -> "B07-Báo cáo ..."), "" when none.
QString tenLoaiTheoMa(const QString &code);

// The eight period names in list order.
const QStringList &Kybaocao();
// Code of a temporary report of a period (8888 "Cả năm" ... 4444 "Quý IV"), 0 when none.
int maKyTam(const QString &period);

// Whether a type text is of the type with that code (Like code + "*", case ignored).
bool laLoai(const QString &type, const QString &code);
// Code of a type text: its first four characters.
QString maLoai(const QString &type);

// "ngang" for the six horizontal types, else "doc" (an empty type included).
QString Kieubaocao(const QString &type);
bool laNgang(const QString &type);
// Whether an edit of the type recalculates its total rows (every vertical type but B20-).
bool tinhlaiKhiSua(const QString &type);

// The two registers (Txtkieudulieu).
extern const QString kBaocaoNSCD;        // "baocaoNSCD": received reports
extern const QString kTonghopbaocaoNSCD; // "TonghopbaocaoNSCD": own summaries
bool laSoNhan(const QString &book);      // the register of received reports

// The add-mode type list of a register (full names, in list order).
QStringList dsLoaibaocaoNap(const QString &book, bool dungTaikhoan);
