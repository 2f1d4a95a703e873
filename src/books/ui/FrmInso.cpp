/*
 * Runs the window in which a user picks an accounting book, a period and filters, and then prints
 * it. Choosing a row goes through chonSo to Datdieukienso, which shows the options that book needs
 * and presets them; edits to the fields Print depends on then end in Datnutin, which decides
 * whether Print is enabled. CmdinClick applies the rules of the box still being edited, gathers
 * the conditions and layout choices, and branches on the book's code to the routine that builds
 * and previews it. The chosen position, the list filter and one report object are shared by these
 * steps, so a book has to be chosen before its options are set.
 */
#include "books/ui/FrmInso.h"

#include "books/Inso.h"
#include "books/Inchitiet.h"
#include "books/Sonhatkyso.h"
#include "books/Intonghop.h"
#include "books/Insochi.h"
#include "books/Inthuchi.h"
#include "books/Sochi.h"
#include "books/Sothuchi.h"
#include "books/Soquy.h"
#include "books/Sotonghop.h"
#include "books/Sotaisan.h"
#include "common/DateText.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/ListChoice.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"
#include "session/MainFrame.h"
#include "session/Thongbao.h"

#include "books/ui/FrmTapnhatky.h"
#include "books/ui/Insotaisan.h"
#include "books/ui/InSovattu.h"
#include "books/ui/Lapsoin.h"
#include "platform/report/ReportRun.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {
// Hands back the pointer it was given with its own type, so a widget can be created, named and
// stored in one expression without a cast.
template <class T>
T *named(T *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// These are the codes that reach the last build in CmdinClick, the one through Lapsoquy, because
// no earlier branch there takes them.
bool laSoquy(qint16 m)
{
    return m == maso::Quytienmatvnd || m == maso::Quytienmatnt || m == maso::Tienguivnd || m == maso::Tienguint
        || m == maso::Quyxahoi;
}

// Gate for both Datnutin and CmdinClick. A code added here also needs its own branch in
// CmdinClick, otherwise it falls through to the Lapsoquy build at the end.
bool inDuoc(qint16 m)
{
    return laSoquy(m) || laSotonghop(m) || laSochitiet(m) || m == maso::Nhatkysocai || laSochi(m)
        || m == maso::Thuchicdcs || laSotaisan(m) || m == maso::Sokho || laSovattu(m);
}

// Tells which books cannot print without an account; among the detail books only ChiNSCQCD is
// exempt. Datdieukienso shows the account box for these only when the unit uses accounts, while
// Datnutin asks for its text either way; with the box hidden, Datsanso can supply that text from
// the title.
bool canTaikhoan(qint16 m)
{
    return m == maso::Tonghoptaikhoan || m == maso::TonghoptkMLNSCD || (laSochitiet(m) && m != maso::ChiNSCQCD);
}


} // namespace

// Builds the widgets first, presets them, and only then connects the signals, so the presets run
// no handler. The party and unit lists are read last, when the combo boxes they fill exist.
FrmInso::FrmInso(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frminso"));
    setWindowTitle(QStringLiteral("In sổ sách kế toán"));
    // Closing deletes the window, so a pointer obtained from open() must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    AppState &s = app();

    auto *heading = new QLabel(QStringLiteral("In sổ sách kế toán"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);

    m_list = named(new QListWidget, "List1");
    // The list gets one row per entry of m_so in the same order, and chonSo relies on that: row n
    // of the list is m_so[n]. Sorting or filtering one without the other would print the wrong
    // book.
    m_so = Danhsachso(s.Dungtaikhoan, s.DonviDNHCSN);
    for (const MucSo &m : m_so)
        m_list->addItem(m.ten);
    m_tenso = named(new QLineEdit, "Txttenso");
    // Filled by Datdieukienso only. Datsanso matches patterns against this title and Datnutin
    // requires it, so it is not open to typing.
    m_tenso->setReadOnly(true);

    // Radio buttons exclude each other within one parent widget. Each pair therefore has its own
    // group box; placed in a common parent, choosing a period mode would clear the choices of the
    // other pairs.
    auto *frame1 = named(new QGroupBox(QStringLiteral("Chọn thời gian ")), "Frame1");
    m_optthang = named(new QRadioButton(QStringLiteral("Tháng, quý, năm")), "Optionthang");
    m_opttuychon = named(new QRadioButton(QStringLiteral("Tùy chọn")), "Optiontuychon");
    m_combothang = named(new QComboBox, "Combothang");
    m_combothang->addItems(Danhsachky());
    m_combothang->setCurrentIndex(-1);
    m_thang = named(new QLineEdit, "Txtthang");
    m_ngay1 = named(new QLineEdit, "Txtngay1");
    m_ngay2 = named(new QLineEdit, "Txtngay2");
    auto *hint = new QLabel(QStringLiteral("(Có thể gõ chữ tắt t1,... t12, q1, ... q4, 6d, 6c, cn  rồi gõ Enter để "
                                           "chọn các tháng, các quý, 6 tháng, cả năm !)"));
    // As many lines as its width needs (the options' scroll area asks its
    // height for that width), and a gap above "Tùy chọn".
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hint->setContentsMargins(0, 0, 0, hint->fontMetrics().lineSpacing() / 2);
    auto *g1 = new QGridLayout(frame1);
    g1->addWidget(m_optthang, 0, 0);
    g1->addWidget(m_thang, 0, 1);
    g1->addWidget(m_combothang, 0, 2);
    g1->addWidget(hint, 1, 0, 1, 3);
    g1->addWidget(m_opttuychon, 2, 0);
    g1->addWidget(new QLabel(QStringLiteral("Từ ngày")), 3, 0);
    g1->addWidget(m_ngay1, 3, 1);
    g1->addWidget(new QLabel(QStringLiteral("Đến ngày")), 4, 0);
    g1->addWidget(m_ngay2, 4, 1);

    auto *loc = m_loc = named(new QGroupBox(QStringLiteral("Chọn, sắp xếp theo đối tượng, phòng ban đơn vị")),
                      "Framedkdoituongphongban");
    m_checkdoituong = named(new QCheckBox(QStringLiteral("Đối tượng")), "Checkdoituong");
    m_doituong = named(new QLineEdit, "Txtdoituong");
    m_checkphongban = named(new QCheckBox(QStringLiteral("Đơn vị")), "Checkphongban");
    m_phongban = named(new QLineEdit, "Txtphongban");
    m_dsdoituong = named(new QComboBox, "DBCombodoituong");
    m_dsphongban = named(new QComboBox, "DBCombophongban");
    for (QComboBox *ds : {m_dsdoituong, m_dsphongban}) {
        ds->setMaximumWidth(24);   // the list's button beside its box
        // The combo box is only as wide as its arrow, so the popup needs a width of its own for
        // the names to be readable.
        ds->view()->setMinimumWidth(320);
        ds->setToolTip(QStringLiteral("Chọn trong danh sách"));
    }
    m_khongngattrang = named(new QCheckBox(QStringLiteral("In các đối tượng trên cùng một trang")),
                             "Checkkhongngattrang");
    auto *g2 = new QGridLayout(loc);
    g2->addWidget(m_checkdoituong, 0, 0);
    g2->addWidget(m_doituong, 0, 1);
    g2->addWidget(m_dsdoituong, 0, 2);
    g2->addWidget(m_checkphongban, 1, 0);
    g2->addWidget(m_phongban, 1, 1);
    g2->addWidget(m_dsphongban, 1, 2);
    m_loaidonvi = named(new QCheckBox(QStringLiteral("Loại ĐV")), "Checkloaidonvi");
    m_khoinganh = named(new QCheckBox(QStringLiteral("Khối ĐV")), "Checkkhoinganh");
    m_madonvi = named(new QCheckBox(QStringLiteral("Sắp xếp theo mã đơn vị")), "Checkmadonvi");
    m_pbantrongdoituong = named(new QCheckBox(QStringLiteral("Xếp phòng ban theo đối tượng trong sổ tổng hợp TK")),
                                "Checkpbantrongdoituong");
    auto *dv = new QHBoxLayout;
    dv->addWidget(m_loaidonvi);
    dv->addWidget(m_khoinganh);
    dv->addWidget(m_madonvi);
    dv->addStretch();
    g2->addLayout(dv, 2, 0, 1, 3);
    g2->addWidget(m_pbantrongdoituong, 3, 0, 1, 3);
    g2->addWidget(m_khongngattrang, 4, 0, 1, 3);
    for (QWidget *w : std::initializer_list<QWidget *>{m_checkphongban, m_phongban, m_dsphongban, m_loaidonvi,
                                                        m_khoinganh, m_madonvi, m_pbantrongdoituong})
        w->setVisible(s.Dungtaikhoan);

    m_ketchuyen = named(new QGroupBox, "Frameketchuyen");
    m_boketchuyen = named(new QRadioButton(QStringLiteral("Bỏ CT kết chuyển QT")), "OptionBoCTketchuyen");
    m_layketchuyen = named(new QRadioButton(QStringLiteral("In CT kết chuyển QT")), "OptionLayCTketchuyen");
    // The starting choice counts even while the frame is hidden, since inTonghop reads this button
    // regardless. Datdieukienso switches to the other button when a book shows the frame.
    m_boketchuyen->setChecked(true);
    auto *kc = new QHBoxLayout(m_ketchuyen);
    kc->addWidget(m_boketchuyen);
    kc->addWidget(m_layketchuyen);
    m_ketchuyen->hide();

    m_buttoantonghop = named(new QGroupBox, "Framebuttoantonghop");
    m_insotonghop = named(new QRadioButton(QStringLiteral("In bút toán tổng hợp")), "Optioninsotonghop");
    m_insochitiet = named(new QRadioButton(QStringLiteral("In chi tiết chứng từ")), "Optioninsochitiet");
    m_insochitiet->setChecked(true);
    auto *th = new QHBoxLayout(m_buttoantonghop);
    th->addWidget(m_insotonghop);
    th->addWidget(m_insochitiet);
    m_buttoantonghop->hide();

    m_lblloaitien = named(new QLabel(QStringLiteral("Loại tiền")), "Lblloaitien");
    m_loaitien = named(new QComboBox, "DBComboloaitien");
    m_loaitien->setEditable(true);
    m_lblnganhang = named(new QLabel(QStringLiteral("Tài khoản ngân hàng")), "Lblnganhang");
    m_nganhang = named(new QComboBox, "DBCombonganhang");
    m_lbltaikhoan = named(new QLabel(QStringLiteral("Chọn số hiệu tài khoản")), "lbltaikhoan");
    m_taikhoan = named(new QComboBox, "DBCombotaikhoan");
    m_taikhoan->setEditable(true);
    // A typed account never joins the list of the accounts in use.
    m_taikhoan->setInsertPolicy(QComboBox::NoInsert);
    auto *g3 = new QGridLayout;
    g3->addWidget(m_lbltaikhoan, 2, 0);
    g3->addWidget(m_taikhoan, 2, 1);
    g3->addWidget(m_lblloaitien, 0, 0);
    g3->addWidget(m_loaitien, 0, 1);
    g3->addWidget(m_lblnganhang, 1, 0);
    g3->addWidget(m_nganhang, 1, 1);

    // The same value roiLetren falls back to when the text is not a usable number.
    m_letren = named(new QLineEdit(QStringLiteral("10")), "TxtLetren");
    m_letren->setMaximumWidth(60);
    auto *le = new QHBoxLayout;
    le->addWidget(new QLabel(QStringLiteral("Thay đổi lề trên, lề dưới (mm)")));
    le->addWidget(m_letren);
    le->addStretch();

    m_in = named(new QPushButton(QStringLiteral("&In")), "Cmdin");
    m_close = named(new QPushButton(QStringLiteral("&Kết thúc")), "cmdclose");
    closeWithoutLeaving(m_close);
    auto *nut = new QHBoxLayout;
    nut->addStretch();
    nut->addWidget(m_in);
    nut->addWidget(m_close);

    auto *options = new QWidget;
    auto *phai = new QVBoxLayout(options);
    phai->setContentsMargins(0, 0, 0, 0);
    phai->addWidget(m_tenso);
    phai->addWidget(frame1);
    phai->addLayout(g3);
    phai->addWidget(m_ketchuyen);
    phai->addWidget(m_buttoantonghop);
    phai->addWidget(loc);
    // Created without a parent; adding it to the layout makes the options widget its owner.
    m_tapnhatky = new FrmTapnhatky;
    m_tapnhatky->hide();
    phai->addWidget(m_tapnhatky);
    phai->addLayout(le);
    phai->addStretch();
    // The options scroll when the window is too small to show them all, so
    // that none is ever drawn over another; choosing a book grows the window
    // to show its options where the work area has room (fitOptions).
    m_options = new QScrollArea;
    m_options->setWidget(options);
    // The options follow the width of the viewport, which lets the wrapped hint take its height
    // from the real width.
    m_options->setWidgetResizable(true);
    m_options->setFrameShape(QFrame::NoFrame);
    // Keeps Tab and mouse clicks from putting the keyboard on the scroll area itself instead of on
    // one of its boxes.
    m_options->setFocusPolicy(Qt::NoFocus);
    auto *cot = new QVBoxLayout;
    cot->addWidget(m_options, 1);
    cot->addLayout(nut);
    auto *than = new QHBoxLayout;
    than->addWidget(m_list, 1);
    than->addLayout(cot, 1);
    auto *top = new QVBoxLayout(this);
    top->addWidget(heading);
    top->addLayout(than);
    // The window is not visible yet, so this call sets only the minimum width; open() calls again
    // after showing it to fit the height.
    fitOptions();
    resize(900, 520);

    for (QWidget *w : {static_cast<QWidget *>(m_lblloaitien), static_cast<QWidget *>(m_loaitien),
                       static_cast<QWidget *>(m_lblnganhang), static_cast<QWidget *>(m_nganhang),
                       static_cast<QWidget *>(m_lbltaikhoan), static_cast<QWidget *>(m_taikhoan)})
        w->hide();
    m_in->setEnabled(false);

    // A book is chosen by a click or Enter on it; the row the list stands on
    // when it takes the keyboard chooses nothing.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { chonSo(m_list->row(i)); });
    // A double click reaches chonSo through the click and again through the activation. The
    // repeated call applies the same book's presets once more.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *i) { chonSo(m_list->row(i)); });
    // Reacts to the user's pick only, even of the entry already shown. Setting the text from code
    // does not emit textEdited, so Datnutin is called here explicitly.
    connect(m_combothang, &QComboBox::activated, this, [this](int i) {
        m_thang->setText(m_combothang->itemText(i));
        m_optthang->setChecked(true);
        Datnutin();
    });
    // The boxes choose their period mode only when left (see eventFilter);
    // typing only sets the Print button.
    for (QLineEdit *d : {m_thang, m_ngay1, m_ngay2})
        connect(d, &QLineEdit::textEdited, this, &FrmInso::Datnutin);
    connect(m_optthang, &QRadioButton::toggled, this, &FrmInso::Datnutin);
    connect(m_opttuychon, &QRadioButton::toggled, this, &FrmInso::Datnutin);
    connect(m_loaitien, &QComboBox::currentTextChanged, this, &FrmInso::Datnutin);
    // Picking a currency narrows the party and unit lists to it. Napdsdoituongphongban compares
    // the new filter with the one last read and queries again only if they differ.
    onListChoice(m_loaitien, this, [this](int) {
        m_locds.tien = LocDanhsach::ChuaTen;
        m_locds.loaitien = m_loaitien->currentText().trimmed();
        Napdsdoituongphongban();
        Datnutin();
    });
    // Two signals on purpose: a change of index by code, such as the reset to -1 after filling,
    // only updates Print, while a pick by the user also narrows the party and unit lists.
    connect(m_nganhang, &QComboBox::currentIndexChanged, this, &FrmInso::Datnutin);
    connect(m_nganhang, &QComboBox::activated, this, [this] {
        m_locds.nganhang = m_nganhang->currentData().toString().trimmed();
        Napdsdoituongphongban();
        Datnutin();
    });
    // Print follows the box's text; a typed account is checked by Print
    // itself before it prints (see roiOdangnhap).
    connect(m_taikhoan, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        m_taikhoango = t;
        Datnutin();
    });
    // Only a choice from the list applies an account; a typed one is checked when the box is left.
    onListChoice(m_taikhoan, this, [this](int) { chonTaikhoan(); });
    // The filter sits on the combo box and not on its line edit, because an editable combo box is
    // the focus proxy of its editor. Focus and key events arrive here, and roiOdangnhap compares
    // focusWidget() with the combo box for the same reason.
    m_taikhoan->installEventFilter(this);
    // Ticks the filter along with the name, since the name alone does not turn the filter on when
    // CmdinClick gathers the conditions.
    connect(m_dsdoituong, &QComboBox::activated, this, [this](int i) {
        m_doituong->setText(m_dsdoituong->itemText(i));
        m_checkdoituong->setChecked(true);
    });
    connect(m_dsphongban, &QComboBox::activated, this, [this](int i) {
        m_phongban->setText(m_dsphongban->itemText(i));
        m_checkphongban->setChecked(true);
    });
    connect(m_tapnhatky, &FrmTapnhatky::tapDoi, this, &FrmInso::Datnutin);
    for (QCheckBox *c : {m_loaidonvi, m_khoinganh, m_madonvi})
        connect(c, &QCheckBox::toggled, this, [this](bool on) {
            if (on)
                m_checkphongban->setChecked(true);
        });
    // Works against the handler above without looping: ticking the code order ticks the unit box,
    // and unticking the unit box clears the code order, whose own untick does nothing further.
    connect(m_checkphongban, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            m_madonvi->setChecked(false);
    });
    for (QLineEdit *e : {m_thang, m_ngay1, m_ngay2, m_doituong, m_phongban, m_letren})
        e->installEventFilter(this);
    connect(m_in, &QPushButton::clicked, this, &FrmInso::CmdinClick);
    connect(m_close, &QPushButton::clicked, this, &FrmInso::cmdcloseClick);
    // Stays off for as long as the window is open; closeEvent turns it back on.
    setMainToolbarEnabled(false);
    showBusyStatus();
    // No book is chosen yet, so the lists are read with the default filter. The key built from it
    // contains separators and so differs from the empty starting key, which makes this first read
    // happen. A unit without accounts returns at once.
    Napdsdoituongphongban();
}

FrmInso::~FrmInso() = default;

// Sets the open-window flag that closeEvent clears. fitOptions has to follow the showing, because
// it does not grow a hidden window.
FrmInso *FrmInso::open()
{
    app().Dangmohopthoai = true;
    auto *w = new FrmInso;
    showWorkWindow(w, WorkWindowPlace::TopLeft);
    w->fitOptions();
    return w;
}

void FrmInso::fitOptions()
{
    QWidget *options = m_options->widget();
    // Never narrower than its widest row, beside the scroll bar it may need.
    const int scrollBar = m_options->verticalScrollBar()->sizeHint().width();
    m_options->setMinimumWidth(options->minimumSizeHint().width() + scrollBar);
    if (!isVisible())
        return;
    // Tall enough for the options at the width they have beside a scroll
    // bar: the bar shown meanwhile then goes again.
    const QSize view = m_options->maximumViewportSize();
    const int width = view.width() - scrollBar;
    // The hint label wraps, so the height depends on the width: a narrower column needs more
    // lines. The plain size hint serves only when the layout has no such dependence.
    const int needs = options->hasHeightForWidth() ? options->heightForWidth(width) : options->sizeHint().height();
    // Takes the larger of the two needs in each direction. With 420 pixels needed in a view of
    // 300, and a window of 900 by 520 whose least size is 950 by 520, the growth is (0, 120)
    // expanded to (50, 0), which gives (50, 120).
    growWorkWindow(this, QSize(0, needs - view.height()).expandedTo(leastWorkWindowSize(this) - size()));
}

// m_vitri counts from 1 and 0 means nothing chosen, so position 3 reads m_so[2]. Outside the list
// the answer is 0, which callers treat as no book.
qint16 FrmInso::masoChon() const
{
    return m_vitri >= 1 && m_vitri <= m_so.size() ? m_so[m_vitri - 1].maso : 0;
}

void FrmInso::chonSo(int row)
{
    if (row < 0 || row >= m_so.size())
        return;
    // Must be set before Datdieukienso, which reads m_so[m_vitri - 1] without a range check.
    m_vitri = row + 1;
    // Moves the highlight when the book is chosen by a call rather than by the list itself.
    if (m_list->currentRow() != row)
        m_list->setCurrentRow(row);
    Datdieukienso();
}

// Needs a valid m_vitri. The title comes first because Datsanso reads it, the presets come before
// the list filter is renewed, and Datnutin comes last so that it judges the finished state.
void FrmInso::Datdieukienso()
{
    const qint16 m = masoChon();
    m_tenso->setText(m_so[m_vitri - 1].ten);
    const bool lt = m == maso::Quytienmatnt || m == maso::Chitietngoaite;
    m_lblloaitien->setVisible(lt);
    m_loaitien->setVisible(lt);
    // The exchange yields the old flag and sets it to true, so the first book that needs the
    // currency reads the list and later ones reuse it. The bank and account lists below work
    // alike. When the box is not needed the flag is left untouched.
    if (lt && !std::exchange(m_coLoaitien, true))
        napLoaitien();
    const bool nh = m == maso::Tienguivnd || m == maso::Tienguint;
    m_lblnganhang->setVisible(nh);
    m_nganhang->setVisible(nh);
    if (nh && !std::exchange(m_coNganhang, true))
        napNganhang();
    const bool dung = app().Dungtaikhoan;
    const bool tk = (canTaikhoan(m) && dung) || laSovattu(m);
    m_lbltaikhoan->setVisible(tk);
    m_taikhoan->setVisible(tk);
    if (tk && !std::exchange(m_coTaikhoan, true))
        napTaikhoan();
    m_ketchuyen->setVisible(m == maso::Candoitaikhoan || (m == maso::Tonghoptaikhoan && dung)
                            || (m == maso::Chitiettaikhoan && dung));
    // Asks whether the frame would show with the window, which also holds before the window itself
    // is on screen. Each choice of such a book starts again with the carry-over vouchers included.
    if (m_ketchuyen->isVisibleTo(this))
        m_layketchuyen->setChecked(true);
    m_tapnhatky->setVisible(m == maso::Nhatkysocai);
    // Has to run before hop(1) is asked below, as that answer decides whether the choice of
    // summary entries is offered.
    if (m == maso::Nhatkysocai)
        m_tapnhatky->napTap();
    // The journal-ledger (when some account is in use) prints the vouchers'
    // summary entries unless told otherwise, the detail book their lines.
    const bool nhatky = m == maso::Nhatkysocai && m_tapnhatky->hop(1);
    m_buttoantonghop->setVisible(nhatky || (m == maso::Chitiettaikhoan && dung));
    if (nhatky)
        m_insotonghop->setChecked(true);
    else if (m == maso::Chitiettaikhoan && dung)
        m_insochitiet->setChecked(true);
    m_loc->setVisible(m != maso::Candoitaikhoan && !laSovattu(m));
    // Presets the account and the party or unit tick from the title, which was written above; the
    // account box is hidden for most of these books.
    if (!dung)
        Datsanso(m);
    fitOptions();
    // Again once the volume boxes just made for the book show.
    QTimer::singleShot(0, this, &FrmInso::fitOptions);
    // Replaces whatever the previous book's account or currency had narrowed, so its filter does
    // not carry over into the lists read next.
    m_locds = Locmacdinh(m, m_nganhang->currentData().toString());
    if (!m_tenso->text().trimmed().isEmpty())
        Napdsdoituongphongban();
    Datnutin();
}

// Leaving the period box: a shortcut becomes its period name, and a text
// changed since the box got the focus chooses the named period.
void FrmInso::roiKy()
{
    // Expanded before the comparison, so a shortcut that stands for the period already in the box
    // when it got the focus counts as no change and leaves the mode alone.
    Thaykytatky();
    const QString t = m_thang->text();
    if (t != m_kyvao && !t.trimmed().isEmpty())
        m_optthang->setChecked(true);
    Datnutin();
}

// Leaving a date box with a changed text: a valid date is written out in
// full and chooses "Tùy chọn"; an invalid one is told, emptied and keeps the
// focus, the mode as it was. False for an invalid date.
bool FrmInso::roiNgay(QLineEdit *box)
{
    // A working copy: Ktrangay gives back an empty string for a bad date, and for a good one the
    // full form is taken from t into the box.
    QString t = box->text();
    if (t == m_ngayvao || t.trimmed().isEmpty())
        return true;
    const bool hople = !Ktrangay(t, QString(), QString(), QString(), 0).isEmpty();
    if (!hople) {
        box->clear();
        // Deferred until the current focus change has finished, which would otherwise take the
        // keyboard away again. The box is the timer's context, so nothing runs if it has been
        // destroyed.
        QTimer::singleShot(0, box, [box] { box->setFocus(); });
    } else {
        box->setText(t);
        m_opttuychon->setChecked(true);
    }
    // Clearing or setting the text from code emits no textEdited, so Print has to be updated by
    // hand.
    Datnutin();
    return hople;
}

// Print started while the caret is still in a box (a click or Alt+I leave
// it first): that box's leaving rule runs, and the box counts as left and
// entered again.
// False when the box refuses its text or Print is no longer possible.
bool FrmInso::roiOdangnhap()
{
    QWidget *f = focusWidget();
    if (f == m_thang) {
        roiKy();
        // Taking the new text as the entry text keeps a later leaving of the box from applying the
        // same change twice.
        m_kyvao = m_thang->text();
    } else if (f == m_ngay1 || f == m_ngay2) {
        auto *box = static_cast<QLineEdit *>(f);
        if (!roiNgay(box))
            return false;
        m_ngayvao = box->text();
    } else if (f == m_taikhoan && m_taikhoan->isVisibleTo(this)) {
        if (!roiTaikhoan())
            return false;
    }
    // The rules above may have switched Print off, for example by changing the period text, so its
    // state is asked only after they have run.
    return m_in->isEnabled();
}

void FrmInso::Thaykytatky()
{
    const QString t = Thaykytat(m_thang->text());
    // Writes only a real change, because setText would move the caret to the end even for an equal
    // text.
    if (t != m_thang->text())
        m_thang->setText(t);
}

// Keeps the margin above 0 and at most 30: an empty text, a word, 0 or -5 becomes 10, 45 becomes
// 30, and 12.5 stays. The conversion uses the C locale, so "12,5" is not a number here and also
// becomes 10.
void FrmInso::roiLetren()
{
    bool ok = false;
    const double v = m_letren->text().trimmed().toDouble(&ok);
    if (!ok || v <= 0)
        m_letren->setText(QStringLiteral("10"));
    else if (v > 30)
        m_letren->setText(QStringLiteral("30"));
}

// Works the state out afresh from the boxes at each call. After the common test, each book's extra
// rule can only switch Print off, never on, so the order of those rules does not matter.
void FrmInso::Datnutin()
{
    const qint16 m = masoChon();
    if (laSotaisan(m)) {
        // The asset books need no period.
        m_in->setEnabled(true);
        return;
    }
    // Only the boxes of the checked mode count: a filled period box does not help while "Tùy chọn"
    // is checked, and that mode needs both dates.
    bool on = !m_tenso->text().trimmed().isEmpty() && inDuoc(m)
        && ((m_optthang->isChecked() && !m_thang->text().trimmed().isEmpty())
            || (m_opttuychon->isChecked() && !m_ngay1->text().trimmed().isEmpty()
                && !m_ngay2->text().trimmed().isEmpty()));
    if (m == maso::Quytienmatnt)
        on = on && !m_loaitien->currentText().trimmed().isEmpty();
    // The bank box cannot be typed in, so an index of at least 0 means a listed account whose
    // number can be read from the item's data.
    if (m == maso::Tienguivnd || m == maso::Tienguint)
        on = on && m_nganhang->currentIndex() >= 0;
    if (canTaikhoan(m))
        on = on && !m_taikhoan->currentText().trimmed().isEmpty();
    // The materials books print one stock account.
    if (laSovattu(m))
        on = on && m_taikhoan->currentText().trimmed().startsWith(QLatin1String("15"));
    if (m == maso::Chitietngoaite)
        on = on && !m_loaitien->currentText().trimmed().isEmpty();
    if (m == maso::Nhatkysocai)
        on = on && m_tapnhatky->coTapchon();
    m_in->setEnabled(on);
}

namespace {

// Spending, revenue and receipts-and-payments books: one build, then each
// volume in its own preview window.
void inSochi(ReportControl &report, const DieukienSo &dk, const LuachonIn &lc)
{
    QStringList cot;
    qint64 sodong = 0;
    const bool thuchi = dk.maso == maso::Thuchicdcs;
    bool tren10 = false;
    QVector<MucTieumuc> bang;
    // Writes its results into the locals above, because the volumes below need them after the
    // build. The receipts-and-payments book leaves them at their starting values.
    const auto lap = [&](QString *loi) {
        if (thuchi)
            return Lapsothuchi(dk, nullptr, loi);
        if (!Lapsochi(dk, &cot, &sodong, loi))
            return false;
        if (!laSochiNSNN(dk.maso)) {
            tren10 = Cotieumuctren10();
            bang = Docmuctieumuc();
        }
        return true;
    };
    // Only the spending and revenue builds count rows. For the receipts-and-payments book the
    // count stays 0, so the emptiness test must leave that book out.
    if (!Lapsoin(lap, [&] { return !thuchi && sodong == 0; }))
        return;
    const ThongtinIn tt = Docthongtinin();
    // Depends on tren10, which is known only once the build has succeeded.
    const int sotap = thuchi ? 3 : Sotapsochi(dk.maso, tren10);
    for (int tap = 1; tap <= sotap; ++tap) {
        const bool ok = thuchi ? Datbaocaothuchi(report, tap, tt, lc)
                               : Datbaocaosochi(report, dk.maso, tap, tren10, cot, bang, tt, lc);
        // The first volume that cannot be set up or run ends the loop, so the later ones are not
        // opened.
        if (!ok || !runReportOrTell(report))
            return;
    }
}

} // namespace

// Goes from the box being edited to the period, then the filters, then the branch for the book.
// Each failing step returns before anything is built, and dk and lc are filled anew on every run.
void FrmInso::CmdinClick()
{
    if (!roiOdangnhap())
        return;
    const qint16 m = masoChon();
    if (!inDuoc(m))
        return;
    DieukienSo dk;
    dk.maso = m;
    LuachonIn lc;
    QString loi;
    // roiOdangnhap handles only the box with the keyboard and has no rule for the margin, so both
    // texts are normalised here before they are read.
    Thaykytatky();
    roiLetren();
    // Leaves before Datkyin because Print is enabled for these books even with no period filled
    // in.
    if (laSotaisan(m)) {
        DieukienTaisan ts;
        ts.maso = m;
        ts.nam = Namsotaisan(m, m_opttuychon->isChecked(), m_ngay1->text(), m_ngay2->text(), app().Niendo);
        ts.locPhongban = m_checkphongban->isChecked();
        ts.phongban = m_phongban->text();
        lc.letren = m_letren->text().toDouble();
        Insotaisan(m_report, ts, lc);
        return;
    }
    // Fills in the period conditions and the period's printed name; on failure the message is
    // shown and no book is built.
    if (!Datkyin(m_optthang->isChecked(), m_thang->text(), m_ngay1->text(), m_ngay2->text(), app().Niendo, &dk,
                 &lc.Tenkyin, &loi)) {
        Hienthongbao(loi);
        return;
    }
    // "In bút toán tổng hợp" of the detail book never filters or groups by
    // party or unit: its boxes are unticked.
    dk.tonghop = !m_buttoantonghop->isHidden() && m_insotonghop->isChecked();
    // Done before the ticks are read into dk. Unticking the unit box also clears the order by unit
    // code through its connected handler.
    if (dk.tonghop && m == maso::Chitiettaikhoan) {
        m_checkdoituong->setChecked(false);
        m_checkphongban->setChecked(false);
    }
    dk.locDoituong = m_checkdoituong->isChecked();
    dk.doituong = m_doituong->text();
    // The unit box of a unit without accounts is hidden; only the preset of
    // its allocation book ticks it.
    dk.locPhongban = m_checkphongban->isChecked() && (app().Dungtaikhoan || m == maso::Chitiettaikhoan);
    dk.phongban = m_phongban->text();
    dk.loaitien = m_loaitien->currentText().trimmed();
    // Takes the account number stored with the item, not the shown text, which joins number and
    // bank name with a dash.
    dk.taikhoannganhang = m_nganhang->currentData().toString();
    lc.letren = m_letren->text().toDouble();
    lc.khongngattrang = m_khongngattrang->isChecked();
    if (m == maso::Nhatkysocai) {
        m_tapnhatky->inSo(dk, lc, m_report);
        return;
    }
    if (laSotonghop(m)) {
        inTonghop(dk, lc);
        return;
    }
    if (laSochitiet(m)) {
        inChitiet(dk, lc);
        return;
    }
    if (laSochi(m) || m == maso::Thuchicdcs) {
        inSochi(m_report, dk, lc);
        return;
    }
    if (m == maso::Sokho || laSovattu(m)) {
        dk.taikhoan = m_taikhoan->currentText().trimmed();
        inSovattu(m_report, dk, lc);
        return;
    }
    // Only the cash, bank and social fund books are left at this point; their rows are held in kq
    // and handed to the report.
    KetquaSo kq;
    if (!Lapsoin([&](QString *loi) { return Lapsoquy(dk, &kq, loi); }, [&] { return kq.rong(); }))
        return;
    if (Datbaocaoso(m_report, dk, kq, Docthongtinin(), lc))
        runReportOrTell(m_report);
}

// dk and lc are copies, so the changes made here do not reach the caller.
void FrmInso::inTonghop(DieukienSo dk, LuachonIn lc)
{
    dk.taikhoan = m_taikhoan->currentText().trimmed();
    // The summaries read the option whether or not its frame is shown.
    dk.boKetchuyen = m_boketchuyen->isChecked();
    // False when either the unit box or the frame around it is hidden. The unit options then count
    // as off even if their ticks remain.
    const bool dv = m_checkphongban->isVisible();
    dk.madonvi = dv && m_madonvi->isChecked();
    dk.loaidonvi = dv && m_loaidonvi->isChecked();
    dk.khoidonvi = dv && m_khoinganh->isChecked();
    // The filter frame is hidden for this book, but ticks made for an earlier one may remain.
    // Cleared before checkphongban is copied below, so that build and report agree.
    if (dk.maso == maso::Candoitaikhoan)
        dk.locDoituong = dk.locPhongban = false;
    lc.dungtaikhoan = app().Dungtaikhoan;
    lc.tenso = m_tenso->text();
    lc.checkphongban = dk.locPhongban;
    lc.pbantrongdoituong = dv && m_pbantrongdoituong->isChecked();
    qint64 sodong = 0;
    if (!Lapsoin([&](QString *loi) { return Lapsotonghop(dk, &sodong, loi); }, [&] { return sodong == 0; }))
        return;
    if (Datbaocaotonghop(m_report, dk, Docthongtinin(), lc))
        runReportOrTell(m_report);
}

void FrmInso::inChitiet(DieukienSo dk, LuachonIn lc)
{
    dk.taikhoan = m_taikhoan->currentText().trimmed();
    // Unlike in inTonghop, the option counts only for a book that shows its frame. isHidden looks
    // at the frame's own setting, so a scrolled or covered frame makes no difference.
    dk.boKetchuyen = !m_ketchuyen->isHidden() && m_boketchuyen->isChecked();
    dk.madonvi = app().Dungtaikhoan && m_madonvi->isChecked();
    lc.dungtaikhoan = app().Dungtaikhoan;
    lc.tenso = m_tenso->text();
    lc.checkphongban = dk.locPhongban;
    KetquaChitiet kq;
    if (!Lapsoin([&](QString *loi) { return Lapsochitiet(dk, &kq, loi); }, [&] { return kq.sodong == 0; }))
        return;
    if (Datbaocaochitiet(m_report, dk, kq, Docthongtinin(), lc))
        runReportOrTell(m_report);
}

// Removes the books' temporary tables before closing. A failure is told but does not keep the
// window open.
void FrmInso::cmdcloseClick()
{
    QString loi;
    if (!Xoabangtamso(&loi))
        Hienthongbao(QStringLiteral("Có lỗi khi xoá các bảng tạm của sổ.\n") + loi);
    showIdleStatus();
    closeWorkWindow(this);
}

// Undoes what the constructor and open() set, the disabled toolbar and the open-window flag, so
// that the main window can be used again.
void FrmInso::closeEvent(QCloseEvent *event)
{
    setMainToolbarEnabled(true);
    app().Dangmohopthoai = false;
    QWidget::closeEvent(event);
}
