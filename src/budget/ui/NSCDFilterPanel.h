#pragma once

#include "budget/NSCDContext.h"

#include <QHash>
#include <QWidget>

class Database;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The register filter panel Framedieukiendonvidutoan: the eight condition
// boxes with their values and lists. A change asks the window to filter
// again; the window reads the conditions with fillFilter().
class NSCDFilterPanel : public QWidget {
    Q_OBJECT
public:
    explicit NSCDFilterPanel(QWidget *parent = nullptr);
    // The conditions as ticked and typed (Checkloc and the panel's visibility are the window's).
    void fillFilter(RegisterFilter &f) const;
    bool anyTicked() const;
    // Napdanhsachloc, Napdstinhnganhloc, Napdsquanhuyenloc.
    void fillLists(Database &finance);
    void fillLevel3(Database &finance);

signals:
    // A condition changed (Datchonloc / Apdungdieukienloc).
    void conditionsChanged();
    // A level-2 unit was picked from its list: the level-3 list follows it.
    void level2Chosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Leaving the unit-name box: abbreviation expansion, then the condition.
    void Mtendonvidanhap_LostFocus();
    // The text differs from the one the box had when it got the focus (Trangthai).
    bool changedSinceEntered(QLineEdit *edit);
    QCheckBox *addCondition(const char *name, const QString &caption, QWidget *value, int row);
    void valueChanged(QCheckBox *box);
    static void refill(QComboBox *box, const QStringList &values);

    QCheckBox *m_cap2, *m_cap3, *m_loaidonvi, *m_khoidonvi, *m_tendonvi, *m_loaibaocao, *m_kybaocao, *m_chuaQT;
    QLineEdit *m_tinhnganh, *m_quanhuyen, *m_tendonviText;
    QHash<QLineEdit *, QString> m_entered;
    QComboBox *m_tinhnganhList, *m_quanhuyenList, *m_loaidonviBox, *m_khoidonviBox, *m_loaibaocaoBox, *m_kybaocaoBox;
};
