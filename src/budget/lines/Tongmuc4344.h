#pragma once

#include <QString>

#include <memory>

class Database;
class QSqlQuery;

// Items 43 and 44 of a unit over a period from the books: the voucher lines
// (chitietct with their voucher's date, "yyyymmdd", both ends included) that
// name the unit on either side under the item, less the lines of the item
// that carry the reduction mark (IDNSCD 1). Amounts in thousandths.
struct Muc4344 {
    qint64 muc43 = 0, muc44 = 0;
};

// One pass over the lines with four conditional sums; the unit name is bound.
// False with the reason in *error when the books cannot be read.
bool Tongmuc4344(Database &finance, const QString &unit, const QString &start, const QString &end, Muc4344 *out,
                 QString *error = nullptr);

// Tongmuc4344 with its statement prepared once, for a batch of reports of
// any periods.
class Muc4344Query {
public:
    explicit Muc4344Query(Database &finance);
    ~Muc4344Query();
    Muc4344Query(const Muc4344Query &) = delete;
    Muc4344Query &operator=(const Muc4344Query &) = delete;

    bool sum(const QString &unit, const QString &start, const QString &end, Muc4344 *out, QString *error = nullptr);

private:
    Database &m_db;
    std::unique_ptr<QSqlQuery> m_query;
};

// The same sums for every unit the lines of a period name, made in one pass
// over the lines into a temporary table of the connection, for a batch of
// reports of that period: unit() then gives what Tongmuc4344 gives.
class Muc4344ByUnit {
public:
    explicit Muc4344ByUnit(Database &finance);
    ~Muc4344ByUnit();
    Muc4344ByUnit(const Muc4344ByUnit &) = delete;
    Muc4344ByUnit &operator=(const Muc4344ByUnit &) = delete;

    bool make(const QString &start, const QString &end, QString *error = nullptr);
    // Whether the sums were made over that period.
    bool covers(const QString &start, const QString &end) const;
    bool unit(const QString &name, Muc4344 *out, QString *error = nullptr) const;

private:
    Database &m_db;
    QString m_start, m_end;
    bool m_made = false;
    std::unique_ptr<QSqlQuery> m_lookup;
};
