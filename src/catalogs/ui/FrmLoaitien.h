#pragma once

#include "catalogs/UserList.h"
#include "catalogs/ui/ListEditorWindow.h"

class QCheckBox;
class QGroupBox;

// Editor of the currencies and their rates; with "nguoidung" in its form-kind
// box, of the users and their rights.
class FrmLoaitien : public ListEditorWindow {
    Q_OBJECT
public:
    explicit FrmLoaitien(QWidget *parent = nullptr);

    // "loaitien" or "nguoidung" (Txtkieuform); set before the list opens.
    void setFormKind(const QString &kind);
    bool isUsers() const;

protected:
    QString statusText(const QString &mode) const override;
    QString statusAfterSave() const override;
    bool checkEntry() override;
    bool directChanged() const override;
    bool abbreviationTested() const override { return !isUsers(); }
    QVariantMap rowValues(bool direct) const override;
    void lockRow(bool templateRow) override;
    void enteringAdd() override;
    void enteringEdit() override;
    void rowShown() override;
    bool canClose() override;
    void keyReleased(QObject *watched, QKeyEvent *event) override;

private:
    RightsBoxes rightsBoxes() const;
    void setRightsBoxes(const RightsBoxes &b);
    void rightsClicked();

    QLineEdit *m_kind = nullptr;
    QLineEdit *m_rate = nullptr;
    QTableView *m_currencies = nullptr, *m_users = nullptr;
    QGroupBox *m_rights = nullptr;
    QCheckBox *m_quantri = nullptr, *m_napketoan = nullptr, *m_xemketoan = nullptr, *m_naptaisan = nullptr,
              *m_xemtaisan = nullptr, *m_napNSCD = nullptr, *m_xemNSCD = nullptr;
};
