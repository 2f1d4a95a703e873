#pragma once

#include <QObject>
#include <QString>

class FrmNap;
class QLineEdit;

// The focus rules of the voucher window's header and line-detail boxes:
// on entering, remember and select; on leaving, in entry, complete, expand,
// look up, check and clean what was typed and fill the boxes that depend on it.
class NapBoxRules : public QObject {
    Q_OBJECT
public:
    explicit NapBoxRules(FrmNap *window);
    // Watches the named boxes of the window.
    void install();
    // Diennguoigiaodich: the payer's address and bank details from a unit or party.
    void Diennguoigiaodich();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void entered(QLineEdit *box);
    void left(QLineEdit *box);
    bool changed(QLineEdit *box) const;
    QLineEdit *box(const char *name) const;
    void typeLeft(QLineEdit *box);
    void numberLeft(QLineEdit *box);
    void bankLeft(QLineEdit *box);
    void budgetLeft(QLineEdit *box);
    FrmNap *m_w;
    int m_lastKey = 0;   // Maphimcuoi, as the expansion knows it
};
