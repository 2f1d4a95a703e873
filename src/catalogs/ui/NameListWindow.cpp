/*
 * Keeps a catalog list in step with its filters and, when opened as a pick list, hands the chosen
 * row back and closes. A filter change leads to buildList(), which makes a key of the SQL and its
 * parameters and reopens the rows only when that key differs from the remembered one. Work that
 * changes the data behind an unchanged query must therefore empty rememberedSource(). An empty
 * mode() means viewing, and listing, picking and searching work only then. Searches share the
 * condition held in Dieukientim(), which F3 repeats.
 */
#include "catalogs/ui/NameListWindow.h"

#include "catalogs/NameRules.h"
#include "catalogs/ui/FilterFrame.h"
#include "common/Dadung.h"
#include "common/Dieukien.h"
#include "common/FormState.h"
#include "common/Thamkhao.h"
#include "common/ui/MousePointer.h"
#include "common/ui/SelectOnEntry.h"
#include "session/Thongbao.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

NameListWindow::NameListWindow(QWidget *parent, const QString &kind, bool fromMenu)
    : ListEditorWindow(parent), m_kind(kind), m_fromMenu(fromMenu)
{
}

void NameListWindow::addListParts(FilterFrame *filters, const char *relinkName, const QString &relinkCaption,
                                  bool relinkInCatalog)
{
    m_relinkInCatalog = relinkInCatalog;
    m_filters = filters;
    body()->insertWidget(1, filters);
    connect(filters, &FilterFrame::changed, this, [this] {
        buildList();
        grid()->setFocus();
    });
    connect(filters, &FilterFrame::done, this, [this] { grid()->setFocus(); });
    m_print = addCommandButton("Cmdin", QStringLiteral("&In"));
    m_relink = addCommandButton(relinkName, relinkCaption, "cmdUpdate");
    connect(m_print, &QPushButton::clicked, this, [this] { print(); });
    connect(m_relink, &QPushButton::clicked, this, [this] {
        if (mode().isEmpty())
            relink();
    });
    connect(grid(), &QTableView::doubleClicked, this, [this] { tryPick(); });
    // modeApplied() passes over parts that are still null, so it runs again now that the filters
    // and both buttons exist.
    modeApplied(mode());
}

// Printing and the filters are off during an edit, so the list cannot be rebuilt under the row
// being edited. The relink button is not switched here; its click handler tests the mode itself.
void NameListWindow::modeApplied(const QString &mode)
{
    const bool viewing = mode.isEmpty();
    if (m_nameBox && viewing)
        m_nameBox->setReadOnly(false);   // the search box of the list
    if (m_print)
        m_print->setEnabled(viewing);
    if (m_filters)
        m_filters->setEnabled(viewing);
}

void NameListWindow::buildList()
{
    if (!mode().isEmpty())
        return;
    // A reference, so the assignments below change the remembered source itself. For used names an
    // empty one also means that the temporary copy is stale and must be made again. A failed copy
    // empties it, which rules out the early return below.
    QString &remembered = rememberedSource();
    if (usedKind() && (remembered.isEmpty() || !rows().isOpen()) && !copyUsedNames())
        remembered.clear();
    QVariantList params;
    const QString sql = listSource(&params);
    // The parameter values belong to the key because the same SQL with another filter value is
    // another list: SQL S with the values 1 and 2 gives S, 1 and 2 on three lines.
    QString key = sql;
    for (const QVariant &p : std::as_const(params))
        key += QStringLiteral("\n") + p.toString();
    // Used names come from a copy, so the editing buttons are hidden for them. This stands before
    // the early return so that the buttons are right even when the rows stay open.
    const bool used = usedKind();
    for (const char *name : {"cmdAdd", "cmdDelete", "cmdsua", "cmdUpdate"})
        if (QPushButton *b = button(name))
            b->setVisible(!used);
    if (m_relink)
        m_relink->setVisible(used || m_relinkInCatalog);
    if (key == remembered && rows().isOpen())
        return;
    // Remembered only after a successful reopening; after a failure the next call tries again.
    if (reopenRows(sql, params))
        remembered = key;
}

QString NameListWindow::listTable() const
{
    return usedKind() ? QStringLiteral("temp.ds") + usedQuery() : catalogTable();
}

// The old copy must go first, or the CREATE would fail on the existing table. The "ds" prefix
// keeps the copy's name apart from that of the query, which the SELECT still has to reach.
bool NameListWindow::copyUsedNames()
{
    Database &db = listDatabase();
    const QString table = QStringLiteral("ds") + usedQuery();
    return db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(table))
           && db.exec(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT * FROM %2").arg(table, usedQuery()));
}

void NameListWindow::positionOn(const Dieukien &condition)
{
    if (condition.isEmpty() || rows().recordCount() == 0)
        return;
    const bool found = rows().findFirst([&](const Recordset &rs) { return condition.matches(rs); });
    // A condition that no row meets is not kept, so F3 then does nothing.
    Dieukientim() = found ? condition : Dieukien();
    if (!found)
        rows().moveFirst();
    showCurrent();
}

void NameListWindow::showCurrent()
{
    moveTo(rows().bookmark());
}

// Does nothing during an edit, in a window opened from the menu, when Ketqua1 names another
// purpose, or without a current row. pick() must come before accept(), which ends the exec() the
// pick-list service is waiting in.
void NameListWindow::tryPick()
{
    if (!mode().isEmpty() || m_fromMenu || forms().Ketqua1 != QLatin1String("frmthamkhaodat"))
        return;
    if (rows().recordCount() == 0 || rows().bof() || rows().eof())
        return;
    pick();
    accept();
}

void NameListWindow::findNext()
{
    if (!mode().isEmpty() || Dieukientim().isEmpty())
        return;
    findRow(Dieukientim(), true);
    grid()->setFocus();
}

// The order of the tests matters. In viewing, Enter in the name box searches and returns before
// the entry order is looked at, while in an edit the same box falls through and moves on like the
// others.
void NameListWindow::keyReleased(QObject *watched, QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_F3) {
        findNext();
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        ListEditorWindow::keyReleased(watched, event);
        return;
    }
    if (watched == grid()) {
        tryPick();
        return;
    }
    if (mode().isEmpty() && watched == m_nameBox) {
        if (rows().recordCount() == 0)
            return;
        Dieukientim() = Dieukien::chua(searchField(), m_nameBox->text().trimmed());
        findRow(Dieukientim(), false);
        grid()->setFocus();
        return;
    }
    // Anything but a line edit casts to null and is not found in the order. With three boxes,
    // Enter in box 0 goes to box 1, and in box 2 to the save button.
    const int at = m_order.indexOf(qobject_cast<QLineEdit *>(watched));
    if ((m_orderInViewing || !mode().isEmpty()) && at >= 0) {
        if (at + 1 < m_order.size())
            m_order.at(at + 1)->setFocus();
        else if (QPushButton *b = button("cmdUpdate"))
            b->setFocus();
    }
}

bool NameListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Enter reaches no box (it would count as leaving it): the window acts
    // on its release, and the box's leave rules run when the keyboard moves on.
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    if (event->type() == QEvent::FocusIn)
        if (auto *box = qobject_cast<QLineEdit *>(watched); box && m_selectOnEntry.contains(box))
            selectWholeOnEntry(box, event);
    return ListEditorWindow::eventFilter(watched, event);
}

bool NameListWindow::canClose()
{
    if (!m_fromMenu)
        grid()->setFocus();
    return true;
}

void NameListWindow::setSelectOnEntry(const QList<QLineEdit *> &boxes)
{
    m_selectOnEntry = boxes;
}

// The question is asked only for a rename; a change in another box sets *carry without asking.
// After a refusal *carry is already true, so the caller must test the return value first.
bool NameListWindow::usedNameEdit(const QString &field, const QString &oldName, bool otherChanged,
                                  const QString &question, bool *carry)
{
    *carry = false;
    if (!usedInData(field, oldName))
        return true;
    const bool renamed = !sameSpelling(m_nameBox->text().trimmed(), oldName);
    *carry = renamed || otherChanged;
    return !renamed || Hienthongbao(question, QStringLiteral("yesno")) != QLatin1String("no");
}

void NameListWindow::refreshAfterSave(qint64 id, Recordset &shared, const QString &pickerMode)
{
    if (shared.isOpen())
        shared.requery();
    Taoquerydadung(pickerMode);
    requery(id, rows().bookmark());
    // The rows were just requeried under the same key; emptying it makes the next buildList()
    // reopen them and, for used names, copy the names again.
    rememberedSource().clear();
    fillFilterChoices();
    enterViewing(true);
}

// A failed query gives an empty list, since next() is then false, and a NULL becomes an empty
// string.
QStringList NameListWindow::columnValues(const QString &sql)
{
    QStringList values;
    QSqlQuery q = listDatabase().query(sql);
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// Relinking changes data but not the SQL, so the key must be emptied before buildList(), which
// would otherwise return early.
void NameListWindow::afterRelink()
{
    rememberedSource().clear();
    buildList();
    fillFilterChoices();
    grid()->setFocus();
}
