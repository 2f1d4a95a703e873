/*
 * Builds the depreciation group: an editable year box, a read-only total, a recompute button and
 * one table model seen through two grids side by side. The grids share the model and the selection
 * and pass their vertical scrolling to each other, so a row reads as one line across both. A year
 * picked from the list, or typed and left, goes out as yearChosen; refusals, write errors and new
 * totals come back from the model as signals. While typing is allowed, finishCell() stores a cell
 * still open under the keyboard.
 */
#include "assets/ui/TSCDDepreciationView.h"

#include "assets/DepreciationModel.h"
#include "common/FormState.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/CellCommitDelegate.h"
#include "common/ui/Maytinh.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

TSCDDepreciationView::TSCDDepreciationView(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("Framehaomon"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Chọn năm tính hao mòn"), this));
    m_years = new QComboBox(this);
    m_years->setObjectName(QStringLiteral("Combonamhaomon"));
    m_years->setEditable(true);
    m_years->setMinimumWidth(90);
    // The activated signal serves the user's pick from the list; a year typed into the box is
    // noticed by eventFilter() when the focus leaves.
    m_years->installEventFilter(this);
    top->addWidget(m_years);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("Tổng giá trị hao mòn :"), this));
    m_total = new QLineEdit(this);
    m_total->setObjectName(QStringLiteral("Txttonggiatrihaomon"));
    m_total->setReadOnly(true);
    m_total->setAlignment(Qt::AlignRight);
    m_total->setMaximumWidth(180);
    top->addWidget(m_total);
    top->addSpacing(20);
    m_recompute = new QPushButton(QStringLiteral("Tính lại hao mòn"), this);
    m_recompute->setObjectName(QStringLiteral("cmdtinhlaihaomon"));
    m_recompute->setAutoDefault(false);
    m_recompute->hide();
    top->addWidget(m_recompute);
    top->addStretch(1);
    column->addLayout(top);

    // The grid in two panes side by side, on one model and one selection:
    // the asset (columns 0 to 3) stays in view beside the rate, the amount
    // and the note (4 to 6), the rows of both in step.
    m_model = new DepreciationModel(this);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    m_names = new QTableView(split);
    m_names->setObjectName(QStringLiteral("DBGridhaomonTen"));
    m_grid = new QTableView(split);
    m_grid->setObjectName(QStringLiteral("DBGridhaomon"));
    m_names->setModel(m_model);
    m_grid->setModel(m_model);
    // This has to follow setModel(), which gives a view a new selection model of its own. With one
    // selection model both panes have the same current cell, which the arrow keys in eventFilter()
    // rely on.
    m_names->setSelectionModel(m_grid->selectionModel());
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Both panes see the whole model and hiding divides it: column 3 shows only on the left,
        // column 4 only on the right, and a column past 6 in neither.
        m_names->setColumnHidden(c, c > 3);
        m_grid->setColumnHidden(c, c <= 3 || c > 6);
    }
    for (QTableView *pane : {m_names, m_grid}) {
        pane->verticalHeader()->setDefaultSectionSize(20);
        pane->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // A cell left as it was (opened by Tab and left) runs no rule.
        auto *cells = new CellEditorDelegate(pane);
        cells->setCommitTypedOnly(true);
        pane->setItemDelegate(cells);
        // The bar is shown in both panes, needed or not, so that their viewports keep the same
        // height. A bar in one pane alone would give the two a different scroll range, and the
        // last rows would drift apart.
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        pane->installEventFilter(this);
        connect(pane, &QTableView::doubleClicked, this, [](const QModelIndex &i) { Momaytinh(i.data().toString()); });
    }
    m_names->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->verticalHeader()->hide();
    m_names->setColumnWidth(0, 260);
    for (int c = 1; c <= 5; ++c) {
        m_names->setColumnWidth(c, 120);
        m_grid->setColumnWidth(c, 120);
    }
    // The last visible column, 6, takes the width left over, which is why the loop above stops at
    // 5.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The two connections call each other, but the loop ends at once: setValue() with the value a
    // scroll bar already has emits nothing.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, m_names->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_names->verticalScrollBar(), &QScrollBar::valueChanged, m_grid->verticalScrollBar(), &QScrollBar::setValue);
    // Columns 0 to 3 take 260 + 3 * 120 = 620 pixels; the frame and the row header come on top, so
    // the left pane opens wide enough for all four.
    int namesWidth = 2 * m_names->frameWidth() + m_names->verticalHeader()->sizeHint().width();
    for (int c = 0; c <= 3; ++c)
        namesWidth += m_names->columnWidth(c);
    split->addWidget(m_names);
    split->addWidget(m_grid);
    // Only the right pane has a stretch factor, so a wider window widens the note and leaves the
    // asset columns as they are.
    split->setStretchFactor(1, 1);
    split->setSizes({namesWidth, 500});
    column->addWidget(split, 1);

    connect(m_years, &QComboBox::activated, this, [this] { emit yearChosen(m_years->currentText()); });
    connect(m_model, &DepreciationModel::refused, this, [](const QString &m) { Hienthongbao(m, QStringLiteral("ok")); });
    connect(m_model, &DepreciationModel::writeFailed, this, [](const QString &e) {
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + e, QStringLiteral("ok"));
    });
    connect(m_model, &DepreciationModel::totalChanged, m_total, &QLineEdit::setText);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [] { forms().Khongdinhdang = false; });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [] { forms().Khongdinhdang = false; });
}

void TSCDDepreciationView::setYears(const QStringList &years)
{
    // The box stays silent while it is emptied and refilled, so its listeners are not told of a
    // half-filled list.
    const QSignalBlocker block(m_years);
    m_years->clear();
    m_years->addItems(years);
    // Nothing is sorted here: the first entry becomes the text, so the caller must pass the latest
    // year first. An empty list leaves index -1 and an empty text.
    m_years->setCurrentIndex(years.isEmpty() ? -1 : 0);
    if (years.isEmpty())
        m_years->setEditText(QString());
}

QString TSCDDepreciationView::yearText() const
{
    return m_years->currentText().trimmed();
}

void TSCDDepreciationView::setYearText(const QString &year)
{
    const QSignalBlocker block(m_years);
    m_years->setEditText(year);
}

void TSCDDepreciationView::setEditable(bool editable)
{
    m_model->setEditable(editable);
    for (QTableView *pane : {m_names, m_grid})
        pane->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                             | QAbstractItemView::AnyKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
}

// The open editor is found through the keyboard: it is the focused widget inside a pane that is
// not the pane itself. Without one nothing happens.
void TSCDDepreciationView::finishCell()
{
    QWidget *editor = QApplication::focusWidget();
    for (QTableView *pane : {m_names, m_grid}) {
        if (!editor || editor == pane || !pane->isAncestorOf(editor))
            continue;
        QAbstractItemDelegate *cells = pane->itemDelegateForIndex(pane->currentIndex());
        // The commit must precede the close, which would otherwise discard the text; NoHint keeps
        // the view from opening a neighbouring cell.
        emit cells->commitData(editor);
        emit cells->closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
}

bool TSCDDepreciationView::holds(const QWidget *w) const
{
    for (const QTableView *pane : {m_names, m_grid})
        if (w && (w == pane || pane->isAncestorOf(w)))
            return true;
    return false;
}

bool TSCDDepreciationView::eventFilter(QObject *watched, QEvent *event)
{
    // The arrow keys cross from one pane to the other at their edge.
    if ((watched == m_names || watched == m_grid) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QModelIndex at = m_grid->currentIndex();
        // The shared current cell tells where the edge is: Right on row 7, column 3 goes to row 7,
        // column 4 in the right pane, and Left there comes back.
        const bool right = watched == m_names && key == Qt::Key_Right && at.column() == 3;
        const bool left = watched == m_grid && key == Qt::Key_Left && at.column() == 4;
        if (at.isValid() && (right || left)) {
            QTableView *to = right ? m_grid : m_names;
            to->setFocus();
            to->setCurrentIndex(m_model->index(at.row(), right ? 4 : 3));
            // The key is used up here, or the pane would apply it again to the cell just chosen.
            return true;
        }
    }
    const BoxFocus focus = watched == m_years ? boxFocus(m_years, event) : BoxFocus::None;
    if (focus == BoxFocus::Entered)
        m_entered = m_years->currentText();
    // Leaving the box counts as a choice only when the text differs from the one it had on entry.
    // The new text is remembered before the signal, so a focus change during the receiver's work
    // does not announce the same year again.
    if (focus == BoxFocus::Left && m_years->currentText() != m_entered) {
        m_entered = m_years->currentText();
        emit yearChosen(m_years->currentText());
    }
    return QGroupBox::eventFilter(watched, event);
}
