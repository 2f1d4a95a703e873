#pragma once

#include "budget/lines/LineColumns.h"

#include <QString>
#include <QVariantList>

class Database;

// The lines of the report being edited (chitieuNSCDtemp of the work
// database) as the line engine reads and writes them. A failure keeps its
// reason in error(); a line not found or a sum over no lines is no failure.
class LineTable {
public:
    // byCode: the asset layout, whose lines run in code order.
    explicit LineTable(Database &work, bool byCode = false);

    Database &db() { return m_db; }
    const QString &error() const { return m_error; }
    bool fail(const QString &reason);

    bool exec(const QString &sql, const QVariantList &params = {});
    // Number of lines; -1 on failure.
    int count();
    // The first line in layout order with that key; *id 0 when none.
    bool findLine(const LineKey &key, qint64 *id);
    // Laytongtheodieukien: the sums over the lines meeting a condition.
    bool sums(const QString &condition, const QVariantList &params, SumRow *row);
    // Writes the twelve amounts of a line and their text twins.
    bool writeAmounts(qint64 id, const SumRow &amounts);
    // Reads the twelve numbers of a line back from their twins (a Null
    // twin keeps its number); a twin that is not an amount fails.
    bool Docsodoc(qint64 id);
    // Writes the twins of a line from its numbers (a Null number keeps its twin).
    bool Ghisodoc(qint64 id);
    // The Soquyettoan of the first line of an item; false in *found when
    // there is none or it is Null.
    bool firstAmount(const QString &muc, const QString &column, qint64 *value, bool *found);

private:
    Database &m_db;
    QString m_order;
    QString m_error;
};
