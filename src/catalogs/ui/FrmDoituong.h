#pragma once

#include "catalogs/ui/NameListWindow.h"

class QComboBox;

// The parties: the catalog editor, and (outside the menu) the pick lists of
// the whole catalog or of the party names used on voucher lines.
class FrmDoituong : public NameListWindow {
    Q_OBJECT
public:
    // kind: "" for the catalog, "qrdoituongtrongchitietct" for the names used.
    FrmDoituong(const QString &kind, bool fromMenu, QWidget *parent = nullptr);

    // Opens the list of the kind and fills the filters; false when the
    // rows cannot be read.
    bool load();
    void fillFilterChoices() override;

protected:
    QString statusText(const QString &mode) const override;
    QVariantMap rowValues(bool direct) const override;
    void lockRow(bool templateRow) override;
    void enteringAdd() override;
    QWidget *entryFocus(const QString &mode) const override;
    QWidget *viewFocus(const QString &fromMode, bool saved) const override;
    void save() override;
    void deleteRow() override;
    QString catalogTable() const override { return QStringLiteral("doituong"); }
    QString usedQuery() const override { return QStringLiteral("qrdoituong1"); }
    QString listSource(QVariantList *params) const override;
    QString &rememberedSource() const override;
    QString searchField() const override { return QStringLiteral("tendoituong"); }
    void pick() override;
    void print() override;
    void relink() override;

private:
    void pickInto(QComboBox *combo, QLineEdit *box, QLineEdit *idBox);
    void expandOnLeave(QLineEdit *box, QLineEdit *idBox, const QString &list);
    QLineEdit *m_unit = nullptr, *m_type = nullptr, *m_unitId = nullptr, *m_typeId = nullptr;
    QComboBox *m_units = nullptr, *m_types = nullptr;
    int m_unitFilter = 0, m_typeFilter = 0, m_nameFilter = 0;
};
