#pragma once

#include <QString>
#include <QStringList>

class Database;

// The whole thousandths of a text (UTF-8 bytes) as the save reads a text
// twin into its number; false when the value is beyond the amount limit.
bool docsoThousandths(const unsigned char *text, int size, qint64 *value);

// Registers docso1000(text) on the connection: the whole thousandths of a
// text in Vietnamese notation (as the cells read it), NULL for NULL; a value
// beyond the amount limit raises an error. Safe to call again.
bool registerDocso(Database &db);

// The number columns of a report's work rows that take their value from
// their text twins (Str + name), for a type: the twelve pairs of a vertical
// line, or the columns of a horizontal row by type. Columns the table lacks
// are left out; `columns` are the table's columns.
QStringList numberColumns(const QString &type, const QStringList &columns);

// Docsongang, set-based: one UPDATE over every row of schema.table sets each
// number column of the type from its text twin; a NULL text keeps the
// number. Needs registerDocso on the connection.
bool Docsongang(Database &db, const QString &schema, const QString &table, const QString &type);
// Its statement ("" when the table has none of the columns); `columns` are the table's.
QString DocsongangSql(const QString &schema, const QString &table, const QString &type, const QStringList &columns);
// The value Docsongang gives a number column: its text twin read, or the
// number kept when the text is NULL.
QString docsoValue(const QString &column);

// The columns of schema.table in their order.
QStringList tableColumns(Database &db, const QString &schema, const QString &table);
