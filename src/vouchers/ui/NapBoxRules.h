#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class FrmNap;
class QLabel;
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
    // Diennguoigiaodich: the payer's address and bank details from a unit or
    // party. True when the payer was found as either. With a key (Enter,
    // Space or comma) the word before it is completed; without one, on
    // leaving the box, the word at the caret.
    bool Diennguoigiaodich(int keyCode = 0);
    // The detail boxes into the grid's current line (they show that line).
    void storeDetail();
    // Whether a box's leave rule refused what was typed and took the
    // keyboard back as `control` took it; asked once per refusal.
    bool ruleSentFocusBackAs(const QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void entered(QLineEdit *box, const QEvent *focusIn);
    void left(QLineEdit *box, Qt::FocusReason reason);
    bool changed(QLineEdit *box) const;
    QLineEdit *box(const char *name) const;
    void typeLeft(QLineEdit *box);
    void numberLeft(QLineEdit *box);
    void bankLeft(QLineEdit *box);
    void budgetLeft(QLineEdit *box);
    // A rule sends the caret back to `to`: a save that the same key started stops.
    void sendBack(QWidget *to, std::function<void()> after = {});
    // The eight one-line header boxes show their whole text while focused.
    void grow(QLineEdit *box);
    void shrink();
    FrmNap *m_w;
    QString m_numberOnEntry;          // the number box's text when it got the focus
    QString m_refusedNumber;          // the number box's text last refused
    QLineEdit *m_grown = nullptr;     // the header box shown grown
    QLabel *m_growth = nullptr;       // its text, wrapped over three lines
    QMetaObject::Connection m_growing;
    QPointer<QWidget> m_refusedAs;    // the control that took the keyboard from a refused box
    QPointer<QWidget> m_taking;       // the control taking the keyboard from the box being left
};
