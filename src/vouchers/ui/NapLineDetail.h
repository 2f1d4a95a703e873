#pragma once

#include "vouchers/VoucherRecords.h"

#include <QFrame>

class QCheckBox;
class QLabel;
class QLineEdit;

// Frame2: the strip under the line grid with the current line's budget
// items, banks and reduction boxes.
class NapLineDetail : public QFrame {
    Q_OBJECT
public:
    explicit NapLineDetail(QWidget *parent = nullptr);
    // The line at a grid row; null for none (the new-line row), which shows
    // what was typed for it, if anything.
    void showLine(const VoucherLine *line, int row, const VoucherLine *typed = nullptr);
    void setLocked(bool locked);
    // While held, showLine leaves the boxes as they are.
    void setHeld(bool held) { m_held = held; }

signals:
    // The user ticked or cleared a reduction box: its flag box may have
    // changed and belongs in the current line.
    void reductionTicked();

private:
    void reductionClicked(QCheckBox *box, const char *itemBox, const char *flagBox);
    QLineEdit *box(const char *name) const;
    QLabel *m_lineLabel = nullptr;
    QCheckBox *m_reductionCD = nullptr;
    QCheckBox *m_reductionNN = nullptr;
    bool m_held = false;
};
