#pragma once

#include <QString>
#include <QVariantList>

// Account summary (trial balance) of the period tungay..denngay ("yyyymmdd",
// both included) into tonghoptaikhoan of the work database, one row per
// group of nhomtheo, with opening, before-period, period, cumulative and
// closing figures. Reads sodudaunam, chitietct and chungtu of the finance
// file.
//
// dstaikhoan: "" (every account), "not empty", a prefix or two prefixes
// joined by a comma. shtaikhoannganhang, loaitien, nguonkinhphi: equal to;
// doituong, phongban: contains (typed text, taken literally). dieukienthem:
// a fragment beginning with " and ", appended to every source condition,
// with its own bound values in thamsodieukien. boketchuyen = -1 leaves out
// the lines of closing vouchers (IDnganhangno 9999).
//
// Everything runs in one transaction: on any failure nothing changes, the
// reason is left in *error and the result is false; the caller must then
// use no figure of the summary. dodaitk > 0 keeps that many characters of
// the account in matk instead of the length the account list gives.
bool Laptonghoptaikhoan(const QString &tungay, const QString &denngay, const QString &dstaikhoan,
                        const QString &shtaikhoannganhang, const QString &loaitien,
                        const QString &doituong, const QString &phongban, const QString &nguonkinhphi,
                        const QString &dieukienthem, const QString &nhomtheo, qint16 boketchuyen,
                        QString *error = nullptr, const QVariantList &thamsodieukien = {}, int dodaitk = 0);

// The SQL test of a line that exchanges VND cash (11_1) for foreign cash
// (11_2): on the debit side (debit true) the debit account is 11_1 and the
// credit 11_2, on the credit side the other way round; the currency is not
// the VND one. Its arguments are column expressions.
QString cashExchangeTest(bool debit, const QString &debitAccount, const QString &creditAccount,
                         const QString &currency);
