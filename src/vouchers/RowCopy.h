#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class Database;

// Rows moved between the line tables of two files by named columns.

// The columns both tables have, in the target's order, without the
// target's own key (INTEGER PRIMARY KEY) and without the excluded ones.
QStringList sharedColumns(Database &from, const QString &fromTable, Database &to, const QString &toTable,
                          const QStringList &excluded = {});

// The position of a column in a list (case ignored), -1 when absent.
int columnIndex(const QStringList &columns, const QString &name);

// Reads the given columns of the rows a condition selects ("idct = ?"),
// in line order.
bool readRows(Database &from, const QString &table, const QStringList &columns, const QString &where,
              const QVariantList &params, QVector<QVariantList> *rows, QString *error = nullptr);

// Inserts rows of those columns. The caller holds the transaction.
bool insertRows(Database &to, const QString &table, const QStringList &columns, const QVector<QVariantList> &rows,
                QString *error = nullptr);

// Replaces every row of a work table by the rows of one voucher of a
// table of another file, in one transaction of the work file. Nothing
// changes when it fails.
bool replaceWorkRows(Database &from, const QString &fromTable, Database &work, const QString &workTable,
                     qint64 idct, QString *error = nullptr);
