#pragma once

#include <QObject>

class FrmNap;
class QLineEdit;
class QWidget;

// F5 in the header, detail and business-panel boxes of the voucher window:
// the next voucher code, today's date, or a pick list on the box's catalog
// whose choice lands in the box and the boxes that belong with it.
class NapBoxLookups : public QObject {
    Q_OBJECT
public:
    explicit NapBoxLookups(FrmNap *window);
    // Watches every box of the window.
    void install();
    // F5 with the focus on a box; shiftOnly: Shift alone was held.
    void pressF5(QLineEdit *box, bool shiftOnly);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *box(const QString &name) const;
    QString boxText(const QString &name) const;
    // A unit chosen for the payer: the header and the panel shown filled.
    void unitFill();
    void commonEnd(QWidget *focus);
    FrmNap *m_w;
};
