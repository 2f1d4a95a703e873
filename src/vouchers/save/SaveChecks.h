#pragma once

#include "vouchers/save/SaveRequest.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Database;
class KeptStatements;

// The checks that refuse a save. Each gives the message to show, empty
// when the voucher passes.

// Type, number, code and the two dates; a number that reads as one; the
// dates after the lock date.
QString headerCheckMessage(const VoucherHeader &h, const QString &soct, const QString &Ngaykhoaso);

// The panel of the simplified entry: the items of every failed check, as
// one left-aligned list. code and name: the business code and name saved.
QString panelCheckMessage(const PanelInput &p, const QString &code, const QString &name, bool DonviDNHCSN);

// Another voucher of the same type (payment orders among payment orders)
// with the same code, read with a kept statement on a connection whose
// main file is the finance file; exceptId: the voucher being edited, 0 for
// none. False when the file cannot be read (*error).
bool duplicateCodeMessage(KeptStatements &kept, Database &finance, const QString &loaict, const QString &sohieuct,
                          qint64 exceptId, QString *message, QString *error = nullptr);

// What the line rules need besides the line.
struct LineRuleContext {
    QString loaict;          // TxtloaiCT
    bool Dungtaikhoan = true;
    bool DonviDNHCSN = false;
    QString Niendo;
    QString Nguonmacdinh;
};

// The problems of one line, each message followed by a line break.
QString lineErrors(const VoucherLine &l, const LineRuleContext &c);

// "Dòng N :" and the problems of the first line that has any; empty when
// every line passes. *index (when given) receives that line's index, else -1.
QString firstLineErrorMessage(const QVector<VoucherLine> &lines, const LineRuleContext &c, int *index = nullptr);

// The sum of the lines' đồng amounts beyond the range of an amount: the
// message, else "" (the lines passed firstLineErrorMessage).
QString voucherTotalMessage(const QVector<VoucherLine> &lines);

// The first three characters of a code are in a list written "-353-511-".
bool prefixInList(const QString &code, const QString &list);
