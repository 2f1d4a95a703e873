#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;
struct sqlite3_stmt;
struct XXH3_state_s;

// A digest of the rows of queries, to tell whether stored rows changed
// since it was taken: compared only with another digest this program
// took the same way, never kept in a file.
class RowDigest {
public:
    RowDigest();
    ~RowDigest();
    RowDigest(const RowDigest &) = delete;
    RowDigest &operator=(const RowDigest &) = delete;
    // Adds every row of a query: a tag, the names of its columns once,
    // then each value with its storage type, so that any change of a
    // value, of its type (NULL, '', 0, 1 or 1.0 or '1'), of the rows'
    // number or order changes the digest. Columns named in `skipped`
    // (case ignored) are left out. The number of rows read goes to *rows.
    // False when the query cannot be read.
    bool addRows(Database &db, char tag, const QString &sql, const QVariantList &params, int *rows,
                 const QStringList &skipped = {});
    // The same through a statement of the query that the caller keeps
    // prepared on db: bound here, stepped, then reset and its values cleared.
    bool addRows(Database &db, sqlite3_stmt *statement, char tag, const QVariantList &params, int *rows,
                 const QStringList &skipped = {});
    QByteArray result() const;

private:
    void add(const char *bytes, size_t size);
    // XXH3-128 over the bytes of every row added, in order.
    XXH3_state_s *m_state;
};
