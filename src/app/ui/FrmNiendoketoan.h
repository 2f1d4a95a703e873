#pragma once

#include <QDialog>

class QComboBox;
class QLabel;

// The fiscal-year dialog. With "datlaikhoasoketoan" in Ngaykhoaso it asks for
// the book-lock date instead and leaves it (or " ") in Ngaykhoaso.
class FrmNiendoketoan : public QDialog {
    Q_OBJECT
public:
    explicit FrmNiendoketoan(QWidget *parent = nullptr);

    bool lockDateMode() const { return m_lockMode; }
    // Year mode: true when the year was refused and the dialog is to be shown again.
    bool askAgain() const { return m_askAgain; }

    // The menu's fiscal-year command: shows the dialog until a year is taken.
    static void changeFiscalYear(QWidget *parent = nullptr);
    // The lock command's date choice: " " or a date of the fiscal year.
    static QString chooseLockDate(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void loadYears();
    void loadLockDates();
    void onFinish();

    QLabel *m_heading;
    QLabel *m_boxLabel;
    QComboBox *m_box;
    bool m_lockMode = false;
    bool m_askAgain = false;
};
