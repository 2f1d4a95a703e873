#pragma once

#include "budget/NSCDContext.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class Recordset;

// The header of the report on show (Framedonvi): type, period, unit and its
// place, the "Chưa quyết toán" mark and the header's type list. In view
// mode every box is read-only.
class NSCDHeader : public QWidget {
    Q_OBJECT
public:
    explicit NSCDHeader(QWidget *parent = nullptr);
    // Shows the register's current row; clear() is an empty register's header.
    void showRow(const Recordset &row);
    void clear();
    void setTypeList(const QStringList &types);
    QString type() const;
    // The bound header boxes, read and written as one.
    NSCDHeaderText values() const;
    void setValues(const NSCDHeaderText &v);

    // Puts a pick list beside the box `boxName`.
    void attachList(const char *boxName, QWidget *list);
    // Tab goes through the boxes in reading order (each list after its
    // box), then on to the widgets `next` (the report grids; a hidden one
    // is passed over).
    void chainTabs(const QList<QWidget *> &next);

private:
    QLineEdit *box(const char *name, const QString &caption, int row, int column, int span = 1);
    QLineEdit *m_loaibaocao, *m_kybaocao, *m_tendonvi, *m_madonvi, *m_loaidonvi, *m_khoidonvi, *m_captren, *m_cap2,
        *m_cap3, *m_loaiTS;
    QCheckBox *m_daduyet;
    QComboBox *m_types, *m_periods;
    QLineEdit *m_tenbound, *m_matt, *m_margin;
    QPlainTextEdit *m_thuyetminh, *m_nhanxet;
};
