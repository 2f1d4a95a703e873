#pragma once

#include <QObject>

class FrmNap;
class QWidget;

// F6 (fill from the remembered voucher and line) and F7 (take
// payment-order lines) of the voucher window.
class NapMemoryKeys : public QObject {
    Q_OBJECT
public:
    explicit NapMemoryKeys(FrmNap *window);
    // F6 with the focus on a control of the window.
    void f6(QWidget *focus);
    void f7();

private:
    bool f6Header(const QString &focus);
    bool f6Panel(const QString &focus);
    bool f6LineBoxes(const QString &focus);
    void f6Grid();
    FrmNap *m_w;
};
