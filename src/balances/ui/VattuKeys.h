#pragma once

#include <QObject>

class FrmVattu;
class QKeyEvent;
class QTableView;
class QWidget;
class VattuDaunamEdit;

// The keys and double-clicks of the materials window: Enter in the record
// box and the summary grid (a move to the next column, or the pick), F4
// (a cell emptied), F5 (the parties or the material catalog picked into
// the opening stock), F8 and a double-click (the calculator), and the
// amounts regrouped while they are typed.
class VattuKeys : public QObject {
    Q_OBJECT
public:
    VattuKeys(FrmVattu *window, VattuDaunamEdit *edit);
    ~VattuKeys() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pressed(QObject *watched, QKeyEvent *key);
    void released(QWidget *focus, QKeyEvent *key);
    void phimF5(QWidget *focus);
    bool inGrid(const QWidget *w, const QTableView *grid) const;

    FrmVattu *m_w;
    VattuDaunamEdit *m_edit;
};
