#pragma once

#include "books/Soquy.h"

#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace maso {
constexpr qint16 Nhatkysocai = 1;
}

// The journal-ledger has 29 account columns a build.
constexpr int kSocotnhatky = 29;

// The accounts of the journal-ledger columns, read from the finance file:
// the distinct first three characters of the accounts of the voucher lines
// and of the opening balances, in order, off-balance ones (beginning with
// "0") after the others as "NB" + key. Empty with *loi set on failure.
QStringList Dstaikhoan3so(QString *loi = nullptr);

// The account key of a list entry (an off-balance "NB" entry without it).
QString Khoataikhoan(const QString &muc);

// One printable volume: number shown to the user, the build it needs (0:
// the first 29 accounts; each further build the next 28 in columns 02 to
// 29), the volume layout 1..8 and its accounts (list entries).
struct TapNhatky {
    int so = 0;
    int lan = 0;
    int mau = 0;
    QStringList taikhoan;
    QStringList cot; // keys of the 29 columns of its build (Cotnhatky)
    QString tieude() const; // "Tập 2 (112-152-211-213)", "Tập 4 (NB008)"
};

// Every volume the account list needs: all accounts get a column.
QVector<TapNhatky> Chiatapnhatky(const QStringList &ds);

// Keys of the 29 columns of one build ("" for a column without account).
QStringList Cotnhatky(const QStringList &ds, int lan);

// Builds the journal-ledger rows in soquytienmat of the work database: the
// opening rows (one, or one per party/unit when those boxes are ticked) with
// the opening balances and the movements since 1 January before the period
// in the columns cot (keys of three characters), then one row per voucher
// line of the period, numbered in print order; Nguonnhatky places the lines'
// amounts in the columns. A party or unit text keeps the lines where either
// side matches. Amounts in thousandths. One transaction; false with *loi on
// failure, nothing changed. *sodong: rows built.
bool Lapnhatkysocai(const DieukienSo &dk, const QStringList &cot, qint64 *sodong, QString *loi);

// Puts the opening balances of the columns cot into the rows last built by
// Lapnhatkysocai with the same conditions (a further build of columns in the
// same print): the lines stay as they are. False with *loi on failure.
bool Doicotnhatky(const DieukienSo &dk, const QStringList &cot, QString *loi);

// The statement the journal-ledger report reads, in print order, over the
// rows built for the columns cot: each line's amount in the debit column of
// its debit account and the credit column of its credit account, the opening
// rows as built. *thamso receives its bound values.
QString Nguonnhatky(const QStringList &cot, QVariantList *thamso);
