#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

class Database;

// What a list editor writes: one table of a reference file.
struct ListTable {
    enum class Order {
        SortKey,    // matt is the Vietnamese sort key of the name
        Position,   // matt is a position 1..n, renumbered after each save
        None,       // no order column
    };
    QString table;
    QString nameColumn;
    QString abbrColumn = QStringLiteral("chutat");
    Order order = Order::SortKey;
    bool renumberAfterDelete = false;
    bool templateFlag = true;   // the table has cothesua ("C" on added rows)
    bool stampOnDelete = true;
};

// Saves and deletes the rows of a list, each change in one transaction on
// the file of the list: the row, the renumbering of the positions and the
// change stamp of the active reference file (stamped after the commit when
// the list lies in another file).
class ListStore {
public:
    ListStore(Database &db, const ListTable &table, Database &stampDb);

    const ListTable &table() const { return m_table; }
    QString lastError() const { return m_error; }
    // The last save or delete failed at its commit on the disk: it may be stored.
    bool lastCommitMayHaveStored() const;

    // Rows of the table; -1 on a read failure.
    int rowCount();
    // Finds the first row whose abbreviation is the text (letter case
    // ignored). True when one was found (its columns in *row); false when
    // none or on failure (then lastError() is set).
    bool findAbbreviation(const QString &abbreviation, QVariantMap *row);
    // The same for any column of the table.
    bool findValue(const QString &column, const QString &value, QVariantMap *row);
    // Further statements a save runs in its transaction, after the row is
    // written (id: the row's); false undoes the whole save.
    using ExtraWrite = std::function<bool(Database &db, qint64 id, QString *error)>;
    void setExtraWrite(ExtraWrite write) { m_extra = std::move(write); }

    // Adds a row (id 0, cothesua "C") or rewrites row id with the values
    // (column -> value) and the order key; a positional list stores the
    // position and renumbers. Returns the row's id, or 0 when nothing was
    // written (lastError() tells why).
    qint64 save(qint64 id, const QVariantMap &values, qint64 position = 0);
    // Deletes row id (renumbering the rest when the table asks it).
    bool remove(qint64 id);

private:
    void stamp(bool inTransaction);
    Database &m_db;
    ListTable m_table;
    Database &m_stampDb;
    QString m_error;
    ExtraWrite m_extra;
};

// The order key of a name in a list ordered by name: its sort key, cut to
// the 150 characters of the column.
QString listOrderKey(const QString &name);

// Reads a typed position: empty gives rowCount + 1, a whole number is taken
// as it is (0 or less sorts first, beyond the end last). False for any other
// text.
bool readPosition(const QString &text, int rowCount, qint64 *position);
