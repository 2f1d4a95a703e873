#pragma once

#include "vouchers/VoucherRecords.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class RecordsetModel;

// The header boxes of the voucher window: the type chosen (TxtloaiCT with
// the type list DBComboloaiCT) and the boxes of the voucher shown.
class NapHeaderBoxes : public QWidget {
    Q_OBJECT
public:
    explicit NapHeaderBoxes(QWidget *parent = nullptr);

    void showHeader(const VoucherHeader &h);
    QString chosenType() const;
    void setChosenType(const QString &type);
    QString voucherDate() const;
    // Locked in viewing, unlocked in entry; the voucher total stays locked.
    void setLocked(bool locked);
    // The type list, on the shared voucher-type list (again after a reload).
    void bindTypeList();
    QLineEdit *typeBox() const { return m_loaiCT; }
    // Tab walks the header with the description as its last stop, then the
    // widget given (the line grid); Shift+Tab from there comes back.
    void orderTabStops(QWidget *next);

signals:
    // A type was picked in the list part of DBComboloaiCT.
    void typePicked(const QString &type);

private:
    QLineEdit *box(const char *name) const;
    QLineEdit *m_loaiCT = nullptr;
    QComboBox *m_typeList = nullptr;
    RecordsetModel *m_typeModel = nullptr;
};
