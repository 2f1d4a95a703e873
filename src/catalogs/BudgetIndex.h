#pragma once

#include "catalogs/ListStore.h"

#include <QString>
#include <QVariantMap>

class Database;

// The three budget indexes of the reference file, told apart by the title
// of the list: "* lo?i*" the type/section pairs, else "* C?" the union
// index, else the state index.
enum class BudgetIndexKind { LoaiKhoan, Union, State };
BudgetIndexKind budgetIndexKind(const QString &title);

struct BudgetIndexTable {
    QString table;
    QString code1, code2;           // loai/khoan or muc/tieumuc
    QString usedField1, usedField2; // the codes' columns in voucher lines and balances
    QString suffix;                 // NSCD, NSNN; empty for the pairs
    QString printTitle;             // ftieude of the printout
};
BudgetIndexTable budgetIndexTable(BudgetIndexKind kind);
ListTable budgetListTable(BudgetIndexKind kind);

// One entry as typed (group and subgroup only for the two indexes).
struct BudgetEntry {
    QString nhom, tieunhom, code1, code2, name, abbreviation;
};

// The columns written for an entry (new entries of the union index also
// take their running number, see budgetRunningNumber).
QVariantMap budgetRowValues(BudgetIndexKind kind, const BudgetEntry &e);

// The row of the whole table holding this pair of codes, compared as
// typed (letter case ignored). False when none or on failure (*error set).
bool findBudgetPair(Database &db, BudgetIndexKind kind, const QString &code1, const QString &code2,
                    QVariantMap *row, QString *error);

// A new union item under 50 is numbered in ketoan, from 50 on in
// ketoansnct: the column and the next number (1 for an empty column).
// False on a read failure.
bool budgetRunningNumber(Database &db, const QString &item, QString *column, qint64 *number, QString *error);

// Carries a changed entry into the voucher lines (and, for the two indexes,
// the opening balances) of the finance file, with that file's stamp, in one
// transaction. False (nothing changed) on failure.
bool carryBudgetEntry(Database &finance, BudgetIndexKind kind, const QString &old1, const QString &old2,
                      const QString &new1, const QString &new2, const QString &newName, QString *error);

// The record source of the type/section printout.
QString loaikhoanPrintSource();
