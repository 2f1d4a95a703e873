#pragma once

#include "catalogs/CodeList.h"
#include "catalogs/ui/ListEditorWindow.h"

class QCheckBox;
class QGroupBox;

// Editor of the coded lists: the chart of accounts, the asset categories
// and the materials, chosen by the setting box Txttenbangtrongmdb.
class FrmTaikhoan : public ListEditorWindow {
    Q_OBJECT
public:
    explicit FrmTaikhoan(QWidget *parent = nullptr);

    // The opener's settings of a list: "taikhoan", "loaits" or "loaivattu".
    void setList(const QString &table);
    CodeListKind kind() const;
    // Set by every completed save and delete, cleared once the leaf flags
    // the window's close recomputes are stored.
    bool listChanged() const { return m_listChanged; }

protected:
    QString statusText(const QString &mode) const override;
    QVariantMap rowValues(bool) const override { return {}; }
    void save() override;
    void deleteRow() override;
    void modeApplied(const QString &mode) override;
    void lockRow(bool templateRow) override;
    void enteringAdd() override;
    void addCancelled() override;
    void rowShown() override;
    bool canClose() override;
    void keyReleased(QObject *watched, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CodeEntry typed() const;
    QString caption(const char *labelName) const;
    void pushRates();
    void print();

    QLineEdit *m_table = nullptr, *m_codeField = nullptr;
    QLineEdit *m_name = nullptr, *m_code = nullptr, *m_third = nullptr, *m_abbr = nullptr, *m_unit = nullptr;
    QGroupBox *m_flags = nullptr;
    QList<QCheckBox *> m_checks;
    QPushButton *m_print = nullptr, *m_rates = nullptr;
    Dieukien m_search;
    bool m_listChanged = false;
};
