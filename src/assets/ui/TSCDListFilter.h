#pragma once

#include "assets/AssetContext.h"

#include <QGroupBox>
#include <QHash>

class Database;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
struct AssetFilterLists;

// The list choice of the asset window (Frameloaidanhsach): the list kinds,
// the chosen-assets box, the five filters with their drop-down lists and
// the search button. It only reads and writes its controls; the window
// rebuilds the list when asked.
class TSCDListFilter : public QGroupBox {
    Q_OBJECT
public:
    explicit TSCDListFilter(QWidget *parent = nullptr);
    // Copies the controls' values into the context.
    void fillContext(TSCDContext &ctx) const;
    // Refills the three drop-down lists; a list whose query fails keeps its rows.
    void fillLists(Database &vtts, const AssetFilterLists &lists);
    QCheckBox *chosenBox() const { return m_chon; }
    QRadioButton *inUseOption() const { return m_dangsudung; }
    QComboBox *unitList() const { return m_units; }
    QComboBox *sectionList() const { return m_sections; }
    QComboBox *typeList() const { return m_types; }

signals:
    // A list kind, filter box or filter text changed: the list is to be built again.
    void rebuildRequested();
    // Checkloc was ticked or cleared.
    void chosenToggled(bool ticked);
    void searchClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Filter {
        QCheckBox *check = nullptr;
        QLineEdit *box = nullptr;
    };
    void addFilter(const char *check, const char *caption, const char *box, int row, int column);
    void applyFilter(const Filter &f);
    void listPicked(QComboBox *list, const char *boxName);
    Filter filter(const QString &box) const;

    QRadioButton *m_dangsudung = nullptr, *m_dathanhly = nullptr;
    QCheckBox *m_chon = nullptr;
    QComboBox *m_units = nullptr, *m_sections = nullptr, *m_types = nullptr;
    QList<Filter> m_filters;
    QHash<QObject *, bool> m_changed;   // a filter text typed since it was last applied
    QString m_unitText, m_sectionText;  // the drop-down lists' texts
};
