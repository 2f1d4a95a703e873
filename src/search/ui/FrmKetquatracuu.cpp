/*
 * Shows the rows of a search or accounting check in a read-only grid, with detail boxes for the
 * current row, and leads from there to printing, to the voucher window or back to the search. The
 * window owns the rows; the grid model only refers to them, and each change of current row
 * refreshes the boxes through showCurrent. What the buttons do depends on the shared mode text
 * vouchers().Chedotracuu, which has to be read before it is cleared. Whichever way the window
 * goes, unload() resets the shared flags once, and closing the window comes last.
 */
#include "search/ui/FrmKetquatracuu.h"

#include "common/FormState.h"
#include "common/NumberText.h"
#include "common/ui/Maytinh.h"
#include "common/ui/MousePointer.h"
#include "common/ui/SelectOnEntry.h"
#include "common/ui/WorkArea.h"
#include "platform/report/ReportControl.h"
#include "search/AccountingCheck.h"
#include "search/ui/FrmTracuu.h"
#include "session/AppState.h"
#include "session/MainFrame.h"
#include "session/Thongbao.h"
#include "vouchers/Numbering.h"
#include "vouchers/VoucherState.h"
#include "vouchers/ui/FrmNap.h"

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Becomes null by itself when the window is deleted; unload() clears it earlier, so a window on
// its way out is no longer returned by current().
QPointer<FrmKetquatracuu> s_window;

struct GridColumn {
    const char *caption;
    const char *column;
};
// Grid columns from left to right. The model also reads meaning from the names: a "str" prefix in
// either case aligns right, and an "IDNS" prefix shows Yes or No.
const GridColumn kColumns[] = {
    {"Ngày CT", "Ngayct"},
    {"Loại CT", "loaict"},
    {"Số hiệu CT", "Sohieuct"},
    {"Tổng số tiền VNĐ", "strtsovnd"},
    {"Số CT gốc", "SoCTgoc"},
    {"Người giao dịch", "Nguoigiaodich"},
    {"Địa chỉ điện thoại", "Diachidienthoai"},
    {"Phòng, ban (nợ)", "Tenphongbanno"},
    {"Đối tượng (nợ)", "Tendoituongno"},
    {"TK nợ", "Matkno"},
    {"TK có", "Matkco"},
    {"Phòng, ban (có)", "Tenphongbanco"},
    {"Đối tượng (có)", "Tendoituongco"},
    {"Diễn giải", "Diengiai"},
    {"Số tiền VNĐ", "StrSotienVND"},
    {"Loại tiền", "Loaitien"},
    {"Tỷ giá", "StrTygia"},
    {"Số tiền ngoại tệ", "StrSotienngoaite"},
    {"Ngân hàng (nợ)", "Tennganhangno"},
    {"TK NH (nợ)", "SHtaikhoannganhangno"},
    {"Ngân hàng (có)", "Tennganhangco"},
    {"TK NH (có)", "SHtaikhoannganhangco"},
    {"Mục NSCĐ", "MucNSCD"},
    {"T.mục NSCĐ", "TieumucNSCD"},
    {"Chỉ tiêu NSCĐ", "ChitieuNSCD"},
    {"Giảm NSCĐ", "IDNSCD"},
    {"Mục NSNN", "MucNSNN"},
    {"T.mục NSNN", "TieumucNSNN"},
    {"Chỉ tiêu NSNN", "ChitieuNSNN"},
    {"Giảm NSNN", "IDNSNN"},
    {"Nguồn KP (nợ)", "Tennguonkinhphino"},
    {"Nguồn KP (có)", "Tennguonkinhphico"},
    {"Tên VTTS", "tenvtts"},
    {"Loại VTTS", "tenloaivtts"},
    {"Mã số VTTS", "Masovtts"},
    {"Đơn vị tính", "donvitinh"},
    {"Số lượng", "strsoluong"},
    {"Đơn giá", "strdongia"},
};
constexpr int kColumnCount = int(sizeof(kColumns) / sizeof(kColumns[0]));

// Detail boxes of the current row: label, box, column.
struct Detail {
    const char *label, *box, *column;
};
// The position in this table decides the place in the layout: the constructor puts the first six
// two to a row, the next six three to a row and the last one on a wide row. Adding or moving an
// entry means adapting that arithmetic.
const Detail kDetails[] = {
    {"Nguồn KP 1 (Nợ)", "TxtTennguonkinhphino", "Tennguonkinhphino"},
    {"Nguồn KP 2 (Có)", "TxtTennguonkinhphico", "Tennguonkinhphico"},
    {"Ngân hàng 1 (Nợ)", "TxtTennganhangno", "Tennganhangno"},
    {"Ngân hàng 2 (Có)", "TxtTennganhangco", "Tennganhangco"},
    {"Số TK NH 1", "TxtSHtaikhoannganhangno", "SHtaikhoannganhangno"},
    {"Số TK NH 2", "TxtSHtaikhoannganhangco", "SHtaikhoannganhangco"},
    {"NSNN   :   Mục", "TxtmucNSNN", "MucNSNN"},
    {"Tiểu mục", "TxttieumucNSNN", "TieumucNSNN"},
    {"Chỉ tiêu", "TxtchitieuNSNN", "ChitieuNSNN"},
    {"NSCĐ   :   Mục", "TxtmucNSCD", "MucNSCD"},
    {"Tiểu mục", "TxttieumucNSCD", "TieumucNSCD"},
    {"Chỉ tiêu", "TxtchitieuNSCD", "ChitieuNSCD"},
    {"Diễn giải", "Txtdiengiai", "Diengiai"},
};

// Turns whole thousandths into units before formatting, so 1234000 is passed on as 1234.0. Zero
// gives an empty box.
QString amountText(qint64 thousandths)
{
    return thousandths == 0 ? QString() : Dinhdangso(double(thousandths) / 1000.0, 0);
}
} // namespace

// Table model over the window's own rows. It holds a reference and sends no change signals, so the
// rows must stay in place and unchanged while the grid is in use.
class ResultRowsModel : public QAbstractTableModel {
public:
    explicit ResultRowsModel(const SearchRows &rows, QObject *parent) : QAbstractTableModel(parent), m_rows(rows)
    {
        // Resolves each column name to its position in the result once, so data() needs no name
        // search per cell. A name the result lacks is stored as -1.
        for (const GridColumn &c : kColumns)
            m_index << m_rows.column(QLatin1String(c.column));
    }
    // A table has no child rows, hence 0 for a valid parent.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kColumnCount; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::TextAlignmentRole)
            return QLatin1String(kColumns[index.column()].column).startsWith(QLatin1String("str"), Qt::CaseInsensitive)
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant();
        if (role != Qt::DisplayRole)
            return {};
        const int c = m_index.at(index.column());
        // A column missing from the result stays blank instead of failing.
        if (c < 0)
            return {};
        const QVariant v = m_rows.rows.at(index.row()).at(c);
        const QString name = QLatin1String(kColumns[index.column()].column);
        // A null converts to 0 and so reads "No".
        if (name.startsWith(QLatin1String("IDNS")))
            return v.toLongLong() != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
        return v.toString();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < kColumnCount)
            return QString::fromUtf8(kColumns[section].caption);
        // The base class supplies the row numbers of the vertical header.
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    const SearchRows &m_rows;
    QList<int> m_index;
};

FrmKetquatracuu *FrmKetquatracuu::current()
{
    return s_window;
}

FrmKetquatracuu::FrmKetquatracuu(const Qrtracuu &query, SearchRows rows, QWidget *parent)
    : QWidget(parent), m_query(query), m_rows(std::move(rows))
{
    setObjectName(QStringLiteral("frmketquatracuu"));
    setWindowTitle(QStringLiteral("Kết quả tra cứu chứng từ"));
    // Closing deletes the window, so the destructor also covers a close that went through none of
    // the buttons.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);

    auto *top = new QHBoxLayout;
    m_status = new QLabel(QStringLiteral("Xem kết quả tra cứu"), this);
    m_status->setObjectName(QStringLiteral("lbltrangthai"));
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    top->addWidget(m_status);
    top->addWidget(new QLabel(QStringLiteral("Tổng số chứng từ đã tìm được"), this));
    auto *count = new QLineEdit(this);
    count->setObjectName(QStringLiteral("Txttsochungtu"));
    count->setReadOnly(true);
    count->setMaximumWidth(80);
    count->setAlignment(Qt::AlignRight);
    top->addWidget(count);
    struct Button {
        const char *name, *caption;
    };
    for (const Button &b : {Button{"cmdsua", "&Sửa"}, Button{"Cmdin", "&In"}, Button{"cmdclose", "&Kết thúc"}}) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        button->setAutoDefault(false);
        top->addWidget(button);
    }
    m_recnum = new QLineEdit(this);
    m_recnum->setObjectName(QStringLiteral("mrecnum"));
    m_recnum->setMaximumWidth(90);
    m_recnum->setAlignment(Qt::AlignCenter);
    top->addWidget(m_recnum);
    top->addStretch(1);
    column->addLayout(top);

    auto *details = new QGridLayout;
    int i = 0;
    for (const Detail &d : kDetails) {
        // Each entry takes a label column and a box column. Entry 4 lands in row 2, column 0;
        // entry 7 in row 3, column 2. Entry 12 goes to row 5, where its box spans columns 1 to 3
        // and leaves columns 4 and 5 for the VND total.
        const int row = i < 6 ? i / 2 : i < 12 ? 3 + (i - 6) / 3 : 5;
        const int col = i < 6 ? (i % 2) * 2 : i < 12 ? ((i - 6) % 3) * 2 : 0;
        details->addWidget(new QLabel(QString::fromUtf8(d.label), this), row, col);
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(d.box));
        e->setReadOnly(true);
        details->addWidget(e, row, col + 1, 1, i == 12 ? 3 : 1);
        ++i;
    }
    details->addWidget(new QLabel(QStringLiteral("Tổng số tiền VNĐ"), this), 5, 4);
    auto *vnd = new QLineEdit(this);
    vnd->setObjectName(QStringLiteral("TxtTsoVND"));
    details->addWidget(vnd, 5, 5);
    details->addWidget(new QLabel(QStringLiteral("Tổng số tiền ngoại tệ"), this), 6, 4);
    auto *foreign = new QLineEdit(this);
    foreign->setObjectName(QStringLiteral("Txttsongoaite"));
    details->addWidget(foreign, 6, 5);
    for (QLineEdit *e : {vnd, foreign}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        // The two totals get the event filter here and are left out of the loop further down.
        e->installEventFilter(this);
    }
    column->addLayout(details);

    // m_rows already holds its final content here, because the model looks up its columns on
    // construction.
    m_model = new ResultRowsModel(m_rows, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGridchitietct"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    for (int c = 0; c < kColumnCount; ++c) {
        // The description gets a fixed width; other columns follow their caption, with at least 80
        // pixels.
        const bool text = QLatin1String(kColumns[c].column) == QLatin1String("Diengiai");
        m_grid->setColumnWidth(c, text ? 260
                                       : qMax(80, m_grid->fontMetrics().horizontalAdvance(
                                                      QString::fromUtf8(kColumns[c].caption)) + 24));
    }
    column->addWidget(m_grid, 1);

    // A check shows no amount totals, and with no rows its count stays empty too. A search fills
    // all three boxes even when nothing was found.
    if (!m_query.check) {
        count->setText(Dinhdangso(m_rows.vouchers, 0));
        vnd->setText(amountText(m_rows.tsovnd));
        foreign->setText(amountText(m_rows.tsongoaite));
    } else if (!m_rows.rows.isEmpty()) {
        count->setText(Dinhdangso(m_rows.vouchers, 0));
    }

    // F8 anywhere in the window; the record-number box selects its text on focus.
    for (QWidget *w : findChildren<QWidget *>())
        if (w != vnd && w != foreign && (qobject_cast<QLineEdit *>(w) || w == m_grid))
            w->installEventFilter(this);

    // The selection model connected here belongs to the model set above; a later setModel would
    // replace it and cut this link.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrent(); });
    connect(m_grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { Momaytinh(m_model->data(i, Qt::DisplayRole).toString()); });
    connect(m_recnum, &QLineEdit::returnPressed, this, &FrmKetquatracuu::recordNumberEntered);
    // The buttons are found by the object names given in the loop above, so a renamed button would
    // no longer be connected.
    connect(findChild<QPushButton *>(QStringLiteral("cmdsua")), &QPushButton::clicked, this,
            &FrmKetquatracuu::cmdsua_Click);
    connect(findChild<QPushButton *>(QStringLiteral("Cmdin")), &QPushButton::clicked, this,
            &FrmKetquatracuu::Cmdin_Click);
    connect(findChild<QPushButton *>(QStringLiteral("cmdclose")), &QPushButton::clicked, this,
            &FrmKetquatracuu::cmdclose_Click);
    // Selecting the first row fills the boxes through the signal connected above. An empty list
    // sends no such signal, so showCurrent is called directly and writes "0/0".
    if (!m_rows.rows.isEmpty())
        setCurrentRow(0);
    else
        showCurrent();
}

FrmKetquatracuu::~FrmKetquatracuu()
{
    // Does nothing if a button or open() has already unloaded the window.
    unload();
}

// Replaces an open result window, if there is one, with a new one. The new window has no owner
// here; it deletes itself on close.
FrmKetquatracuu *FrmKetquatracuu::open(const Qrtracuu &query, SearchRows rows, const QString &status)
{
    // The old window is unloaded before the new one is registered. Its destructor may run later,
    // and by then m_unloaded keeps it from resetting the flag set at the end of this function.
    if (FrmKetquatracuu *old = s_window) {
        old->unload();
        closeWorkWindow(old);
    }
    auto *w = new FrmKetquatracuu(query, std::move(rows));
    s_window = w;
    w->m_status->setText(status);
    // May return null; the window is then just shown by itself. Otherwise it is stretched over the
    // visible work area, but not below its minimum size.
    QMdiSubWindow *sub = showWorkWindow(w, WorkWindowPlace::TopLeft);
    if (sub) {
        if (QMdiArea *area = workArea())
            sub->setGeometry(QRect(QPoint(0, 0), area->viewport()->size().expandedTo(sub->minimumSizeHint())));
        sub->show();
    }
    w->show();
    app().Dangmohopthoai = true;
    return w;
}

bool FrmKetquatracuu::checkMode() const
{
    // Reads the shared mode and not m_query.check, so the answer changes once Chedotracuu is
    // cleared. Callers keep it in a local first.
    return vouchers().Chedotracuu.compare(QLatin1String("kiemtra"), Qt::CaseInsensitive) == 0;
}

int FrmKetquatracuu::currentRow() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

void FrmKetquatracuu::setCurrentRow(int row)
{
    // Moving to another row triggers showCurrent through currentRowChanged.
    m_grid->setCurrentIndex(m_model->index(row, 0));
}

void FrmKetquatracuu::showCurrent()
{
    setNormalPointer();
    const int row = currentRow();
    // Shown from 1, as in "3/120"; without a current row it starts with 0.
    m_recnum->setText(QString::number(row + 1) + QLatin1Char('/') + QString::number(m_rows.rows.size()));
    for (const Detail &d : kDetails)
        if (auto *e = findChild<QLineEdit *>(QLatin1String(d.box))) {
            // Without a current row, or with a column the result lacks, value() gives nothing and
            // the box is emptied.
            e->setText(m_rows.value(row, QLatin1String(d.column)).toString());
            // Shows the start of a long text rather than its end.
            e->setCursorPosition(0);
        }
}

void FrmKetquatracuu::recordNumberEntered()
{
    // Accepts "5" as well as "5/120", since only the part before the slash counts. Text that is no
    // number becomes 0 and is rejected below.
    const int n = m_recnum->text().section(QLatin1Char('/'), 0, 0).trimmed().toInt();
    if (n > 0 && n <= m_rows.rows.size() && n - 1 != currentRow())
        setCurrentRow(n - 1);
    // Also needed when no move took place: it puts the proper "row/total" text back over a
    // rejected entry.
    showCurrent();
    m_grid->setFocus();
}

bool FrmKetquatracuu::Cmdin_Click()
{
    // Both volumes receive the same full set of rows; only the template differs.
    const report::ReportRows rows(m_rows.columns, m_rows.rows);
    ReportControl r;
    r.setRows(rows);
    r.setWindowLeft(70);
    r.setWindowTop(150);
    // Two volumes, the second preview a little below and right of the first.
    const char *const tap[][2] = {{"Ket qua tra cuu chung tu (Tap 1)", "/report/brketquatracuu.rpt"},
                                  {"Ket qua tra cuu chung tu (Tap 2)", "/report/brketquatracuu2.rpt"}};
    for (int i = 0; i < 2; ++i) {
        // The first preview opens at 70, 150 and the second at 120, 190.
        if (i > 0) {
            r.setWindowLeft(r.windowLeft() + 50);
            r.setWindowTop(r.windowTop() + 40);
        }
        r.setWindowTitle(QString::fromLatin1(tap[i][0]));
        r.setReportFileName(app().Thumucchuongtrinh + QLatin1String(tap[i][1]));
        // A failed template test or run ends the loop, so a problem with the first volume means
        // the second is not tried.
        if (!r.testTemplate())
            return false;
        if (!r.run()) {
            Hienthongbao(QStringLiteral("Gặp lỗi khi đang in kết quả tra cứu chứng từ!") + QStringLiteral("\r\n")
                         + r.lastError());
            return false;
        }
    }
    return true;
}

// Opens the current voucher in FrmNap in one of two ways. If a search was started from a waiting
// FrmNap, that window is moved to the voucher; otherwise the vouchers of the whole result are
// marked and opened as a list.
void FrmKetquatracuu::cmdsua_Click()
{
    VoucherState &v = vouchers();
    // Taken before any window is opened or closed. Without a current row the id is 0, so the code
    // below tests row before using it.
    const int row = currentRow();
    const qint64 id = m_rows.value(row, QStringLiteral("idct")).toLongLong();
    // Both conditions are needed: if the voucher window is gone, the mode alone falls through to
    // the marked list.
    if (v.Chedotracuu.compare(QLatin1String("timkiem-nap"), Qt::CaseInsensitive) == 0 && FrmNap::current()) {
        // The waiting voucher window moves to the chosen voucher in the list of its type.
        v.Chedotracuu.clear();
        const QString type = m_rows.value(row, QStringLiteral("loaict")).toString();
        FrmNap *nap = FrmNap::open(listQueryFor(QString(), type));
        if (nap && row >= 0) {
            // An id missing from this list leads to the last voucher; the marked list below falls
            // back to the first.
            if (!nap->list().findId(id))
                nap->list().moveLast();
            nap->Data1_Reposition();
        }
        app().Dangmonap = nap != nullptr;
        app().Dangmohopthoai = false;
        // The search window is only hidden here, not closed.
        if (FrmTracuu *search = FrmTracuu::current())
            setWorkWindowVisible(search, false);
        unload();
        // Must be the last step, since closing lets the window be deleted; the return keeps the
        // code below from running on it.
        closeFrame();
        return;
    }
    // Read now, because Chedotracuu is cleared further down while the answer is still needed.
    const bool check = checkMode();
    QString error;
    // Queries with marksInPlace skip this, as their marks are already set. If marking fails, the
    // message appears and the window stays open with the mode unchanged, so the user can try
    // again.
    if (!m_query.marksInPlace && !markListedVouchers(app().DulieuTCCD, app().FileHTTK, m_query, &error)) {
        Hienthongbao(searchFailedMessage(error));
        return;
    }
    // An empty text stands for "no current row" and is tested after the list has opened.
    forms().Ketqua5 = row >= 0 ? QString::number(id) : QString();
    VoucherListQuery marked;
    // Picks up the marks written just above, so the marking has to succeed before this list is
    // opened.
    marked.where = QStringLiteral("idcu = 1");
    FrmNap *nap = FrmNap::open(marked);
    if (nap) {
        nap->setListOrigin(check ? QStringLiteral("kiemtra") : QStringLiteral("tracuu"));
        if (!forms().Ketqua5.isEmpty()) {
            if (!nap->list().findId(id))
                nap->list().moveFirst();
            nap->Data1_Reposition();
        }
    }
    unload();
    if (check)
        dropProblemTable(app());
    v.Chedotracuu.clear();
    app().Dangmohopthoai = false;
    // Stays false when the voucher window could not be opened.
    app().Dangmonap = nap != nullptr;
    closeFrame();
}

void FrmKetquatracuu::closeFrame()
{
    closeWorkWindow(this);
}

bool FrmKetquatracuu::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // Only the two total boxes react to a double click; for grid cells the constructor
        // connects the grid's own signal.
        if (auto *e = qobject_cast<QLineEdit *>(watched); e && (e->objectName() == QLatin1String("TxtTsoVND")
                                                                || e->objectName() == QLatin1String("Txttsongoaite")))
            Momaytinh(e->text());
        break;
    case QEvent::FocusIn:
        if (watched == m_recnum)
            selectWholeOnEntry(m_recnum, event);
        break;
    case QEvent::KeyPress:
        // The press is swallowed so that neither box nor grid reacts to it; the action follows on
        // release.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_F8)
            return true;
        break;
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_F8) {
            // Passes on the widget that received the key, so the call works with the box or grid
            // the user was in.
            Copymomaytinh(qobject_cast<QWidget *>(watched));
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Leaves without opening a voucher. A check ends its mode and gives the main toolbar back; a
// search returns to its condition window if that still exists.
void FrmKetquatracuu::cmdclose_Click()
{
    const bool check = checkMode();
    // Runs before showAgain, so the flag reset in here cannot undo anything the search window sets
    // when it reappears.
    unload();
    if (check) {
        vouchers().Chedotracuu.clear();
        setMainToolbarEnabled(true);
    } else if (FrmTracuu *search = FrmTracuu::current()) {
        search->showAgain();
    }
    closeFrame();
}

void FrmKetquatracuu::unload()
{
    // open(), the buttons and the destructor all come here, so one window may call it twice. Only
    // the first call may act: a late second one would reset flags that by then belong to another
    // window.
    if (m_unloaded)
        return;
    m_unloaded = true;
    app().Dangmohopthoai = false;
    setNormalPointer();
    showIdleStatus();
    // Leaves the pointer alone if another window has been registered in the meantime.
    if (s_window == this)
        s_window = nullptr;
}
