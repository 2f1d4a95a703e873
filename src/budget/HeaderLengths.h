#pragma once

#include "platform/db/Database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

// The lengths of a report header's texts: the sizes of the header table's
// columns (baocaoNSCD), which the level above also checks a received
// report against. A text longer than its column is refused where it is
// typed, by the save and by the receiver, each time naming the field.

// The header boxes of the report window and the columns they fill.
const QList<QPair<QString, QString>> &oTieudeBaocao();

// Size of a column among `fields` (compared without regard to case); 0 when none.
int doDaiCot(const QList<FieldDef> &fields, const QString &column);

// A report column as the user knows it: its caption with its name after it
// ("Tên đơn vị (tendonvi)"), the name alone when no caption is known. A line
// column of a report of `type` is named as the grid of that type shows it.
QString shownColumnName(const QString &column, const QString &type = QString());

// "<caption> (<column>) dài <n> ký tự, quá độ dài <size> ký tự cho phép"; "" when it fits.
QString vuotDodai(const QList<FieldDef> &fields, const QString &column, const QString &value);

// The first text of `values` (by column) longer than its column: the refusal
// to show, "" when every text fits.
QString kiemtraDodaiTieude(const QList<FieldDef> &fields, const QVariantMap &values);
