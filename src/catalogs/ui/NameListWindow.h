#pragma once

#include "catalogs/ui/ListEditorWindow.h"

class Dieukien;
class FilterFrame;

// The parties and units editors: a list of one kind (the whole catalog, or
// the names used in the data), filters, a search by name, printing and,
// outside the menu, the pick that hands a row to the pick-list service.
class NameListWindow : public ListEditorWindow {
    Q_OBJECT
public:
    QString listKind() const { return m_kind; }
    bool fromMenu() const { return m_fromMenu; }
    bool usedKind() const { return !m_fromMenu && !m_kind.isEmpty(); }
    // Builds the list from the filters; reopened only when its source changed
    // or the remembered source was emptied.
    void buildList();
    virtual void fillFilterChoices() = 0;
    // Stands on the first row meeting the condition and keeps it for F3;
    // on the first row with an empty condition when none does.
    void positionOn(const Dieukien &condition);

protected:
    NameListWindow(QWidget *parent, const QString &kind, bool fromMenu);

    // After finishLayout(): the filter group on top, "&In" and the relink
    // command among the buttons.
    void addListParts(FilterFrame *filters, const char *relinkName, const QString &relinkCaption,
                      bool relinkInCatalog);
    FilterFrame *filters() const { return m_filters; }
    // Enter in one of these boxes goes on to the next, then to "&Ghi đĩa";
    // in viewing too when inViewing (the name box's search aside).
    void setEntryOrder(const QList<QLineEdit *> &boxes, bool inViewing = false)
    {
        m_order = boxes;
        m_orderInViewing = inViewing;
    }
    // Entering one of these entry boxes, by the mouse too, selects its whole text.
    void setSelectOnEntry(const QList<QLineEdit *> &boxes);

    // The table the list reads: the catalog, or for the used names a
    // temporary copy of the used-names query, made once per opening so that
    // the list and its filters do not run the query again and again.
    QString listTable() const;
    virtual QString catalogTable() const = 0;
    virtual QString usedQuery() const = 0;
    virtual QString listSource(QVariantList *params) const = 0;
    virtual QString &rememberedSource() const = 0;
    virtual QString searchField() const = 0;
    virtual void pick() = 0;     // writes the result slots
    virtual void print() = 0;
    virtual void relink() = 0;
    // A pick list is only hidden: the keyboard is left on its list, where
    // the next pick finds it.
    bool canClose() override;
    void afterRelink();

    void modeApplied(const QString &mode) override;
    void keyReleased(QObject *watched, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // After a write: the shared list, the whole-catalog pick list, the rows
    // (standing on row id), the filters, then viewing.
    // An edit of a name used in the data: false when a rename is refused at
    // the question; *carry true when the name or another carried box changed.
    bool usedNameEdit(const QString &field, const QString &oldName, bool otherChanged, const QString &question,
                      bool *carry);
    void refreshAfterSave(qint64 id, Recordset &shared, const QString &pickerMode);
    // The first column of a query on the list's file.
    QStringList columnValues(const QString &sql);

private:
    bool copyUsedNames();
    void tryPick();
    void findNext();
    void showCurrent();

    QString m_kind;
    bool m_fromMenu;
    bool m_relinkInCatalog = false;
    FilterFrame *m_filters = nullptr;
    QPushButton *m_print = nullptr, *m_relink = nullptr;
    QList<QLineEdit *> m_order;
    QList<QLineEdit *> m_selectOnEntry;
    bool m_orderInViewing = false;
};
