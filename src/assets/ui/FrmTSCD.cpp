/*
 * Runs the asset window, which shows either the asset register or the yearly depreciation table,
 * as fixed by the mode it is opened with. In the register, Napdanhsachts builds the list query
 * from the filters and opens it, and Data1_Reposition then brings the record box, buttons, card
 * and detail panes to the current row; navigator, grid clicks and typed record numbers lead there
 * too. m_ctx carries mode, state and query between these steps. While an asset is entered or
 * edited the list is not rebuilt and the window refuses to close.
 */
#include "assets/ui/FrmTSCD.h"

#include "assets/AssetListModel.h"
#include "assets/Depreciation.h"
#include "assets/DepreciationModel.h"
#include "assets/ui/FrmtracuuTS.h"
#include "assets/ui/TSCDCard.h"
#include "assets/ui/TSCDCommandBar.h"
#include "assets/ui/TSCDCardCommands.h"
#include "assets/ui/TSCDDepreciationCommands.h"
#include "assets/ui/TSCDDepreciationView.h"
#include "assets/ui/TSCDDetailPanes.h"
#include "assets/ui/TSCDPrintCommands.h"
#include "assets/ui/TSCDListFilter.h"
#include "common/FormState.h"
#include "common/NumberText.h"
#include "common/ui/MousePointer.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"
#include "session/MainFrame.h"
#include "session/Thongbao.h"
#include "vouchers/NapRules.h"
#include "vouchers/ui/NapNavigator.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

const QString kTSCDUnfinished =
    QStringLiteral("Phải hoàn thành việc nạp, sửa tài sản trước khi đóng các cửa sổ chương trình!");

namespace {
// Becomes null by itself if the window is deleted; Form_Unload empties it earlier, at the close.
QPointer<FrmTSCD> s_current;

QString dataError(const QString &error)
{
    return QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error;
}
} // namespace

FrmTSCD *FrmTSCD::current()
{
    return s_current;
}

FrmTSCD::FrmTSCD(const QString &mode, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTSCD"));
    setWindowTitle(QStringLiteral("Tài sản cố định và dụng cụ lâu bền"));
    // Set before the widgets are built, since the choice of command objects at the end of the
    // constructor depends on it.
    m_ctx.mode = mode;
    s_current = this;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);

    auto *top = new QHBoxLayout;
    auto *frame1 = new QWidget(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *frameRow = new QHBoxLayout(frame1);
    frameRow->setContentsMargins(0, 0, 0, 0);
    frameRow->setSpacing(0);
    m_stateLabel1 = new QLabel(frame1);
    m_stateLabel1->setObjectName(QStringLiteral("Lbltrangthai1"));
    m_stateLabel1->setAutoFillBackground(true);
    m_stateLabel1->setFixedWidth(12);
    m_stateLabel = new QLabel(kXemdanhmuc, frame1);
    m_stateLabel->setObjectName(QStringLiteral("lbltrangthai"));
    m_stateLabel->setAutoFillBackground(true);
    m_stateLabel->setAlignment(Qt::AlignCenter);
    m_stateLabel->setMinimumWidth(160);
    QFont bold = m_stateLabel->font();
    bold.setBold(true);
    m_stateLabel->setFont(bold);
    frameRow->addWidget(m_stateLabel1);
    frameRow->addWidget(m_stateLabel);
    top->addWidget(frame1);
    m_commands = new TSCDCommandBar(this);
    top->addWidget(m_commands);
    top->addStretch(1);
    m_record = new NapNavigator(this);
    top->addWidget(m_record);
    column->addLayout(top);

    // The register: list and filters beside the card, the detail panes below.
    m_register = new QWidget(this);
    auto *registerColumn = new QVBoxLayout(m_register);
    registerColumn->setContentsMargins(0, 0, 0, 0);
    auto *upper = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    m_listModel = new AssetListModel(&m_list, this);
    m_listGrid = new QTableView(m_register);
    m_listGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_listGrid->setModel(m_listModel);
    m_listGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listGrid->verticalHeader()->setDefaultSectionSize(20);
    m_listGrid->verticalHeader()->hide();
    m_listGrid->setColumnWidth(0, 260);
    m_listGrid->horizontalHeader()->setStretchLastSection(true);
    left->addWidget(m_listGrid, 1);
    m_filter = new TSCDListFilter(m_register);
    left->addWidget(m_filter);
    upper->addLayout(left, 5);
    m_card = new TSCDCard(m_register);
    upper->addWidget(m_card, 6);
    registerColumn->addLayout(upper);
    m_panes = new TSCDDetailPanes(m_register);
    registerColumn->addWidget(m_panes, 1);
    column->addWidget(m_register, 1);

    m_haomon = new TSCDDepreciationView(this);
    m_haomon->hide();
    column->addWidget(m_haomon, 1);

    m_modeBox = new QLineEdit(QStringLiteral("xem"), this);
    m_modeBox->setObjectName(QStringLiteral("Txtchedorieng"));
    m_modeBox->hide();

    // Steps past either end are clamped: Previous on row 0 asks for -1 and stays at 0. An
    // unchanged row sends no currentRowChanged, so the position is shown here as well.
    connect(m_record, &NapNavigator::moveRequested, this, [this](NapNavigator::Move move) {
        if (m_ctx.depreciationMode()) {
            QTableView *g = m_haomon->grid();
            const int rows = g->model()->rowCount(), at = g->currentIndex().row();
            const int to = move == NapNavigator::Move::First      ? 0
                           : move == NapNavigator::Move::Previous ? at - 1
                           : move == NapNavigator::Move::Next     ? at + 1
                                                                  : rows - 1;
            if (rows > 0)
                g->setCurrentIndex(g->model()->index(std::clamp(to, 0, rows - 1), 0));
            showListPosition();
            return;
        }
        const int at = m_list.position();
        m_list.moveTo(move == NapNavigator::Move::First      ? 0
                      : move == NapNavigator::Move::Previous ? at - 1
                      : move == NapNavigator::Move::Next     ? at + 1
                                                             : m_list.count() - 1);
        Data1_Reposition();
    });
    connect(m_record, &NapNavigator::numberEntered, this, &FrmTSCD::recordNumberEntered);
    // These connections must come after setModel, which gives the view a new selection model; one
    // made earlier would be left listening to the old one.
    connect(m_listGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now) { listRowClicked(now.row()); });
    connect(m_haomon->grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showListPosition(); });
    connect(m_filter, &TSCDListFilter::rebuildRequested, this, &FrmTSCD::Napdanhsachts);
    connect(m_filter, &TSCDListFilter::chosenToggled, this, &FrmTSCD::Checkloc_Click);
    connect(m_filter, &TSCDListFilter::searchClicked, this, &FrmTSCD::cmdtracuu_Click);
    connect(m_haomon, &TSCDDepreciationView::yearChosen, this, &FrmTSCD::yearChosen);
    m_commands->setCommand(QStringLiteral("cmdclose"), [this] { closeWindow(); });
    m_depreciationCommands = new TSCDDepreciationCommands(this);
    if (!m_ctx.depreciationMode())
        m_cardCommands = new TSCDCardCommands(this);
    new TSCDPrintCommands(this);
}

FrmTSCD::~FrmTSCD()
{
    Form_Unload();
}

FrmTSCD *FrmTSCD::open(const QString &mode)
{
    // A window in the same mode is reused as it stands, without Form_Load. One in the other mode
    // must close first, and null is returned when it refuses, for instance during an edit.
    FrmTSCD *w = s_current;
    if (w && w->m_ctx.mode.compare(mode, Qt::CaseInsensitive) != 0) {
        if (!w->closeWindow())
            return nullptr;
        w = nullptr;
    }
    setHourglass();
    const bool fresh = !w;
    if (fresh) {
        w = new FrmTSCD(mode);
        w->Form_Load();
    }
    if (QMdiSubWindow *sub = showWorkWindowCovering(w))
        sub->setFocus();
    w->show();
    setNormalPointer();
    return w;
}

// The register is filled in two passes. While m_Danapxong is false, Data1_Reposition stops before
// the card and panes, so the first pass sets up the list and the filter choices; the second runs
// with the flag set and lets card and panes follow.
void FrmTSCD::Form_Load()
{
    AppState &s = app();
    m_ctx.Duocsua = s.Quyennguoidung.contains(QLatin1String("Ts"), Qt::CaseInsensitive);
    showBusyStatus();
    setState(QStringLiteral("xem"));
    m_Danapxong = false;
    forms().Khongdinhdang = false;
    const bool haomon = m_ctx.depreciationMode();
    m_commands->setAvailable(QStringLiteral("cmdUpdate"), false);
    for (const char *name : {"cmdAdd", "cmdsua", "cmdDelete"})
        m_commands->setAvailable(QLatin1String(name), m_ctx.Duocsua);
    for (const char *name : {"cmdclose", "Cmdin", "Cmdindanhmuc"})
        m_commands->setAvailable(QLatin1String(name), true);
    showStatus(haomon ? kXembanghaomon : kXemdanhmuc, true);
    if (haomon) {
        m_register->hide();
        m_haomon->show();
        QString error;
        // The years go in before Napdanhsachts, which reads the chosen year from the same view.
        // The return below leaves m_Danapxong false, so the hidden card and panes are not loaded.
        m_haomon->setYears(Napnamhaomon(s.DulieuVTTS, &error));
        if (!error.isEmpty())
            Hienthongbao(dataError(error), QStringLiteral("ok"));
        Napdanhsachts();
        m_commands->setAvailable(QStringLiteral("cmdDelete"), true);
        m_commands->button(QStringLiteral("Cmdin"))->hide();
        m_commands->button(QStringLiteral("Cmdindanhmuc"))->setText(QStringLiteral("In &Bảng hao mòn"));
        m_haomon->setEditable(false);
        return;
    }
    m_haomon->hide();
    m_register->show();
    m_commands->button(QStringLiteral("Cmdin"))->show();
    m_commands->button(QStringLiteral("Cmdindanhmuc"))->setText(QStringLiteral("In &Danh mục TS"));
    Napdanhsachts();
    // The next build opens the list again and the panes follow it from now on.
    m_ctx.Nguondanhsach = {QStringLiteral("select * from tscd where soluong>0 order by sohieuTS"), {}};
    m_panes->choose(TSCDDetailPanes::History);
    m_Danapxong = true;
    Napdanhsachts();
    m_card->setLocked(true);
}

void FrmTSCD::setState(const QString &state)
{
    // The state is held in m_ctx and repeated in the hidden box; changing it through here keeps
    // the two alike.
    m_ctx.state = state;
    m_modeBox->setText(state);
}

void FrmTSCD::showStatus(const QString &caption, bool viewing)
{
    m_stateLabel->setText(caption);
    m_ctx.caption = caption;
    QPalette p = m_stateLabel->palette();
    p.setColor(QPalette::Window, viewing ? QColor(0, 192, 192) : QColor(255, 0, 0));
    // The viewing text colour comes from the window's palette, because the label's own may still
    // hold the yellow of an edit.
    p.setColor(QPalette::WindowText, viewing ? palette().color(QPalette::ButtonText) : QColor(255, 255, 0));
    m_stateLabel->setPalette(p);
    m_stateLabel1->setPalette(p);
}

void FrmTSCD::Napdanhsachts()
{
    // Rebuilding during an entry or edit could move the list away from the asset being worked on.
    if (m_ctx.isState(QStringLiteral("sua")) || m_ctx.isState(QStringLiteral("nap")))
        return;
    AppState &s = app();
    m_filter->fillContext(m_ctx);
    if (m_ctx.depreciationMode()) {
        m_ctx.namhaomon = m_haomon->yearText();
        if (!m_haomon->model()->showSaved(s.DulieuVTTS, m_ctx.namhaomon))
            Hienthongbao(dataError(m_haomon->model()->lastError()), QStringLiteral("ok"));
        m_haomon->totalBox()->setText(Tinhtonghaomon(s.DulieuVTTS, QStringLiteral("haomontscd"), m_ctx.namhaomon));
        // Remembers the year on show; yearChosen compares with it to skip a needless rebuild.
        m_ctx.Namdangxem = m_ctx.namhaomon;
        Data1_Reposition();
        return;
    }
    const AssetListBuild b = buildAssetList(m_ctx);
    if (!b.message.isEmpty())
        Hienthongbao(b.message, QStringLiteral("ok"));
    if (!m_ctx.chon)
        m_filter->chosenBox()->setEnabled(false);
    // An unchanged query is not opened again, so the current row stays; when rows changed in the
    // table itself, reopenList or showAssetWithId is the way to refresh.
    if (!b.query.sameTextAs(m_ctx.Nguondanhsach)) {
        // The list on show and the list last opened always agree: a list that
        // cannot be opened leaves both as they were.
        if (m_list.open(s.DulieuVTTS, b.query)) {
            m_ctx.Nguondanhsach = b.query;
            m_list.moveLast();
            m_listModel->reset();
            Data1_Reposition();
        } else {
            Hienthongbao(dataError(m_list.lastError()), QStringLiteral("ok"));
        }
    }
    NapdslocTSCD();
}

// Runs the same query again and returns to a row number, for when the rows changed but the filters
// did not. On failure the message is shown and neither grid nor card is refreshed.
void FrmTSCD::reopenList(int position)
{
    if (!m_list.open(app().DulieuVTTS, m_ctx.Nguondanhsach)) {
        Hienthongbao(dataError(m_list.lastError()), QStringLiteral("ok"));
        return;
    }
    m_list.moveTo(position);
    m_listModel->reset();
    Data1_Reposition();
}

// Opens the list again with the given asset current. An id of 0, or one the list's conditions
// leave out, lands on the last row. If the query fails the list is emptied, so that no old rows
// stay in the grid.
void FrmTSCD::showAssetWithId(qint64 id)
{
    if (!m_list.open(app().DulieuVTTS, m_ctx.Nguondanhsach)) {
        Hienthongbao(dataError(m_list.lastError()), QStringLiteral("ok"));
        m_list.clear();
    } else if (id <= 0 || !m_list.findId(id)) {
        m_list.moveLast();
    }
    m_listModel->reset();
    Data1_Reposition();
}

void FrmTSCD::NapdslocTSCD()
{
    // The filter choices are derived from m_ctx.Nguondanhsach, so in Napdanhsachts this has to
    // follow the update of that query.
    m_filter->fillContext(m_ctx);
    m_filter->fillLists(app().DulieuVTTS, filterListQueries(m_ctx, m_ctx.Nguondanhsach));
}

void FrmTSCD::showListPosition()
{
    if (m_ctx.depreciationMode()) {
        const QTableView *g = m_haomon->grid();
        const int rows = g->model()->rowCount();
        // -1 stands for an empty table; rows without a current one are shown as standing on the
        // first.
        m_record->showPosition(rows ? std::max(0, g->currentIndex().row()) : -1, rows);
        return;
    }
    m_record->showPosition(m_list.position(), m_list.count());
    const int row = m_list.position();
    if (row >= 0 && m_listGrid->currentIndex().row() != row) {
        // The blocker keeps this move of the grid from coming back through listRowClicked as if
        // the user had clicked.
        const QSignalBlocker block(m_listGrid->selectionModel());
        m_listGrid->setCurrentIndex(m_listModel->index(row, 0));
        m_listGrid->scrollTo(m_listModel->index(row, 0));
    }
}

// Brings what depends on the current row up to date; code that moves the list calls it afterwards.
// Outside viewing it resets the pointer and stops, so values being typed on the card are not
// overwritten.
void FrmTSCD::Data1_Reposition()
{
    setNormalPointer();
    if (!m_ctx.viewing())
        return;
    showListPosition();
    const int count = m_ctx.depreciationMode() ? m_haomon->model()->rowCount() : m_list.count();
    // With rows present but no right to change, neither branch applies and the button is left as
    // it was.
    if (count == 0)
        m_commands->setAvailable(QStringLiteral("cmdsua"), false);
    else if (m_ctx.Duocsua)
        m_commands->setAvailable(QStringLiteral("cmdsua"), true);
    if (!m_Danapxong)
        return;
    AppState &s = app();
    const qint64 id = m_list.currentId();
    QString error;
    // For an empty list the id text is empty, the card gets an empty map and the panes get 0, so
    // no earlier asset stays on show.
    m_ctx.IDtscdhientai = count > 0 ? QString::number(id) : QString();
    m_card->showCard(count > 0 ? readAssetCard(s.DulieuVTTS, id, &error) : QVariantMap());
    // The panes are loaded even when the card failed, but the card's error has priority, so one
    // message appears.
    if (!m_panes->showAsset(s.DulieuVTTS, count > 0 ? id : 0) && error.isEmpty())
        error = m_panes->lastError();
    if (!error.isEmpty())
        Hienthongbao(dataError(error), QStringLiteral("ok"));
    // The unit box in use is left and entered again, so that its rules see the asset now shown.
    QLineEdit *unit = m_card->box(QStringLiteral("txtTenphongban"));
    // DangmoTSCD is set after open has returned, so this change of focus does not happen while a
    // new window is still loading.
    if (s.DangmoTSCD && QApplication::focusWidget() == unit) {
        m_listGrid->setFocus();
        unit->setFocus();
    }
}

void FrmTSCD::listRowClicked(int row)
{
    // Row -1 means the grid has no current row, and the row the list already stands on needs no
    // reload.
    if (row < 0 || row == m_list.position() || !m_ctx.viewing())
        return;
    m_list.moveTo(row);
    Data1_Reposition();
}

void FrmTSCD::recordNumberEntered(const QString &text)
{
    if (m_ctx.depreciationMode()) {
        QTableView *g = m_haomon->grid();
        // A negative target leaves the row alone. The position is shown again either way, so a
        // number that was not accepted gives way to the real one.
        const int row = recordBoxTarget(text, g->currentIndex().row(), g->model()->rowCount());
        if (row >= 0)
            g->setCurrentIndex(g->model()->index(row, 0));
        showListPosition();
        return;
    }
    if (const int row = recordBoxTarget(text, m_list.position(), m_list.count());
        row >= 0 && row != m_list.position()) {
        m_list.moveTo(row);
        Data1_Reposition();
    }
    showListPosition();
    m_card->box(QStringLiteral("Txttents"))->setFocus();
}

// Switches buttons and locks between viewing and editing. For viewing it also sets the state and
// caption; for another state the caller has to do that itself, since here only the locks follow.
void FrmTSCD::DatchedoTSCD(const QString &state)
{
    const bool viewing = state.compare(QLatin1String("xem"), Qt::CaseInsensitive) == 0;
    if (viewing) {
        m_commands->button(QStringLiteral("cmdAdd"))->setText(QStringLiteral("&Nhập mới"));
        m_commands->button(QStringLiteral("cmdsua"))->setText(QStringLiteral("&Sửa"));
        m_commands->setAvailable(QStringLiteral("cmdUpdate"), false);
        for (const char *name : {"cmdAdd", "cmdsua", "cmdclose", "Cmdin"})
            m_commands->setAvailable(QLatin1String(name), true);
        findChild<QPushButton *>(QStringLiteral("cmdtracuu"))->setEnabled(true);
        if (m_ctx.mode.compare(QLatin1String("tscd"), Qt::CaseInsensitive) != 0) {
            m_commands->setAvailable(QStringLiteral("cmdDelete"), true);
            m_commands->setAvailable(QStringLiteral("Cmdindanhmuc"), true);
            m_haomon->recomputeButton()->hide();
            m_haomon->years()->setEnabled(true);
            showStatus(kXembanghaomon, true);
        } else {
            // The label follows the list: the chosen assets while "Chọn" is ticked.
            showStatus(m_filter->chosenBox()->isChecked() ? kXemdachon : kXemdanhmuc, true);
        }
        setState(QStringLiteral("xem"));
    }
    if (m_ctx.depreciationMode()) {
        m_haomon->setEditable(!viewing);
        return;
    }
    m_record->setEnabled(viewing);
    m_card->setLocked(viewing);
    m_listGrid->setEnabled(viewing);
    m_panes->options()->setEnabled(viewing);
    m_panes->setEditing(!viewing);
    m_filter->setEnabled(viewing);
    m_card->box(QStringLiteral("Txttents"))->setFocus();
}

void FrmTSCD::Checkloc_Click(bool ticked)
{
    // The label's caption decides whether the tick counts at all. Under a matching caption but
    // outside viewing, an untick is taken back at once.
    if (!matchesChosenCaption(m_stateLabel->text()))
        return;
    if (m_ctx.viewing())
        Napdanhsachts();
    else if (!ticked)
        m_filter->chosenBox()->setChecked(true);
}

void FrmTSCD::showChosenAssets()
{
    // The caption must change before the box does, because the tick leads to Checkloc_Click, which
    // ignores it under a caption that does not match.
    showStatus(kXemdachon, true);
    QCheckBox *chon = m_filter->chosenBox();
    chon->setEnabled(true);
    if (chon->isChecked())
        Checkloc_Click(true);   // still ticked: the marks changed, the list is built again
    else
        chon->setChecked(true);
}

void FrmTSCD::yearChosen(const QString &year)
{
    if (year.trimmed() == m_ctx.Namdangxem)
        return;
    Napdanhsachts();
}

void FrmTSCD::cmdtracuu_Click()
{
    if (m_list.count() == 0)
        return;
    // Unticked before the search window opens; where the caption allows it, Checkloc_Click then
    // rebuilds the list first.
    if (m_filter->chosenBox()->isChecked())
        m_filter->chosenBox()->setChecked(false);
    FrmtracuuTS::showFor(this);
}

bool FrmTSCD::closeWindow()
{
    return closeWorkWindow(this);
}

void FrmTSCD::closeEvent(QCloseEvent *event)
{
    // The ignored event leaves the window open, and this is also what makes open give up a change
    // of mode during an edit.
    if (!m_ctx.viewing()) {
        Hienthongbao(kTSCDUnfinished, QStringLiteral("ok"));
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void FrmTSCD::keyPressEvent(QKeyEvent *event)
{
    // Enter and Esc reach no control of the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // Accepting the keys ends them here, including those CardTextBox passes up.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmTSCD::Form_Unload()
{
    // Both closeEvent and the destructor come here. The guard matters when a new window opens
    // before the old one is deleted: a second run would clear DangmoTSCD for the new window.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Each step on its own: the flag is cleared whatever happens after.
    app().DangmoTSCD = false;
    if (s_current == this)
        s_current = nullptr;
    setMainToolbarEnabled(true);
    setNormalPointer();
    showIdleStatus();
}
