#pragma once

#include "ledger/Mochungtu.h"
#include "vouchers/VoucherRecords.h"

#include <QVector>

class Database;

// The voucher list the window browses. It keeps only the ids in list order;
// a header is read from the file when it becomes current, so a list of any
// length opens with one indexed query and little memory.
class VoucherList {
public:
    bool open(Database &db, const VoucherListQuery &query);
    bool isOpen() const { return m_db != nullptr; }
    QString lastError() const { return m_error; }
    const VoucherListQuery &query() const { return m_query; }
    bool isPaymentOrders() const;   // the list is of UNC

    int count() const { return int(m_ids.size()); }
    // 0-based; -1 when the list is empty.
    int position() const { return m_ids.isEmpty() ? -1 : m_pos; }
    void moveFirst() { moveTo(0); }
    void moveLast() { moveTo(count() - 1); }
    void moveNext() { moveTo(m_pos + 1); }
    void movePrevious() { moveTo(m_pos - 1); }
    void moveTo(int position);   // kept within the list
    bool findId(qint64 id);      // false (position unchanged) when not listed
    qint64 currentId() const { return m_ids.isEmpty() ? 0 : m_ids.at(m_pos); }
    // The id at a position, 0 outside the list; the list does not move.
    qint64 idAt(int position) const { return position >= 0 && position < m_ids.size() ? m_ids.at(position) : 0; }

    // The current header; false (and an empty header) when it cannot be read.
    bool current(VoucherHeader *header);

private:
    Database *m_db = nullptr;
    VoucherListQuery m_query;
    QVector<qint64> m_ids;
    int m_pos = 0;
    QString m_error;
};

// The query of a voucher's lines (chitietUNC for payment orders); an id
// of 0 gives the empty list.
QString lineQuery(bool paymentOrder);
// Reads the lines of a voucher in line order.
bool readLines(Database &db, bool paymentOrder, qint64 idct, QVector<VoucherLine> *lines, QString *error = nullptr);
