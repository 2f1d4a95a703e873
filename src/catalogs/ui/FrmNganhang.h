#pragma once

#include "catalogs/ui/ListEditorWindow.h"

class QComboBox;

// Editor of the bank and treasury accounts, with the payment-order
// template of each account; a used account given a new name or number can
// be carried into the accounting data.
class FrmNganhang : public ListEditorWindow {
    Q_OBJECT
public:
    explicit FrmNganhang(QWidget *parent = nullptr);

protected:
    QString statusText(const QString &mode) const override;
    QVariantMap rowValues(bool direct) const override;
    void lockRow(bool) override {}
    void enteringAdd() override;
    void save() override;
    void deleteRow() override;

private:
    QLineEdit *m_account = nullptr, *m_number = nullptr, *m_template = nullptr;
    QComboBox *m_templates = nullptr;
};
