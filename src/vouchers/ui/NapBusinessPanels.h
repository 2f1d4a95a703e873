#pragma once

#include "vouchers/BusinessPanels.h"
#include "vouchers/VoucherRecords.h"

#include <QWidget>

class FrmNap;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

// Simplified entry for units without double-entry accounts: the business
// chooser (Frame3: the group list List1 and the business list
// DBGridnghiepvu) and the eight business panels ff(0..7).
class NapBusinessPanels : public QWidget {
    Q_OBJECT
public:
    explicit NapBusinessPanels(FrmNap *window);
    // Entry starts: the chooser is shown and stands on the previous business.
    void startEntry(const QString &previousCode);
    // Back to viewing: the chooser hides.
    void endEntry();
    // Viewing: the voucher and its first line in the panel of its business.
    void showVoucher(const VoucherHeader &h, const VoucherLine *first);
    // Hienkhungnghiepvu: builds the panel of a business code for the state.
    void Hienkhungnghiepvu(const QString &code);
    const QVector<BusinessTemplate> &templates() const { return m_templates; }
    // Ktrasodutien for the panel shown, its balance shown in the window.
    void checkBalance(const QString &account, const QString &bank, const QString &flag);
    // An element of the panel shown (index -1) or of panel index.
    QLineEdit *el(const char *name, int index = -1) const;
    QLabel *label(const char *name, int index = -1) const;
    QFrame *panel(int index = -1) const;
    // The template chosen in the list, null when none.
    const BusinessTemplate *currentTemplate() const;
    // The leave rules of a panel box, run as if it lost the focus.
    void leaveRules(QLineEdit *box) { panelLeft(box); }
    // A unit or party typed as the panel's payer, completed through the
    // header's payer box (keyCode as NapBoxRules::Diennguoigiaodich).
    void payerFromHeader(QLineEdit *box, int keyCode = 0);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void List1_Click();
    void Datanghiepvu_Reposition();
    void panelLeft(QLineEdit *box);
    FrmNap *m_w;
    QFrame *m_chooser = nullptr;
    QListWidget *m_groups = nullptr;
    QTableWidget *m_list = nullptr;
    QFrame *m_panels[8] = {};
    QVector<BusinessTemplate> m_templates;
    int m_panelTop = 0;
};
