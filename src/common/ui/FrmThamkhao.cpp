/*
 * Runs the pick-from-list window. A prepared list is moved into m_list and shown through one
 * shared model in the grid it names, and a picked row goes to chonHang together with the caller's
 * state text. The constructor makes the window the event filter of its child widgets, so keys,
 * focus changes and double clicks pass through eventFilter first. The mode text decides what
 * closing means: in "tinhtoan" the window is only hidden, otherwise the mode becomes "dong" and
 * the dialog finishes unless a message is showing. The recordset's bookmark has to follow the
 * grid's current row, which syncCurrentRow sees to.
 */
#include "common/FormState.h"
#include "common/ui/FrmThamkhao.h"

#include "common/ui/KeyWrite.h"

#include "common/Expression.h"
#include "common/NumberText.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/Maytinh.h"
#include "common/ui/WindowCall.h"
#include "session/AppState.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

namespace {
// Twips per pixel at 96 dpi: a width of 6645 twips becomes 443 pixels.
constexpr int kTwips = 15;

bool eq(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}
} // namespace

FrmThamkhao::FrmThamkhao(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmthamkhao"));
    resize(6645 / kTwips, 3345 / kTwips);
    m_model = new RecordsetModel(this);

    m_chedo = new QLineEdit(QStringLiteral("chedothamkhao"), this);
    m_chedo->setObjectName(QStringLiteral("Txtchedothamkhao"));
    m_chedo->hide();
    m_chedorieng = new QLineEdit(QStringLiteral("chedoriengfrmgoi"), this);
    m_chedorieng->setObjectName(QStringLiteral("Txtchedoriengfrmgoi"));
    m_chedorieng->hide();

    buildGrids();
    buildAssetsFrame();
    buildCalculator();

    m_cancel = new QPushButton(QStringLiteral("Đóng cửa sổ"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setAutoDefault(false);
    m_cancel->setGeometry(width() - 110, height() - 28, 104, 24);
    connect(m_cancel, &QPushButton::clicked, this, &FrmThamkhao::cmdCancel_Click);

    m_thongbao = new QPlainTextEdit(this);
    m_thongbao->setObjectName(QStringLiteral("Txtthongbao"));
    m_thongbao->setReadOnly(true);
    m_thongbao->setGeometry(200 / kTwips, 150 / kTwips, 400, 140);
    m_thongbao->hide();

    // Has to stay behind the builders: findChildren returns the widgets that exist now, at any
    // depth, and one created later would get no filter.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void FrmThamkhao::buildGrids()
{
    for (const QString &name : luoiThamkhao()) {
        // buildAssetsFrame creates this grid inside its own frame and enters it in m_grids itself.
        if (name == QLatin1String("DBGrid1"))
            continue;
        auto *grid = new QTableView(this);
        grid->setObjectName(name);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->hide();
        // The name is captured by copy, because the loop's reference is gone by the time of a
        // double click.
        connect(grid, &QTableView::doubleClicked, this, [this, name] { chonTrongLuoi(name); });
        m_grids.insert(name.toLower(), grid);
    }
}

QString FrmThamkhao::chedo() const
{
    return m_chedo->text();
}

void FrmThamkhao::setChedo(const QString &mode)
{
    m_chedo->setText(mode);
}

void FrmThamkhao::setChedoriengfrmgoi(const QString &state)
{
    m_chedorieng->setText(state);
}

// The keys are stored in lower case, so the lookup ignores case. An unknown name gives null.
QTableView *FrmThamkhao::luoi(const QString &name) const
{
    return m_grids.value(name.toLower());
}

void FrmThamkhao::hienDanhsach(DanhsachThamkhao &&list)
{
    m_list = std::move(list);
    setWindowTitle(m_list.caption);
    QTableView *grid = luoi(m_list.grid);
    if (!grid)
        return;
    // The assets list loads itself: NapdsTSdangdung replaces the grid name, caption, columns and
    // rows in m_list from the frame's filters, so only the window title set above remains of the
    // prepared list.
    if (m_list.grid == QLatin1String("DBGrid1")) {
        m_frameTS->show();
        m_frameTS->raise();
        NapdsTSdangdung();
        grid->setFocus();
        return;
    }
    Recordset *rs = m_list.rows();
    // Read before the model is attached, since a change of the grid's current row overwrites the
    // bookmark through syncCurrentRow.
    const int current = rs->bookmark();
    m_model->setSource(rs, m_list.columns);
    // setModel gives the grid a new selection model, so the signal is connected just then.
    // Connecting on each showing would pile up duplicate calls.
    if (grid->model() != m_model) {
        grid->setModel(m_model);
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, grid] { syncCurrentRow(grid); });
    }
    grid->show();
    grid->raise();
    // The row height is passed on in twips, a 30 pixel row as 450, and the resulting height is
    // divided back into pixels.
    const int rowTwips = grid->verticalHeader()->defaultSectionSize() * kTwips;
    grid->setGeometry(60 / kTwips, 90 / kTwips, 6400 / kTwips, chieucaoLuoi(rowTwips, 1) / kTwips);
    fitColumns(grid);
    // A bookmark outside the rows, as with an empty list, selects nothing. The bookmark is also
    // set directly, because currentRowChanged stays silent when that row is already current.
    if (current >= 0 && current < rs->recordCount()) {
        grid->setCurrentIndex(m_model->index(current, 0));
        rs->setBookmark(current);
    }
    grid->setFocus();
}

// Needs the model and the final geometry in place, as the widest column allowed is worked out from
// the grid's present width.
void FrmThamkhao::fitColumns(QTableView *grid)
{
    // Each column as wide as its texts, none wider than the grid.
    grid->resizeColumnsToContents();
    const QHeaderView *rows = grid->verticalHeader();
    // Room for the vertical scroll bar is set aside even while it is hidden, so its appearance
    // does not push a full-width column out of view.
    const int most = grid->width() - 2 * grid->frameWidth() - (rows->isHidden() ? 0 : rows->sizeHint().width())
        - grid->verticalScrollBar()->sizeHint().width();
    // Each column gets 8 pixels of air within that limit: with 400 as the limit, 50 becomes 58 and
    // 600 becomes 400.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            grid->setColumnWidth(c, qMin(grid->columnWidth(c) + 8, most));
}

// Relies on grid rows and recordset positions being the same numbers. Without a current row the
// bookmark stays as it was.
void FrmThamkhao::syncCurrentRow(QTableView *grid)
{
    if (Recordset *rs = m_model->source(); rs && grid->currentIndex().isValid())
        rs->setBookmark(grid->currentIndex().row());
}

void FrmThamkhao::hienThongbao(const QString &text, QWidget *returnTo, bool focusMessage)
{
    m_thongbao->setPlainText(text);
    m_thongbao->show();
    m_thongbao->raise();
    // Null when returnTo is not a grid; dismissing the message then moves the keyboard nowhere.
    m_returnGrid = qobject_cast<QTableView *>(returnTo);
    if (focusMessage)
        m_thongbao->setFocus();
    else if (returnTo)
        returnTo->setFocus();
}

void FrmThamkhao::chonTrongLuoi(const QString &grid)
{
    QTableView *view = luoi(grid);
    // The grids share one model, which holds the rows of the list named in m_list. A pick from
    // another grid would be applied to the wrong recordset.
    if (!view || m_model->source() == nullptr || !eq(m_list.grid, grid.toLatin1().constData()))
        return;
    syncCurrentRow(view);
    Recordset *rs = m_model->source();
    QString refusal;
    const bool close = chonHang(grid, *rs, m_chedorieng->text(), &refusal);
    // A refusal outranks the close result: the window stays open with the reason on top. For
    // "DBGridLoaiVT" the message takes the keyboard, for the others the grid keeps it.
    if (!refusal.isEmpty()) {
        hienThongbao(refusal, view, eq(grid, "DBGridLoaiVT"));
        return;
    }
    if (eq(grid, "DBGridUNC"))
        m_model->rowChanged(rs->bookmark());
    if (close)
        cmdCancel_Click();
}

void FrmThamkhao::cmdCancel_Click()
{
    if (eq(chedo(), "tinhtoan")) {
        // Closed while the stored entry's box has the keyboard (Esc takes
        // none from it), the box's edit is stored as its leaving stores it.
        Txtluuketqua_LostFocus();
        forms().Dangmobangtinh = false;
        hide();
        return;
    }
    const int top = y() * kTwips, left = x() * kTwips;
    // Only a position that fits a signed 16-bit number is remembered. At 15 twips per pixel, x =
    // 2184 gives 32760 and is kept, while 2185 gives 32775 and leaves both old values alone.
    if (top >= -32768 && top <= 32767 && left >= -32768 && left <= 32767) {
        forms().Vitritren = top;
        forms().Vitritrai = left;
    }
    // closeEvent refuses in every mode but "dong", so the mode changes before the dialog is
    // finished.
    setChedo(QStringLiteral("dong"));
    m_frameTS->hide();
    // With a message up, this call only removes the message; it takes another one to finish the
    // dialog.
    if (m_thongbao->isVisible()) {
        m_thongbao->hide();
        return;
    }
    done(QDialog::Accepted);
}

// QDialog turns Esc into reject, so the key takes the same way out as the button, and outside the
// calculator the result is Accepted.
void FrmThamkhao::reject()
{
    cmdCancel_Click();
}

void FrmThamkhao::closeEvent(QCloseEvent *event)
{
    if (eq(chedo(), "tinhtoan"))
        Txtluuketqua_LostFocus();
    // Worked out before the message is hidden below, so a close request while a message shows is
    // refused and merely takes the message away.
    const bool refuse = !eq(chedo(), "dong") || m_thongbao->isVisible();
    m_thongbao->hide();
    m_frameTS->hide();
    if (refuse)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

bool FrmThamkhao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (Form_KeyUp(qobject_cast<QWidget *>(watched), ke->key(), ke->modifiers()))
            return true;
    } else if (event->type() == QEvent::KeyRelease && watched == m_tinhtoan) {
        // digits typed into the expression are grouped as they come
        auto *ke = static_cast<QKeyEvent *>(event);
        FormState &s = forms();
        // Enter is left out because its press already computes the result. Khongdinhdang, which F9
        // sets before pasting, switches the grouping off.
        if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter && !s.Khongdinhdang) {
            BoxText box{m_tinhtoan->text(), m_tinhtoan->cursorPosition(), int(m_tinhtoan->selectedText().size())};
            s.Daxulyphim = GosoText(box, ke->modifiers(), ke->key(), s.Khongdinhdang);
            // GosoText works on a copy of the box. An unchanged text is not written back, since
            // setText would clear the undo history and move the caret to the end.
            if (s.Daxulyphim && box.text != m_tinhtoan->text()) {
                m_tinhtoan->setText(box.text);
                m_tinhtoan->setCursorPosition(box.caret);
            }
        }
    } else if (const BoxFocus focus = boxFocus(qobject_cast<QWidget *>(watched), event);
               focus == BoxFocus::Entered || focus == BoxFocus::Left) {
        const bool in = focus == BoxFocus::Entered;
        if (watched == m_txtPB || watched == m_txtTS) {
            auto *box = static_cast<QLineEdit *>(watched);
            bool &changed = watched == m_txtPB ? m_txtPBChanged : m_txtTSChanged;
            if (in) {
                box->selectAll();
            } else if (changed) {
                // Only an edited filter reloads on leaving, so tabbing through the boxes costs no
                // query.
                changed = false;
                locTSChanged(watched == m_txtPB ? m_checkPB : m_checkTS);
            }
        } else if (watched == m_luuketqua) {
            if (in)
                m_luuketqua->deselect();
            else
                Txtluuketqua_LostFocus();
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_ketqua)
            Txtketqua_DblClick();
        else if (watched == m_luuketqua)
            queueOnWindow(this, [this] {
                // The box selected the word under the pointer, which stops at
                // a thousands point or a decimal comma: a word inside a
                // number takes the whole number.
                const QString text = m_luuketqua->text();
                const int from = m_luuketqua->selectionStart();
                const int to = from + int(m_luuketqua->selectedText().size());
                int start = 0, length = 0;
                // In "M1: 1.234 + 5" a double click on "234" gives from 6 and to 9. The number
                // "1.234" starts at 4 with length 5, and as 9 <= 9 the whole of it is selected. A
                // selection reaching past the number is left alone.
                if (from >= 0 && numberAt(text, from, &start, &length) && to <= start + length)
                    m_luuketqua->setSelection(start, length);
                Txtluuketqua_DblClick();
            });
    }
    return QDialog::eventFilter(watched, event);
}

// Called by eventFilter on key presses, with the widget about to receive the key. Returning true
// swallows the key; false lets the widget handle it.
bool FrmThamkhao::Form_KeyUp(QWidget *focus, int key, Qt::KeyboardModifiers)
{
    if (focus == m_thongbao) {
        // Esc is the close command's key: the command runs, and the closing
        // it asks for is refused while the message shows.
        if (key == Qt::Key_Escape)
            cmdCancel_Click();
        // Whatever key is pressed, it dismisses the message and goes no further.
        m_thongbao->hide();
        if (m_returnGrid)
            m_returnGrid->setFocus();
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    switch (key) {
    case Qt::Key_F8:
        if (focus == m_luuketqua)
            Txtluuketqua_DblClick();
        else
            Copymomaytinh(focus);
        return true;
    case Qt::Key_F9:
        forms().Khongdinhdang = true;
        keyInsert(qobject_cast<QLineEdit *>(focus), QApplication::clipboard()->text());
        return true;
    case Qt::Key_F3:
        if (!Dieukientim().isEmpty() && m_model->source()) {
            timTiep(*m_model->source());
            // The search works on the recordset, so the grid is moved to the bookmark afterwards.
            if (QTableView *grid = luoi(m_list.grid))
                grid->setCurrentIndex(m_model->index(m_model->source()->bookmark(), 0));
        }
        return true;
    case Qt::Key_F4:
        if (focus == m_tinhtoan) {
            m_tinhtoan->clear();
            return true;
        }
        return false;
    default:
        break;
    }
    if (!enter)
        return false;
    if (focus == m_tinhtoan) {
        Txtketqua_DblClick();
        return true;
    }
    // Moving to the grid makes the box lose the keyboard, and that is what reloads the list after
    // an edit.
    if (focus == m_txtPB || focus == m_txtTS) {
        luoi(QStringLiteral("DBGrid1"))->setFocus();
        return true;
    }
    // The null test matters because luoi() gives null for a name without a grid, which would equal
    // a null focus.
    for (const QString &grid : luoiThamkhao())
        if (focus && focus == luoi(grid)) {
            chonTrongLuoi(grid);
            return true;
        }
    return false;
}
