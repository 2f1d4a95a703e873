#include "vouchers/ui/NapLineGrid.h"

#include "common/ui/Maytinh.h"
#include "common/ui/SecondClickEdit.h"
#include "vouchers/VoucherLinesModel.h"

#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>

namespace {
constexpr int px(int twips) { return twips / 15; }
} // namespace

NapLineGrid::NapLineGrid(VoucherLinesModel *lines, QWidget *parent) : QTableView(parent), m_lines(lines)
{
    setObjectName(QStringLiteral("DBGridchitietct"));
    setModel(lines);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab leave the grid for the window's next or previous box;
    // the arrow keys move between cells.
    setTabKeyNavigation(false);
    setStyleSheet(QStringLiteral("QTableView#DBGridchitietct { background-color: #F3F3F3; }"));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(18);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                if (current.row() != previous.row())
                    emit currentLineChanged(current.isValid() ? current.row() : -1);
                emit cellMoved(previous.row(), previous.column(), current.row(), current.column());
                if (current.isValid() && current.column() != previous.column()) {
                    if (m_clicking)
                        m_groups.previous = current.column();   // a click leaves the scrolling alone
                    else
                        Hiennhomcot();
                }
            });
    editOnSecondClick(this);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &at) { Momaytinh(at.data().toString()); });
    // A column resized by the user: the groups are placed again from the new widths.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (m_applyingWidths)
            return;
        m_groups.first = {-1, -1, -1, -1};
        storeWidths();
        updateGeometries();   // the scroll range of the new widths first
        Hiennhomcot();
    });
    connect(lines, &QAbstractItemModel::modelReset, this, [this] {
        emit currentLineChanged(currentIndex().isValid() ? currentIndex().row() : -1);
    });
}

void NapLineGrid::applyWidths(const GridWidths &widths)
{
    m_applyingWidths = true;
    for (int i = 0; i < kLineColumns; ++i) {
        const int w = widths.widths[size_t(i)];
        setColumnHidden(i, w == 0);
        if (w)
            setColumnWidth(i, px(w));
    }
    horizontalHeader()->setFixedHeight(2 * fontMetrics().height() + 8);
    m_applyingWidths = false;
    m_groups.first = {-1, -1, -1, -1};
    storeWidths();
}

void NapLineGrid::storeWidths()
{
    for (int i = 0; i < kLineColumns; ++i)
        m_groups.widths[size_t(i)] = isColumnHidden(i) ? 0 : columnWidth(i) * 15;
}

bool NapLineGrid::pressWaiting() const
{
    return !m_clicking && (QGuiApplication::mouseButtons() & Qt::LeftButton)
           && viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos()));
}

void NapLineGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!pressWaiting())
        QTableView::scrollTo(index, hint);
}

void NapLineGrid::Hiennhomcot()
{
    if (!currentIndex().isValid() || pressWaiting())
        return;
    const int firstShown = columnAt(0);
    const auto first = ::Hiennhomcot(m_groups, currentIndex().column(), firstShown, viewport()->width() * 15);
    if (first)
        horizontalScrollBar()->setValue(horizontalHeader()->sectionPosition(*first));
}

void NapLineGrid::goToColumn(LineColumn column)
{
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    const QModelIndex at = m_lines->index(row, int(column));
    if (at.isValid())
        setCurrentIndex(at);
}

void NapLineGrid::mousePressEvent(QMouseEvent *event)
{
    // The cell clicked stays under the mouse: no group paging, no scrolling
    // to show the cell whole, so a second click lands on the same cell.
    m_clicking = true;
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    QTableView::mousePressEvent(event);
    setAutoScroll(scrolls);
    m_clicking = false;
}

void NapLineGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // The current column's group comes into view; a click keeps the cell under the mouse.
    if (event->reason() != Qt::MouseFocusReason)
        Hiennhomcot();
}

void NapLineGrid::setEditable(bool editable)
{
    // The cell editors come with the entry states; a click on the current
    // cell opens its editor too (editOnSecondClick). A double-click opens
    // the calculator, not the editor.
    setEditTriggers(editable ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}
