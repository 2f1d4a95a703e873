#pragma once

#include "budget/lines/LineColumns.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class Database;
class SqliteStatement;

// The lines of the report being edited (chitieuNSCDtemp of the work
// database) as the line engine reads and writes them. A failure keeps its
// reason in error(); a line not found or a sum over no lines is no failure.
// Statements are prepared once per table and reset after each use.
class LineTable {
public:
    // byCode: the asset layout, whose lines run in code order.
    explicit LineTable(Database &work, bool byCode = false);
    ~LineTable();

    Database &db() { return m_db; }
    const QString &error() const { return m_error; }
    bool fail(const QString &reason);
    // The lines are read again at their next use (after a statement run
    // on the database outside this table); the prepared statements stay.
    void reread() { m_loaded = false; }

    bool exec(const QString &sql, const QVariantList &params = {});
    // Number of lines; -1 on failure.
    int count();
    // The first line in layout order with that key; *id 0 when none.
    bool findLine(const LineKey &key, qint64 *id);
    // Laytongtheodieukien: the sums over the lines a filter takes (0 over none).
    bool sums(const LineFilter &filter, SumRow *row);
    // The sums over the items a filter takes, each item once per column: its
    // item line where that holds a figure, else its sub-item lines (each of
    // those where it holds a figure, else its three-digit lines).
    bool sumsOnce(const LineFilter &items, SumRow *row);
    // The sums of one filter minus those of another.
    bool sumsDifference(const LineFilter &filter, const LineFilter &minus, SumRow *row);
    // The sums over the lines a test of item and sub-item takes.
    bool sumsWhere(const std::function<bool(const QString &, const QString &)> &take, SumRow *row);
    // Writes the twelve amounts of a line and their text twins.
    bool writeAmounts(qint64 id, const SumRow &amounts);
    // The same into the first line of a key, when there is one.
    bool writeAmounts(const LineKey &key, const SumRow &amounts);
    // Sets one amount of the first line of a key and rewrites all its twins.
    bool writeAmount(const LineKey &key, const QString &column, qint64 value);
    // Writes the twins of the columns named, on every line, from their numbers.
    bool writeTwins(const QStringList &columns);
    // Reads the twelve numbers of a line back from their twins (a Null
    // twin keeps its number); a twin that is not an amount fails.
    bool Docsodoc(qint64 id);
    // Writes the twins of a line from its numbers (a Null number keeps its twin).
    bool Ghisodoc(qint64 id);

private:
    // The statement prepared and bound, or nullptr (error noted).
    SqliteStatement *statement(const QString &sql, const QVariantList &params);
    // Runs a statement to its end; with row, stops on its first row.
    bool run(const QString &sql, const QVariantList &params, SqliteStatement **row = nullptr);
    // The lines as the rules read them, loaded once and kept in step with
    // the engine's own writes; any other statement drops them.
    struct Line {
        qint64 id = 0;
        QString muc, tieumuc;
        bool nullKey = false;
        SumRow amounts{};
        std::array<bool, kSoCotTien> nulls{};
    };
    bool load();
    Line *lineById(qint64 id);
    Line *firstLine(const LineKey &key);
    QVector<Line> m_lines;
    bool m_loaded = false;

    Database &m_db;
    QString m_order;
    QString m_error;
    QHash<QString, std::shared_ptr<SqliteStatement>> m_statements;
};
