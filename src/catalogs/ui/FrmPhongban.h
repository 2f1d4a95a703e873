#pragma once

#include "catalogs/ui/NameListWindow.h"

class QComboBox;
class QRadioButton;

// Units and departments: the catalog editor, and (outside the menu) the pick
// lists of the whole catalog, of the units named on voucher lines or of
// those named in budget-report headers.
class FrmPhongban : public NameListWindow {
    Q_OBJECT
public:
    // kind: "", "qrphongbantrongchitietct" or "qrphongbantrongbaocaonscd".
    FrmPhongban(const QString &kind, bool fromMenu, QWidget *parent = nullptr);

    bool load();
    void fillFilterChoices() override;

protected:
    QString statusText(const QString &mode) const override;
    QVariantMap rowValues(bool direct) const override;
    void lockRow(bool) override {}
    void enteringAdd() override;
    QWidget *entryFocus(const QString &mode) const override;
    QWidget *viewFocus(const QString &fromMode, bool saved) const override;
    void modeApplied(const QString &mode) override;
    void keyReleased(QObject *watched, QKeyEvent *event) override;
    void save() override;
    void deleteRow() override;
    QString catalogTable() const override { return QStringLiteral("phongban"); }
    QString usedQuery() const override;
    QString listSource(QVariantList *params) const override;
    QString &rememberedSource() const override;
    QString searchField() const override { return QStringLiteral("tenphongban"); }
    void pick() override;
    void print() override;
    void relink() override;

private:
    void pickInto(QComboBox *combo, QLineEdit *box);
    bool expand(QLineEdit *box, int keyCode);
    bool byCode() const;
    QLineEdit *m_code = nullptr, *m_address = nullptr, *m_bank = nullptr, *m_account = nullptr,
              *m_budgetCode = nullptr, *m_treasury = nullptr, *m_type = nullptr, *m_block = nullptr;
    QComboBox *m_types = nullptr, *m_blocks = nullptr;
    QRadioButton *m_byName = nullptr, *m_byCode = nullptr;
    int m_nameFilter = 0, m_typeFilter = 0, m_blockFilter = 0;
};
