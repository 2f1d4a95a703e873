#pragma once

#include "vouchers/VoucherRecords.h"

#include <QAbstractTableModel>
#include <QVector>

// The lines of the voucher shown, one row per line, the grid's columns by
// LineColumn. Read only while viewing; in entry a new-line row follows
// the lines and the cells are editable.
class VoucherLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit VoucherLinesModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void setLines(QVector<VoucherLine> lines);
    const QVector<VoucherLine> &lines() const { return m_lines; }
    const VoucherLine *line(int row) const;
    void setEntry(bool entry);
    bool entry() const { return m_entry; }
    // Replaces the line of a row; the new-line row gets a line of its own,
    // which takes what was typed for it.
    void setLine(int row, const VoucherLine &line);
    // The budget items, banks and reduction flags typed in the detail boxes
    // while the new-line row holds no line yet: shown on that row, kept
    // until a line is made there or the entry ends.
    void setTyped(const VoucherLine &typed);
    const VoucherLine &typed() const { return m_typed; }
    // A line made on the new-line row takes what was typed for it where it
    // has nothing of its own.
    void takeTyped(VoucherLine &line) const;
    int newLineRow() const { return m_entry ? int(m_lines.size()) : -1; }
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // In entry: a cell written as it is (a pick's write-back); the window
    // then runs the cell rules on the line.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<VoucherLine> m_lines;
    VoucherLine m_typed;
    bool m_entry = false;
};
