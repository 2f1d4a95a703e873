/*
 * Runs the budget report window, which shows either the reports received from lower units or the
 * unit's own summary reports, both through one register. The navigator, the lists and the filter
 * all end in Data1_Reposition, which puts the current report in the header, opens its lines and
 * chooses the grid. The context m_ctx is shared by these steps: it holds the mode, the book, the
 * filter and the ids to return to. open() builds the window and calls Form_Load once. Form_Unload
 * does its work once, whether reached by closing or by destruction.
 */
#include "budget/ui/FrmNSCD.h"

#include "budget/NSCDModes.h"
#include "budget/NSCDRegister.h"
#include "budget/ReportGrids.h"
#include "budget/ReportTypes.h"
#include "budget/ui/NSCDEntryCommands.h"
#include "budget/ui/NSCDExchangeCommands.h"
#include "budget/ui/NSCDFilterPanel.h"
#include "budget/ui/NSCDHeader.h"
#include "budget/ui/NSCDKeys.h"
#include "budget/ui/NSCDNotes.h"
#include "budget/ui/NSCDPrintButton.h"
#include "budget/ui/NSCDReportGrids.h"
#include "budget/ui/NSCDSaveCommands.h"
#include "budget/ui/NSCDUnitBox.h"
#include "budget/ui/NSCDUnitLists.h"
#include "common/Dadung.h"
#include "common/FormState.h"
#include "common/RecordsetModel.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/MousePointer.h"
#include "common/ui/RuleRefusal.h"
#include "common/ui/WorkArea.h"
#include "common/NumberText.h"
#include "session/AppState.h"
#include "session/MainFrame.h"
#include "session/Thongbao.h"
#include "vouchers/ui/NapNavigator.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

const QString kNSCDUnfinished =
    QStringLiteral("Phải hoàn thành việc nạp, sửa báo cáo trước khi đóng các cửa sổ chương trình!");

namespace {
// Set by the constructor and cleared in Form_Unload; being a QPointer, it also turns null by
// itself if the window is destroyed.
QPointer<FrmNSCD> s_current;

QTableView *registerGrid(QWidget *parent, const char *name, RecordsetModel *model)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QLatin1String(name));
    // setModel creates the selection model to which the constructor connects. Setting another
    // model later would leave those connections on the old one, so new data comes in through a
    // reset of the model.
    g->setModel(model);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    // Object names are more than labels here: Datchedonhap and others find controls by them, so
    // renaming one silently cuts it off from its rules.
    b->setObjectName(QLatin1String(name));
    return b;
}
} // namespace

FrmNSCD *FrmNSCD::current()
{
    return s_current;
}

FrmNSCD::FrmNSCD()
{
    setObjectName(QStringLiteral("frmNSCD"));
    setWindowTitle(QStringLiteral("Báo cáo ngân sách công đoàn"));
    s_current = this;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);

    auto *top = new QHBoxLayout;
    m_stateLabel1 = new QLabel(this);
    m_stateLabel1->setObjectName(QStringLiteral("Lbltrangthai1"));
    m_stateLabel1->setAutoFillBackground(true);
    m_stateLabel1->setFixedWidth(12);
    m_stateLabel = new QLabel(this);
    m_stateLabel->setObjectName(QStringLiteral("lbltrangthai"));
    m_stateLabel->setAutoFillBackground(true);
    m_stateLabel->setAlignment(Qt::AlignCenter);
    m_stateLabel->setMinimumWidth(160);
    QFont bold = m_stateLabel->font();
    bold.setBold(true);
    m_stateLabel->setFont(bold);
    top->addWidget(m_stateLabel1);
    top->addWidget(m_stateLabel);
    m_switch = button(this, "Cmdchuyenchedo", QStringLiteral("Ch&uyển chế độ"));
    m_chon = button(this, "cmdchon", QStringLiteral("&Chọn báo cáo"));
    m_checkloc = new QCheckBox(QStringLiteral("Lọc"), this);
    m_checkloc->setObjectName(QStringLiteral("Checkloc"));
    top->addWidget(m_switch);
    top->addWidget(m_chon);
    top->addWidget(m_checkloc);
    top->addSpacing(12);
    m_byCode = new QRadioButton(QStringLiteral("Xếp theo mã ĐV"), this);
    m_byCode->setObjectName(QStringLiteral("Optionmadonvi"));
    m_byCode->setChecked(true);
    auto *byName = new QRadioButton(QStringLiteral("Xếp theo tên ĐV"), this);
    byName->setObjectName(QStringLiteral("Optiontendonvi"));
    top->addWidget(m_byCode);
    top->addWidget(byName);
    top->addStretch(1);
    m_record = new NapNavigator(this);
    top->addWidget(m_record);
    QPushButton *print = makeNSCDPrintButton(this);
    auto *close = button(this, "cmdclose", QStringLiteral("&Kết thúc"));
    closeWithoutLeaving(close);
    column->addLayout(top);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(split);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    m_receivedModel = new RecordsetModel(this);
    // Both list models point to the same m_register object. openRegister therefore moves new data
    // into that object and resets both models; neither is ever given another source.
    m_receivedModel->setSource(&m_register, {{QStringLiteral("Loại BC + Tên đơn vị"), QStringLiteral("Tendonvimoi")}});
    m_ownModel = new RecordsetModel(this);
    m_ownModel->setSource(&m_register, {{QStringLiteral("Tên báo cáo"), QStringLiteral("loaibaocao")}});
    m_received = registerGrid(left, "DBGrid1", m_receivedModel);
    m_own = registerGrid(left, "DBGrid2", m_ownModel);
    m_own->hide();
    leftColumn->addWidget(m_received);
    leftColumn->addWidget(m_own);
    auto *right = new QWidget(split);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    m_filter = new NSCDFilterPanel(right);
    m_filter->hide();
    m_header = new NSCDHeader(right);
    m_header->bind(&m_ctx);
    // What an engine step set in the header is shown at once.
    m_session.onHeaderSet([this] { m_header->showContext(); });
    m_unitLists = new NSCDUnitLists(this, m_header, [this] { return !m_ctx.viewing(); });
    m_grids = new NSCDReportGrids(right);
    rightColumn->addWidget(m_filter);
    rightColumn->addWidget(m_header);
    rightColumn->addWidget(m_grids, 1);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);
    split->setSizes({260, 1000});
    column->addWidget(split, 1);
    // The commands that write, in a row of their own under the grids.
    m_save = new NSCDSaveCommands(this);
    auto *commands = new QHBoxLayout;
    commands->addStretch(1);
    m_exchange = new NSCDExchangeCommands(this);
    for (QPushButton *b : m_save->buttons() + QList<QPushButton *>{print, close})
        commands->addWidget(b);
    column->addLayout(commands);

    // Two hidden boxes mirror the context's mode and book as text. setMode and showBook write them
    // after changing or reading m_ctx, which remains what the window's own decisions rest on.
    m_modeBox = new QLineEdit(QStringLiteral("xem"), this);
    m_modeBox->setObjectName(QStringLiteral("Txtchedorieng"));
    m_modeBox->hide();
    m_bookBox = new QLineEdit(kBaocaoNSCD, this);
    m_bookBox->setObjectName(QStringLiteral("Txtkieudulieu"));
    m_bookBox->hide();

    connect(m_record, &NapNavigator::moveRequested, this, [this](NapNavigator::Move move) {
        // The targets may lie outside the register and moveTo brings them back: with 5 reports,
        // Next on row 4 asks for 5 and stays on 4, and Previous on row 0 asks for -1 and stays on
        // 0.
        const int at = m_register.bookmark();
        moveTo(move == NapNavigator::Move::First      ? 0
               : move == NapNavigator::Move::Previous ? at - 1
               : move == NapNavigator::Move::Next     ? at + 1
                                                      : m_register.recordCount() - 1);
    });
    connect(m_record, &NapNavigator::numberEntered, this, [this](const QString &text) {
        // A position outside the register leaves it where it is.
        const int count = m_register.recordCount();
        // A negative target or the current row moves nothing; the number box is then rewritten
        // with the real position, or with -1 for an empty register, to replace what was typed.
        const int row = recordBoxTarget(text, m_register.bookmark(), count);
        if (row >= 0 && row != m_register.bookmark())
            moveTo(row);
        else
            m_record->showPosition(count ? m_register.bookmark() : -1, count);
        m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"))->setFocus();
    });
    for (QTableView *g : {m_received, m_own})
        connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &now) {
            // Data1_Reposition moves the list's current row itself. By then the register is
            // already on that row, so this test keeps the two from calling each other in a loop.
            if (now.isValid() && now.row() != m_register.bookmark())
                moveTo(now.row());
        });
    connect(m_switch, &QPushButton::clicked, this, &FrmNSCD::Cmdchuyenchedo_Click);
    connect(m_chon, &QPushButton::clicked, this, &FrmNSCD::cmdchon_Click);
    connect(m_checkloc, &QCheckBox::clicked, this, &FrmNSCD::Checkloc_Click);
    connect(m_filter, &NSCDFilterPanel::conditionsChanged, this, &FrmNSCD::Datchonloc);
    connect(m_filter, &NSCDFilterPanel::level2Chosen, this, [this] { m_filter->fillLevel3(app().DulieuTCCD); });
    connect(close, &QPushButton::clicked, this, &FrmNSCD::closeWindow);
    // The jobs of the window, each a part of its own.
    m_unitBox = new NSCDUnitBox(this);
    m_entry = new NSCDEntryCommands(this);
    m_notes = new NSCDNotes(this);
    installCellRules();
    m_keys = new NSCDKeys(this);
    QList<QWidget *> grids;
    // Table views nested deeper inside the grids are left out of the tab chain.
    for (QTableView *g : m_grids->findChildren<QTableView *>(Qt::FindDirectChildrenOnly))
        grids << g;
    m_header->chainTabs(grids);
    // The unit rows of an own summary book follow the chosen order.
    connect(m_byCode, &QRadioButton::toggled, this, [this](bool byCode) {
        // The choice is stored for any book, but the report is shown again just for two types of
        // the own book, taken from positions 25 and 26 of the type list.
        m_ctx.Optionmadonvi = byCode;
        if (!m_ctx.receivedBook()
            && (laLoai(m_ctx.Txtloaibaocao, Maloaibaocao()[25]) || laLoai(m_ctx.Txtloaibaocao, Maloaibaocao()[26])))
            Data1_Reposition();
    });
}

FrmNSCD::~FrmNSCD()
{
    // Covers a window destroyed without a close event; after a normal close the call returns at
    // once.
    Form_Unload();
}

FrmNSCD *FrmNSCD::open()
{
    setHourglass();
    FrmNSCD *w = s_current;
    // An open window is brought forward as it stands: Form_Load does not run again, so its mode,
    // book and current report are kept.
    if (!w) {
        w = new FrmNSCD;
        w->Form_Load();
    }
    if (QMdiSubWindow *sub = showWorkWindowCovering(w))
        sub->setFocus();
    w->show();
    app().DangmoNSCD = true;
    setNormalPointer();
    return w;
}

void FrmNSCD::Form_Load()
{
    AppState &s = app();
    // The right to change reports is the letters "Ns" anywhere in the user's rights, in either
    // case. Edit controls are later held back by this flag.
    m_ctx.Duocsua = s.Quyennguoidung.contains(QLatin1String("Ns"), Qt::CaseInsensitive);
    m_ctx.Dungtaikhoan = s.Dungtaikhoan;
    // The data file in use is named in the status bar until the window closes.
    showBusyStatus();
    forms().Khongdinhdang = false;
    // A session that fails to open is reported, but loading goes on and the window still appears.
    if (QString error; !m_session.open(&error))
        Data1_Error(error);
    Napthongtindonvi(s.DulieuHTTK, m_ctx.profile);
    m_filter->fillLists(s.DulieuTCCD);
    m_unitLists->fillLists();
    // The unit pick lists (units of the reports, the whole catalog) are read
    // anew: received files and a reopened data set change them.
    Taoquerydadung(QStringLiteral("phongbanNSCD"));
    Taoquerydadung(QStringLiteral("bangphongban"));
    m_chon->setEnabled(m_ctx.Dungtaikhoan);
    m_checkloc->setVisible(m_ctx.Dungtaikhoan);
    // The register is read before the mode is set, because setMode ends in enableEdit, which looks
    // at the number of reports.
    showBook();
    Locdanhsachbaocao();
    setMode(NSCDMode::Xem);
}

void FrmNSCD::setMode(NSCDMode mode)
{
    // The context changes first, since the hidden box and Datchedonhap both read the mode from it.
    m_ctx.setMode(mode);
    m_modeBox->setText(m_ctx.Txtchedorieng);
    Datchedonhap();
}

void FrmNSCD::Datchedonhap()
{
    Napdsloaibaocao();
    const bool xem = m_ctx.viewing();
    // Going into entry notes whether the filter panel was open ("mo") or closed ("dong") and hides
    // it. Coming back to viewing opens it again from that note, which works because the context is
    // already in viewing mode and Hienkhungloc asks for that.
    if (!xem) {
        m_ctx.Trangthaikhungloc = m_filter->isHidden() ? QStringLiteral("dong") : QStringLiteral("mo");
        Hienkhungloc(false);
    } else if (m_ctx.Trangthaikhungloc == QLatin1String("mo")) {
        Hienkhungloc(true);
    }
    // The rules come from the free function of the same name as a map from object name to state. A
    // property that is not set in a state leaves the control as it was.
    const QMap<QString, ControlState> states = ::Datchedonhap(m_ctx);
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        // New rows follow the type being entered, which a pick may change (NSCDSession::acceptsNewRow).
        if (it.key() == QLatin1String("LuoibaocaoAddNew"))
            continue;
        // These two keys are matched to member widgets directly, without a search by object name,
        // and of their state enabled alone is applied.
        if (it.key() == QLatin1String("Luoibaocao") || it.key() == QLatin1String("mrecnum")) {
            QWidget *w = it.key() == QLatin1String("mrecnum") ? static_cast<QWidget *>(m_record) : m_grids;
            if (it->enabled)
                w->setEnabled(*it->enabled);
            continue;
        }
        QWidget *w = findChild<QWidget *>(it.key());
        // A rule whose name fits no control of this window is passed over.
        if (!w)
            continue;
        if (it->enabled)
            w->setEnabled(*it->enabled);
        if (it->visible)
            w->setVisible(*it->visible);
        // Set by property name so that one line serves the different kinds of input box.
        if (it->locked)
            w->setProperty("readOnly", *it->locked);
        // The state label is left out because its caption and colours belong together and are set
        // by showBook and showEditing.
        if (it->caption && it.key() != QLatin1String("lbltrangthai"))
            w->setProperty("text", *it->caption);
    }
    // showBook must follow the rules above: it puts back the book's caption and colours and
    // disables the change commands again for a user without the right.
    if (xem) {
        showBook();
        m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"))->setFocus();
    }
    // Comes last, as the rules may have enabled the edit button for a register that has no report.
    enableEdit();
}

void FrmNSCD::enableEdit()
{
    // Nothing to edit in an empty register.
    auto *sua = findChild<QPushButton *>(QStringLiteral("cmdsua"));
    if (!sua)
        return;
    // The button is switched on just in viewing mode and with the right to change. In other cases
    // with reports present it is left as it is, so a call during entry does not release it.
    if (m_register.recordCount() == 0)
        sua->setEnabled(false);
    else if (m_ctx.viewing() && m_ctx.Duocsua)
        sua->setEnabled(true);
}

void FrmNSCD::showBook()
{
    const bool received = m_ctx.receivedBook();
    m_bookBox->setText(m_ctx.Txtkieudulieu);
    m_stateLabel->setText(received ? QStringLiteral("Nhập BC của cấp dưới") : QStringLiteral("Tổng hợp BC gửi cấp trên"));
    QPalette p = m_stateLabel->palette();
    p.setColor(QPalette::Window, mauTrangthai(m_ctx.Txtkieudulieu));
    p.setColor(QPalette::WindowText, Qt::black);
    m_stateLabel->setPalette(p);
    m_stateLabel1->setPalette(p);
    m_received->setVisible(received);
    m_own->setVisible(!received);
    // Choosing reports needs both the received book and the account system, so the button goes
    // grey in the summary book.
    m_chon->setEnabled(received && m_ctx.Dungtaikhoan);
    m_checkloc->setVisible(m_ctx.Dungtaikhoan);
    m_save->showBook(received);
    if (m_entry)
        m_entry->setEntryCaptions();
    // Runs last and only takes away: the book's own settings above may enable a command that this
    // user must not have. For a user with the right, nothing is enabled here.
    if (!m_ctx.Duocsua)
        for (const QString &name : kNSCDChangeCommands)
            if (auto *b = findChild<QWidget *>(name))
                b->setEnabled(false);
}

qint64 FrmNSCD::currentId() const
{
    // 0 stands for no current report, and openRegister takes 0 as no report to return to.
    return m_register.bof() || m_register.eof() ? 0 : m_register.value(QStringLiteral("id")).toLongLong();
}

bool FrmNSCD::openRegister(const BoundQuery &q, qint64 returnTo)
{
    Recordset rs = Recordset::fromQuery(app().DulieuTCCD, q.sql, q.values);
    // The new data is opened apart from m_register, so a failed query leaves the old register and
    // its position in use. switchBook relies on this to go back.
    if (!rs.isOpen()) {
        Data1_Error(rs.lastError());
        return false;
    }
    m_register = std::move(rs);
    m_register.moveFirst();
    if (m_register.recordCount() > 0 && returnTo > 0) {
        // Looks for the report by id, as its row may have changed. If it is no longer in the list,
        // the last row is taken; a returnTo of 0 skips the search and stays on the first row.
        const int at = [&] {
            for (int i = 0; i < m_register.recordCount(); ++i) {
                m_register.setBookmark(i);
                if (m_register.value(QStringLiteral("id")).toLongLong() == returnTo)
                    return i;
            }
            return m_register.recordCount() - 1;
        }();
        m_register.setBookmark(at);
    }
    // Both lists are reset since both read this register, and the reset comes before
    // Data1_Reposition, which selects a row in one of them.
    m_receivedModel->reset();
    m_ownModel->reset();
    Data1_Reposition();
    return true;
}

void FrmNSCD::Locdanhsachbaocao()
{
    // The filter belongs to the received book; the summary book has its own fixed query.
    if (!m_ctx.receivedBook())
        return;
    m_ctx.filter.Checkloc = m_checkloc->isChecked();
    m_ctx.filter.panelVisible = !m_filter->isHidden();
    m_filter->fillFilter(m_ctx.filter);
    const BoundQuery q = ::Locdanhsachbaocao(m_ctx.filter);
    // The same query as last time is not run again, which keeps the current report in place. After
    // a change to the data use readRegisterAgain, which has no such test.
    if (q.sameAs(m_ctx.Sqldanhsachcu))
        return;
    // Remembered on success alone, so a failed query is tried again next time.
    // Cmdchuyenchedo_Click also uses it to reopen this list.
    if (openRegister(q, m_ctx.IDtrove))
        m_ctx.Sqldanhsachcu = q;
}

void FrmNSCD::moveTo(int row)
{
    // std::clamp needs a lower bound that is not above the upper one; an empty register would give
    // 0 and -1, so it is handled first.
    if (m_register.recordCount() == 0)
        return Data1_Reposition();
    m_register.setBookmark(std::clamp(row, 0, m_register.recordCount() - 1));
    Data1_Reposition();
}

void FrmNSCD::Data1_Reposition()
{
    // A closed window's queries are gone: a late event shows nothing.
    if (m_unloaded || m_ctx.mode() == NSCDMode::Nap)
        return;
    const int count = m_register.recordCount();
    // A position off either end is put on the last report before anything reads from the register.
    if (count > 0 && (m_register.bof() || m_register.eof()))
        m_register.moveLast();
    m_record->showPosition(count ? m_register.bookmark() : -1, count);
    enableEdit();
    QTableView *list = m_ctx.receivedBook() ? m_received : m_own;
    // The list's own signals go out, so that it repaints the rows it
    // unselects; its row-change handler sees the register already there.
    if (count > 0 && list->currentIndex().row() != m_register.bookmark()) {
        list->setCurrentIndex(list->model()->index(m_register.bookmark(), 0));
        list->scrollTo(list->currentIndex());
    }
    // While a report is being corrected, the position and the list follow the register, but the
    // header and lines being edited are not overwritten.
    if (!m_ctx.viewing())
        return;
    // With no report, the header, the id, the grid and the session's rows are cleared together, so
    // nothing of the last report shown remains.
    if (count == 0) {
        m_header->clearRow();
        m_ctx.IDbaocao = 0;
        m_grids->Lammoiluoi(m_ctx.Tenluoihientai, false);
        m_session.clearRows();
        return;
    }
    // The header is filled first because the type is read back from it on the next line, and the
    // type then decides the grid and the starting line.
    m_header->showRow(m_register);
    m_ctx.Txtloaibaocao = m_header->type();
    m_ctx.IDbaocao = currentId();
    m_ctx.CheckDaduyet = m_register.value(QStringLiteral("IDphongban")).toLongLong() != 0;
    if (QString error; !m_session.openStored(m_ctx.IDbaocao, &error))
        Data1_Error(error);
    // The consolidated estimate and settlement open on item 22.
    const bool on22 = laLoai(m_ctx.Txtloaibaocao, QStringLiteral("B15-")) || laLoai(m_ctx.Txtloaibaocao, QStringLiteral("B08-"));
    // The last line is the default, and -1 when there are no lines, in which case no cell is
    // selected below.
    int current = m_lines.recordCount() - 1;
    if (on22)
        for (int i = 0; i < m_lines.recordCount(); ++i) {
            m_lines.setBookmark(i);
            if (m_lines.value(QStringLiteral("masomuc")).toString() == QLatin1String("22")) {
                current = i;
                break;
            }
        }
    // The search moves m_lines itself, so the bookmark is set again even when item 22 was not
    // found and the default applies.
    m_lines.setBookmark(current);
    m_ctx.Tenluoihientai = m_grids->show(m_ctx.Txtloaibaocao, &m_lines, mauLuoi(m_ctx.Txtkieudulieu));
    if (QTableView *g = m_grids->shown(); g && current >= 0) {
        // Reports that open on item 22 start in column 7 with that line at the top of the grid;
        // others start in column 0 and scroll just far enough.
        g->setCurrentIndex(g->model()->index(current, on22 ? 7 : 0));
        g->scrollTo(g->currentIndex(), on22 ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
    }
}

void FrmNSCD::Cmdchuyenchedo_Click()
{
    if (m_ctx.receivedBook()) {
        // The panel's state and the current report are noted before the switch, so that coming
        // back to this book restores both.
        m_ctx.Trangthaikhungloc = m_filter->isHidden() ? QStringLiteral("dong") : QStringLiteral("mo");
        if (!m_filter->isHidden())
            Hienkhungloc(false);
        m_ctx.IDtrove = currentId();
        // The unit boxes show nothing of the book left.
        m_header->clearUnit();
        if (!switchBook(kTonghopbaocaoNSCD, danhsachTonghop(), m_ctx.IDtrovetonghop)) {
            // switchBook has put the received book back by now, which Hienkhungloc needs before it
            // agrees to open the panel.
            if (m_ctx.Trangthaikhungloc == QLatin1String("mo"))
                Hienkhungloc(true);
            return;
        }
    } else {
        m_ctx.IDtrovetonghop = currentId();
        m_header->clearUnit();
        // The received list is reopened with the last query that worked, not with a new reading of
        // the filter.
        if (!switchBook(kBaocaoNSCD, m_ctx.Sqldanhsachcu, m_ctx.IDtrove))
            return;
        if (m_ctx.Trangthaikhungloc == QLatin1String("mo"))
            Hienkhungloc(true);
    }
    // Either way "Nhập file BC" is offered again to a user who may change reports.
    if (auto *b = findChild<QPushButton *>(QStringLiteral("Cmdnhapfile")))
        b->setEnabled(m_ctx.Duocsua);
    Napdsloaibaocao();
    m_header->findChild<QLineEdit *>(QStringLiteral("Txtloaibaocao"))->setFocus();
}

bool FrmNSCD::switchBook(const QString &book, const BoundQuery &q, qint64 returnTo)
{
    // A book that cannot be read leaves the window on the one in use.
    const QString was = m_ctx.Txtkieudulieu;
    // The book is set before the register is opened, since showBook and Data1_Reposition choose
    // captions, list and grid colours from it. On failure it has to be put back by hand.
    m_ctx.Txtkieudulieu = book;
    showBook();
    if (openRegister(q, returnTo))
        return true;
    m_ctx.Txtkieudulieu = was;
    showBook();
    // The old register was not replaced, so showing its current report again refills the header
    // that the caller had cleared.
    Data1_Reposition();
    return false;
}

void FrmNSCD::showEditing(const QString &caption)
{
    // Overrides the caption and colours that showBook gave; they come back when Datchedonhap calls
    // showBook on the return to viewing.
    m_stateLabel->setText(caption);
    QPalette p = m_stateLabel->palette();
    p.setColor(QPalette::Window, QColor(255, 0, 0));
    p.setColor(QPalette::WindowText, QColor(255, 255, 0));
    m_stateLabel->setPalette(p);
    m_stateLabel1->setPalette(p);
}

void FrmNSCD::Data1_Error(const QString &error)
{
    Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
}

void FrmNSCD::Hienkhungloc(bool show)
{
    if (show) {
        // Opening is refused outside the received book, outside viewing, or when the panel is
        // already open. Hiding has no condition, so entry can always close it.
        if (!m_ctx.receivedBook() || !m_ctx.viewing() || !m_filter->isHidden())
            return;
        m_filter->show();
        m_chon->setText(QStringLiteral("Đóng &cửa sổ"));
    } else {
        m_filter->hide();
        m_chon->setText(QStringLiteral("&Chọn báo cáo"));
    }
}

void FrmNSCD::cmdchon_Click()
{
    // The id is noted before the list is read again, as Locdanhsachbaocao returns to it. Opening
    // or closing the panel is itself part of the filter and may change the query.
    m_ctx.IDtrove = currentId();
    Hienkhungloc(m_filter->isHidden());
    Locdanhsachbaocao();
}

void FrmNSCD::Checkloc_Click()
{
    Locdanhsachbaocao();
}

void FrmNSCD::Datchonloc()
{
    // Changes in the panel while it is hidden do not read the register.
    if (m_filter->isHidden())
        return;
    const bool wanted = m_filter->anyTicked();
    // setChecked does not send clicked, so Checkloc_Click stays out of it and the list is read
    // once, below.
    if (m_checkloc->isChecked() != wanted)
        m_checkloc->setChecked(wanted);
    // The register goes back to the report shown when the panel opened (IDtrove).
    Locdanhsachbaocao();
}

void FrmNSCD::Napdsloaibaocao()
{
    QStringList list;
    bool unchanged = false;
    // Three outcomes: a failure is reported, an unchanged list leaves the header's box alone, and
    // a new list replaces it.
    if (!::Napdsloaibaocao(app().DulieuTCCD, m_ctx, list, &unchanged))
        Data1_Error(app().DulieuTCCD.lastError());
    else if (!unchanged)
        m_header->setTypeList(list);
}

namespace {
// Reads a cell of another row by moving the recordset there and back, so the caller's position is
// kept. A row outside the recordset gives an invalid QVariant and moves nothing.
QVariant valueAt(Recordset &rs, int row, const QString &column)
{
    if (row < 0 || row >= rs.recordCount())
        return {};
    const int at = rs.bookmark();
    rs.setBookmark(row);
    const QVariant v = rs.value(column);
    rs.setBookmark(at);
    return v;
}
} // namespace

QTableView *FrmNSCD::shownGrid() const
{
    return m_grids->shown();
}

QVariant FrmNSCD::reportValue(int row, const QString &column)
{
    return valueAt(m_register, row, column);
}

QVariant FrmNSCD::lineValue(int row, const QString &column)
{
    return valueAt(m_lines, row, column);
}

bool FrmNSCD::readRegisterAgain(qint64 returnTo)
{
    // Runs the query even if its text is the same as before, because stored rows may have changed
    // under it. The filter is taken as last filled in m_ctx, not read from the panel again.
    const BoundQuery q = m_ctx.receivedBook() ? ::Locdanhsachbaocao(m_ctx.filter) : danhsachTonghop();
    if (!openRegister(q, returnTo))
        return false;
    if (m_ctx.receivedBook())
        m_ctx.Sqldanhsachcu = q;
    return true;
}

void FrmNSCD::reopenRegister(qint64 returnTo, int row)
{
    m_filter->fillLists(app().DulieuTCCD);
    if (!readRegisterAgain(returnTo))
        return;
    // The row serves when there is no id to return to, as after a deletion: with row 3 asked for
    // and 3 reports left, moveTo stops at row 2, the last one.
    if (returnTo <= 0 && row >= 0)
        moveTo(row);
    Napdsloaibaocao();
}

void FrmNSCD::reloadLines()
{
    // In viewing mode the report is opened anew from the store. During entry the session's own
    // rows are reloaded and the header is left as typed.
    if (m_ctx.viewing())
        return Data1_Reposition();
    m_session.reloadRows();
    m_ctx.Tenluoihientai = m_grids->show(m_ctx.Txtloaibaocao, &m_lines, mauLuoi(m_ctx.Txtkieudulieu));
}

void FrmNSCD::themDong()
{
    QTableView *g = m_grids->shown();
    // The column is noted before the reload, so the user goes on in the same column of the new
    // line.
    const int column = g ? g->currentIndex().column() : 1;
    QString error;
    const int row = m_session.addRow(&error);
    if (row < 0) {
        // A negative row without an error text means no line was added, and the user is told
        // nothing.
        if (!error.isEmpty())
            Data1_Error(error);
        return;
    }
    reloadLines();
    // The grid is asked for again because the reload goes through show(), which chooses the grid.
    // Column 0 is passed over: a first column or no current cell (-1) leads to column 1.
    if ((g = m_grids->shown())) {
        g->setCurrentIndex(g->model()->index(row, qMax(column, 1)));
        g->scrollTo(g->currentIndex());
        g->setFocus();
    }
}

bool FrmNSCD::closeWindow()
{
    // A cell still being typed is finished first; if that fails, the window stays open.
    if (!finishCellBeingTyped())
        return false;
    // Inside the main window it is the surrounding subwindow that must be closed, otherwise its
    // empty frame would stay. Its result tells whether closeEvent agreed.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub->close();
    return close();
}

void FrmNSCD::closeEvent(QCloseEvent *event)
{
    // Anything but viewing refuses the close, so an unfinished report is not lost; Form_Unload has
    // not run at this point and the window remains fully usable.
    if (!m_ctx.viewing()) {
        Hienthongbao(kNSCDUnfinished, QStringLiteral("ok"));
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void FrmNSCD::Form_Unload()
{
    if (m_unloaded)
        return;
    // Set before the session closes, so that an event arriving during or after the shutdown is
    // stopped at the top of Data1_Reposition.
    m_unloaded = true;
    app().DangmoNSCD = false;
    m_session.close();
    // Cleared just when it still names this window, so a newer window would keep its place.
    if (s_current == this)
        s_current = nullptr;
    setMainToolbarEnabled(true);
    setNormalPointer();
    showIdleStatus();
}
