#pragma once

#include "books/Sonhatkyso.h"

#include <QGroupBox>

class QCheckBox;
class QGridLayout;
class QRadioButton;
class ReportControl;
struct LuachonIn;

// The journal-ledger's part of the book window: a box per volume, every
// account used having a column in one of them, and the full or compact
// printing choice. Prints the ticked volumes.
class FrmTapnhatky : public QGroupBox {
    Q_OBJECT
public:
    explicit FrmTapnhatky(QWidget *parent = nullptr);

    // Reads the account list again and captions the volume boxes.
    void napTap();
    // Builds the rows and previews each ticked volume in turn; the boxes
    // are cleared as their volumes print.
    void inSo(const DieukienSo &dk, const LuachonIn &lc, ReportControl &report);
    bool rutgon() const;
    QCheckBox *hop(int so) const;
    // Some volume is ticked.
    bool coTapchon() const;

signals:
    // A volume box was ticked or unticked.
    void tapDoi();

private:
    QStringList m_ds;
    QVector<TapNhatky> m_tap;
    QVector<QCheckBox *> m_hop;
    QGridLayout *m_luoi;
    QRadioButton *m_du, *m_rutgon;
};
