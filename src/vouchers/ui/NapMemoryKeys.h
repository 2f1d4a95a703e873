#pragma once

#include <QObject>

class FrmNap;

// F6 (fill from the remembered voucher and line) and F7 (take
// payment-order lines) of the voucher window.
class NapMemoryKeys : public QObject {
    Q_OBJECT
public:
    explicit NapMemoryKeys(FrmNap *window);
    void f6();
    void f7();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool f6Header(const QString &focus);
    bool f6Panel(const QString &focus);
    bool f6LineBoxes(const QString &focus);
    void f6Grid();
    FrmNap *m_w;
};
