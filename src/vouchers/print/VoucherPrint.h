#pragma once

#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>

class Database;

// What a print of one voucher reads besides the voucher: the data files,
// the program folder and the unit's print options.
struct PrintSources {
    Database *tc = nullptr;       // finance file
    Database *httk = nullptr;     // active reference file
    Database *local = nullptr;    // local reference file; null when it is the active one
    QString programFolder;
    bool InA5ngang = false, Intonghop = false, InUNC = false, InPIN = false;
    // Asked at most once, for a long journal sheet: true prints it on A4.
    std::function<bool()> askA4;
};
// The sources of the open data set, asking through the message channel.
PrintSources currentPrintSources();

// One form of the print: its template, preview title, formulas and rows.
struct PrintForm {
    enum Kind { Receipt, Payment, GoodsReceipt, GoodsIssue, PaymentOrder, Journal };
    Kind kind = Receipt;
    QString file;       // full path of the template
    QString title;      // preview title
    QString stage;      // named by the error message
    QVector<QPair<int, QString>> formulas;   // slot, "name = 'value'"
    QString sql;        // rows, on the finance file
    QVariantList params;
    // The value of a formula set, without its name and quotes ("" when unset).
    QString value(const QString &name) const;
    bool has(const QString &name) const;
};

// The forms of a print in the order they open.
struct PrintPlan {
    QVector<PrintForm> forms;
    int cashForms = 0;          // the leading receipt and payment forms
};

// Plans the print of the voucher idct of type loaict (the type's name as the
// window shows it; a payment order "Lập phiếu UNC" is read from UNC). False
// with the message to show in *error when the voucher cannot be read.
bool Lapphieuin(const PrintSources &src, qint64 idct, const QString &loaict, PrintPlan *plan, QString *error);

// The text shown for a template that is not in the report folder.
QString missingVoucherTemplateText(const QString &path, const QString &programFolder);

// Row estimate of a journal sheet, in tenths: per line 2 plus 10 for each
// begun piece of 45 characters of the trimmed description.
int journalRowTenths(const QString &diengiai);
