/*
 * Builds the voucher search window from a table of labels and boxes, turns the typed conditions
 * into a query and hands the rows found to the result window. Keys and focus changes in the boxes
 * pass through one event filter, which finishes dates, groups amounts, expands abbreviations and
 * opens pick lists. A search keeps a fixed order: finish the dates, collect the form, build the
 * query, mark vouchers without a summary when asked, then run it. Object names tie the tables, the
 * boxes and the collected form together, so a name changed in one place must be changed in the
 * others.
 */
#include "search/ui/FrmTracuu.h"

#include "common/DateText.h"
#include "common/Dieukien.h"
#include "common/Dsthamkhao.h"
#include "common/Thaychutat.h"
#include "common/FormState.h"
#include "common/SortKey.h"
#include "common/ui/AmountBox.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/ConditionBoxKeys.h"
#include "common/ui/SearchTitleBar.h"
#include "common/ui/MousePointer.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "common/ui/WorkArea.h"
#include "search/SearchRun.h"
#include "search/ui/FrmKetquatracuu.h"
#include "session/AppState.h"
#include "session/MainFrame.h"
#include "session/Thongbao.h"
#include "vouchers/VoucherState.h"
#include "vouchers/ui/FrmNap.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Becomes null by itself if the widget is destroyed, so open() then builds a new window instead of
// using a dead pointer.
QPointer<FrmTracuu> s_window;

// The rows of the window: each a run of (label, box) pairs; a box name
// starting with "Check" is an option, "DBCombo" the voucher-type list.
struct Cell {
    // UTF-8 text. An empty one adds no QLabel, as for the type list, which follows its text box
    // directly.
    const char *label;
    // Becomes the widget's object name and, for a text box, the key in SearchForm::boxes. box()
    // compares it with exact case, so the mix of "Txt" and "txt" must be kept.
    const char *box;
};
// Each inner list is one line of the window. Its cells share a horizontal layout of their own, so
// boxes in different lines need not stand under each other.
const QList<QList<Cell>> &layoutRows()
{
    static const QList<QList<Cell>> rows = {
        {{"Loại CT", "TxtloaiCT"}, {"", "DBComboloaiCT"}, {"Ngày nhập : Từ", "Txtngaynhap1"}, {"Đến", "Txtngaynhap2"},
         {"Ngày CT : Từ", "Txtngayct1"}, {"Đến", "Txtngayct2"}},
        {{"Số CT", "Txtsoct"}, {"Số hiệu CT", "txtSohieuct"}, {"Người giao dịch", "Txtnguoigiaodich"},
         {"Địa chỉ ĐT", "Txtdiachidienthoai"}},
        {{"Nội dung giao dịch", "Txtndunggiaodich"}, {"CT gốc", "Txtsoctgoc"}, {"Loại đơn vị", "Txtloaidonvi"}},
        {{"Khối ngành", "Txtkhoidonvi"}, {"Tên đơn vị :   nợ   ", "Txtphongbanno"}, {"Có", "txtphongbanco"},
         {"Nợ hoặc có", "Txtphongbannohoacco"}},
        {{"Loại đối tượng", "txtLoaidoituong"}, {"Tên đối tượng :   nợ", "Txttendoituongno"},
         {"Có", "Txttendoituongco"}, {"Nợ hoặc có", "Txttendoituongnohoacco"}},
        {{"Tài khoản   :   Nợ", "Txtmatkno"}, {"Có", "Txtmatkco"}, {"Nợ hoặc có", "Txtmatknohoacco"},
         {"Tên Ngân hàng", "Txttennganhang"}, {"T.khoản NH", "TxtSHtaikhoannganhang"}},
        {{"Tổng số tiền", "TxtTsoVND"}, {"Loại tiền", "txtloaitien"}, {"Tỷ giá", "Txttygia"},
         {"Số tiền VNĐ", "Txtsotienvnd"}},
        {{"Số tiền ngoại tệ", "Txtsotienngoaite"}, {"Diễn giải", "Txtdiengiai"},
         {"Chưa định khoản", "Checkchuadinhkhoan"}},
        {{"MLNSCĐ : Mục", "TxtmucNSCD"}, {"Tiểu mục", "TxttieumucNSCD"}, {"Chỉ tiêu", "TxtchitieuNSCD"},
         {"Ghi giảm NSCĐ", "CheckghigiamNSCD"}},
        {{"MLNSNN :  Loại", "Txtloai"}, {"Khoản", "Txtkhoan"}, {"Nội dung loại khoản", "Txtchitieuloaikhoan"},
         {"Ghi giảm NSNN", "CheckghigiamNSNN"}},
        {{"Mục", "TxtmucNSNN"}, {"Tiểu mục", "TxttieumucNSNN"}, {"Chỉ tiêu", "TxtchitieuNSNN"},
         {"Chưa có bảng TH", "Checkbangtonghop"}},
        {{"Nguồn kinh phí", "TxtTennguonkinhphi"}, {"Loại vật tư", "Txttenloaivattu"}},
        {{"Loại tài sản", "Txttenloaitaisan"}, {"Tên VT,TS", "Txttentaisan"}},
        {{"Mã số VT, TS", "TxtmasoVTTS"}, {"Số lượng VT, TS", "Txtsoluong"}, {"Đơn giá VT, TS", "Txtdongia"}},
    };
    return rows;
}

// Boxes whose digits are grouped while typing and whose sums are worked out on space or Enter.
const QStringList kAmountBoxes = {QStringLiteral("Txtdongia"),     QStringLiteral("Txtsoluong"),
                                  QStringLiteral("Txtsotienngoaite"), QStringLiteral("Txtsotienvnd"),
                                  QStringLiteral("TxtTsoVND"),     QStringLiteral("Txttygia")};

bool named(const QString &name, const QStringList &names)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// F5: the list of a box, its scope and how the criteria are made.
struct Pick {
    // The order matters where one list serves several boxes: pickList() reads the codes from the
    // first two and takes the third as the description.
    QStringList boxes;
    const char *list;
    const char *scope;
    // Column that the first criterion tests.
    const char *field;
    // True makes the criterion with Dieukien::chua, false with Dieukien::batdau. Only the
    // single-criterion branch of pickList() reads it; the branches that fill two criteria choose
    // the kind themselves.
    bool contains;
};
const QList<Pick> &picks()
{
    static const QList<Pick> p = {
        {{"TxtTennguonkinhphi"}, "Bangnguonkp", "dadung", "nguonkp", true},
        {{"Txttennganhang", "TxtSHtaikhoannganhang"}, "bangnganhang", "dadung", "tennganhang", true},
        {{"TxtmucNSNN", "TxttieumucNSNN", "TxtchitieuNSNN"}, "BangMLNSNN", "dadung", "muc", false},
        {{"Txtloai", "Txtkhoan", "Txtchitieuloaikhoan"}, "Bangloaikhoan", "dadung", "loai", false},
        {{"TxtmucNSCD", "TxttieumucNSCD", "TxtchitieuNSCD"}, "BangMLNSCD", "dadung", "muc", false},
        {{"Txtphongbanno", "txtphongbanco", "Txtphongbannohoacco"}, "Bangphongban", "dadung", "tenphongban", true},
        {{"txtLoaidoituong"}, "bangloaidoituong", "dadung", "loaidoituong", true},
        {{"Txttendoituongno", "Txttendoituongco", "Txttendoituongnohoacco", "Txtnguoigiaodich"}, "Bangdoituong",
         "dadung", "tendoituong", true},
        {{"Txtmatkno", "Txtmatkco", "Txtmatknohoacco"}, "Bangtaikhoan", "bangthamkhao", "mataikhoan", false},
        {{"txtloaitien"}, "Bangloaitien", "bangthamkhao", "loaitien", true},
        {{"Txtloaidonvi"}, "Bangloaidonvi", "dadung", "loaidonvi", true},
        {{"Txtkhoidonvi"}, "Bangkhoidonvi", "dadung", "khoidonvi", true},
        {{"Txttenloaivattu"}, "BangloaiVT", "dadung", "tenvt", true},
        {{"Txttenloaitaisan"}, "BangloaiTS", "dadung", "tenloaits", true},
    };
    return p;
}

// Enter, space or comma in a box expands the word before the caret from a list.
struct Expansion {
    QStringList boxes;
    // A pointer to member, so the table can stay static while the record set itself is taken from
    // ds() at each key.
    Recordset Dsthamkhao::*list;
    const char *full;
    // Second column for Thaychutat(); only the Dsphongban entry names one.
    const char *second;
};
const QList<Expansion> &expansions()
{
    static const QList<Expansion> e = {
        {{"TxtloaiCT"}, &Dsthamkhao::Dsloaict, "loaict", ""},
        {{"Txtphongbanno", "txtphongbanco", "Txtphongbannohoacco"}, &Dsthamkhao::Dsphongban, "tenphongban",
         "Maphongban"},
        {{"txtLoaidoituong"}, &Dsthamkhao::Dsloaidoituong, "loaidoituong", ""},
        {{"Txttendoituongno", "Txttendoituongco", "Txttendoituongnohoacco"}, &Dsthamkhao::Dsdoituong, "tendoituong",
         ""},
        {{"txtloaitien"}, &Dsthamkhao::Dsloaitien, "loaitien", ""},
        {{"Txttennganhang"}, &Dsthamkhao::Dsnganhang, "tennganhang", ""},
        {{"TxtSHtaikhoannganhang"}, &Dsthamkhao::Dsnganhang, "sohieutaikhoannganhang", ""},
        {{"TxtTennguonkinhphi"}, &Dsthamkhao::Dsnguonkp, "nguonkp", ""},
        {{"TxtchitieuNSNN"}, &Dsthamkhao::DsMLNSNN, "chitieu", ""},
        {{"TxtchitieuNSCD"}, &Dsthamkhao::DsMLNSCD, "chitieu", ""},
        {{"Txtnguoigiaodich", "Txtdiachidienthoai", "Txtdiengiai", "Txtndunggiaodich", "Txtsoctgoc"},
         &Dsthamkhao::Dschutat, "chudu", ""},
        {{"Txtkhoidonvi"}, &Dsthamkhao::Dskhoidonvi, "khoidonvi", ""},
        {{"Txtloaidonvi"}, &Dsthamkhao::Dsloaidonvi, "loaidonvi", ""},
        {{"Txttenloaivattu"}, &Dsthamkhao::Dsloaivattu, "tenvt", ""},
        {{"Txttenloaitaisan"}, &Dsthamkhao::Dsloaits, "tenloaits", ""},
    };
    return e;
}

// Uses the first entry that names the box and stops there; a box in no entry is left alone. Enter
// in Txtnguoigiaodich, for example, tries Dschutat and, if that finds nothing, Dsdoituong.
void expand(QLineEdit *b, int keyCode)
{
    const QString name = b->objectName();
    for (const Expansion &e : expansions()) {
        if (!e.boxes.contains(name, Qt::CaseInsensitive))
            continue;
        Recordset &rs = ds().*e.list;
        // A list that is not open counts as nothing found, and Thaychutat() is not called on it.
        const bool found = rs.isOpen()
                           && Thaychutat(b, keyCode, rs, QLatin1String(e.full), QLatin1String(e.second));
        // A payee that is no abbreviation may be a party's.
        if (!found && name == QLatin1String("Txtnguoigiaodich") && ds().Dsdoituong.isOpen())
            Thaychutat(b, keyCode, ds().Dsdoituong, QStringLiteral("tendoituong"), QString());
        return;
    }
}

// The range form 10-45 promised here is the reason eventFilter() does not calculate an amount that
// contains a minus sign.
const QString kHelp = QStringLiteral(
    "  Hướng dẫn:   F4 : xoá cả ô      F5: Chọn theo danh sách hoặc gõ các chữ tắt + Enter để nhập từ danh mục.\r\n"
    "  Ký hiệu dùng cho các ô đặt điều kiện bằng chữ (tài khoản,tên đơn vị, đối tượng v.v..):   Dấu chấm phảy :   "
    "a;b  (có a hoặc b) \r\n"
    "    Dấu + :   a+b  (phải có cả a và b)   Dấu chấm than :  !a  (khác a, không có a)   \r\n"
    "  Ký hiệu dùng cho các ô điều kiện số (số tiền,tỷ giá, số lượng v.v..):   Dấu trừ :  10-45  (các số từ 10 đến "
    "45) \r\n"
    "    Các dấu >,>=,<,<=   :    >3 (lớn hơn 3)      <=15 (nhỏ hơn hoặc bằng 15)");
} // namespace

// Null until open() has built the window, so callers must test the result.
FrmTracuu *FrmTracuu::current()
{
    return s_window;
}

// Creates the widgets from layoutRows() and afterwards looks up by name those the class keeps
// pointers to. The lookups must follow the loop, and a renamed table entry must be renamed there
// as well.
FrmTracuu::FrmTracuu(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmtracuu"));
    setWindowTitle(QStringLiteral("Tra cứu chứng từ kế toán"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    QLabel *title = nullptr;
    QHBoxLayout *top = searchTitleBar(this, QStringLiteral("Tra cứu chứng từ kế toán"), [this] { cmdtracuu_Click(); },
                                      [this] { cmdxoa_Click(); }, [this] { cmdclose_Click(); }, &title);
    title->setObjectName(QStringLiteral("Label3"));
    column->addLayout(top);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    int r = 0;
    for (const QList<Cell> &row : layoutRows()) {
        auto *line = new QHBoxLayout;
        for (const Cell &c : row) {
            const QString name = QLatin1String(c.box);
            // Tested before the label is made, because a check box carries its label itself.
            if (name.startsWith(QLatin1String("Check"))) {
                auto *check = new QCheckBox(QString::fromUtf8(c.label), this);
                check->setObjectName(name);
                line->addWidget(check);
                continue;
            }
            // The gap separates a label from the box before it, so the first label of a line gets
            // none.
            if (*c.label) {
                if (line->count() > 0)
                    line->addSpacing(8);
                auto *label = new QLabel(QString::fromUtf8(c.label), this);
                line->addWidget(label);
            }
            // The list is no QLineEdit, so conditions() does not collect it; a choice counts only
            // through the text it adds to TxtloaiCT.
            if (name == QLatin1String("DBComboloaiCT")) {
                m_types = new QComboBox(this);
                m_types->setObjectName(name);
                m_types->setMinimumWidth(120);
                line->addWidget(m_types, 1);
                continue;
            }
            auto *edit = new QLineEdit(this);
            edit->setObjectName(name);
            // Without the filter a box would lose date completion, amount grouping, F5 and
            // abbreviations.
            edit->installEventFilter(this);
            if (named(name, dateBoxes()))
                edit->setMaximumWidth(90);
            line->addWidget(edit, 2);
        }
        grid->addLayout(line, r++, 0);
    }
    column->addLayout(grid);
    auto *help = new QLabel(this);
    help->setObjectName(QStringLiteral("Label1"));
    help->setText(kHelp);
    help->setWordWrap(true);
    column->addWidget(help);
    column->addStretch(1);

    m_chuadinhkhoan = findChild<QCheckBox *>(QStringLiteral("Checkchuadinhkhoan"));
    m_ghigiamNSCD = findChild<QCheckBox *>(QStringLiteral("CheckghigiamNSCD"));
    m_ghigiamNSNN = findChild<QCheckBox *>(QStringLiteral("CheckghigiamNSNN"));
    m_bangtonghop = findChild<QCheckBox *>(QStringLiteral("Checkbangtonghop"));
    // Puts the date boxes under m_dates, so that finishAll() covers them before a search.
    for (const QString &name : dateBoxes())
        m_dates.add(box(name));
    // This hidden box is a child QLineEdit like the visible ones, so conditions() and
    // cmdxoa_Click() have to pass over it by name; otherwise its fixed text would be sent as a
    // condition or wiped.
    auto *mode = new QLineEdit(QStringLiteral("txtchedorieng"), this);
    mode->setObjectName(QStringLiteral("Txtchedorieng"));
    mode->hide();
    // The signal comes from a user's choice only, so filling the list in Form_Load() does not
    // trigger it. Choices add up: "A" and then "B" leaves "A; B", where the semicolon means either
    // one. The blank first item changes nothing.
    connect(m_types, &QComboBox::activated, this, [this](int index) {
        const QString type = m_types->itemText(index);
        if (type.isEmpty())
            return;
        QLineEdit *t = box(QStringLiteral("TxtloaiCT"));
        t->setText(t->text().isEmpty() ? type : t->text() + QStringLiteral("; ") + type);
        box(QStringLiteral("txtSohieuct"))->setFocus();
    });
}

// Runs once for each window built. showAgain() does not read the types again, so the list stays as
// it was when the window was made.
void FrmTracuu::Form_Load()
{
    forms().Khongdinhdang = false;
    m_types->clear();
    m_types->addItem(QString());
    QSqlQuery q = app().DulieuTCCD.query(QStringLiteral("SELECT DISTINCT loaict FROM chungtu ORDER BY loaict"));
    while (q.next())
        m_types->addItem(q.value(0).toString());
}

// The first call builds and loads the window, later ones only show it. Both ways leave
// Dangmohopthoai set until cmdclose_Click() clears it.
bool FrmTracuu::open()
{
    FrmTracuu *w = s_window;
    if (!w) {
        w = new FrmTracuu;
        s_window = w;
        w->Form_Load();
        if (!showWorkWindow(w, WorkWindowPlace::TopLeft))
            w->show();
    } else {
        w->showAgain();
    }
    app().Dangmohopthoai = true;
    return true;
}

void FrmTracuu::showAgain()
{
    setWorkWindowVisible(this, true);
    activateWindow();
    app().Dangmohopthoai = true;
}

// Leaves Dangmohopthoai alone: after a successful search the result window takes over and the flag
// has to stay set.
void FrmTracuu::hideWindow()
{
    setWorkWindowVisible(this, false);
}

// Returns null for an unknown name, which is why cmdtracuu_Click() tests the box named by a failed
// build.
QLineEdit *FrmTracuu::box(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

// Takes the texts as they stand and checks nothing. finishDates() has to come first if the dates
// are to be complete.
SearchForm FrmTracuu::conditions() const
{
    SearchForm f;
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->objectName() != QLatin1String("Txtchedorieng"))
            f.boxes.insert(e->objectName(), e->text());
    f.chuadinhkhoan = m_chuadinhkhoan->isChecked();
    f.ghigiamNSCD = m_ghigiamNSCD->isChecked();
    f.ghigiamNSNN = m_ghigiamNSNN->isChecked();
    f.chuacobangTH = m_bangtonghop->isChecked();
    return f;
}

// The search reads finished dates, however the boxes were left: a date
// still as typed is completed or refused here.
bool FrmTracuu::finishDates()
{
    // Null means that no date box was refused.
    QLineEdit *refused = m_dates.finishAll();
    if (!refused)
        return true;
    // The remembered text belongs to the date box entered last, which need not be the refused one,
    // so it is dropped before the focus moves.
    m_dateBefore.clear();
    refused->setFocus();
    return false;
}

// The window is hidden only once there are rows to show. On a refused date, a faulty condition, a
// failed query or an empty result it stays open with its conditions, ready to be corrected.
void FrmTracuu::cmdtracuu_Click()
{
    if (!finishDates())
        return;
    const SearchForm form = conditions();
    const SearchBuild b = Taocautracuu(form);
    // The build names the box at fault, if there is one, and the focus goes there before the
    // message appears.
    if (!b.ok) {
        if (QLineEdit *e = box(b.focusBox))
            e->setFocus();
        Hienthongbao(b.message, QStringLiteral("ok"));
        return;
    }
    // From here on each way out has to restore the normal pointer, the failures before showing
    // their message.
    setHourglass();
    QString error;
    // Marking is done only with the option ticked, and before the query, since both work on the
    // same database. A failure here ends the search, so no query runs on incomplete marks.
    if (form.chuacobangTH && !markVouchersWithoutSummary(app().DulieuTCCD, &error)) {
        setNormalPointer();
        Hienthongbao(searchFailedMessage(error), QStringLiteral("ok"));
        return;
    }
    SearchRows rows;
    if (!Chaytracuu(app().DulieuTCCD, app().FileHTTK, b.query, &rows, &error)) {
        setNormalPointer();
        Hienthongbao(searchFailedMessage(error), QStringLiteral("ok"));
        return;
    }
    // An empty result is no error and gets its own message.
    if (rows.rows.isEmpty()) {
        setNormalPointer();
        Hienthongbao(QStringLiteral("Không có chứng từ nào thoả mãn điều kiện tìm kiếm !"), QStringLiteral("ok"));
        return;
    }
    hideWindow();
    // Reads the copy of the form taken at the start, so unticking the box below does not affect
    // this run. Unticked, the option does not carry over to the next search from the kept window.
    // Ketqua6 is set before the result window is opened, so it is already there for that window's
    // code.
    if (form.chuacobangTH) {
        forms().Ketqua6 = QStringLiteral("Lapbangtonghop");
        m_bangtonghop->setChecked(false);
    }
    app().Dangmohopthoai = true;
    // The rows are moved into the result window and must not be used here afterwards.
    FrmKetquatracuu::open(b.query, std::move(rows), QStringLiteral("Xem kết quả tra cứu"));
    setNormalPointer();
}

void FrmTracuu::cmdxoa_Click()
{
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->objectName() != QLatin1String("Txtchedorieng"))
            e->clear();
    m_chuadinhkhoan->setChecked(false);
    m_ghigiamNSCD->setChecked(false);
    m_ghigiamNSNN->setChecked(false);
    box(QStringLiteral("Txtngaynhap1"))->setFocus();
}

// Goes back to where the search was started from. The mode in Chedotracuu decides this, so it is
// read before it is cleared; it is cleared on both ways so that a later search does not inherit
// it.
void FrmTracuu::cmdclose_Click()
{
    setNormalPointer();
    VoucherState &v = vouchers();
    // The mode alone is not enough: if the voucher window no longer exists, the main toolbar is
    // enabled instead, so the user is not left without a way on.
    if (v.Chedotracuu.compare(QLatin1String("timkiem-nap"), Qt::CaseInsensitive) == 0 && FrmNap::current()) {
        v.Chedotracuu.clear();
        app().Dangmonap = true;
        setWorkWindowVisible(FrmNap::current(), true);
    } else {
        v.Chedotracuu.clear();
        setMainToolbarEnabled(true);
    }
    app().Dangmohopthoai = false;
    hideWindow();
}

void FrmTracuu::closeEvent(QCloseEvent *event)
{
    // The close box hides the window like "&Kết thúc".
    event->ignore();
    cmdclose_Click();
}

// Serves F5. A date box gets a date at once; another box opens the list of its Pick entry,
// narrowed by what is already typed. A box without an entry does nothing.
void FrmTracuu::pickList(QLineEdit *target)
{
    const QString name = target->objectName();
    if (named(name, dateBoxes())) {
        const QString today = Ngaythangso(QDate::currentDate());
        // Keeps day and month and puts the fiscal year in place of the current one: 15/03/2024
        // with Niendo 2023 gives 15/03/2023.
        target->setText(today.left(6) + app().Niendo);
        return;
    }
    for (const Pick &p : picks()) {
        QStringList boxes;
        for (const QString &b : p.boxes)
            boxes << b;
        if (!named(name, boxes))
            continue;
        Dieukien c1, c2, c3;
        const QString field = QLatin1String(p.field);
        // Text that is empty after Chuanhoachuoi() gives a default Dieukien, the same value that
        // the criteria not used by a list keep.
        auto criterion = [&](const QString &f, const QString &text, bool contains) {
            const QString t = Chuanhoachuoi(text);
            if (t.isEmpty())
                return Dieukien();
            return contains ? Dieukien::chua(f, t) : Dieukien::batdau(f, t);
        };
        const bool pairList = boxes.size() == 3 && !name.startsWith(QLatin1String("Txtphongban"), Qt::CaseInsensitive)
                              && !name.startsWith(QLatin1String("Txttendoituong"), Qt::CaseInsensitive);
        if (pairList && name.compare(boxes.at(2), Qt::CaseInsensitive) == 0)
            c3 = criterion(QStringLiteral("chitieu"), target->text(), true);
        else if (pairList) {
            // Both codes go in, whichever of the two boxes F5 was pressed in. For the list
            // Bangloaikhoan, Txtloai is tested against "loai" and Txtkhoan against "khoan".
            c1 = criterion(field, box(boxes.at(0))->text(), false);
            c2 = criterion(field == QLatin1String("loai") ? QStringLiteral("khoan") : QStringLiteral("tieumuc"),
                           box(boxes.at(1))->text(), false);
        } else if (QLatin1String(p.list) == QLatin1String("bangnganhang")) {
            // Bank name and account number narrow the list together, from either of the two boxes.
            c1 = criterion(field, box(QStringLiteral("Txttennganhang"))->text(), true);
            c2 = criterion(QStringLiteral("Sohieutaikhoannganhang"), box(QStringLiteral("TxtSHtaikhoannganhang"))->text(),
                           true);
        } else {
            c1 = criterion(field, target->text(), p.contains);
        }
        // Ketqua1 holds a marker while the list is open. If it still holds it afterwards, nothing
        // was chosen. Ketqua2 is emptied so that a value left from an earlier choice cannot be
        // taken for this one.
        forms().Ketqua1 = QStringLiteral("frmthamkhaodat");
        forms().Ketqua2.clear();
        Chonthamkhao(QLatin1String(p.list), QLatin1String(p.scope), c1, c2, c3, this, target);
        const bool chosen = forms().Ketqua1 != QLatin1String("frmthamkhaodat");
        // Adds an alternative to the text in the box, the semicolon meaning "or". With "Kho" in a
        // Bangphongban box and "05" in Ketqua2 the box reads "Kho;05"; for Bangdoituong the added
        // text comes from Ketqua1.
        if (chosen && (QLatin1String(p.list) == QLatin1String("Bangphongban")
                       || QLatin1String(p.list) == QLatin1String("Bangdoituong")))
            target->setText(target->text() + QLatin1Char(';') + (QLatin1String(p.list) == QLatin1String("Bangphongban")
                                                                     ? forms().Ketqua2
                                                                     : forms().Ketqua1));
        // Choosing a kind from this list also replaces the text of TxtmasoVTTS.
        if (chosen && QLatin1String(p.list) == QLatin1String("BangloaiVT"))
            box(QStringLiteral("TxtmasoVTTS"))->setText(forms().Ketqua2);
        return;
    }
}

// Checks a date when its box loses the focus. A blank box is accepted, as is a text that is
// unchanged and already finished. A refused date brings the focus back.
void FrmTracuu::dateLeft(QLineEdit *b)
{
    if ((b->text() == m_dateBefore && !m_dates.unfinished(b)) || b->text().trimmed().isEmpty())
        return;
    if (!m_dates.finish(b)) {
        m_dateBefore.clear();
        b->setFocus();
    }
}

// Returning true keeps an event from the box. Focus events are only watched and passed on, while a
// key that has been dealt with is mostly held back.
bool FrmTracuu::eventFilter(QObject *watched, QEvent *event)
{
    auto *b = qobject_cast<QLineEdit *>(watched);
    if (!b)
        return QWidget::eventFilter(watched, event);
    const QString name = b->objectName();
    const BoxFocus focus = boxFocus(b, event);
    // Remembers the text on entry, for dateLeft() to see whether it was changed.
    if (focus == BoxFocus::Entered && named(name, dateBoxes()))
        m_dateBefore = b->text();
    if (focus == BoxFocus::Left && named(name, dateBoxes()))
        dateLeft(b);
    // Grouping waits for the release of the key, because the box has taken the character by then
    // and its text is complete.
    if (event->type() == QEvent::KeyRelease) {
        auto *k = static_cast<QKeyEvent *>(event);
        FormState &f = forms();
        // A decimal comma holds the grouping in its own box only.
        if (name.compare(m_Tenosotien, Qt::CaseInsensitive) != 0)
            f.Khongdinhdang = false;
        // Enter is left out because the key press below already calculates the amount.
        if (named(name, kAmountBoxes) && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter
            && !f.Khongdinhdang) {
            // Remembering the box lets the test above keep Khongdinhdang while typing goes on in
            // it, and reset it at the first key released in another box.
            m_Tenosotien = name;
            GosoText(b, k->modifiers(), k->key(), f.Khongdinhdang);
            // Ends the handling here, so the space and comma steps below are skipped.
            if (f.Daxulyphim)
                return true;
        }
        // Space works out a typed sum as Enter does (a range "a-b" stays a condition).
        if (k->key() == Qt::Key_Space && named(name, kAmountBoxes) && !b->text().contains(QLatin1Char('-')))
            TinhbieuthucText(b);
        // Runs on release, when the space or comma already stands in the text; Enter expands on
        // the press. Amount boxes have no expansion entry, so nothing happens to them here.
        if (k->key() == Qt::Key_Space || k->key() == Qt::Key_Comma)
            expand(b, k->key() == Qt::Key_Space ? PhimSpace : PhimComma);
    }
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Asked first, so a key it handles never reaches F5 or Enter below.
        if (conditionBoxKey(b, k))
            return true;
        switch (k->key()) {
        case Qt::Key_F5:
            pickList(b);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A range "a-b" is a condition, not a subtraction.
            if (named(name, kAmountBoxes) && !b->text().contains(QLatin1Char('-')))
                TinhbieuthucText(b);
            // Comes after the calculation and is called for any box; those without an expansion
            // entry are unaffected.
            expand(b, PhimEnter);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
