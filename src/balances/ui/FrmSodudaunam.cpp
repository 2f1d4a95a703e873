/*
 * Shows the opening balances in a work window and lets the user add, edit, delete, filter and
 * print them. A hidden box holds the mode: viewing (xem), adding (nap) or editing (sua). batdauSua
 * enters the last two, and huySua or a finished save returns through Chedoxem. Entry takes one of
 * two forms, fixed when the window is built: directly in the grid, or guided by a list of balance
 * kinds with a few boxes. Changes gather in the SoduModel until cmdUpdateClick checks and stores
 * them, except that a deletion outside a grid entry is written at once. open() builds and shows
 * the window before it loads the rows.
 */
#include "balances/ui/FrmSodudaunam.h"

#include "balances/InSodudaunam.h"
#include "balances/SoduQuytac.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/CellCommitDelegate.h"
#include "common/ui/ListChoice.h"
#include "common/ui/Maytinh.h"
#include "common/ui/MousePointer.h"
#include "common/ui/RuleRefusal.h"
#include "common/ui/WindowCall.h"
#include "common/ui/WorkArea.h"
#include "platform/db/CommitFailure.h"
#include "platform/report/ReportRun.h"
#include "session/AppState.h"
#include "session/MainFrame.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The three mode texts. chedo() lower-cases what it reads, so these have to stay in lower case for
// the comparisons to match.
const QString kXem = QStringLiteral("xem");
const QString kNap = QStringLiteral("nap");
const QString kSua = QStringLiteral("sua");

// A width of 0 leaves the size to the layout.
QLineEdit *box(QWidget *parent, const char *name, int width = 0)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    if (width)
        b->setFixedWidth(width);
    return b;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// A child label does not paint its Window colour by itself; without the automatic fill the
// background colour would not show.
void colour(QLabel *label, const QColor &fg, const QColor &bg)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, fg);
    p.setColor(QPalette::Window, bg);
    label->setPalette(p);
    label->setAutoFillBackground(true);
}
} // namespace

// Builds the controls and sets the viewing state, but reads no balances: ganDanhsach does that
// once open() has shown the window. Until then the grid is empty and the totals come from an empty
// model.
FrmSodudaunam::FrmSodudaunam(QWidget *parent) : QWidget(parent)
{
    AppState &s = app();
    setObjectName(QStringLiteral("frmsodudaunam"));
    setWindowTitle(QStringLiteral("Số dư đầu năm"));
    // Closing the window deletes it, so the destructor follows closeEvent and unload() is reached
    // twice.
    setAttribute(Qt::WA_DeleteOnClose);
    // Read once: a later change of the setting does not switch an open window between grid and
    // guided entry.
    m_luoi = s.Dungtaikhoan;
    m_model = new SoduModel(this);
    m_dongtrenCot = QStringList(SoCotSodu, QString());

    m_mode = box(this, "Txtchedorieng");
    m_mode->setReadOnly(true);
    m_mode->hide();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    buildFilter();
    outer->addWidget(m_frame3);
    buildGuided();
    outer->addWidget(m_frame4);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGridchitietct"));
    m_grid->setModel(m_model);
    // Text typed in a cell goes to nhapO with its row and column, which is where the entry rules
    // are applied, rather than straight into the model.
    m_delegate = new CellCommitDelegate([this](int r, int c, const QString &t) { nhapO(r, c, t); }, this);
    m_delegate->setCommitOnEnter(true);
    m_grid->setItemDelegate(m_delegate);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click opens the calculator with the cell's text; typing or F2 edits.
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [](const QModelIndex &at) { Momaytinh(at.data().toString()); });
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    // One width for each column, in column order. A column added to SoCotSodu without a width here
    // would get 0 and fall back to the width of its caption.
    const int widths[SoCotSodu] = {70, 160, 160, 100, 110, 110, 100, 100, 150, 110, 100, 70, 80};
    // Never narrower than the column's caption.
    for (int c = 0; c < SoCotSodu; ++c)
        m_grid->setColumnWidth(c, qMax(widths[c], m_grid->horizontalHeader()->sectionSizeHint(c)));
    outer->addWidget(m_grid, 1);
    // The selection model exists only from setModel on, and a later setModel would bring a new
    // one, so this connection has to follow that call.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FrmSodudaunam::dongHientaiDoi);
    // A model reset clears the current cell without sending currentChanged, so what depends on the
    // current row is refreshed by hand.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { dongHientaiDoi(m_grid->currentIndex(), {}); });

    buildLower();
    outer->addWidget(m_frame2);
    connect(m_model, &SoduModel::tongThaydoi, this, &FrmSodudaunam::Tinhsoduvnd);

    // Load
    if (!s.Ngaykhoaso.trimmed().isEmpty()) {
        // Any text in the closing date locks adding and editing. Chedoxem makes the same test
        // whenever it enables the buttons again, so the two must agree.
        m_add->setEnabled(false);
        m_sua->setEnabled(false);
    }
    napPicker();
    m_frame4->setVisible(!m_luoi);
    if (!m_luoi)
        m_list1->addItems(dsLoaiSodu());
    m_mode->setText(kXem);
    m_model->setEditable(false);
    datTrangthai(QStringLiteral("Xem số dư đầu năm"), false);
    m_dieukhienhientai = m_grid;
    // The filter sees the events of the whole application, not just this window's; the destructor
    // takes it off again.
    qApp->installEventFilter(this);
    Tinhsoduvnd();
}

FrmSodudaunam::~FrmSodudaunam()
{
    qApp->removeEventFilter(this);
    unload();
}

// Builds three filters of the same shape: a tick box, the text that is filtered on, and a narrow
// list that fills the text. Locsodu reads the tick boxes and the texts, not the lists.
void FrmSodudaunam::buildFilter()
{
    m_frame3 = new QWidget(this);
    m_frame3->setObjectName(QStringLiteral("Frame3"));
    auto *l = new QHBoxLayout(m_frame3);
    l->setContentsMargins(0, 0, 0, 0);
    // The widgets are handed back through references to the member pointers, so one helper fills
    // the members of all three filters.
    auto add = [&](QCheckBox *&chk, const char *chkName, const QString &caption, QLineEdit *&text,
                   const char *textName, QComboBox *&combo, const char *comboName, int width) {
        chk = new QCheckBox(caption, m_frame3);
        chk->setObjectName(QLatin1String(chkName));
        text = box(m_frame3, textName, width);
        combo = new QComboBox(m_frame3);
        combo->setObjectName(QLatin1String(comboName));
        // Only the arrow of the list stays visible, as the chosen value appears in the box beside
        // it. The opened list is wider: a text of 160 gives at least 220.
        combo->setFixedWidth(22);
        combo->view()->setMinimumWidth(width + 60);
        l->addWidget(chk);
        l->addWidget(text);
        l->addWidget(combo);
        l->addSpacing(12);
        // clicked is sent for the user's clicks and not for setChecked, which is why tick() has to
        // call Locsodu itself.
        connect(chk, &QCheckBox::clicked, this, [this] { Locsodu(); });
        QCheckBox *c = chk;
        QLineEdit *t = text;
        // Only an entry taken from the list counts (not a wheel notch over the closed box).
        onListChoice(combo, this, [this, combo, c, t](int i) {
            // The text goes in before any filtering, because Locsodu reads it from the box. If the
            // filter is already ticked the list is read again at once; otherwise tick() switches
            // it on and filters, so the rows are read once in either case.
            t->setText(combo->itemText(i));
            if (c->isChecked())
                Locsodu();
            else
                tick(c);
        });
    };
    add(m_chkTaikhoan, "Checktaikhoan", QStringLiteral("Chọn tài khoản"), m_taikhoan, "Mtaikhoandanhap",
        m_cboTaikhoan, "DBCombotaikhoandanhap", 70);
    add(m_chkPhongban, "Checkphongban", QStringLiteral("Chọn đơn vị"), m_phongban, "Mphongbandanhap",
        m_cboPhongban, "DBCombophongbandanhap", 160);
    add(m_chkDoituong, "Checkloaidoituong", QStringLiteral("Chọn đối tượng"), m_doituong, "Mdoituongdanhap",
        m_cboDoituong, "DBComboloaidoituongdanhap", 160);
    l->addStretch();
}

// Builds the guided entry: the kinds of balance on the left and the boxes for one balance on the
// right. It is built in grid mode too, where the constructor hides it, so other methods can use
// its widgets without a null test.
void FrmSodudaunam::buildGuided()
{
    m_frame4 = new QWidget(this);
    m_frame4->setObjectName(QStringLiteral("Frame4"));
    auto *l = new QHBoxLayout(m_frame4);
    l->setContentsMargins(0, 0, 0, 0);
    m_list1 = new QListWidget(m_frame4);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->setFixedSize(300, 140);
    l->addWidget(m_list1);
    auto *g = new QGridLayout;
    m_lblff = new QLabel(m_frame4);
    m_lblff->setObjectName(QStringLiteral("lblff"));
    QFont f = m_lblff->font();
    f.setBold(true);
    m_lblff->setFont(f);
    m_ten = box(m_frame4, "Mtxtnguoigiaodich", 320);
    m_tennganhang = box(m_frame4, "Mtxttennganhangnoco", 220);
    m_SHtaikhoan = box(m_frame4, "MtxtSHtaikhoannganhangnoco", 140);
    m_sotien = box(m_frame4, "MtxtStrsotienvnd", 160);
    m_sotien->setAlignment(Qt::AlignRight);
    g->addWidget(m_lblff, 0, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Tên đối tượng :"), m_frame4), 1, 0);
    g->addWidget(m_ten, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Tài khoản NH :"), m_frame4), 2, 0);
    g->addWidget(m_SHtaikhoan, 2, 1);
    g->addWidget(m_tennganhang, 2, 2);
    g->addWidget(new QLabel(QStringLiteral("Số dư : "), m_frame4), 3, 0);
    g->addWidget(m_sotien, 3, 1);
    l->addLayout(g);
    l->addStretch();
    for (QLineEdit *b : {m_ten, m_tennganhang, m_SHtaikhoan, m_sotien})
        b->setReadOnly(true);
    connect(m_list1, &QListWidget::currentRowChanged, this, [this](int row) {
        // Only a row chosen while the list has the focus moves the grid or sets the caption.
        // Changes made by the program, such as the setCurrentRow(-1) of a new entry, normally just
        // refresh the boxes.
        if (m_list1->hasFocus() && row >= 0) {
            const QString mode = chedo();
            if (mode == kXem && m_model->rowCount() > 0) {
                // If no balance is of the chosen kind, the grid goes to its first row.
                int found = 0;
                for (int i = 0; i < m_model->rowCount(); ++i)
                    if (dongThuocLoai(m_model->dong(i), row)) {
                        found = i;
                        break;
                    }
                diDenDong(found);
            } else if (mode == kNap) {
                // While adding, the caption is the record of the chosen kind: loaiDangChon turns
                // it back into an index when the entry is saved.
                m_lblff->setText(m_list1->item(row)->text());
            }
        }
        Hienthitheoloaisodu();
    });
}

// Builds the part below the grid: the record arrows, the budget boxes of the current row, the
// totals, and the state line with the command buttons.
void FrmSodudaunam::buildLower()
{
    m_frame2 = new QWidget(this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    auto *g = new QGridLayout(m_frame2);
    g->setContentsMargins(0, 0, 0, 0);

    m_data1 = new QWidget(m_frame2);
    m_data1->setObjectName(QStringLiteral("Data1"));
    auto *nav = new QHBoxLayout(m_data1);
    nav->setContentsMargins(0, 0, 0, 0);
    const char *arrows[] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(m_data1);
        b->setText(QLatin1String(arrows[i]));
        nav->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, i] {
            const int n = m_model->rowCount();
            if (!n)
                return;
            const int cur = dongHientai();
            // The target stays within the rows: on row 0 of 5 "<" remains at 0, and on row 4 ">"
            // remains at 4. With no current row (-1) both go to row 0.
            const int target = i == 0 ? 0 : i == 1 ? qMax(0, cur - 1) : i == 2 ? qMin(n - 1, cur + 1) : n - 1;
            diDenDong(target);
        });
    }
    m_recnum = box(m_data1, "mrecnum", 70);
    m_recnum->setReadOnly(true);
    m_recnum->setAlignment(Qt::AlignCenter);
    // Position 2 puts the record number between "<" and ">", the four arrows being in place
    // already.
    nav->insertWidget(2, m_recnum);
    g->addWidget(m_data1, 0, 0, 1, 2, Qt::AlignLeft);

    m_mucNSNN = box(m_frame2, "TxtmucNSNN", 50);
    m_tieumucNSNN = box(m_frame2, "TxttieumucNSNN", 60);
    m_chitieuNSNN = box(m_frame2, "TxtchitieuNSNN");
    m_mucNSCD = box(m_frame2, "TxtmucNSCD", 50);
    m_tieumucNSCD = box(m_frame2, "TxttieumucNSCD", 60);
    m_chitieuNSCD = box(m_frame2, "TxtchitieuNSCD");
    auto budgetRow = [&](int row, const QString &caption, QLineEdit *muc, QLineEdit *tieumuc, QLineEdit *chitieu) {
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(caption, m_frame2));
        h->addWidget(muc);
        h->addWidget(new QLabel(QStringLiteral("Tiểu mục"), m_frame2));
        h->addWidget(tieumuc);
        h->addWidget(new QLabel(QStringLiteral("Chỉ tiêu"), m_frame2));
        h->addWidget(chitieu, 1);
        g->addLayout(h, row, 0, 1, 2);
    };
    budgetRow(1, QStringLiteral("NSNN   :   Mục"), m_mucNSNN, m_tieumucNSNN, m_chitieuNSNN);
    budgetRow(2, QStringLiteral("NSCĐ   :   Mục"), m_mucNSCD, m_tieumucNSCD, m_chitieuNSCD);
    // The boxes start read-only and are opened by an add in the grid or by an edit. textChanged
    // also fires when the program fills a box, so hopNganSachDoi is called for that as well as for
    // typing.
    for (QLineEdit *b : {m_mucNSNN, m_tieumucNSNN, m_chitieuNSNN, m_mucNSCD, m_tieumucNSCD, m_chitieuNSCD}) {
        b->setReadOnly(true);
        connect(b, &QLineEdit::textChanged, this, [this, b] { hopNganSachDoi(b); });
    }

    auto *totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Tổng cộng : "), m_frame2));
    totals->addWidget(new QLabel(QStringLiteral("Dư nợ VNĐ"), m_frame2));
    m_duno = box(m_frame2, "Txtdunovnd", 150);
    totals->addWidget(m_duno);
    totals->addWidget(new QLabel(QStringLiteral("Dư có VNĐ"), m_frame2));
    m_duco = box(m_frame2, "Txtducovnd", 150);
    totals->addWidget(m_duco);
    for (QLineEdit *b : {m_duno, m_duco}) {
        b->setReadOnly(true);
        b->setAlignment(Qt::AlignRight);
    }
    totals->addStretch();
    g->addLayout(totals, 3, 0, 1, 2);

    auto *state = new QHBoxLayout;
    m_trangthai1 = new QLabel(m_frame2);
    m_trangthai1->setObjectName(QStringLiteral("Lbltrangthai1"));
    m_trangthai1->setFixedSize(16, 22);
    m_trangthai = new QLabel(m_frame2);
    m_trangthai->setObjectName(QStringLiteral("lbltrangthai"));
    m_trangthai->setMinimumWidth(200);
    m_trangthai->setFixedHeight(22);
    state->addWidget(m_trangthai1);
    state->addWidget(m_trangthai);
    state->addSpacing(20);
    m_add = button(m_frame2, "cmdAdd", QStringLiteral("&Nhập mới"));
    m_sua = button(m_frame2, "cmdsua", QStringLiteral("&Sửa"));
    m_update = button(m_frame2, "cmdUpdate", QStringLiteral("&Ghi đĩa"));
    m_delete = button(m_frame2, "cmdDelete", QStringLiteral("&Xoá"));
    m_in = button(m_frame2, "Cmdin", QStringLiteral("&In"));
    m_close = button(m_frame2, "cmdclose", QStringLiteral("&Kết thúc"));
    closeWithoutLeaving(m_close);
    // Saving is possible only during an add or edit; batdauSua enables the button and Chedoxem
    // disables it.
    m_update->setEnabled(false);
    for (QPushButton *b : {m_add, m_sua, m_update, m_delete, m_in, m_close})
        state->addWidget(b);
    state->addStretch();
    g->addLayout(state, 4, 0, 1, 2);
    connect(m_add, &QPushButton::clicked, this, &FrmSodudaunam::cmdAddClick);
    connect(m_sua, &QPushButton::clicked, this, &FrmSodudaunam::cmdsuaClick);
    connect(m_update, &QPushButton::clicked, this, &FrmSodudaunam::cmdUpdateClick);
    connect(m_delete, &QPushButton::clicked, this, &FrmSodudaunam::cmdDeleteClick);
    connect(m_in, &QPushButton::clicked, this, &FrmSodudaunam::CmdinClick);
    connect(m_close, &QPushButton::clicked, this, [this] { closeWorkWindow(this); });
}

// The flag goes up before the window is built and comes down in unload(). The rows are loaded
// last, when the window has its place and size.
FrmSodudaunam *FrmSodudaunam::open()
{
    app().Dangmosodudaunam = true;
    auto *w = new FrmSodudaunam;
    QMdiSubWindow *sub = showWorkWindow(w, WorkWindowPlace::TopLeft);
    if (sub && sub->mdiArea())
        sub->resize(sub->mdiArea()->viewport()->size());
    w->ganDanhsach();
    return w;
}

// First load, with a default filter. After a failure diDenDong still runs; it copes with an empty
// model and refreshes what hangs on the current row.
void FrmSodudaunam::ganDanhsach()
{
    QString error;
    if (!m_model->nap(app().DulieuTCCD, Boloc{}, &error))
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
    diDenDong(0);
}

void FrmSodudaunam::unload()
{
    // closeEvent and the destructor both come here. The guard lets the shared state be reset once,
    // so the later destructor call cannot clear the flag or the status of a window opened in
    // between.
    if (m_dangDong)
        return;
    m_dangDong = true;
    app().Dangmosodudaunam = false;
    setMainToolbarEnabled(true);
    setNormalPointer();
    showIdleStatus();
}

void FrmSodudaunam::closeEvent(QCloseEvent *event)
{
    // Nothing of an unsaved add or edit is kept: it lives only in the window.
    unload();
    QWidget::closeEvent(event);
}

QString FrmSodudaunam::chedo() const
{
    return m_mode->text().toLower();
}

// Refills the three filter lists from the database. It runs again after a save or a delete, since
// either can change which values occur.
void FrmSodudaunam::napPicker()
{
    Database &db = app().DulieuTCCD;
    const struct {
        QComboBox *combo;
        GiatriDanhap which;
    } pickers[] = {{m_cboPhongban, GiatriDanhap::Phongban},
                   {m_cboDoituong, GiatriDanhap::Doituong},
                   {m_cboTaikhoan, GiatriDanhap::Taikhoan3so}};
    for (const auto &p : pickers) {
        p.combo->clear();
        p.combo->addItems(dsGiatriDanhap(db, p.which));
        // Adding items to an empty combo box selects the first one; -1 leaves nothing selected, so
        // the list does not seem to hold a choice.
        p.combo->setCurrentIndex(-1);
    }
}

// Switches a filter on and applies it. A filter already ticked is left alone, and so is the list
// of rows.
void FrmSodudaunam::tick(QCheckBox *box)
{
    if (!box->isChecked()) {
        box->setChecked(true);
        Locsodu();
    }
}

// The flag picks the colours: red with yellow text while adding or editing, teal while viewing.
// The small label beside the text takes the same background.
void FrmSodudaunam::datTrangthai(const QString &text, bool sua)
{
    m_trangthai->setText(text);
    const QColor teal(0, 192, 192), red(255, 0, 0);
    colour(m_trangthai, sua ? QColor(255, 255, 0) : palette().color(QPalette::ButtonText), sua ? red : teal);
    colour(m_trangthai1, Qt::black, sua ? red : teal);
}

// Gives -1 when no cell is current, as after a reset or in an empty grid; callers test for it
// before they use the row.
int FrmSodudaunam::dongHientai() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

// Moves to a row, bringing an out-of-range number back to the nearest one: after the last of 5
// rows is deleted, row 4 becomes row 3. A negative column keeps the current column, or takes the
// first if there is none.
void FrmSodudaunam::diDenDong(int row, int column)
{
    if (m_model->rowCount() == 0) {
        // With no rows there is no cell to move to, so the handler is called with invalid indexes
        // to refresh the parts that follow the current row.
        dongHientaiDoi({}, {});
        return;
    }
    row = qBound(0, row, m_model->rowCount() - 1);
    if (column < 0)
        column = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0;
    m_grid->setCurrentIndex(m_model->index(row, column));
}

void FrmSodudaunam::baoSau(const QString &text)
{
    // Shown once the grid has finished the event that found it.
    queueOnWindow(this, [this, text] { (void)showForWindow(this, text); });
}

void FrmSodudaunam::Tinhsoduvnd()
{
    const TongSodu t = m_model->tong();
    m_duno->setText(t.no);
    m_duco->setText(t.co);
}

// Applies the filters as they stand in the window. Reading the list again would drop unsaved rows,
// which is why batdauSua disables the filter panel.
void FrmSodudaunam::Locsodu()
{
    const Boloc loc = taoBoloc(m_chkPhongban->isChecked(), m_phongban->text(), m_chkDoituong->isChecked(),
                               m_doituong->text(), m_chkTaikhoan->isChecked(), m_taikhoan->text());
    // An unchanged filter reads nothing, so the current row stays where it is.
    if (loc == m_model->boloc())
        return;
    QString error;
    if (!m_model->nap(app().DulieuTCCD, loc, &error)) {
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
        return;
    }
    diDenDong(0);
    Tinhsoduvnd();
}

// Puts the controls back to viewing after a cancel or a finished save. It does not read the
// balances again: both callers have done that by the time they come here.
void FrmSodudaunam::Chedoxem()
{
    datTrangthai(QStringLiteral("Xem số dư đầu năm"), false);
    m_mode->setText(kXem);
    for (QLineEdit *b : {m_mucNSNN, m_tieumucNSNN, m_chitieuNSNN, m_mucNSCD, m_tieumucNSCD, m_chitieuNSCD})
        b->setReadOnly(true);
    m_model->setEditable(false);
    m_data1->setEnabled(true);
    m_frame3->setEnabled(true);
    m_recnum->setEnabled(true);
    // The captions are more than text: cmdAddClick and cmdsuaClick compare them to tell a cancel
    // from a start, so they must be put back here.
    m_add->setText(QStringLiteral("&Nhập mới"));
    m_sua->setText(QStringLiteral("&Sửa"));
    m_update->setEnabled(false);
    const bool locked = !app().Ngaykhoaso.trimmed().isEmpty();
    m_add->setEnabled(!locked);
    m_sua->setEnabled(!locked);
    m_close->setEnabled(true);
    m_in->setEnabled(true);
    // A disabled widget cannot take the focus, so the grid is enabled first.
    m_grid->setEnabled(true);
    m_grid->setFocus();
    if (!m_luoi) {
        m_list1->setEnabled(true);
        for (QLineEdit *b : {m_ten, m_SHtaikhoan, m_tennganhang, m_sotien})
            b->setReadOnly(true);
    }
}

// Common start of an add (them true) and an edit. The button that was pressed becomes the cancel
// button, the other one is disabled, and closing and printing wait until the entry ends.
void FrmSodudaunam::batdauSua(bool them)
{
    datTrangthai(them ? QStringLiteral("Nhập số dư mới") : QStringLiteral("Sửa số dư đầu năm"), true);
    m_mode->setText(them ? kNap : kSua);
    m_data1->setEnabled(false);
    m_recnum->setEnabled(false);
    // A filter change would reload the model and lose the rows not yet saved.
    m_frame3->setEnabled(false);
    (them ? m_add : m_sua)->setText(them ? QStringLiteral("&Huỷ nhập") : QStringLiteral("&Huỷ sửa"));
    m_update->setEnabled(true);
    (them ? m_sua : m_add)->setEnabled(false);
    m_close->setEnabled(false);
    m_in->setEnabled(false);
}

// Starts an add, or cancels the one under way when the button carries its cancel caption. In the
// grid a new row is put into the model and edited there; in guided entry no row exists until the
// save.
void FrmSodudaunam::cmdAddClick()
{
    if (m_add->text() == QStringLiteral("&Huỷ nhập")) {
        huySua();
        return;
    }
    batdauSua(true);
    if (m_luoi) {
        for (QLineEdit *b : {m_mucNSNN, m_tieumucNSNN, m_chitieuNSNN, m_mucNSCD, m_tieumucNSCD, m_chitieuNSCD})
            b->setReadOnly(false);
        m_model->setEditable(true);
        const int cur = dongHientai();
        // Remembers the current row by account and balance texts, so that a cancelled add can
        // return to it through Trolaivitricu. Row numbers are no help once the list has been read
        // again.
        if (cur >= 0) {
            m_taikhoancu = m_model->dong(cur).matk;
            m_sodunocu = m_model->dong(cur).strvndno;
            m_soducocu = m_model->dong(cur).strvndco;
        }
        // The row exists only in the model for now; the file gets it when luuThaydoi runs.
        const int row = m_model->themDong();
        m_dongdangnhap = row;
        diDenDong(row, 0);
        m_grid->setFocus();
    } else {
        for (QLineEdit *b : {m_ten, m_SHtaikhoan, m_tennganhang, m_sotien})
            b->clear();
        m_grid->setEnabled(false);
        Hienthitheoloaisodu();
        // Clearing the choice and the caption keeps the kind of an earlier entry from being taken
        // for this one; the user has to pick a kind again.
        m_list1->setCurrentRow(-1);
        m_list1->clearSelection();
        m_lblff->clear();
    }
}

// Starts an edit, or cancels it when the button carries its cancel caption. An empty list leaves
// the window in viewing mode.
void FrmSodudaunam::cmdsuaClick()
{
    if (m_sua->text() == QStringLiteral("&Huỷ sửa")) {
        huySua();
        return;
    }
    if (m_model->rowCount() == 0)
        return;
    batdauSua(false);
    for (QLineEdit *b : {m_mucNSNN, m_tieumucNSNN, m_chitieuNSNN, m_mucNSCD, m_tieumucNSCD, m_chitieuNSCD})
        b->setReadOnly(false);
    // Cells can be typed in only for grid entry; guided entry edits one balance through its boxes.
    m_model->setEditable(m_luoi);
    m_grid->setFocus();
    if (!m_luoi) {
        // The balance is kept by its id, as a deletion during the edit can shift the row numbers;
        // the save finds it again with dongCoId. With no current row the first one is taken.
        m_dongdangsua = m_model->dong(qMax(0, dongHientai())).id;
        m_list1->setEnabled(false);
        m_grid->setEnabled(false);
        for (QLineEdit *b : {m_ten, m_SHtaikhoan, m_tennganhang, m_sotien})
            b->setReadOnly(false);
    }
}

void FrmSodudaunam::huySua()
{
    // Nothing was written since the add or edit began: reading the list
    // again restores every row, deleted ones included.
    const bool sua = chedo() == kSua;
    // The cell is noted before the list is read again, because the reset clears the current index.
    const int row = dongHientai();
    const int column = m_grid->currentIndex().column();
    // An open cell editor is closed without committing while its row still exists.
    m_delegate->closeOpenEditor(false);
    m_model->setEditable(false);
    m_mode->setText(kXem);
    QString error;
    if (!m_model->huy(app().DulieuTCCD, &error))
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
    // A cancelled edit goes back to the same cell. A cancelled add had the new row as its
    // position, so it goes by the remembered balance instead.
    if (sua) {
        if (row >= 0)
            diDenDong(row, column);
    } else {
        Trolaivitricu();
    }
    Chedoxem();
}

// Finds the remembered balance by its account and its two balance texts. If no row matches, for
// example because the filter hides it, the first row becomes current.
void FrmSodudaunam::Trolaivitricu()
{
    const int row = m_model->timDong(m_taikhoancu, m_sodunocu, m_soducocu);
    diDenDong(row < 0 ? 0 : row);
}

// The index of the kind whose name the caption shows, or -1 when it shows none of them;
// cmdUpdateClick refuses to save on -1.
int FrmSodudaunam::loaiDangChon() const
{
    return dsLoaiSodu().indexOf(m_lblff->text());
}

// The values follow the field order of HopTheoLoai: name, bank, account number, amount. On screen
// the account number stands before the bank, so the order here must not be copied from the layout.
HopTheoLoai FrmSodudaunam::hopTheoLoai() const
{
    return {m_ten->text(), m_tennganhang->text(), m_SHtaikhoan->text(), m_sotien->text()};
}

// Saves the add or edit. The open cell is committed, the input is checked, the model is brought up
// to date and luuThaydoi stores it. An early return for bad input leaves the mode as it was, so
// the user can correct the entry or cancel it.
void FrmSodudaunam::cmdUpdateClick()
{
    m_grid->setEnabled(true);
    // The cell being typed goes through its rules first; one they refused
    // (also when a click on the button closed it) stops the save.
    const RefusalWatch refusal;
    m_delegate->closeOpenEditor(true);
    const QString mode = chedo();
    if (mode != kNap && mode != kSua)
        return;
    if (baoTuchoi())
        return;
    if (refusal.refused()) {
        m_grid->setFocus();
        return;
    }
    if (m_luoi) {
        // Only changed rows are checked. Each is checked as a copy that goes back into the model
        // once it passes; the first failing row becomes current and nothing is stored.
        for (int row : m_model->dongThaydoi()) {
            DongSodu r = m_model->dong(row);
            const QString lines = ktraDongSodu(r);
            if (!lines.isEmpty()) {
                diDenDong(row);
                Hienthongbao(thongbaoKtra(lines), QStringLiteral("ok"));
                m_grid->setFocus();
                return;
            }
            m_model->datDong(row, r);
        }
        const int cur = dongHientai();
        // The current row is remembered before the save, since reading the list again afterwards
        // loses the position.
        if (cur >= 0) {
            m_taikhoancu = m_model->dong(cur).matk;
            m_sodunocu = m_model->dong(cur).strvndno;
            m_soducocu = m_model->dong(cur).strvndco;
        }
        if (!luuThaydoi())
            return;
    } else {
        const int kind = loaiDangChon();
        if (kind < 0) {
            Hienthongbao(QStringLiteral("Cần chọn loại số dư trước!"), QStringLiteral("ok"));
            return;
        }
        const HopTheoLoai hop = hopTheoLoai();
        const QString lines = ktraTheoLoai(kind, hop);
        if (!lines.isEmpty()) {
            Hienthongbao(thongbaoKtra(lines), QStringLiteral("ok"));
            return;
        }
        const bool moi = mode == kNap;
        int row = moi ? dongHientai() : dongCoId(m_dongdangsua);
        if (!moi && row < 0) {
            // The balance being edited was deleted: its boxes belong to no row.
            Hienthongbao(QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra ") + QStringLiteral("lại dữ liệu vừa nhập, sửa."),
                         QStringLiteral("ok"));
            huySua();
            return;
        }
        // A new balance starts from an empty row. An edit starts from the stored row, so the id
        // and the fields without a box are carried along.
        DongSodu r = moi ? DongSodu{} : m_model->dong(row);
        ghiTheoLoai(r, kind, hop, moi);
        if (moi)
            row = m_model->themDong(r);
        else
            m_model->datDong(row, r);
        // The new values are remembered, not the old ones, so that after the reread the grid lands
        // on the balance just saved.
        m_taikhoancu = r.matk;
        m_sodunocu = r.strvndno;
        m_soducocu = r.strvndco;
        if (!luuThaydoi()) {
            // The row of a failed add is taken out of the model; otherwise each further press of
            // the save button would add another one.
            if (moi)
                m_model->xoaDong(row);
            return;
        }
    }
    napPicker();
    m_mode->setText(kXem);
    m_model->setEditable(false);
    // Reads the list again under the current filter. A saved balance that the filter excludes is
    // not shown, and Trolaivitricu then goes to the first row.
    m_model->nap(app().DulieuTCCD, m_model->boloc());
    Trolaivitricu();
    Chedoxem();
}

// Searches the loaded rows only and gives -1 when the id is not among them.
int FrmSodudaunam::dongCoId(qint64 id) const
{
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (m_model->dong(i).id == id)
            return i;
    return -1;
}

// True means that the entry is over, which includes a commit whose outcome is uncertain; false
// keeps the add or edit open with its values.
bool FrmSodudaunam::luuThaydoi()
{
    QString error;
    if (m_model->luu(app().DulieuTCCD, &error))
        return true;
    // A commit the disk failed may have stored the balances: the entry
    // ends and the grid shows what the file holds, so that a second save
    // adds nothing twice.
    if (lastCommitMayHaveStored(app().DulieuTCCD)) {
        Hienthongbao(mayBeStoredText(QStringLiteral("số dư đầu năm"), error.trimmed()), QStringLiteral("ok"));
        return true;
    }
    // Nothing was written; the add or edit stays open so it can be
    // corrected or cancelled. The cause (a balance deleted on another
    // machine, a locked file) follows on its own line.
    QString text = QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra ") + QStringLiteral("lại dữ liệu vừa nhập, sửa.");
    if (!error.trimmed().isEmpty())
        text += QStringLiteral("\r\n") + error.trimmed();
    Hienthongbao(text, QStringLiteral("ok"));
    return false;
}

// Deletes the current row after a question. During a grid entry only the model changes and the
// save or cancel decides; otherwise the file is changed straight away.
void FrmSodudaunam::cmdDeleteClick()
{
    const int row = dongHientai();
    if (row >= 0 && m_model->rowCount() > 0
        && Hienthongbao(QStringLiteral("Có thực sự muốn xoá bản ghi này không ?"), QStringLiteral("yesno"))
               == QLatin1String("yes")) {
        const QString mode = chedo();
        if (m_luoi && (mode == kNap || mode == kSua)) {
            // Part of the grid's add or edit: "&Huỷ" brings it back. Guided
            // entry keeps nothing to undo: its deletion is written at once.
            m_delegate->closeOpenEditor(false);
            m_model->xoaDong(row);
            // Keeps the row of the add within the list: deleting row 4 of 5 leaves 4 rows and
            // gives 3, and deleting the only row gives -1.
            if (mode == kNap)
                m_dongdangnhap = qMin(row, m_model->rowCount() - 1);
        } else {
            QString error;
            const bool deleted = xoaSodu(app().DulieuTCCD, m_model->dong(row).id, &error);
            // Tells a deletion that plainly failed from one whose commit may have reached the
            // file. The second is reported differently, and the list is read again to show what
            // the file holds.
            const bool disk = !deleted && lastCommitMayHaveStored(app().DulieuTCCD);
            if (!deleted)
                Hienthongbao(failedChangeText(disk, QStringLiteral("Gặp lỗi khi truy cập dữ liệu:"),
                                              QStringLiteral("việc xoá số dư"), error),
                             QStringLiteral("ok"));
            if (deleted || disk)
                m_model->nap(app().DulieuTCCD, m_model->boloc());
        }
        // The same row number now shows the balance that followed the deleted one, or the last one
        // if the end was deleted.
        diDenDong(row);
    }
    napPicker();
    Tinhsoduvnd();
    m_grid->setFocus();
}

// Prints the rows the model holds, so the report follows the filter on screen. The button is
// disabled during an add or edit, which keeps unsaved rows out of the report.
void FrmSodudaunam::CmdinClick()
{
    chuanbiInSodu(m_report, m_model->dong());
    runReportOrTell(m_report);
}
