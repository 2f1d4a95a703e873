#pragma once

#include "catalogs/BudgetIndex.h"
#include "catalogs/ui/ListEditorWindow.h"

class QFrame;

// Editor of the budget indexes: the union and state indexes (item layout)
// and the state-budget type/section pairs (panel Frame1). The title in
// TxtloaiNS tells which.
class FrmMLNSNN : public ListEditorWindow {
    Q_OBJECT
public:
    explicit FrmMLNSNN(QWidget *parent = nullptr);

    // Writes the title and lays the window out for its table; before openList().
    void setTitle(const QString &title);
    BudgetIndexKind kind() const;

protected:
    QVariantMap rowValues(bool) const override { return {}; }
    // A mode word and the title ("Nạp Mục lục ngân sách CĐ").
    QString statusText(const QString &mode) const override;
    void save() override;
    void deleteRow() override;
    void modeApplied(const QString &mode) override;
    void lockRow(bool templateRow) override;
    void enteringAdd() override;
    void enteringEdit() override;
    QWidget *entryFocus(const QString &mode) const override;
    QWidget *viewFocus(const QString &fromMode, bool saved) const override;
    void keyReleased(QObject *watched, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Buttons, locks and focus of a mode word ("xem", "nap", "sua").
    void Datchedomucluc(const QString &mode);
    bool pairs() const { return kind() == BudgetIndexKind::LoaiKhoan; }
    BudgetEntry typed() const;
    QLineEdit *code1Box() const;
    QLineEdit *code2Box() const;
    QLineEdit *nameBox() const;
    QLineEdit *abbrBox() const;
    QList<QLineEdit *> layoutBoxes() const;
    bool itemLengthRefused();
    void print();

    QLineEdit *m_title = nullptr;
    QLineEdit *m_nhom = nullptr, *m_tieunhom = nullptr, *m_muc = nullptr, *m_tieumuc = nullptr,
              *m_chitieu = nullptr, *m_chutat = nullptr;
    QLineEdit *m_loai = nullptr, *m_khoan = nullptr, *m_noidung = nullptr, *m_chutatLoaikhoan = nullptr;
    QFrame *m_frame = nullptr;
    QTableView *m_itemGrid = nullptr, *m_pairGrid = nullptr;
    QPushButton *m_print = nullptr;
};
