/*
 * The code runs one stock window in three modes: opening stock, a viewing window, and a picker
 * inside a dialog. The filter boxes feed Datnguonvattu, which builds a query; requery loads it
 * into m_rs and shows it through one model that moves between the summary and the detail grid. The
 * recordset's position has to follow the grid's current row, and diDen and the row-change handler
 * keep the two together. Datchedovattu and Datchedosua switch the widgets between viewing and
 * editing, while the edits themselves go to VattuDaunamEdit. Callers enter through the static open
 * functions, and unload undoes the shared state on the way out.
 */
#include "balances/ui/FrmVattu.h"

#include "balances/InVattu.h"
#include "balances/ui/VattuDaunamEdit.h"
#include "balances/ui/VattuKeys.h"
#include "common/FormState.h"
#include "common/RecordsetModel.h"
#include "common/ui/CellCommitDelegate.h"
#include "common/ui/ListChoice.h"
#include "common/ui/SecondClickEdit.h"
#include "common/ui/WorkArea.h"
#include "ledger/LaptonghopvattuHH.h"
#include "platform/db/CommitFailure.h"
#include "platform/report/ReportRun.h"
#include "session/AppState.h"
#include "session/MainFrame.h"
#include "session/Thongbao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

// Adds two things to the recordset model: a switch that makes cells editable, and right alignment
// for the amount columns. Both depend on fields that FrmVattu sets from outside, so the model
// follows the window's mode and the grid in use.
class VattuGridModel : public RecordsetModel {
public:
    using RecordsetModel::RecordsetModel;
    // Opens all cells at once. Datchedosua turns it on and Datchedovattu turns it off, so while
    // viewing the edit triggers of the summary grid find nothing to open.
    bool editable = false;
    int firstAmount = 0;   // the amount columns, from here on, sit on the right
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        const Qt::ItemFlags f = RecordsetModel::flags(index);
        return editable ? f | Qt::ItemIsEditable : f;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // With firstAmount at 5, column 5 (Strdongia) is set to the right and column 4 (matk)
        // stays on the left. Other roles fall through to the base model.
        if (role == Qt::TextAlignmentRole)
            return index.column() >= firstAmount ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                 : int(Qt::AlignLeft | Qt::AlignVCenter);
        return RecordsetModel::data(index, role);
    }
};

namespace {

// The mode strings are compared by value in the constructor and in laChon. They also travel
// outside the window: kDaunam is written into Txtkieuform and kPick into Noidungthongbao.
const QString kDaunam = QStringLiteral("vattuHHdaunam");
const QString kPick = QStringLiteral("vattudanhap");

// Columns of the summary grid (also the opening stock's), by index.
const QList<CotThamkhao> kTonghop = {
    {QStringLiteral("Tên kho"), QStringLiteral("Tenkho")},
    {QStringLiteral("Tên vật tư hàng hoá"), QStringLiteral("TenVTTS")},
    {QStringLiteral("Mã số vật tư hàng hoá"), QStringLiteral("MasoVTTS")},
    {QStringLiteral("Đơn vị tính"), QStringLiteral("Donvitinh")},
    {QStringLiteral("Mã TK"), QStringLiteral("matk")},
    {QStringLiteral("Đơn giá"), QStringLiteral("Strdongia")},
    {QStringLiteral("Số lượng tồn kho"), QStringLiteral("Strsoluongton")},
    {QStringLiteral("Tổng giá trị (VNĐ)"), QStringLiteral("StrSotienVNDton")}};

// Column order matters here and in kTonghop: requery sets the first amount column by number, 9
// here and 5 there, which is the index of Strdongia in each list. Adding or moving a column before
// it means changing that number too.
const QList<CotThamkhao> kChitiet = {
    {QStringLiteral("Loại phiếu"), QStringLiteral("Loaict")},
    {QStringLiteral("Số hiệu CT"), QStringLiteral("Sohieuct")},
    {QStringLiteral("Ngày CT"), QStringLiteral("Ngayct")},
    {QStringLiteral("Tên kho"), QStringLiteral("Tenkho")},
    {QStringLiteral("Nội dung CT"), QStringLiteral("Diengiai")},
    {QStringLiteral("Tên VTHH"), QStringLiteral("TenVTTS")},
    {QStringLiteral("Mã số VTHH"), QStringLiteral("MasoVTTS")},
    {QStringLiteral("ĐV tính"), QStringLiteral("Donvitinh")},
    {QStringLiteral("Mã TK"), QStringLiteral("matk")},
    {QStringLiteral("Đơn giá"), QStringLiteral("Strdongia")},
    {QStringLiteral("SL nhập"), QStringLiteral("Strsoluongnhap")},
    {QStringLiteral("Giá trị nhập"), QStringLiteral("StrSotienVNDnhap")},
    {QStringLiteral("SL xuất"), QStringLiteral("Strsoluongxuat")},
    {QStringLiteral("Giá trị xuất"), QStringLiteral("StrSotienVNDxuat")},
    {QStringLiteral("SL tồn"), QStringLiteral("Strsoluongton")},
    {QStringLiteral("Giá trị tồn"), QStringLiteral("StrSotienVNDton")}};

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The grid comes back without a model. requery attaches one when the grid is first needed, and
// sets the column widths then.
QTableView *makeGrid(QWidget *parent, const char *name)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QLatin1String(name));
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    return g;
}

// Reloads the list of a filter box from one column of a query, counted from 0, and keeps the text
// the user had in it, even if that text is no longer in the list.
void fillCombo(QComboBox *box, const BoundQuery &q, int column)
{
    const QString kept = box->currentText();
    // Signals stay off during the reload, so clearing and refilling the box is not taken for a
    // choice by the user.
    box->blockSignals(true);
    box->clear();
    QSqlQuery r = app().DulieuTCCD.query(q.sql, q.values);
    while (r.next())
        box->addItem(r.value(column).toString());
    // Adding items to an empty box can select the first one, so the selection is dropped before
    // the kept text is put back.
    box->setCurrentIndex(-1);
    box->setEditText(kept);
    box->blockSignals(false);
}

} // namespace

// The order matters: build() creates the widgets that the connections and mode settings below use.
// The first query runs in Chonluoivattu with both filters unticked, then the filter lists are
// filled, and Datchedovattu comes last to put the window into its viewing state.
FrmVattu::FrmVattu(const QString &mode, QWidget *parent) : QWidget(parent), m_chedo(mode)
{
    setObjectName(QStringLiteral("frmvattu"));
    setWindowTitle(QStringLiteral("Vật tư, hàng hoá"));
    m_daunam = mode == kDaunam;
    build();
    m_edit = new VattuDaunamEdit(this);
    m_keys = new VattuKeys(this, m_edit);
    connect(m_add, &QPushButton::clicked, m_edit, &VattuDaunamEdit::cmdAddClick);
    connect(m_sua, &QPushButton::clicked, m_edit, &VattuDaunamEdit::cmdsuaClick);
    connect(m_update, &QPushButton::clicked, m_edit, &VattuDaunamEdit::cmdUpdateClick);
    connect(m_delete, &QPushButton::clicked, m_edit, &VattuDaunamEdit::cmdDeleteClick);
    // Load.
    app().Dangmovattu = true;
    if (m_chedo == kPick)
        forms().Ketqua1 = QStringLiteral("frmthamkhaodat");
    // The choice between detail and summary is open just in the "xemvattu" mode. The picker and
    // the opening stock stay on the summary grid.
    m_frame2->setEnabled(m_chedo == QLatin1String("xemvattu"));
    m_tinhlai->setVisible(!m_daunam);
    // Recalculation belongs to the detail view, and the window starts on the summary. The radio
    // button handlers in build() switch it on and off.
    m_tinhlai->setEnabled(false);
    for (QPushButton *b : {m_add, m_sua, m_update, m_delete})
        b->setVisible(m_daunam);
    if (m_daunam)
        m_kieuform->setText(kDaunam);
    // setChecked does not emit clicked, so the radio button's handler does not run and the grid
    // has to be chosen explicitly on the next line.
    m_optTonghop->setChecked(true);
    Chonluoivattu();
    Napdslocvattu();
    Datchedovattu();
}

// The picker is destroyed along with its dialog and gets no close event of its own, so the
// clean-up has to be reachable from here as well. After a normal close, the guard in unload makes
// this call do nothing.
FrmVattu::~FrmVattu()
{
    unload();
}

void FrmVattu::build()
{
    auto *top = new QVBoxLayout(this);
    auto *band = new QHBoxLayout;
    m_trangthai1 = new QLabel(this);
    m_trangthai1->setObjectName(QStringLiteral("Lbltrangthai1"));
    m_trangthai1->setFixedWidth(12);
    m_trangthai1->setAutoFillBackground(true);
    m_trangthai = new QLabel(QStringLiteral("Xem danh mục vật tư, hàng hoá"), this);
    m_trangthai->setObjectName(QStringLiteral("lbltrangthai"));
    m_trangthai->setAutoFillBackground(true);
    m_trangthai->setMargin(4);
    band->addWidget(m_trangthai1);
    band->addWidget(m_trangthai, 1);
    top->addLayout(band);

    auto *filters = new QHBoxLayout;
    m_frame2 = new QGroupBox(this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    auto *f2 = new QHBoxLayout(m_frame2);
    m_optChitiet = new QRadioButton(QStringLiteral("Xem chi tiết"), m_frame2);
    m_optChitiet->setObjectName(QStringLiteral("Optionchitiet"));
    m_optTonghop = new QRadioButton(QStringLiteral("Xem tổng hợp"), m_frame2);
    m_optTonghop->setObjectName(QStringLiteral("Optiontonghop"));
    f2->addWidget(m_optChitiet);
    f2->addWidget(m_optTonghop);
    filters->addWidget(m_frame2);
    m_chkKho = new QCheckBox(QStringLiteral("Chọn kho"), this);
    m_chkKho->setObjectName(QStringLiteral("Checktenkhodanhap"));
    m_cboKho = new QComboBox(this);
    m_cboKho->setObjectName(QStringLiteral("DBCombotenkhodanhap"));
    m_cboKho->setEditable(true);
    m_cboKho->setMinimumWidth(180);
    m_chkVattu = new QCheckBox(QStringLiteral("Chọn vật tư"), this);
    m_chkVattu->setObjectName(QStringLiteral("Checktenvattudanhap"));
    m_cboVattu = new QComboBox(this);
    m_cboVattu->setObjectName(QStringLiteral("DBCombotenvattudanhap"));
    m_cboVattu->setEditable(true);
    m_cboVattu->setMinimumWidth(280);
    filters->addWidget(m_chkKho);
    filters->addWidget(m_cboKho);
    filters->addWidget(m_chkVattu);
    filters->addWidget(m_cboVattu, 1);
    top->addLayout(filters);

    // One model serves both grids. requery detaches it from one before attaching it to the other.
    m_model = new VattuGridModel(this);
    m_tonghop = makeGrid(this, "DBGridtonghoptvthh");
    m_chitiet = makeGrid(this, "DBGridchitietvattuHH");
    // The committed cells go through the opening stock's cell rules; a
    // double-click opens the calculator, not the editor.
    m_delegate = new CellCommitDelegate([this](int r, int c, const QString &t) { m_edit->nhapO(r, c, t); }, this);
    m_tonghop->setItemDelegate(m_delegate);
    // These triggers leave out the double-click. They have effect just while the model reports its
    // cells as editable.
    m_tonghop->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    editOnSecondClick(m_tonghop);
    m_chitiet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    top->addWidget(m_tonghop, 1);
    top->addWidget(m_chitiet, 1);

    auto *bar = new QHBoxLayout;
    m_recnum = new QLineEdit(this);
    m_recnum->setObjectName(QStringLiteral("mrecnum"));
    m_recnum->setFixedWidth(110);
    m_recnum->setAlignment(Qt::AlignCenter);
    m_kieuform = new QLineEdit(this);
    m_kieuform->setObjectName(QStringLiteral("Txtkieuform"));
    m_kieuform->hide();
    m_chedorieng = new QLineEdit(this);
    m_chedorieng->setObjectName(QStringLiteral("Txtchedorieng"));
    m_chedorieng->hide();
    m_add = button(this, "cmdAdd", QStringLiteral("&Nhập mới"));
    m_sua = button(this, "cmdsua", QStringLiteral("&Sửa"));
    m_update = button(this, "cmdUpdate", QStringLiteral("&Ghi đĩa"));
    m_delete = button(this, "cmdDelete", QStringLiteral("&Xoá"));
    m_tinhlai = button(this, "cmdtinhlaibangvattu", QStringLiteral("&Tính lại"));
    m_in = button(this, "Cmdin", QStringLiteral("&In"));
    m_close = button(this, "cmdclose", QStringLiteral("&Kết thúc"));
    bar->addWidget(m_recnum);
    bar->addStretch();
    for (QPushButton *b : {m_add, m_sua, m_update, m_delete, m_tinhlai, m_in, m_close})
        bar->addWidget(b);
    top->addLayout(bar);

    connect(m_tinhlai, &QPushButton::clicked, this, &FrmVattu::cmdtinhlaibangvattuClick);
    connect(m_in, &QPushButton::clicked, this, &FrmVattu::CmdinClick);
    connect(m_close, &QPushButton::clicked, this, &FrmVattu::cmdcloseClick);
    // The handlers listen to clicked rather than toggled, so they answer the user and not a
    // setChecked call in the code.
    connect(m_optChitiet, &QRadioButton::clicked, this, [this] {
        m_tinhlai->setEnabled(true);
        Chonluoivattu();
    });
    connect(m_optTonghop, &QRadioButton::clicked, this, [this] {
        m_tinhlai->setEnabled(false);
        Chonluoivattu();
    });
    // Ticking or unticking a filter whose box is empty changes nothing on screen, so no query is
    // built for it.
    connect(m_chkKho, &QCheckBox::clicked, this, [this] {
        if (!m_cboKho->currentText().isEmpty())
            Datnguonvattu();
    });
    connect(m_chkVattu, &QCheckBox::clicked, this, [this] {
        if (!m_cboVattu->currentText().isEmpty())
            Datnguonvattu();
    });
    // A choice from the list applies the filter; typing alone applies nothing.
    for (auto [box, check] : {std::pair{m_cboKho, m_chkKho}, std::pair{m_cboVattu, m_chkVattu}})
        onListChoice(box, this, [this, check = check](int) {
            // If the filter is already ticked, the new choice is applied directly. Otherwise
            // click() ticks it and emits clicked, and the check box's own handler applies the
            // filter, so the query is not requested twice.
            if (check->isChecked())
                Datnguonvattu();
            else
                check->click();
        });
}

bool FrmVattu::laChon() const
{
    return m_chedo == kPick;
}

// Datchedosua changes the widgets but not the state, so entering an edit also takes a setState
// call with "nap" or "sua". Datchedovattu sets "xem" itself.
bool FrmVattu::editing() const
{
    return m_state == QLatin1String("nap") || m_state == QLatin1String("sua");
}

// Keeps the hidden Txtchedorieng field in step with m_state. Assigning m_state directly would let
// the two drift apart.
void FrmVattu::setState(const QString &state)
{
    m_state = state;
    m_chedorieng->setText(state);
}

// The opening stock mode wins over the radio buttons, so Chitiet cannot be returned there.
VattuView FrmVattu::view() const
{
    if (m_daunam)
        return VattuView::Daunam;
    return m_optChitiet->isChecked() ? VattuView::Chitiet : VattuView::Tonghop;
}

QTableView *FrmVattu::grid() const
{
    return view() == VattuView::Chitiet ? m_chitiet : m_tonghop;
}

FrmVattu *FrmVattu::openDaunam()
{
    auto *w = new FrmVattu(kDaunam);
    app().Noidungthongbao.clear();
    if (!showWorkWindowCovering(w))
        showWorkWindow(w, WorkWindowPlace::TopLeft);
    return w;
}

// The summary is rebuilt before the window is made, because the window's constructor already
// queries. If the rebuild fails, a message is shown and the result is null, so callers must check
// it.
FrmVattu *FrmVattu::openSokho()
{
    QString error;
    if (!LaptonghopvattuHH(app().DulieuTCCD, app().Niendo, QStringLiteral("0101"), QStringLiteral("1231"),
                           QStringLiteral("true"), QString(), &error)) {
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
        return nullptr;
    }
    app().Noidungthongbao = QStringLiteral("xemvattu");
    auto *w = new FrmVattu(QStringLiteral("xemvattu"));
    if (!showWorkWindowCovering(w))
        showWorkWindow(w, WorkWindowPlace::TopLeft);
    return w;
}

// Runs the picker as a modal dialog and returns true if a row was chosen; that row is then in
// forms().VTTSdachon. False covers both a failed rebuild and a dialog closed without a choice.
bool FrmVattu::chonVattu(QWidget *owner)
{
    FormState &f = forms();
    // This is the "nothing chosen" value. chonDong replaces it with "tonghopvattuHH", and the
    // return statement tests for that instead of the result of exec().
    f.Ketqua1 = QStringLiteral("frmthamkhaodat");
    QString error;
    if (!LaptonghopvattuHH(app().DulieuTCCD, app().Niendo, QStringLiteral("0101"), QStringLiteral("1231"),
                           QStringLiteral("true"), QString(), &error)) {
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
        return false;
    }
    app().Noidungthongbao = kPick;
    QDialog dlg(owner ? owner->window() : nullptr);
    dlg.setObjectName(QStringLiteral("frmvattuchon"));
    dlg.setWindowTitle(QStringLiteral("Chọn vật tư, hàng hoá tồn kho"));
    auto *lay = new QVBoxLayout(&dlg);
    lay->setContentsMargins(0, 0, 0, 0);
    // The dialog must be the direct parent, because cmdcloseClick casts parentWidget() to QDialog
    // to end it. It also owns the window and destroys it when this function returns.
    auto *w = new FrmVattu(kPick, &dlg);
    lay->addWidget(w);
    dlg.resize(900, 520);
    // The constructor leaves the focus on the warehouse box, so it is moved to the grid for
    // picking a row.
    w->m_tonghop->setFocus();
    dlg.exec();
    app().Noidungthongbao.clear();
    return f.Ketqua1 == QLatin1String("tonghopvattuHH");
}

void FrmVattu::Chonluoivattu()
{
    const bool chitiet = m_optChitiet->isChecked() && !m_daunam;
    m_chitiet->setVisible(chitiet);
    m_tonghop->setVisible(!chitiet);
    m_chitiet->setHidden(!chitiet);
    m_tonghop->setHidden(chitiet);
    // Forgetting the last query forces a reload. Datnguonvattu would otherwise return early on an
    // equal query and leave the newly shown grid unfilled.
    m_nguon = {};
    Datnguonvattu();
}

// Turns the filter boxes into a query and loads it if it differs from the one on screen. The
// leading :: in the call picks the free function of the same name; without it the name would
// resolve to this member.
void FrmVattu::Datnguonvattu()
{
    VattuFilter f;
    f.theoKho = m_chkKho->isChecked();
    f.kho = m_cboKho->currentText();
    f.theoVattu = m_chkVattu->isChecked();
    f.vattu = m_cboVattu->currentText();
    const BoundQuery q = ::Datnguonvattu(view(), f);
    // An unchanged query is skipped, which also keeps the user's current row. Code that needs
    // fresh data from the same query must clear m_nguon first.
    if (q.sameAs(m_nguon) && !m_nguon.isEmpty())
        return;
    m_nguon = q;
    requery();
    diDen(0);
}

// Runs the stored query again and rebinds the grid in use. With a keepId of 0 or more it returns
// to the row with that id; with a negative one, placing the current row is left to the caller.
void FrmVattu::requery(qint64 keepId)
{
    // m_dangNap is true for the whole reload and gets its earlier value back on leaving the
    // function.
    const QScopedValueRollback<bool> reading(m_dangNap, true);
    const bool chitiet = view() == VattuView::Chitiet;
    QTableView *g = chitiet ? m_chitiet : m_tonghop;
    // The column is read before the source is replaced, so the row found through keepId can be
    // selected in the same column as before.
    const int column = g->currentIndex().isValid() ? g->currentIndex().column() : 0;
    m_rs = Recordset::fromQuery(app().DulieuTCCD, m_nguon.sql, m_nguon.values);
    if (!m_rs.isOpen())
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + m_rs.lastError(), QStringLiteral("ok"));
    const QList<CotThamkhao> &cols = chitiet ? kChitiet : kTonghop;
    m_model->firstAmount = chitiet ? 9 : 5;
    m_model->setSource(&m_rs, cols);
    // This part runs when the model moves to another grid, not on each reload, so column widths
    // set by the user survive a change of filter. setModel gives the grid a new selection model,
    // so the connection must be made after it.
    if (g->model() != m_model) {
        (chitiet ? m_tonghop : m_chitiet)->setModel(nullptr);
        g->setModel(m_model);
        connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &cur) {
                    // Moves the recordset along with the selected row. When no row is current, its
                    // position is left alone, but the counter and the signal still go out.
                    if (cur.row() >= 0)
                        m_rs.setBookmark(cur.row());
                    hienVitri();
                    emit dongDoi(cur.row());
                });
        for (int c = 0; c < cols.size(); ++c) {
            const bool name = cols[c].field.compare(QLatin1String("TenVTTS"), Qt::CaseInsensitive) == 0
                || cols[c].field.compare(QLatin1String("Diengiai"), Qt::CaseInsensitive) == 0;
            // A heading 60 pixels wide asks for 84, which an ordinary column gets because it
            // exceeds 70. A name or description column is widened to 220.
            g->setColumnWidth(c, qMax(g->fontMetrics().horizontalAdvance(cols[c].heading) + 24, name ? 220 : 70));
        }
    }
    if (keepId >= 0) {
        m_rs.findFirst(QStringLiteral("id"), keepId);
        // If the id is gone, for example because the row was deleted or is now filtered out, the
        // first row is taken instead.
        diDen(m_rs.noMatch() ? 0 : m_rs.bookmark(), column);
    }
    hienVitri();
}

// The numbers are positions in the query results, so they depend on the column order that
// dsKhovattu and dsVattu produce.
void FrmVattu::Napdslocvattu()
{
    fillCombo(m_cboKho, dsKhovattu(m_daunam), 0);
    fillCombo(m_cboVattu, dsVattu(m_daunam), 3);
}

// Colours the two labels as one band: yellow on red while editing, and teal otherwise. The
// background shows because build() turned on autoFillBackground for both labels.
void FrmVattu::datTrangthai(const QString &text, bool sua)
{
    m_trangthai->setText(text);
    QPalette p = m_trangthai->palette();
    const QColor band = sua ? QColor(Qt::red) : QColor(0, 192, 192);
    p.setColor(QPalette::Window, band);
    p.setColor(QPalette::WindowText, sua ? QColor(Qt::yellow) : palette().color(QPalette::ButtonText));
    m_trangthai->setPalette(p);
    QPalette p1 = m_trangthai1->palette();
    p1.setColor(QPalette::Window, band);
    m_trangthai1->setPalette(p1);
}

// Puts the window back into viewing, and is the counterpart of Datchedosua: what that method
// locks, relabels or opens must be reset here.
void FrmVattu::Datchedovattu()
{
    if (m_daunam)
        datTrangthai(QStringLiteral("Danh mục vật tư tồn đầu năm"), false);
    else
        datTrangthai(m_chedo == kPick ? QStringLiteral("Chọn vật tư, hàng hoá tồn kho")
                                      : QStringLiteral("Xem danh mục vật tư, hàng hoá"),
                     false);
    setState(QStringLiteral("xem"));
    m_model->editable = false;
    for (QWidget *w : {static_cast<QWidget *>(m_recnum), static_cast<QWidget *>(m_cboKho),
                       static_cast<QWidget *>(m_chkKho)})
        w->setEnabled(true);
    // Both captions are restored, because either button may have been turned into a cancel button,
    // depending on the kind of edit.
    m_add->setText(QStringLiteral("&Nhập mới"));
    m_sua->setText(QStringLiteral("&Sửa"));
    m_delete->setEnabled(false);
    m_update->setEnabled(false);
    for (QPushButton *b : {m_add, m_sua, m_close, m_in})
        b->setEnabled(true);
    m_cboKho->setFocus();
}

// Prepares the widgets for entering a new row (them true) or changing an existing one. The button
// that started the edit gets a cancel caption and stays enabled, while its counterpart, closing
// and printing are locked until Datchedovattu runs.
void FrmVattu::Datchedosua(bool them)
{
    datTrangthai(them ? QStringLiteral("Nhập vật tư tồn đầu năm") : QStringLiteral("Sửa vật tư tồn đầu năm"), true);
    for (QWidget *w : {static_cast<QWidget *>(m_recnum), static_cast<QWidget *>(m_cboKho),
                       static_cast<QWidget *>(m_chkKho)})
        w->setEnabled(false);
    (them ? m_add : m_sua)->setText(them ? QStringLiteral("&Huỷ nhập") : QStringLiteral("&Huỷ sửa"));
    m_delete->setEnabled(true);
    m_update->setEnabled(true);
    for (QPushButton *b : {them ? m_sua : m_add, m_close, m_in})
        b->setEnabled(false);
    m_model->editable = true;
}

int FrmVattu::dongHientai() const
{
    const QModelIndex at = grid()->currentIndex();
    return at.isValid() ? at.row() : -1;
}

// Returns -1 for a row outside the recordset, the same value dongHientai uses for "no row", so the
// two can be chained without a check between them.
qint64 FrmVattu::idDong(int row) const
{
    return row < 0 || row >= m_rs.recordCount() ? -1 : giatri(row, QStringLiteral("id")).toLongLong();
}

// Reads a field of any row by moving the recordset there and back. The position must be restored,
// since it stands for the grid's current row; the cast is needed because moving it is not a const
// operation. A row out of range gives an empty string.
QString FrmVattu::giatri(int row, const QString &field) const
{
    if (row < 0 || row >= m_rs.recordCount())
        return {};
    Recordset &rs = const_cast<Recordset &>(m_rs);
    const int saved = rs.bookmark();
    rs.setBookmark(row);
    const QString value = rs.value(field).toString();
    rs.setBookmark(saved);
    return value;
}

// Selects a row in the grid and in the recordset together. The row is clamped: with 5 rows, 9
// becomes 4 and -3 becomes 0. A negative column keeps the current one, or takes 0 if there is
// none.
void FrmVattu::diDen(int row, int column)
{
    QTableView *g = grid();
    if (m_rs.recordCount() == 0 || !g->model()) {
        hienVitri();
        return;
    }
    row = qBound(0, row, m_rs.recordCount() - 1);
    if (column < 0)
        column = g->currentIndex().isValid() ? g->currentIndex().column() : 0;
    g->setCurrentIndex(m_model->index(row, column));
    // Needed even though the row-change handler does the same: that signal is not emitted when the
    // row stays the same, as after a reload that lands on the row already current.
    m_rs.setBookmark(row);
    hienVitri();
}

// Shows a position counted from 1: row 2 of 12 records reads "3/12". Without a current row the
// first number is 0.
void FrmVattu::hienVitri()
{
    const int row = dongHientai();
    m_recnum->setText(QString::number(row + 1) + QLatin1Char('/') + QString::number(m_rs.recordCount()));
}

// Completes a pick; outside the picker, or with no current row, it does nothing. The full record
// is fetched again by id, because the grid's query need not hold all its fields, and the results
// are stored before the dialog is closed.
void FrmVattu::chonDong()
{
    const int row = dongHientai();
    if (m_chedo != kPick || row < 0)
        return;
    const qint64 id = idDong(row);
    FormState &f = forms();
    f.VTTSdachon = Recordset::fromQuery(app().DulieuTCCD, QStringLiteral("select * from tonghopvattuHH where id = ?"), {id});
    f.Ketqua1 = QStringLiteral("tonghopvattuHH");
    app().Noidungthongbao.clear();
    cmdcloseClick();
}

void FrmVattu::cmdtinhlaibangvattuClick()
{
    QString error;
    if (!Tinhlaibangvattu(app().DulieuTCCD, app().Niendo, &error)) {
        Hienthongbao(failedChangeText(app().DulieuTCCD,
                                      QStringLiteral("Không tính lại được số liệu xuất nhập vật tư, hàng hoá:\n"),
                                      QStringLiteral("số liệu xuất nhập vật tư, hàng hoá tính lại"), error),
                     QStringLiteral("ok"));
        return;
    }
    Hienthongbao(QStringLiteral("Đã tính lại xong số liệu xuất nhập vật tư, hàng hoá."), QStringLiteral("ok"));
    // The query text is the same as before the recalculation, so it must be forgotten here or
    // Datnguonvattu would keep the old figures on screen.
    m_nguon = {};
    Datnguonvattu();
}

void FrmVattu::CmdinClick()
{
    bool tach = false;
    // The question about printing each item separately is asked for the detail view alone, and an
    // answer other than "no" counts as yes.
    if (view() == VattuView::Chitiet)
        tach = Hienthongbao(QStringLiteral("Có muốn in riêng từng loại vật tư hàng hoá không ?"), QStringLiteral("yesno"))
            != QLatin1String("no");
    chuanbiInVattu(m_report, view(), tach, m_rs);
    runReportOrTell(m_report);
}

// The picker ends its dialog and the other modes close as work windows. Accepted is used whether
// or not a row was picked, since chonVattu looks at Ketqua1 and not at the dialog's result.
void FrmVattu::cmdcloseClick()
{
    if (laChon()) {
        if (auto *dlg = qobject_cast<QDialog *>(parentWidget()))
            dlg->done(QDialog::Accepted);
        return;
    }
    closeWorkWindow(this);
}

// Can be reached from both closeEvent and the destructor. The flag is set before any work, so a
// second call returns at once and the undo is not repeated.
void FrmVattu::unload()
{
    if (m_dangDong)
        return;
    m_dangDong = true;
    // A change left open by the close box is cancelled: the kept copy comes back.
    if (m_daunam && m_state != QLatin1String("xem") && coBangluuvattu(app().DulieuTCCD))
        Undodata1(app().DulieuTCCD);
    app().Dangmovattu = false;
    // The picker runs inside a dialog over another window, so it leaves the main toolbar and the
    // status line as they are.
    if (m_chedo != kPick) {
        setMainToolbarEnabled(true);
        showIdleStatus();
    }
}

void FrmVattu::closeEvent(QCloseEvent *event)
{
    unload();
    QWidget::closeEvent(event);
}
