#pragma once

#include "catalogs/ui/ListEditorWindow.h"

// Editor of the short lists in an order the user chooses: unit blocks, unit
// types and voucher types.
class FrmKhoidonvi : public ListEditorWindow {
    Q_OBJECT
public:
    explicit FrmKhoidonvi(QWidget *parent = nullptr);

protected:
    QString statusText(const QString &mode) const override;
    bool checkEntry() override;
    bool directChanged() const override;
    QVariantMap rowValues(bool direct) const override;
    void lockRow(bool templateRow) override;
    void enteringAdd() override;
    void enteringEdit() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isVoucherTypes() const;
};
