/*
 * Shows one of three grids of detail lines, chosen by radio button, from a stored asset or from
 * the work tables of a card being edited. A typed cell waits in m_pending until its editor has
 * closed; runPending() then sends it out as cellCommitted, or finishCell() does so when a command
 * comes first. The receiver may reload the pane during that signal, so the keyboard's new place is
 * recorded beforehand and followKeyboard() restores it. Rows shift on a reload, so lines are
 * tracked by id, with 0 for the new-line row.
 */
#include "assets/ui/TSCDDetailPanes.h"

#include "assets/AssetList.h"
#include "common/RecordsetModel.h"
#include "common/ui/CellCommitDelegate.h"
#include "common/ui/WindowCall.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Describes one pane: its widgets' names and caption, the stored table and its work copy, the
// query for a stored asset, and the columns.
struct PaneDef {
    const char *option, *caption, *grid, *table, *workTable;
    QString (*query)();
    QList<CotThamkhao> columns;
};
const PaneDef &paneDef(int i)
{
    // Headings contain Vietnamese letters and are read as UTF-8; the field names are plain ASCII.
    auto c = [](const char *h, const char *f) { return CotThamkhao{QString::fromUtf8(h), QLatin1String(f)}; };
    // The order of the entries must match the Pane values, as an index is cast to Pane and back.
    // The order of the columns matters too: TSCDDetailEditor tests them by number, so "SL giảm"
    // must stay at 4 in the history.
    static const PaneDef defs[3] = {
        {"OptionchitietNGHM", "Chi tiết nguyên giá, hao mòn", "DBGridchitietNGHM", "ChitietNGHM", "ChitietNGHMtemp",
         &historyQuery,
         {c("Số hiệu CT", "Sohieuct"), c("Ngày CT", "Ngayct"), c("Nội dung", "lydotanggiam"),
          c("SL tăng", "Strsoluongtang"), c("SL giảm", "Strsoluonggiam"), c("SL mới", "Strsoluongcuoinam"),
          c("Đơn giá tăng", "Strdongiatang"), c("Đơn giá giảm", "Strdongiagiam"), c("Đơn giá mới", "Strdongiacuoinam"),
          c("Tăng nguyên giá", "Strnguyengiatang"), c("Giảm nguyên giá", "Strnguyengiagiam"),
          c("Nguyên giá mới", "Strnguyengiacuoinam"), c("Tăng hao mòn", "Strsohaomontang"),
          c("Giảm hao mòn", "Strsohaomongiam"), c("Số tiền hao mòn luỹ kế", "Strsohaomonluyke"),
          c("Giá trị còn lại", "strgiatriconlai")}},
        {"Optionchuyengiao", "Chuyển giao TS", "DBGridchuyengiao", "ChuyengiaoTSCD", "ChuyengiaoTSCDtemp",
         &transfersQuery,
         {c("Ngày bàn giao", "ngaygiao"), c("Đơn vị giao", "Tenphongbangiao"), c("Đơn vị nhận", "Tenphongbannhan"),
          c("Ghi chú", "Ghichu")}},
        {"Optionsuachua", "Sửa chữa, bảo hành", "DBGridsuachua", "suachuaTSCD", "suachuaTSCDtemp", &repairsQuery,
         {c("S.hiệu CT sửa chữa", "Sohieuctsua"), c("Tên cty, địa chỉ, ĐT nơi sửa chữa", "Noisua"),
          c("Nội dung sửa chữa, bảo hành", "Noidungsua"), c("Ngày sửa", "Ngaysua"),
          c("Ngày nghiệm thu", "Ngaynghiemthu"), c("Nội dung nghiệm thu", "Noidungnhiemthu"),
          c("Tên người nghiệm thu", "Tennguoinghiemthu"), c("Số tiền sửa chữa", "StrSotiensua"),
          c("Ghi chú (linh kiện hỏng nộp kho...)", "Ghichu")}},
    };
    return defs[i];
}
} // namespace

// The lines of a pane; while editing, a last empty row takes a new line.
class DetailLinesModel : public RecordsetModel {
public:
    using RecordsetModel::RecordsetModel;
    // The extra row changes both the row count and the cell flags, so the model is reset; the grid
    // loses its current cell and selection by it.
    void setAdding(bool adding)
    {
        beginResetModel();
        m_adding = adding;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // With 3 lines an editing pane has 4 rows, row 3 being the new-line row. Without a source
        // there is no such row.
        const int rows = RecordsetModel::rowCount(parent);
        return parent.isValid() ? 0 : rows + (m_adding && source() ? 1 : 0);
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        // No record stands behind the last row, so it is answered here with an empty text and
        // never passed to the base class.
        if (m_adding && index.isValid() && index.row() == rowCount() - 1)
            return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(QString()) : QVariant();
        return RecordsetModel::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        const Qt::ItemFlags f = RecordsetModel::flags(index);
        return m_adding ? f | Qt::ItemIsEditable : f;
    }

private:
    bool m_adding = false;
};

TSCDDetailPanes::TSCDDetailPanes(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("Frameloaichitiet"));
    auto *row = new QHBoxLayout(m_frame);
    row->setContentsMargins(6, 2, 6, 2);
    for (int i = 0; i < 3; ++i) {
        const PaneDef &d = paneDef(i);
        m_options[i] = new QRadioButton(QString::fromUtf8(d.caption), m_frame);
        m_options[i]->setObjectName(QLatin1String(d.option));
        row->addWidget(m_options[i]);
        connect(m_options[i], &QRadioButton::clicked, this, [this, i] { choose(Pane(i)); });
        m_grids[i] = new QTableView(this);
        m_grids[i]->setObjectName(QLatin1String(d.grid));
        m_grids[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_grids[i]->verticalHeader()->setDefaultSectionSize(20);
        m_models[i] = new DetailLinesModel(this);
        m_grids[i]->setModel(m_models[i]);
        m_delegates[i] = new CellCommitDelegate(
            [this, i](int row, int column, const QString &text) {
                // After the editor has closed: the rules reload the pane. A
                // command that comes first (a click on "Ghi đĩa" took the
                // keyboard from the editor) runs it in finishCell().
                m_pending.append({lineId(row), column, text, m_delegates[i]->caret()});
                // The entry holds the line's id and not its row, because a cell handled earlier
                // may reload the pane and shift the rows. If finishCell() empties the queue first,
                // this call finds nothing to do.
                queueOnWindow(this, [this] { runPending(); });
            },
            this);
        // A transfer or repair cell typed on keeps its text: the caret at its end.
        m_delegates[i]->setCaretAtEnd(i != History);
        // A cell opened by Tab and left as it was runs no rule.
        m_delegates[i]->setCommitTypedOnly(true);
        m_grids[i]->setItemDelegate(m_delegates[i]);
        column->addWidget(m_grids[i], 1);
    }
    row->addStretch(1);
    // The frame goes in at position 0 because the grids were already added in the loop.
    column->insertWidget(0, m_frame);
    m_options[History]->setChecked(true);
    // setChecked() raises no clicked signal, so the first pane has to be chosen by an explicit
    // call.
    choose(History);
}

// Loads all three panes, not just the visible one. A failed query does not stop the others, and
// m_error keeps the last failure: if the first and the third fail, the third one's message stays.
bool TSCDDetailPanes::showAsset(Database &vtts, qint64 id)
{
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        const PaneDef &d = paneDef(i);
        m_rows[i] = Recordset::fromQuery(vtts, d.query(), {id});
        if (!m_rows[i].isOpen()) {
            ok = false;
            m_error = m_rows[i].lastError();
        }
        m_models[i]->setSource(&m_rows[i], d.columns);
    }
    return ok;
}

// Reloads the current pane only. The model receives the new rows before the query is tested, so a
// failure does not leave the earlier lines on view.
bool TSCDDetailPanes::showWork(Database &ht)
{
    const PaneDef &d = paneDef(m_current);
    // History lines follow their normalised date, with the id deciding between equal dates; the
    // other panes keep the order of their ids.
    const QString order = m_current == History ? QStringLiteral(" order by ngayctchuan, id") : QStringLiteral(" order by id");
    m_rows[m_current] = Recordset::fromQuery(ht, QStringLiteral("select * from ") + QLatin1String(d.workTable) + order);
    m_models[m_current]->setSource(&m_rows[m_current], d.columns);
    if (!m_rows[m_current].isOpen()) {
        m_error = m_rows[m_current].lastError();
        return false;
    }
    QTableView *g = m_grids[m_current];
    // The cursor goes to the last stored line, not to the new-line row below it: with 4 lines that
    // is row 3, while row 4 takes a new line.
    if (const int rows = m_rows[m_current].recordCount(); rows > 0)
        g->setCurrentIndex(m_models[m_current]->index(rows - 1, 0));
    return true;
}

// Gives 0 for a row without a record, the new-line row included. Reading an id means moving the
// recordset's position, hence the const_cast; the position is put back because the grid's model
// uses the same recordset.
qint64 TSCDDetailPanes::lineId(int row) const
{
    Recordset &rs = const_cast<Recordset &>(m_rows[m_current]);
    if (row < 0 || row >= rs.recordCount())
        return 0;
    const int at = rs.bookmark();
    rs.setBookmark(row);
    const qint64 id = rs.value(QStringLiteral("id")).toLongLong();
    rs.setBookmark(at);
    return id;
}

// A pane with fewer columns than asked for gives a shorter list, not one filled up with empty
// texts.
QStringList TSCDDetailPanes::rowTexts(int row, int columns) const
{
    QStringList texts;
    const RecordsetModel *m = m_models[m_current];
    for (int c = 0; c < std::min(columns, m->columnCount()); ++c)
        texts << m->index(row, c).data().toString().trimmed();
    return texts;
}

int TSCDDetailPanes::rowOf(qint64 id) const
{
    for (int row = 0; row < m_rows[m_current].recordCount(); ++row)
        if (lineId(row) == id)
            return row;
    return -1;
}

QList<qint64> TSCDDetailPanes::selectedLines() const
{
    QList<qint64> ids;
    // selectedRows() counts only rows selected in full, so a cursor in a single cell names no
    // line. The new-line row is left out by its id of 0.
    const QModelIndexList rows = m_grids[m_current]->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows)
        if (const qint64 id = lineId(row.row()))
            ids << id;
    return ids;
}

void TSCDDetailPanes::selectLines(const QList<qint64> &ids)
{
    QItemSelectionModel *selection = m_grids[m_current]->selectionModel();
    // Lines that have gone since are skipped, and the others are added to whatever is already
    // selected.
    for (qint64 id : ids)
        if (const int row = rowOf(id); row >= 0)
            selection->select(m_models[m_current]->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Cells still waiting are dropped here, so a caller who wants them stored must run finishCell()
// first. Only the current pane opens for typing; choose() does not carry editing over, so this has
// to be called again after a change of pane.
void TSCDDetailPanes::setEditing(bool editing)
{
    m_editing = editing;
    m_pending.clear();
    for (int i = 0; i < 3; ++i) {
        const bool on = editing && i == m_current;
        m_delegates[i]->closeOpenEditor(false);
        m_models[i]->setAdding(on);
        m_grids[i]->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                             | QAbstractItemView::AnyKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
    }
}

TSCDDetailPanes::NextCell TSCDDetailPanes::nextCell(const PendingCommit &c) const
{
    NextCell next;
    const QModelIndex at = m_grids[m_current]->currentIndex();
    if (!at.isValid())
        return next;
    // The new-line row stands for the line its first cell made.
    const qint64 atLine = lineId(at.row());
    next.sameLine = atLine == c.line;
    if (next.sameLine && at.column() == c.column)
        return next;
    next.moved = true;
    next.line = atLine;
    next.column = at.column();
    // An editor the grid closed itself is hidden until it is deleted.
    const auto *editor = qobject_cast<const QLineEdit *>(m_delegates[m_current]->editor());
    if (editor && !editor->isHidden()) {
        next.editing = true;
        next.typed = !m_delegates[m_current]->leftAsItWas(editor);
        next.text = editor->text();
        next.caret = editor->cursorPosition();
    }
    return next;
}

QList<qint64> TSCDDetailPanes::shownLines() const
{
    QList<qint64> ids;
    for (int row = 0; row < lineCount(); ++row)
        ids << lineId(row);
    return ids;
}

// Handles one waiting cell. True means that an entry was taken off the queue, even if its line was
// gone, so the loop in finishCell() goes on to the next.
bool TSCDDetailPanes::runPending()
{
    // A message of the rules running waits for its answer: the next cell
    // waits for them to end.
    if (m_pending.isEmpty() || m_running)
        return false;
    const PendingCommit c = m_pending.takeFirst();
    // A cell of the new-line row gets the first row past the records, for which lineId() gives 0.
    const int row = c.line ? rowOf(c.line) : lineCount();
    if (row < 0)
        return true;   // the line went meanwhile (deleted)
    // The ids are noted only for a new line, to find out afterwards which one was added.
    const QList<qint64> before = c.line ? QList<qint64>() : shownLines();
    // The place must be taken before the signal, as the receiver's reload moves the cursor and
    // closes the open editor.
    m_next = nextCell(c);
    m_running = true;
    emit cellCommitted(row, c.column, c.text, c.caret);
    m_running = false;
    m_next = {};
    // A queued call that arrived while the rules were running returned without doing anything, so
    // the cells still waiting need a fresh one.
    if (!m_pending.isEmpty())
        queueOnWindow(this, [this] { runPending(); });
    // The cells typed on the new-line row after this one belong to the line it made.
    if (!c.line)
        for (qint64 id : shownLines())
            if (!before.contains(id)) {
                for (PendingCommit &later : m_pending)
                    if (!later.line)
                        later.line = id;
                break;
            }
    return true;
}

// Has an effect only while runPending() is sending a cell, since m_next is empty at other times;
// it is also cleared here so that it is used once.
bool TSCDDetailPanes::followKeyboard(qint64 typedLine)
{
    const NextCell next = m_next;
    m_next = {};
    if (!next.moved)
        return false;
    // On the same line the row comes from the id of the line just written, which may be new or may
    // have moved with its date. Another line is found by its own id, and the new-line row lies
    // after the last record.
    const int row = next.sameLine ? rowOf(typedLine) : next.line ? rowOf(next.line) : lineCount();
    QTableView *g = m_grids[m_current];
    const QModelIndex to = m_models[m_current]->index(row, next.column);
    if (row < 0 || !to.isValid())
        return false;
    g->setCurrentIndex(to);
    // The editor is opened again only where the keyboard still is.
    if (!next.editing || !g->hasFocus())
        return true;
    // The editor opens with the stored text, so text begun before the reload is put back together
    // with its caret. setText() clears the modified mark; it is set again so that the text still
    // counts as typed.
    g->edit(to);
    auto *editor = qobject_cast<QLineEdit *>(m_delegates[m_current]->editor());
    if (next.typed && editor && !editor->isHidden()) {
        editor->setText(next.text);
        editor->setCursorPosition(next.caret);
        editor->setModified(true);
    }
    return true;
}

// Sends the waiting cells first and the open one last, which keeps them in the order they were
// typed. The result is true if a cell was handled or an editor was closed.
bool TSCDDetailPanes::finishCell()
{
    bool ran = false;
    while (runPending())
        ran = true;
    // The editor is looked up only after the queue is empty, because handling those cells may have
    // closed it and opened another.
    CellCommitDelegate *cells = m_delegates[m_current];
    auto *editor = qobject_cast<QLineEdit *>(cells->editor());
    // An editor the grid closed itself is hidden until it is deleted.
    if (!editor || editor->isHidden())
        return ran;
    // Cell, text and caret are read before the close, which ends the editor. The signal then goes
    // out directly and not through the queue, so the rules have run by the time this returns.
    const QModelIndex at = m_grids[m_current]->currentIndex();
    const QString text = editor->text();
    const int caret = editor->cursorPosition();
    const bool typed = !cells->leftAsItWas(editor);
    cells->closeOpenEditor(false);
    if (typed && at.isValid())
        emit cellCommitted(at.row(), at.column(), text, caret);
    return true;
}

void TSCDDetailPanes::choose(Pane pane)
{
    m_current = pane;
    // The buttons are connected by clicked, so checking one here does not call choose() again.
    m_options[pane]->setChecked(true);
    for (int i = 0; i < 3; ++i)
        m_grids[i]->setVisible(i == pane);
}

QString TSCDDetailPanes::Bangchitiet() const
{
    return QLatin1String(paneDef(m_current).table);
}

// showWork() reads this same table, so a line written to it appears at the next reload.
QString TSCDDetailPanes::Bangchitiettam() const
{
    return QLatin1String(paneDef(m_current).workTable);
}
