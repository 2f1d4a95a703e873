#pragma once

#include "budget/NSCDContext.h"

#include <QWidget>

#include <utility>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class Recordset;

// The header of the report on show (Framedonvi): type, period, unit and its
// place, the "Chưa quyết toán" mark and the header's type list. In view
// mode every box is read-only. The boxes show the report's context, the
// header's one home: whatever sets a box (typing, the window) writes the
// context at once, and showContext() shows what an engine step set there.
class NSCDHeader : public QWidget {
    Q_OBJECT
public:
    explicit NSCDHeader(QWidget *parent = nullptr);
    void bind(NSCDContext *ctx);
    void showContext();
    // Shows the register's current row; clearRow() is an empty register's
    // header: the type and the boxes of the row are emptied, the unit name,
    // its code and "Chưa quyết toán" keep what they show (a filter that
    // finds nothing, a cancelled new report).
    void showRow(const Recordset &row);
    void clearRow();
    // Empties the unit name, its code and "Chưa quyết toán".
    void clearUnit();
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
    using ContextText = QString &(*)(NSCDContext &);
    // Each text box and the context value it shows; the notes apart.
    QList<std::pair<QLineEdit *, ContextText>> boundBoxes() const;
    QList<std::pair<QPlainTextEdit *, ContextText>> boundNotes() const;
    NSCDContext *m_ctx = nullptr;
    QLineEdit *box(const char *name, const QString &caption, int row, int column, int span = 1);
    QLineEdit *m_loaibaocao, *m_kybaocao, *m_tendonvi, *m_madonvi, *m_loaidonvi, *m_khoidonvi, *m_captren, *m_cap2,
        *m_cap3, *m_loaiTS;
    QCheckBox *m_daduyet;
    QComboBox *m_types, *m_periods;
    QLineEdit *m_tenbound, *m_matt, *m_margin;
    QPlainTextEdit *m_thuyetminh, *m_nhanxet;
};
