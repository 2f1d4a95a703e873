#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class Database;
class ReportControl;
struct Hosodonvi;

// The report on show as the print reads it: the register row's header.
struct BaocaoIn {
    QString type;                   // Txtloaibaocao: full type name
    QString book;                   // Txtkieudulieu: the register
    qint64 id = 0;
    QString tendonvi, tencaptrenTT, kybaocao, madonvi, loaidonvi;
    QString thuyetminh, nhanxet;    // the note and the reviewer's remarks
    double margin = 10;             // Txtmargin, mm
};

// The figures a vertical report shows in its header, read from the work table.
struct SolieuIn {
    QMap<QString, QString> thongke;  // statistics by key (masomuc + masotieumuc)
    QString solaodong, sodoanvien, tongquytienluong, socanbocdct, hesoluongtoithieu;
};

// The statistics keys of a consolidated summary in formula order.
const QStringList &khoaThongke();

// Reads the statistics (consolidated summaries) or staff figures of a type
// from the work table's text column `textColumn`. False when the rows cannot
// be read; the values read so far stay.
bool Docthongke(Database &work, const QString &type, const QString &textColumn, SolieuIn *out);

// A text formula: name = 'value'.
QString congthucIn(const QString &name, const QString &value);

// The slots of a template's signature block: the three captions of the
// signer, the preparer, the chief accountant and the signer.
struct ChoKy {
    int deky1, deky2, deky3, nguoilap, ketoan, nguoiky;
};
// The working unit's signature block in those slots. With no signer named
// the signer's place stays blank, to be signed by hand.
QList<QPair<int, QString>> Congthucchuky(const Hosodonvi &profile, const ChoKy &cho);

// Splits a note into at most ten lines of at most `width` characters into
// the formulas of `name` ("thuyetminh", "nhanxet" or "Dongtbao"): a line
// break or the letters "zxdz" end a line, runs of breaks count once, a long
// line is cut at its last blank within the width, or at the width when it
// has none; apostrophes and double quotes are dropped.
void Tachthuyetminh(ReportControl &report, const QString &text, const QString &name, int width);

// Margins, the cleared slots 0 to 60 and every formula of a vertical report:
// period, unit, unit type, signatures, statistics or staff figures, titles
// and the note and remarks.
void Datcongthucbaocao(ReportControl &report, const BaocaoIn &bc, const Hosodonvi &profile, const SolieuIn &figures,
                       const QString &niendo);
