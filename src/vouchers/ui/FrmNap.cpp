/*
 * Builds the voucher entry window and ties the navigator, header boxes, line grid and command
 * buttons to one voucher list and one window state. open() makes the window or takes up the one
 * already loaded, opens its list, stands on the last voucher and shows it. After a move in the
 * list, Data1_Reposition redraws what the mode text in m_state.Txtchedorieng allows: everything
 * while viewing, very little while editing, nothing while entering. Datchedochungtu switches the
 * boxes between viewing and entry. Form_Unload runs once per window, from the close event or the
 * destructor, and hands the remembered values on to the next window.
 */
#include "vouchers/ui/FrmNap.h"

#include "common/DateText.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/ui/MousePointer.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"
#include "session/MainFrame.h"
#include "session/Thongbao.h"
#include "vouchers/Numbering.h"
#include "vouchers/NapRules.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/VoucherState.h"
#include "vouchers/ui/NapBoxKeys.h"
#include "vouchers/ui/NapBoxLookups.h"
#include "vouchers/ui/NapBoxRules.h"
#include "vouchers/ui/NapBusinessPanels.h"
#include "vouchers/ui/NapCommandBar.h"
#include "vouchers/ui/NapEditCommand.h"
#include "vouchers/ui/NapDeleteCommand.h"
#include "vouchers/ui/NapEntryCommand.h"
#include "vouchers/ui/NapHeaderBoxes.h"
#include "vouchers/ui/NapKeys.h"
#include "vouchers/ui/NapLineDetail.h"
#include "vouchers/ui/NapLineGrid.h"
#include "vouchers/ui/NapMemoryKeys.h"
#include "vouchers/ui/NapLineEntry.h"
#include "vouchers/ui/NapNavigator.h"
#include "vouchers/ui/NapSaveCommand.h"
#include "vouchers/ui/NapSummaryCommand.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A QPointer becomes null when the window is destroyed, so current() and open() never get a
// dangling pointer. Form_Unload clears it earlier, so a closed window that still exists is not
// taken up again.
QPointer<FrmNap> s_current;

const QString kHint = QStringLiteral(
    "  F3: Tìm tiếp trên bảng tham khảo; F4: Xoá cả ô;  F5: Bảng tham khảo; F6: Điền dữ liệu trang trước.");
const QString kHintF7 = QStringLiteral("   F7: Chọn phiếu UNC; F8: Copy; F9: Dán; ");
const QString kHintCtrl = QStringLiteral("Ctrl+L,Ctrl+X : chuyển dòng lên (L), xuống (X)");
const QString kUnfinished =
    QStringLiteral("Phải hoàn thành việc nạp, sửa chứng từ trước khi đóng các cửa sổ chương trình!");
const QString kSearchFailed = QStringLiteral("Gặp lỗi khi đang chuẩn bị thủ tục tìm kiếm chứng từ ! ");
} // namespace

// Null before a window is made and after it is unloaded, so callers test the result.
FrmNap *FrmNap::current()
{
    return s_current;
}

FrmNap::FrmNap(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmnap"));
    setWindowTitle(QStringLiteral("Nhập sửa chứng từ kế toán"));
    s_current = this;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);

    auto *top = new QHBoxLayout;
    m_stateLabel = new QLabel(this);
    m_stateLabel->setObjectName(QStringLiteral("lbltrangthai"));
    m_stateLabel->setAutoFillBackground(true);
    m_stateLabel->setMinimumWidth(180);
    m_stateLabel->setAlignment(Qt::AlignCenter);
    QFont bold = m_stateLabel->font();
    bold.setBold(true);
    m_stateLabel->setFont(bold);
    m_stateLabel1 = new QLabel(this);
    m_stateLabel1->setObjectName(QStringLiteral("Lbltrangthai1"));
    m_stateLabel1->setAutoFillBackground(true);
    m_stateLabel1->setFixedWidth(12);
    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_navigator = new NapNavigator(this);
    top->addWidget(m_stateLabel1);
    top->addWidget(m_stateLabel);
    top->addWidget(m_label1, 1);
    top->addWidget(m_navigator);
    column->addLayout(top);

    m_header = new NapHeaderBoxes(this);
    column->addWidget(m_header);
    m_panels = new NapBusinessPanels(this);
    column->addWidget(m_panels);

    m_lines = new VoucherLinesModel(this);
    m_grid = new NapLineGrid(m_lines, this);
    column->addWidget(m_grid, 1);
    // The line entry gets a function, not a ready context, so each call reads the boxes and the
    // mode as they are at that moment. The grid has to exist by now.
    m_lineEntry = new NapLineEntry(m_grid, m_state, [this] { return cellContext(); }, this);
    m_detail = new NapLineDetail(this);
    column->addWidget(m_detail);
    m_header->orderTabStops(m_grid);

    auto *bottom = new QHBoxLayout;
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("Lblthongbao"));
    m_balance = new QLineEdit(this);
    m_balance->setObjectName(QStringLiteral("Txtsotientonquy"));
    m_balance->setReadOnly(true);
    m_balance->hide();
    bottom->addWidget(m_hint, 1);
    bottom->addWidget(m_balance, 1);
    column->addLayout(bottom);
    m_commands = new NapCommandBar(this);
    column->addWidget(m_commands);

    // The start value matches viewing mode. Afterwards setMode keeps this hidden box and
    // m_state.Txtchedorieng equal.
    m_modeBox = new QLineEdit(QStringLiteral("xem"), this);
    m_modeBox->setObjectName(QStringLiteral("Txtchedorieng"));
    m_modeBox->hide();
    m_originBox = new QLineEdit(this);
    m_originBox->setObjectName(QStringLiteral("Txtkiemtra"));
    m_originBox->hide();
    m_postingTypes = new QListWidget(this);
    m_postingTypes->setObjectName(QStringLiteral("ListloaibuttoanTS"));
    m_postingTypes->hide();

    // The navigator only asks for a move. The list makes it first, because Data1_Reposition draws
    // whatever record the list then stands on.
    connect(m_navigator, &NapNavigator::moveRequested, this, [this](NapNavigator::Move move) {
        switch (move) {
        case NapNavigator::Move::First: m_list.moveFirst(); break;
        case NapNavigator::Move::Previous: m_list.movePrevious(); break;
        case NapNavigator::Move::Next: m_list.moveNext(); break;
        case NapNavigator::Move::Last: m_list.moveLast(); break;
        }
        Data1_Reposition();
    });
    connect(m_navigator, &NapNavigator::numberEntered, this, &FrmNap::recordNumberEntered);
    // The type is stored before Chonloaict runs, since that reads it back through chosenType().
    connect(m_header, &NapHeaderBoxes::typePicked, this, [this](const QString &type) {
        m_header->setChosenType(type);
        Chonloaict();
    });
    // The strip shows the current line, or on the new-line row what was typed for it.
    const auto showDetail = [this](int row) { m_detail->showLine(m_lines->line(row), row, &m_lines->typed()); };
    connect(m_grid, &NapLineGrid::currentLineChanged, this, showDetail);
    // A change that starts at another row leaves the strip alone.
    connect(m_lines, &QAbstractItemModel::dataChanged, this, [this, showDetail](const QModelIndex &from) {
        if (from.row() == m_grid->currentIndex().row())
            showDetail(from.row());
    });
    // The total comes twice, as a number and as ready text, each for its own box. The boxes are
    // looked up by object name, and one that is not found is skipped.
    connect(m_lineEntry, &NapLineEntry::totalChanged, this, [this](qint64 tsovnd, const QString &text) {
        if (auto *box = findChild<QLineEdit *>(QStringLiteral("TxtSoTsovnd")))
            box->setText(QString::number(tsovnd));
        if (auto *box = findChild<QLineEdit *>(QStringLiteral("TxtTsoVND")))
            box->setText(text);
    });
    connect(m_lineEntry, &NapLineEntry::balanceShown, this, &FrmNap::showBalance);
    m_keys = new NapKeys(this, m_grid, m_lineEntry);
    connect(m_commands, &NapCommandBar::closeClicked, this, [this] { closeWindow(); });
    connect(m_commands, &NapCommandBar::searchClicked, this, &FrmNap::cmdtracuu_Click);
    m_entry = new NapEntryCommand(this);
    connect(m_commands->button("cmdAdd"), &QPushButton::clicked, m_entry, &NapEntryCommand::cmdAdd_Click);
    auto *save = new NapSaveCommand(this);
    connect(m_commands->button("cmdUpdate"), &QPushButton::clicked, save, &NapSaveCommand::cmdUpdate_Click);
    m_rules = new NapBoxRules(this);
    m_rules->install();
    connect(m_detail, &NapLineDetail::reductionTicked, m_rules, &NapBoxRules::storeDetail);
    (new NapBoxLookups(this))->install();
    // These helpers receive the whole window, so they are made last, when the header, grid, line
    // entry and command bar already exist.
    new NapBoxKeys(this);
    new NapEditCommand(this);
    new NapSummaryCommand(this);
    new NapMemoryKeys(this);
    auto *remove = new NapDeleteCommand(this);
    connect(m_commands->button("cmdDelete"), &QPushButton::clicked, remove, &NapDeleteCommand::cmdDelete_Click);
}

// The balance takes the place of the key hint in the bottom row. Datchedochungtu swaps the two
// back on the return to viewing.
void FrmNap::showBalance(const QString &text)
{
    m_balance->setText(text);
    // Puts the start of a long text in view, not its end.
    m_balance->setCursorPosition(0);
    m_balance->show();
    m_hint->hide();
    // Several labels may share this name and are told apart by their "chiso" property. Only those
    // whose number equals Chisodong are filled; a label without the property counts as 0.
    for (QLabel *l : findChildren<QLabel *>(QStringLiteral("lbltonquy")))
        if (l->property("chiso").toInt() == forms().Chisodong) {
            l->setText(text);
            l->show();
        }
}

// Locks both the type box and the type list, so that the voucher type cannot be changed there once
// the business panel is in entry. With Dungtaikhoan on, nothing happens.
void FrmNap::startBusinessEntry()
{
    if (app().Dungtaikhoan)
        return;
    m_header->typeBox()->setReadOnly(true);
    if (auto *types = findChild<QWidget *>(QStringLiteral("DBComboloaiCT")))
        types->setEnabled(false);
    m_panels->startEntry(vouchers().Manvtruoc);
}

// Covers a window deleted without a close event, as open() does when the list of a new window
// fails to open. After a normal close the call returns at once.
FrmNap::~FrmNap()
{
    Form_Unload();
}

// Called by open() once, for a new window only. The state is reset before the memories of the
// previous window are taken up, so the reset cannot undo them.
void FrmNap::Form_Load()
{
    AppState &s = app();
    m_state.reset();
    m_state.takeMemories(vouchers().memories, s.Dungtaikhoan);
    for (int i = 0; i < kLineColumns; ++i)
        m_state.Dorongcot[size_t(i)] = lineColumn(i).width;
    // Duocsua gives two answers: the return value says whether editing is allowed, and yearLocked
    // whether the user must be told why.
    bool yearLocked = false;
    m_state.Duocsua = Duocsua(s.Quyennguoidung, s.Ngaykhoaso, s.Niendo, &yearLocked);
    if (yearLocked)
        Hienthongbao(yearLockedMessage(s.Niendo));
    showBusyStatus();
    setMode(QStringLiteral("xem"));
    showStateLabel();
    if (s.Dungtaikhoan) {
        m_hint->setText(kHint + QStringLiteral("\r\n") + kHintF7 + kHintCtrl);
        m_postingTypes->clear();
        for (const QString &type : assetPostingTypes())
            m_postingTypes->addItem(type);
    }
    // The function captures no window but asks current() each time, so it does nothing once the
    // window is gone. Form_Unload also takes it out.
    setLoaictRebinder([] {
        if (FrmNap *w = FrmNap::current())
            w->m_header->bindTypeList();
    });
}

// gridWidths works in fifteenths of a pixel: a viewport 800 pixels wide is passed as 12000. The
// viewport must already have its final size, which is why open() activates the layout first.
void FrmNap::fitGrid()
{
    const GridWidths widths = gridWidths(m_grid->viewport()->width() * 15, app().Nhieunguon);
    m_state.Tongdorongcot = widths.total;
    m_grid->applyWidths(widths);
}

// Shows the reason itself when the list cannot be opened, so callers just stop on false.
bool FrmNap::openList(const VoucherListQuery &query)
{
    if (!m_list.open(app().DulieuTCCD, query)) {
        Hienthongbao(dataAccessMessage(m_list.lastError()));
        return false;
    }
    return true;
}

bool FrmNap::Mochungtu(const std::optional<VoucherListQuery> &given)
{
    // The leading :: calls the free function; without it the name would mean this method.
    const MochungtuResult r = ::Mochungtu(app().DulieuTCCD, given);
    if (!r.ok) {
        Hienthongbao(dataAccessMessage(r.error));
        return false;
    }
    // Set before the redraw, because with an empty list Data1_Reposition goes by the chosen type
    // to decide which kind of lines to read.
    if (r.typeChosen)
        m_header->setChosenType(r.loaict);
    if (!openList(r.list))
        return false;
    if (m_list.count() == 0)
        m_label1->clear();
    m_list.moveLast();
    Data1_Reposition();
    m_header->bindTypeList();
    return true;
}

// Returns null when the list cannot be opened, with the message already shown and the pointer back
// to normal.
FrmNap *FrmNap::open(const std::optional<VoucherListQuery> &list)
{
    setHourglass();
    FrmNap *w = s_current;
    const bool fresh = !w;
    if (fresh) {
        w = new FrmNap;
        w->Form_Load();
    }
    if (!w->Mochungtu(list)) {
        // Only a window made in this call is deleted. One that was open before stays, though the
        // caller still gets null.
        if (fresh)
            delete w;
        setNormalPointer();
        return nullptr;
    }
    app().Dangmonap = true;
    // The window covers the whole work area, and never less than its least size.
    showWorkWindowCovering(w);
    w->show();
    // Forces the layout now instead of at the next event, so that fitGrid measures the real
    // viewport width.
    if (w->layout())
        w->layout()->activate();
    if (fresh)
        w->fitGrid();
    setNormalPointer();
    w->Datcontro();
    return w;
}

// Stores the mode without redrawing anything; the label and buttons follow only when
// showStateLabel and Data1_Reposition are called.
void FrmNap::setMode(const QString &mode)
{
    m_state.Txtchedorieng = mode;
    m_modeBox->setText(mode);
}

void FrmNap::setListOrigin(const QString &origin)
{
    m_state.Txtkiemtra = origin;
    m_originBox->setText(origin);
    showStateLabel();
    Data1_Reposition();
}

// Both labels take the same colours. The caption is written only while viewing; in other modes the
// text is left as it stands.
void FrmNap::showStateLabel()
{
    const bool viewing = isViewing(m_state.Txtchedorieng);
    QPalette p = m_stateLabel->palette();
    const QColor back = viewing ? QColor(0, 192, 192) : QColor(255, 0, 0);
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, viewing ? palette().color(QPalette::ButtonText) : QColor(255, 255, 0));
    m_stateLabel->setPalette(p);
    m_stateLabel1->setPalette(p);
    if (viewing)
        m_stateLabel->setText(viewingCaption(m_state.Txtkiemtra));
}

// Reached only in viewing mode, since Data1_Reposition returns earlier in the others. With an
// empty list the date comes from a blank header.
void FrmNap::showCommands(const QString &ngayct)
{
    BrowseView v;
    v.mode = m_state.Txtchedorieng;
    v.origin = m_state.Txtkiemtra;
    v.count = m_list.count();
    v.duocSua = m_state.Duocsua;
    v.ngayct = ngayct;
    v.Ngaykhoaso = app().Ngaykhoaso;
    m_commands->apply(viewingCommands(v));
}

void FrmNap::showLines(qint64 idct, bool paymentOrder)
{
    QVector<VoucherLine> lines;
    QString error;
    if (!readLines(app().DulieuTCCD, paymentOrder, idct, &lines, &error)) {
        Hienthongbao(dataAccessMessage(error));
        return;
    }
    m_lines->setLines(std::move(lines));
    // Selecting the first line also brings the detail strip along, through currentLineChanged.
    if (m_lines->rowCount() > 0)
        m_grid->setCurrentIndex(m_lines->index(0, int(LineColumn::TKno)));
}

// Call this after each move in the list or change of its origin. While a new voucher is being
// entered it returns at once, so the typed boxes are not overwritten by a stored record.
void FrmNap::Data1_Reposition()
{
    if (isEntering(m_state.Txtchedorieng))
        return;
    setNormalPointer();
    m_navigator->showPosition(m_list.position(), m_list.count());
    if (!isViewing(m_state.Txtchedorieng)) {
        // Editing: only the record box and the edit button follow the list.
        m_commands->button("cmdsua")->setEnabled(m_list.count() > 0 && m_state.Duocsua);
        return;
    }
    // Stays blank when the list is empty, and the header, panels and buttons are then drawn from
    // that blank header.
    VoucherHeader h;
    if (m_list.count() > 0 && !m_list.current(&h))
        Hienthongbao(dataAccessMessage(m_list.lastError()));
    m_header->showHeader(h);
    if (m_list.count() > 0) {
        m_header->setChosenType(h.loaict);
        // The id is kept with a leading space, so voucher 57 is stored as " 57". cellContext trims
        // it before turning it into a number, and the cleared text of an empty list gives 0.
        m_state.IDctdangxem = QLatin1Char(' ') + QString::number(h.id);
        showLines(h.id, isPaymentOrderType(h.loaict));
    } else {
        m_state.IDctdangxem.clear();
        showLines(0, isPaymentOrderType(m_header->chosenType()));
    }
    // Comes after showLines because the panels also need the first line of the voucher. It is
    // skipped while a voucher is being deleted.
    if (!app().Dungtaikhoan && !m_state.Dangxoachungtu)
        m_panels->showVoucher(h, m_lines->line(0));
    showCommands(h.ngayct);
}

// The box counts from 1, the list from 0. With 10 vouchers and the list at position 2, typing 5
// moves to position 4, typing 3 names the current record and reloads nothing, and 0 or 11 is
// refused. The position is shown again in each case, which replaces a refused number.
void FrmNap::recordNumberEntered(const QString &text)
{
    const int n = recordBoxNumber(text);
    if (n > 0 && n <= m_list.count() && n != m_list.position() + 1) {
        m_list.moveTo(n - 1);
        Data1_Reposition();
    }
    m_navigator->showPosition(m_list.position(), m_list.count());
    if (auto *date = findChild<QLineEdit *>(QStringLiteral("Txtngayct")))
        date->setFocus();
}

// The mode decides what a picked type does: entering proposes a number and code for it, editing
// only places the cursor, and viewing opens the list of that type at its last voucher.
void FrmNap::Chonloaict()
{
    const QString type = m_header->chosenType();
    const QString &mode = m_state.Txtchedorieng;
    if (isEntering(mode)) {
        if (!type.isEmpty() && type.compare(kTatcaCT, Qt::CaseInsensitive) != 0) {
            // With no number to propose, the other type's number and code go.
            const ProposedNumber p = Taosohieuct(app().DulieuTCCD, -1, type);
            findChild<QLineEdit *>(QStringLiteral("Txtsoct"))->setText(p.ok ? QString::number(p.soct) : QString());
            findChild<QLineEdit *>(QStringLiteral("txtSohieuct"))->setText(p.sohieuct);
            if (p.ok)
                m_state.Dachonloaict = true;
            Datcontro();
        } else {
            // A blank type or kTatcaCT cannot be given to a new voucher, so the type goes back to
            // the one in the Mloaict box.
            m_header->setChosenType(findChild<QLineEdit *>(QStringLiteral("Mloaict"))->text());
            Hienthongbao(QStringLiteral("Phải chọn loại chứng từ hợp lệ."));
            m_header->typeBox()->setFocus();
        }
        return;
    }
    if (!isViewing(mode)) {
        Datcontro();
        return;
    }
    if (!openList(listQueryFor(m_state.Txtkiemtra, type)))
        return;
    m_list.moveLast();
    Data1_Reposition();
    m_state.Dachonloaict = false;
    Datcontro();
}

// For modes other than viewing this only unlocks the boxes, starts the line entry and stops the
// navigator. It does not call setMode there, so the caller has to set the mode text.
void FrmNap::Datchedochungtu(const QString &mode)
{
    const bool viewing = isViewing(mode);
    m_navigator->setEnabled(viewing);
    m_header->setLocked(viewing);
    m_detail->setLocked(viewing);
    if (viewing)
        m_lineEntry->end();
    else
        m_lineEntry->begin();
    if (!viewing) {
        m_commands->button("Cmdsuabangtonghop")->setEnabled(false);
        return;
    }
    // The mode must be stored before Data1_Reposition below, which would otherwise return early on
    // the old mode and leave the boxes undrawn.
    setMode(QStringLiteral("xem"));
    m_commands->button("cmdsua")->setText(QStringLiteral("&Sửa"));
    showStateLabel();
    m_panels->endEntry();
    m_balance->hide();
    m_hint->show();
    Data1_Reposition();
    Datcontro();
}

// Gathers the context afresh from the boxes, the window state and the session. A box that is not
// found leaves its field at the default.
CellContext FrmNap::cellContext()
{
    const AppState &s = app();
    CellContext c;
    c.loaict = m_header->chosenType();
    c.mode = m_state.Txtchedorieng;
    if (auto *box = findChild<QLineEdit *>(QStringLiteral("TxtmucNSNN")))
        c.mucNSNN = box->text();
    if (auto *box = findChild<QCheckBox *>(QStringLiteral("CheckghigiamNSCD")))
        c.ghigiamNSCD = box->isChecked();
    c.Nguonmacdinh = s.Nguonmacdinh;
    c.DonviDNHCSN = s.DonviDNHCSN;
    c.DonviSNCT = s.DonviSNCT;
    c.Niendo = s.Niendo;
    c.Tonkhochon = m_state.Tonkhochon;
    c.lastKeyF5 = m_state.Maphimcuoi == Qt::Key_F5;
    c.voucherId = m_state.IDctdangxem.trimmed().toLongLong();
    if (auto *date = findChild<QLineEdit *>(QStringLiteral("Txtngayct")))
        c.ngayctchuan = Chuanhoangay(date->text());
    return c;
}

// In entry the cursor goes to the voucher date, unless Nhapngayct is set. Otherwise it goes to the
// TKno column of the grid.
void FrmNap::Datcontro()
{
    const QString &mode = m_state.Txtchedorieng;
    if (isInEntry(mode) && !app().Nhapngayct) {
        if (auto *date = findChild<QLineEdit *>(QStringLiteral("Txtngayct")))
            date->setFocus();
        return;
    }
    m_grid->setFocus();
    m_grid->goToColumn(LineColumn::TKno);
}

void FrmNap::cmdtracuu_Click()
{
    if (m_list.count() == 0 || isPaymentOrderType(m_header->chosenType()) || !NapCommandBar::searchOpener())
        return;
    // The current id and the search mode are stored before the opener runs, so that they are in
    // place when the search starts.
    vouchers().IDhientai = m_list.currentId();
    vouchers().Chedotracuu = QStringLiteral("timkiem-nap");
    setNormalPointer();
    if (auto *code = findChild<QLineEdit *>(QStringLiteral("txtSohieuct")))
        code->setFocus();
    app().Dangmonap = false;
    setWorkWindowVisible(this, false);
    app().Dangmohopthoai = true;
    // searchOpener() returns the function and the second pair of brackets runs it. On true this
    // window stays hidden; on false the flags and the visibility set above are turned back.
    if (NapCommandBar::searchOpener()())
        return;
    // The search did not open: the window comes back as it was.
    app().Dangmohopthoai = false;
    app().Dangmonap = true;
    setWorkWindowVisible(this, true);
    setNormalPointer();
    Hienthongbao(kSearchFailed);
}

// closeEvent can refuse the close, and the main toolbar is then left alone. Only the local result
// is used after the call, as the window may be gone by then.
bool FrmNap::closeWindow()
{
    const bool closed = closeWorkWindow(this);
    if (closed)
        setMainToolbarEnabled(true);
    return closed;
}

// Only viewing mode may close, so a voucher half entered or edited is not lost with the window.
void FrmNap::closeEvent(QCloseEvent *event)
{
    if (!isViewing(m_state.Txtchedorieng)) {
        Hienthongbao(kUnfinished);
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void FrmNap::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Form_Load of the next window takes these up again.
    vouchers().memories = m_state.memories();
    app().Dangmonap = false;
    m_state.Txtkiemtra.clear();
    m_originBox->clear();
    setNormalPointer();
    showIdleStatus();
    setLoaictRebinder({});
    // The test keeps a window that unloads late from clearing the pointer to a newer one.
    if (s_current == this)
        s_current = nullptr;
}
