#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class Database;

// Columns of the opening-balance grid, in the order it shows them.
enum CotSodu {
    CotMatk = 0,
    CotPhongban,
    CotDoituong,
    CotLoaitien,
    CotVndno,
    CotVndco,
    CotNgoaiteno,
    CotNgoaiteco,
    CotNganhang,
    CotSHtaikhoan,
    CotNguonkp,
    CotMucNSCD,
    CotTieumucNSCD,
    SoCotSodu
};

QString tieudeCotSodu(int column);

// One row of sodudaunam. Amounts are whole thousandths beside the text
// the user typed; id 0 is a row not yet in the file.
struct DongSodu {
    qint64 id = 0;
    QString matk, tenphongban, tendoituong, loaitien, tennguonkinhphi, tennganhang, SHtaikhoannganhang;
    QString mucNSCD, tieumucNSCD, chitieuNSCD, mucNSNN, tieumucNSNN, chitieuNSNN;
    qint64 vndno = 0, vndco = 0, ngoaiteno = 0, ngoaiteco = 0;
    QString strvndno, strvndco, strngoaiteno, strngoaiteco;
    // A VND amount the file holds as Null (no amount, not 0); kept Null
    // when the row is written again, until the amount is set.
    bool nullVndno = false, nullVndco = false;

    QString cot(int column) const;
    // Sets a column; an amount column also sets its number from the text.
    void datCot(int column, const QString &text);
    // The budget boxes below the grid, by control name (TxtmucNSCD ...);
    // nullptr for another name.
    QString *hopNganSach(const QString &boxName);
    bool operator==(const DongSodu &o) const;
};

// The filter of the list: each text applies when not empty. Units and
// parties match when their name, cleaned as the texts are, contains the
// text, accounts when they begin with it; letter case is ignored and
// wildcards are taken literally.
struct Boloc {
    QString phongban, doituong, taikhoan;
    bool isEmpty() const { return phongban.isEmpty() && doituong.isEmpty() && taikhoan.isEmpty(); }
    // The same filter when the texts differ only in letter case: they select
    // the same rows.
    bool operator==(const Boloc &o) const
    {
        return phongban.compare(o.phongban, Qt::CaseInsensitive) == 0
               && doituong.compare(o.doituong, Qt::CaseInsensitive) == 0
               && taikhoan.compare(o.taikhoan, Qt::CaseInsensitive) == 0;
    }
    // The WHERE condition (empty without a filter) with its bound values.
    QString dieukien(QVariantList *params) const;
};

// The filter of the three check boxes and their text boxes, each text
// cleaned: quotes dropped, runs of blanks made one, trimmed.
Boloc taoBoloc(bool chonPhongban, const QString &phongban, bool chonDoituong, const QString &doituong,
               bool chonTaikhoan, const QString &taikhoan);

// Reads the balances the filter selects, ordered by account.
bool docSodu(Database &db, const Boloc &loc, QVector<DongSodu> *rows, QString *error = nullptr);

// Writes the changed and added rows and deletes the rows of the ids, in
// one transaction with the finance file's change stamp; on failure
// nothing is written. Added rows receive their ids.
bool ghiSodu(Database &db, QVector<DongSodu> &changed, const QVector<qint64> &deleted,
             QString *error = nullptr);

// Deletes one balance at once, with the change stamp.
bool xoaSodu(Database &db, qint64 id, QString *error = nullptr);

// Values already used, for the three filter pickers.
enum class GiatriDanhap { Taikhoan3so, Phongban, Doituong };
QStringList dsGiatriDanhap(Database &db, GiatriDanhap which);

// The VND debit and credit totals as the total boxes show them: "0" for a
// side whose amounts are all Null (an empty list too), "" for a zero sum,
// else the sum in Vietnamese notation.
struct TongSodu {
    QString no, co;
};
TongSodu tinhTongSodu(const QVector<DongSodu> &rows);
