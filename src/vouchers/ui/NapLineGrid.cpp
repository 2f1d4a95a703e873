#include "vouchers/ui/NapLineGrid.h"

#include "vouchers/VoucherLinesModel.h"

#include <QHeaderView>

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
    setStyleSheet(QStringLiteral("QTableView#DBGridchitietct { background-color: #F3F3F3; }"));
    horizontalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(18);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { emit currentLineChanged(current.isValid() ? current.row() : -1); });
    connect(lines, &QAbstractItemModel::modelReset, this, [this] {
        emit currentLineChanged(currentIndex().isValid() ? currentIndex().row() : -1);
    });
}

void NapLineGrid::applyWidths(const GridWidths &widths)
{
    for (int i = 0; i < kLineColumns; ++i) {
        const int w = widths.widths[size_t(i)];
        setColumnHidden(i, w == 0);
        if (w)
            setColumnWidth(i, px(w));
    }
    horizontalHeader()->setFixedHeight(2 * fontMetrics().height() + 8);
}

void NapLineGrid::goToColumn(LineColumn column)
{
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    const QModelIndex at = m_lines->index(row, int(column));
    if (at.isValid())
        setCurrentIndex(at);
}

void NapLineGrid::setEditable(bool editable)
{
    // The cell editors come with the entry states.
    setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}
