/*
 * Builds and runs the modal dialog that edits one row of general information, kept as a single
 * shared instance. Boxes bound to a column sit in a hash under the column name, so showing and
 * collecting walk that hash, while options, rates, address and code have members of their own.
 * Closing by the button writes twice: closeByButton() saves the texts, then done() runs unload(),
 * which saves the options and can refuse to close. Flags carry the state of a closing between
 * these steps, and loadOptions() resets them, so a reused dialog must load before it is shown
 * again.
 */
#include "main/ui/FrmThongtinchung.h"

#include "app/OpenDataSet.h"
#include "common/Dsthamkhao.h"
#include "common/Thaychutat.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/SelectOnEntry.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "platform/db/CommitFailure.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The pointer turns null by itself when the dialog is destroyed together with its parent, so
// open() then builds a new one instead of using a dead window.
QPointer<FrmThongtinchung> s_instance;

// Compares the characters of the name, case included. An unknown column is no error here: the box
// is still built, only without a name from the table.
const char *boxFor(const char *column)
{
    for (const GeneralInfoField &f : generalInfoFields())
        if (qstrcmp(f.column, column) == 0)
            return f.box;
    return "";
}

// A drop-down list beside a box, shown as its arrow button alone; the list
// opens below it a few rows tall, wide enough for the names.
void makePickerButton(QComboBox *combo)
{
    // Styles that open the list like a menu ignore the row limit set next. This setting asks for a
    // plain drop-down list, for which the limit of 12 rows holds.
    combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    combo->setMaxVisibleItems(12);
    QStyleOptionComboBox option;
    option.initFrom(combo);
    // Asking the style for a combo box with content of width 0 leaves just its frame and arrow, so
    // the width follows the style in use and not a fixed number of pixels.
    const QSize button = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                           QSize(0, combo->fontMetrics().height()), combo);
    combo->setFixedWidth(button.width());
    combo->view()->setMinimumWidth(320);
    // Tab goes from box to box; the mouse or F5 in the box opens the list.
    combo->setFocusPolicy(Qt::ClickFocus);
}

// An unknown column gives 0, which addBox() takes as "set no limit".
int lengthFor(const char *column)
{
    for (const GeneralInfoField &f : generalInfoFields())
        if (qstrcmp(f.column, column) == 0)
            return f.maxLength;
    return 0;
}
} // namespace

FrmThongtinchung::FrmThongtinchung(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmthongtinchung"));
    setWindowTitle(QStringLiteral("Nhập, sửa thông tin hệ thống"));
    setModal(true);
    setMinimumWidth(720);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Nhập, sửa thông tin hệ thống"), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    auto *unitTab = new QWidget(tabs);
    auto *modeTab = new QWidget(tabs);
    auto *printTab = new QWidget(tabs);
    tabs->addTab(unitTab, QStringLiteral("Thông tin về đơn vị"));
    tabs->addTab(modeTab, QStringLiteral("Thiết lập chế độ kế toán"));
    tabs->addTab(printTab, QStringLiteral("Thông tin in sổ sách, báo cáo"));
    buildUnitTab(unitTab);
    buildModeTab(modeTab);
    buildPrintTab(printTab);
    layout->addWidget(tabs);

    // Made after the tabs although rateChanged() uses it: the rate boxes get no text while they
    // are built, so their signal can't arrive before the button exists. A starting text set in
    // buildModeTab() would make rateChanged() use a null pointer.
    m_close = new QPushButton(QStringLiteral("&Kết thúc"), this);
    m_close->setObjectName(QStringLiteral("cmdclose"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a box would
    // then press this one and close the form.
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &FrmThongtinchung::closeByButton);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
}

// A maxLength of 0 or less leaves the limit that QLineEdit itself has; the rate boxes are made
// this way.
QLineEdit *FrmThongtinchung::addBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

// The group must already have its layout. Radio buttons with the same parent exclude each other,
// which lets loadOptions() check one of a pair and leave the clearing of the other to Qt.
QRadioButton *FrmThongtinchung::addOption(QGroupBox *group, const char *name, const QString &caption)
{
    auto *option = new QRadioButton(caption, group);
    option->setObjectName(QLatin1String(name));
    group->layout()->addWidget(option);
    return option;
}

// The key stored here is the one showRow() looks up and collect() writes back, so a new bound box
// takes part in both without further code. A second box for the same column would push the first
// out of the hash and leave it unfilled.
QLineEdit *FrmThongtinchung::addBoundBox(QWidget *parent, const char *column)
{
    QLineEdit *box = addBox(parent, boxFor(column), lengthFor(column));
    m_boxes.insert(QLatin1String(column), box);
    return box;
}

void FrmThongtinchung::buildUnitTab(QWidget *tab)
{
    auto *form = new QFormLayout(tab);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto bound = [this, tab](const char *column) { return addBoundBox(tab, column); };
    auto withPicker = [tab](QLineEdit *box, const char *pickerName) {
        auto *row = new QWidget(tab);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *combo = new QComboBox(row);
        combo->setObjectName(QLatin1String(pickerName));
        makePickerButton(combo);
        box->setParent(row);
        h->addWidget(box);
        h->addWidget(combo);
        // keyPressEvent() finds the list of the focused box through this property. It is stored as
        // a QObject pointer and cast back to a combo box there.
        box->setProperty("picker", QVariant::fromValue<QObject *>(combo));
        return std::make_pair(row, combo);
    };

    m_province = bound("Tentinhnganh");
    auto [provinceRow, provinces] = withPicker(m_province, "DBCombotinhnganh");
    m_provinces = provinces;
    form->addRow(QStringLiteral("Tỉnh ngành"), provinceRow);
    connectPicker(m_provinces, m_province);
    // Connected after connectPicker() on purpose: Qt calls slots in the order they were connected,
    // so the province box already holds the new name when the district list is read for it.
    connect(m_provinces, &QComboBox::activated, this, [this] { refreshAddressAndDistricts(); });

    m_district = bound("Tenquanhuyen");
    auto [districtRow, districts] = withPicker(m_district, "DBComboquanhuyen");
    m_districts = districts;
    form->addRow(QStringLiteral("Quận,huyện,TĐ"), districtRow);
    connectPicker(m_districts, m_district);

    form->addRow(QStringLiteral("Tên cấp trên trực tiếp"), bound("TencaptrenTT"));
    form->addRow(QStringLiteral("Tên đơn vị"), bound("Tendonvi"));

    QLineEdit *unitType = bound("Loaidonvi");
    // No member keeps this list; loadOptions() finds it by its object name, so a rename has to be
    // made in both places.
    auto [typeRow, types] = withPicker(unitType, "DBComboloaidonvi");
    form->addRow(QStringLiteral("Loại đơn vị"), typeRow);
    connectPicker(types, unitType);
    // An abbreviation ("QH") or a name's start becomes the unit type's name.
    connect(unitType, &QLineEdit::editingFinished, this, [unitType] {
        // Runs on Enter or when the box loses the keyboard. Without an open set of unit types
        // there is nothing to match against, and the typed text stays as it is.
        if (ds().Dsloaidonvi.isOpen())
            Thaychutat(unitType, PhimTaicho, ds().Dsloaidonvi, QStringLiteral("loaidonvi"), QString());
    });

    form->addRow(QStringLiteral("Số cán bộ CĐ chuyên trách"), bound("Khoidonvi"));
    m_address = addBox(tab, "Txtdiachidienthoai", 255);
    form->addRow(QStringLiteral("Địa chỉ, điện thoại"), m_address);
    m_code = addBox(tab, "TxtmasoDVSDNS", 255);
    form->addRow(QStringLiteral("Mã số ĐV SD NSNN"), m_code);
    // textEdited comes from the user's changes only, not from setText(). Loading a stored address
    // therefore shows no hint, and the replacement made in refuseSeparator() doesn't call it
    // again.
    for (QLineEdit *box : {m_address, m_code})
        connect(box, &QLineEdit::textEdited, this, [this, box] { refuseSeparator(box); });
    form->addRow(QStringLiteral("Họ tên Thủ trưởng đơn vị"), bound("TenThutruong"));
    form->addRow(QStringLiteral("Họ tên người phụ trách kế toán"), bound("Phutrachketoan"));
    form->addRow(QStringLiteral("Họ tên người lập sổ sách, báo cáo"), bound("Nguoilapbaocao"));
    m_preparer = addBox(tab, "Txtnguoilapphieu", 50);
    form->addRow(QStringLiteral("Họ tên người lập phiếu thu, phiếu chi, CT khác"), m_preparer);
    form->addRow(QStringLiteral("Họ tên Thủ quỹ"), bound("Thuquy"));
    form->addRow(QStringLiteral("Họ tên người ký thay Thủ trưởng"), bound("Nguoikythay"));

    // Kept with the row but not offered for editing.
    auto *storekeeperLabel = new QLabel(QStringLiteral("Họ tên Thủ kho"), tab);
    storekeeperLabel->hide();
    addBox(tab, "Txtthukho", 50)->hide();
    addBox(tab, "Txtkhoidonvi", 100)->hide();
    // This list has to exist even though it stays hidden: loadOptions() looks it up by name and
    // fillPicker() uses the result without testing for null.
    auto *blocks = new QComboBox(tab);
    blocks->setObjectName(QStringLiteral("DBCombokhoidonvi"));
    blocks->hide();
}

void FrmThongtinchung::buildModeTab(QWidget *tab)
{
    auto *v = new QVBoxLayout(tab);
    auto group = [tab, v](const char *name, const QString &caption, bool shown) {
        auto *g = new QGroupBox(caption, tab);
        g->setObjectName(QLatin1String(name));
        // addOption() appends to the group's layout, so the layout must be in place before the
        // first option is added.
        g->setLayout(new QHBoxLayout);
        v->addWidget(g);
        g->setVisible(shown);
        return g;
    };

    QGroupBox *g = group("Frameketoan", QStringLiteral("Kiểu nhập chứng từ"), true);
    m_withAccounts = addOption(g, "OptioncodungTK", QStringLiteral("Đầy đủ (nhập tài khoản)"));
    m_noAccounts = addOption(g, "OptionkhongdungTK", QStringLiteral("Đơn giản (không nhập tài khoản)"));

    g = group("Framengayct", QStringLiteral("Chế độ tự động nhập ngày chứng từ"), true);
    m_autoDate = addOption(g, "Optioncongayct", QStringLiteral("Có"));
    m_noAutoDate = addOption(g, "Optionkhongngayct", QStringLiteral("Không"));

    auto *rates = new QFormLayout;
    m_rateKP = addBox(tab, "TxttyleKP", 0);
    m_rateDP = addBox(tab, "TxttyleDP", 0);
    rates->addRow(QStringLiteral("Tỷ lệ trích nộp Kinh phí CĐ lên cấp trên (%)"), m_rateKP);
    rates->addRow(QStringLiteral("Tỷ lệ trích nộp Đoàn phí CĐ lên cấp trên (%)"), m_rateDP);
    v->addLayout(rates);
    for (QLineEdit *box : {m_rateKP, m_rateDP}) {
        // textChanged, unlike textEdited, also fires when loadOptions() puts a different rate into
        // the box, so a stored value sets the state of the close button just as a typed one does.
        connect(box, &QLineEdit::textChanged, this, &FrmThongtinchung::rateChanged);
        box->installEventFilter(this);
    }

    // Options the form keeps and writes back but does not offer.
    g = group("Framemucluc", QStringLiteral("Chọn loại Mục lục NSCĐ"), false);
    m_combined = addOption(g, "OptiondonviSNCT", QStringLiteral("Mục lục cho đơn vị SNCT"));
    m_unionOnly = addOption(g, "Optiondonvikhac", QStringLiteral("Mục lục cho đơn vị CĐ"));

    g = group("Frameinphieu", QStringLiteral("Chế độ in phiếu hạch toán"), false);
    m_printSummary = addOption(g, "Optioninphieutonghop", QStringLiteral("In phiếu tổng hợp"));
    m_printPosting = addOption(g, "OptionInphieuhachtoan1CT", QStringLiteral("In phiếu hạch toán"));
    m_twoLines = new QCheckBox(QStringLiteral("Chỉ  in phiếu có từ 2 dòng chi tiết trở lên"), g);
    m_twoLines->setObjectName(QStringLiteral("Checkinphieuhachtoan"));
    g->layout()->addWidget(m_twoLines);

    g = group("FrameUNC", QStringLiteral("Chế độ hạch toán trực tiếp uỷ nhiệm chi"), false);
    m_directUNC = addOption(g, "OptionInphieuUNC", QStringLiteral("Có"));
    m_noDirectUNC = addOption(g, "OptionKhonginphieuUNC", QStringLiteral("Không"));

    g = group("Framenguonkp", QStringLiteral("Chế độ hiển thị cột 'Nguồn KP' khi nhập chứng từ"), false);
    m_severalSources = addOption(g, "OptiondungnhieunguonKP", QStringLiteral("Có cột 'Nguồn KP'"));
    m_oneSource = addOption(g, "Optiondung1nguonKP", QStringLiteral("Không dùng cột 'Nguồn KP'"));

    g = group("Framenguonmacdinh", QStringLiteral("Chọn nguồn kinh phí chủ yếu (mặc định)"), false);
    g->layout()->addWidget(addBox(g, "Txtnguonkpmacdinh", 100));
    auto *sources = new QComboBox(g);
    // loadOptions() fills this list through its object name as well, although it stands in a
    // hidden group.
    sources->setObjectName(QStringLiteral("DBCombonguonkp"));
    g->layout()->addWidget(sources);
    v->addStretch();
}

// The boxes of this tab are all bound to columns, so m_boxes alone carries them through loading
// and collecting.
void FrmThongtinchung::buildPrintTab(QWidget *tab)
{
    auto *form = new QFormLayout(tab);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto bound = [this, tab](const char *column) { return addBoundBox(tab, column); };
    form->addRow(QStringLiteral("Địa danh (tên thành phố, tỉnh lỵ nơi đóng trụ sở của đơn vị)"), bound("Diadanh"));
    form->addRow(QStringLiteral("Chức danh phụ trách kế toán (kế toán trưởng, phụ trách kế toán...)"),
                 bound("Chucdanhphutrachketoan"));
    form->addRow(QStringLiteral("Dòng đề ký 1 (Thay mặt, thừa lệnh : T/M ..., T/L ...)"), bound("DekyBC1"));
    form->addRow(QStringLiteral("Dòng đề ký 2 ( Ký thay : KT. Chủ tịch, KT. Trưởng ban...)"), bound("DekyBC2"));
    form->addRow(QStringLiteral("Dòng đề ký 3 (Chức danh người ký báo cáo : Phó Chủ tịch...)"), bound("DekyBC3"));
    form->addRow(QStringLiteral("Tên người ký báo cáo"), bound("TennguoikyBC"));
}

// The list shows one text and keeps another as item data; connectPicker() copies the data into the
// box. Qt selects the first item added to an empty list, and the final -1 undoes that, so the
// button stays without text.
void FrmThongtinchung::fillPicker(QComboBox *combo, const QList<PickItem> &items)
{
    combo->clear();
    for (const PickItem &item : items)
        combo->addItem(item.shown, item.value);
    combo->setCurrentIndex(-1);
}

void FrmThongtinchung::connectPicker(QComboBox *combo, QLineEdit *box)
{
    // activated is emitted for a choice by the user, even of the same item again, and not for
    // changes made in code. Refilling the list or setting it back to -1 therefore leaves the box
    // alone.
    connect(combo, &QComboBox::activated, this, [combo, box](int index) {
        if (index < 0)
            return;
        box->setText(combo->itemData(index).toString());
        combo->setCurrentIndex(-1);   // the button shows no text of its own
        box->setFocus();
    });
}

// Null until the first open(), and again once the dialog has been destroyed.
FrmThongtinchung *FrmThongtinchung::instance()
{
    return s_instance;
}

void FrmThongtinchung::open(QWidget *parent)
{
    // The dialog keeps the parent it was built with; the argument of a later call has no effect
    // while that instance lives.
    if (!s_instance)
        s_instance = new FrmThongtinchung(parent);
    // The form loads before the row is made, so a first use shows the
    // initial choices.
    s_instance->loadOptions();
    ensureGeneralInfoRow(app().DulieuHTTK);
    s_instance->showRow();
    // The keyboard starts in the first box, not on the page tabs.
    if (auto *tabs = s_instance->findChild<QTabWidget *>(QStringLiteral("SSTab1")))
        tabs->setCurrentIndex(0);
    s_instance->m_province->setFocus();
    s_instance->exec();
}

// Runs the two halves in the same order as open(), but doesn't create a row that is missing.
void FrmThongtinchung::loadRow()
{
    loadOptions();
    showRow();
}

void FrmThongtinchung::loadOptions()
{
    AppState &s = app();
    // The instance is reused, so what the last closing left behind is cleared first. With
    // m_unloaded still true, unload() would return at once and save nothing; with
    // m_saveFailureShown still true, a new failure would pass untold.
    m_closing = false;
    m_unloaded = false;
    m_saveFailureShown = false;
    fillPicker(m_provinces, provinceList(s.DulieuHTTK));
    fillPicker(findChild<QComboBox *>(QStringLiteral("DBComboloaidonvi")), unitTypeList(s.DulieuHTTK));
    fillPicker(findChild<QComboBox *>(QStringLiteral("DBCombokhoidonvi")), unitBlockList(s.DulieuHTTK));
    fillPicker(findChild<QComboBox *>(QStringLiteral("DBCombonguonkp")), fundingSourceList(s.DulieuHTTK));

    const GeneralInfo info = loadGeneralInfo(s.DulieuHTTK, s.DulieuHTTKlocal);
    (info.withAccounts ? m_withAccounts : m_noAccounts)->setChecked(true);
    (info.autoDate ? m_autoDate : m_noAutoDate)->setChecked(true);
    (info.combinedIndex ? m_combined : m_unionOnly)->setChecked(true);
    (info.printSummary ? m_printSummary : m_printPosting)->setChecked(true);
    m_twoLines->setChecked(info.twoLinesOnly);
    (info.directPaymentOrder ? m_directUNC : m_noDirectUNC)->setChecked(true);
    (info.severalSources ? m_severalSources : m_oneSource)->setChecked(true);
    m_rateKP->setText(info.rateKP);
    m_rateDP->setText(info.rateDP);
    m_preparer->setText(info.preparer);
}

void FrmThongtinchung::showRow()
{
    // Read again and not taken over from loadOptions(), because open() may have created the row
    // between the two. A column without a text empties its box.
    const GeneralInfo info = loadGeneralInfo(app().DulieuHTTK, app().DulieuHTTKlocal);
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setText(info.texts.value(it.key()));
    // Must follow the loop: the district list depends on the province that the loop has just put
    // into its box.
    refreshAddressAndDistricts();
}

void FrmThongtinchung::refreshAddressAndDistricts()
{
    QString address, code;
    unpackAddress(storedAddress(app().DulieuHTTK), &address, &code);
    m_address->setText(address);
    m_code->setText(code);
    // Uses the text now in the province box, not the stored province, so one just picked counts
    // before anything is saved.
    fillPicker(m_districts, districtList(app().DulieuHTTK, m_province->text()));
}

// Blocks the closing while the text just entered is out of range. Escape is blocked with it, since
// keyPressEvent() tests the same button.
void FrmThongtinchung::rateChanged(const QString &text)
{
    m_close->setEnabled(rateInRange(text));
}

void FrmThongtinchung::rateLeft(QLineEdit *box)
{
    // A rate is not questioned while closeByButton() is at work, so no message cuts into the
    // saving. m_leaving stops a nested call: the message below takes the keyboard, which can
    // report the box as left once more before this call has ended.
    if (m_leaving || m_closing || rateInRange(box->text()))
        return;
    m_leaving = true;
    box->clear();
    Hienthongbao(QStringLiteral("Chỉ nhập các số từ 0 đến 100"), QStringLiteral("ok"));
    box->setFocus();
    m_leaving = false;
}

bool FrmThongtinchung::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && (box == m_rateKP || box == m_rateDP)) {
        const BoxFocus focus = boxFocus(box, event);
        if (focus == BoxFocus::Entered)
            selectWholeOnEntry(box, event);
        else if (focus == BoxFocus::Left)
            rateLeft(box);
    }
    // The filter only watches the focus; the event goes on to the base class, so the box still
    // handles it itself.
    return QDialog::eventFilter(watched, event);
}

void FrmThongtinchung::refuseSeparator(QLineEdit *box)
{
    if (!box->text().contains(QLatin1Char(';')))
        return;
    // setText() moves the caret to the end. One character replaces one, so the old position still
    // fits: typing ";" between "a" and "b" gives "a;b" with the caret at 2, and after the change
    // to "a,b" it goes back to 2, not to 3.
    const int caret = box->cursorPosition();
    box->setText(QString(box->text()).replace(QLatin1Char(';'), QLatin1Char(',')));
    box->setCursorPosition(caret);
    // Told beside the box, without a dialog that would take the next keys;
    // a click on the box under it goes through to that box.
    if (!m_hint) {
        // Built at the first ";" and then reused. As a child of the dialog it is destroyed with
        // it, and since it is in no layout it can be placed freely over the tabs.
        m_hint = new QLabel(this);
        m_hint->setObjectName(QStringLiteral("separatorHint"));
        m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_hint->setForegroundRole(QPalette::ToolTipText);
        m_hint->setBackgroundRole(QPalette::ToolTipBase);
        m_hint->setAutoFillBackground(true);
        m_hint->setFrameShape(QFrame::Box);
        m_hint->setMargin(3);
        // Gone once the keyboard leaves the box, or after a while.
        connect(qApp, &QApplication::focusChanged, m_hint, [this] {
            // One connection serves both boxes, because m_hintBox is read when the focus changes.
            // The label is the context object, so the connection ends with it.
            if (m_hint->isVisible() && QApplication::focusWidget() != m_hintBox)
                m_hint->hide();
        });
        m_hintTime.setSingleShot(true);
        m_hintTime.setInterval(8000);
        connect(&m_hintTime, &QTimer::timeout, m_hint, &QLabel::hide);
    }
    m_hintBox = box;
    m_hint->setText(separatorHint());
    m_hint->adjustSize();
    // The box lies deeper in the tabs, so its lower left corner is translated into the dialog's
    // coordinates. The label has its size by now, and raise() then puts it above the tabs.
    m_hint->move(box->mapTo(this, QPoint(0, box->height())));
    m_hint->raise();
    m_hint->show();
    // Starting a running timer begins its time anew, so another ";" keeps the hint up for a full 8
    // seconds.
    m_hintTime.start();
}

QString FrmThongtinchung::separatorHint()
{
    return QStringLiteral("Dấu ; ngăn địa chỉ với mã số ĐV SD NSNN khi ghi, nên không dùng được trong ô này:")
           + QLatin1Char('\n') + QStringLiteral("dấu ; vừa gõ đã được đổi thành dấu ,");
}

// F5, F4 and Escape end here even when they find nothing to do. For Escape this matters: QDialog
// would answer it with reject(), which bypasses closeByButton() and its saving of the texts.
void FrmThongtinchung::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        auto *box = qobject_cast<QLineEdit *>(focusWidget());
        // A box without a list has no such property and gives a null pointer, so F5 does nothing
        // there.
        if (auto *picker = box ? qobject_cast<QComboBox *>(box->property("picker").value<QObject *>()) : nullptr) {
            picker->setFocus();
            picker->showPopup();
        }
        return;
    }
    if (event->key() == Qt::Key_F4) {
        if (auto *box = qobject_cast<QLineEdit *>(focusWidget()))
            box->clear();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (m_close->isEnabled())
            m_close->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Called once for each of the two saving steps, so both take what is on the screen at that moment.
// Of an option pair only the first button is read; the other is its opposite, since loading checks
// one of the two.
GeneralInfo FrmThongtinchung::collect() const
{
    GeneralInfo info;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        info.texts.insert(it.key(), it.value()->text());
    info.address = m_address->text();
    info.budgetCode = m_code->text();
    info.rateKP = m_rateKP->text();
    info.rateDP = m_rateDP->text();
    info.preparer = m_preparer->text();
    info.withAccounts = m_withAccounts->isChecked();
    info.autoDate = m_autoDate->isChecked();
    info.combinedIndex = m_combined->isChecked();
    info.printSummary = m_printSummary->isChecked();
    info.twoLinesOnly = m_twoLines->isChecked();
    info.directPaymentOrder = m_directUNC->isChecked();
    info.severalSources = m_severalSources->isChecked();
    return info;
}

// The first failed write is told and keeps the form open. On the next try reportSaveFailure()
// returns false, so the closing goes on even if the write fails again.
void FrmThongtinchung::closeByButton()
{
    m_closing = true;
    Database &active = app().DulieuHTTK;
    if (!saveGeneralInfoTexts(active, collect())
        && reportSaveFailure(active.path() + QStringLiteral(": ") + active.lastError(), lastWriteMayHaveStored(active))) {
        m_closing = false;
        return;
    }
    done(QDialog::Accepted);
    // done() returns no result, so m_unloaded is what shows whether unload() let the form close.
    // If it refused, the form is still in use and leaving a rate box must be checked again.
    if (!m_unloaded) {
        m_closing = false;
        return;
    }
    if (QWidget *main = parentWidget())
        main->activateWindow();
    // Comes last, after both saving steps are over and the dialog has closed.
    Napthongtinchung();
}

// QDialog's accept() and reject() both lead here, so closing by the window frame passes through
// unload() too. Returning without the base call leaves the loop of exec() running.
void FrmThongtinchung::done(int result)
{
    // A failed write keeps the form open with what was typed.
    if (!unload())
        return;
    QDialog::done(result);
}

// True tells the caller to stay open, false to carry on. Both saving steps share the flag: after a
// failure of the texts has been told, a failure of the options at the next closing no longer holds
// the form.
bool FrmThongtinchung::reportSaveFailure(const QString &error, bool mayBeStored)
{
    if (m_saveFailureShown)
        return false;
    m_saveFailureShown = true;
    // A write the disk failed may be stored: told as such, never as unchanged.
    Hienthongbao((mayBeStored ? mayBeStoredText(QStringLiteral("thông tin chung"), error)
                              : QStringLiteral("Không ghi được thông tin chung vào file dữ liệu, thay đổi chưa được lưu.")
                                    + QLatin1Char('\n') + error)
                     + QLatin1Char('\n') + QStringLiteral("Các giá trị vừa nhập vẫn còn trên màn hình; ")
                     + QStringLiteral("đóng cửa sổ lần nữa sẽ bỏ các thay đổi này."),
                 QStringLiteral("ok"));
    return true;
}

bool FrmThongtinchung::unload()
{
    if (m_unloaded)
        return true;
    AppState &s = app();
    QString error;
    const bool hasRow = saveGeneralInfoOptions(s.DulieuHTTK, s.DulieuHTTKlocal, collect(), &error);
    // The error names the file whose write failed.
    auto failedOn = [&error](const Database &db) { return error.startsWith(db.path()) && lastWriteMayHaveStored(db); };
    if (!error.isEmpty() && reportSaveFailure(error, failedOn(s.DulieuHTTK) || failedOn(s.DulieuHTTKlocal)))
        return false;
    // Reached after a good write and also after a failure that was told before. From here on,
    // further calls return at once until loadOptions() clears the flag.
    m_unloaded = true;
    if (hasRow)
        applySavedGeneralInfo(s.DulieuHTTK);
    return true;
}
