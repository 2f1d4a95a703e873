/*
 * Lays out the header fields of a voucher as named line edits and copies a VoucherHeader into them
 * as text. Boxes are found by object name, so the names in the constructor, the lock list, the tab
 * order and showHeader() must agree. The combo beside the type box stays empty until
 * bindTypeList() attaches its records. A pick there is only signalled through typePicked; the type
 * box itself is filled by setChosenType().
 */
#include "vouchers/ui/NapHeaderBoxes.h"

#include "common/Dsthamkhao.h"
#include "common/RecordsetModel.h"
#include "vouchers/ui/NapBoxes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {
// Boxes locked in viewing, in the order the mode switch locks them.
const QStringList &lockedBoxes()
{
    // Txtsoct and TxtTsoVND are left out because setLocked() gives them a fixed state of their
    // own.
    static const QStringList names = {
        "Txtdiachidienthoai", "Txttennganhang", "Txttaikhoan", "Txtmasonsnn", "Txtmakhobac", "txtSohieuct",
        "Txtngaynhap", "Txtngayct", "Txtnguoigiaodich", "Txtnoidunggiaodich", "Txtsoctgoc",
    };
    return names;
}
} // namespace

NapHeaderBoxes::NapHeaderBoxes(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frameheader"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);

    auto *typeLabel = new QLabel(QStringLiteral("Loại CT"), this);
    m_loaiCT = new QLineEdit(this);
    m_loaiCT->setObjectName(QStringLiteral("TxtloaiCT"));
    m_typeList = new QComboBox(this);
    m_typeList->setObjectName(QStringLiteral("DBComboloaiCT"));
    // Only the arrow is wanted beside the type box; the popup gets its own minimum width so that
    // the entries can be read.
    m_typeList->setFixedWidth(24);
    m_typeList->view()->setMinimumWidth(260);
    m_typeModel = new RecordsetModel(this);
    grid->addWidget(typeLabel, 0, 0);
    auto *typeRow = new QHBoxLayout;
    typeRow->setSpacing(0);
    typeRow->addWidget(m_loaiCT, 1);
    typeRow->addWidget(m_typeList);
    grid->addLayout(typeRow, 0, 1);
    connect(m_typeList, &QComboBox::activated, this, [this](int row) {
        Recordset *rs = m_typeModel->source();
        // The row of the combo serves as the record number: with 5 records, rows 0 to 4 pass.
        if (!rs || row < 0 || row >= rs->recordCount())
            return;
        // The records belong to the shared reference lists, so the current record is moved only
        // for this read and put back. The signal comes after that, so its receivers find the old
        // position.
        const int saved = rs->bookmark();
        rs->setBookmark(row);
        const QString type = rs->value(QStringLiteral("loaict")).toString();
        rs->setBookmark(saved);
        emit typePicked(type);
    });

    addNapBox(this, grid, "Txtsoct", QStringLiteral("Số CT"), 0, 2);
    addNapBox(this, grid, "txtSohieuct", QStringLiteral("Số hiệu CT"), 0, 4);
    addNapBox(this, grid, "Txtngayct", QStringLiteral("Ngày CT"), 0, 6);
    addNapBox(this, grid, "Txtngaynhap", QStringLiteral("Ngày nhập"), 0, 8);
    // A span of 3 from column 0 puts the label in column 0 and the box in columns 1 to 3, so the
    // next label stands in column 4.
    addNapBox(this, grid, "Txtnguoigiaodich", QStringLiteral("Người giao dịch"), 1, 0, 3);
    addNapBox(this, grid, "Txtdiachidienthoai", QStringLiteral("Địa chỉ, ĐT"), 1, 4, 3);
    addNapBox(this, grid, "Txtsoctgoc", QStringLiteral("Số CT gốc"), 1, 8);
    addNapBox(this, grid, "Txtnoidunggiaodich", QStringLiteral("Nội dung"), 2, 0, 7);
    addNapBox(this, grid, "TxtTsoVND", QStringLiteral("Tổng số tiền"), 2, 8);
    addNapBox(this, grid, "Txttennganhang", QStringLiteral("Ngân hàng, kho bạc"), 3, 0, 3);
    addNapBox(this, grid, "Txttaikhoan", QStringLiteral("Tài khoản"), 3, 4);
    addNapBox(this, grid, "Txtmakhobac", QStringLiteral("Mã KBNN"), 3, 6);
    addNapBox(this, grid, "Txtmasonsnn", QStringLiteral("Mã số NSNN"), 3, 8);
    box("TxtTsoVND")->setAlignment(Qt::AlignRight);
    box("Txtsoct")->setReadOnly(false);   // finds a voucher while viewing
    // Measured in the current font, so that a full date of ten characters fits, with 10 pixels to
    // spare.
    const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 10;
    for (const char *name : {"Txtngayct", "Txtngaynhap"})
        box(name)->setMinimumWidth(dateWidth);
    m_loaiCT->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Phiếu nhập ")));
    // The header row's own type, behind the type chosen.
    auto *mloaict = new QLineEdit(this);
    mloaict->setObjectName(QStringLiteral("Mloaict"));
    // Hidden and outside the grid, it only carries text: showHeader() fills it and the entry
    // command reads it back.
    mloaict->hide();
    // The odd columns hold the boxes and share the spare width; the labels in the even ones keep
    // their size.
    for (int c : {1, 3, 5, 7, 9})
        grid->setColumnStretch(c, 1);
}

// Chains the boxes in typing order, which differs from the layout: the content box comes last,
// just before next. Qt links only widgets of the same window, so call this once the header and
// next are both placed in it.
void NapHeaderBoxes::orderTabStops(QWidget *next)
{
    static const char *const order[] = {"Txtsoct", "txtSohieuct", "Txtngayct", "Txtngaynhap", "Txtsoctgoc",
                                        "Txtnguoigiaodich", "Txtdiachidienthoai", "Txttennganhang", "Txttaikhoan",
                                        "Txtmakhobac", "Txtmasonsnn", "Txtnoidunggiaodich"};
    QWidget *previous = m_typeList;
    for (const char *name : order) {
        setTabOrder(previous, box(name));
        previous = box(name);
    }
    setTabOrder(previous, next);
    // The voucher total is only shown, never typed.
    box("TxtTsoVND")->setFocusPolicy(Qt::ClickFocus);
}

// Null for an unknown name, and the callers here do not check for it.
QLineEdit *NapHeaderBoxes::box(const char *name) const
{
    return findChild<QLineEdit *>(QLatin1String(name));
}

void NapHeaderBoxes::showHeader(const VoucherHeader &h)
{
    box("Mloaict")->setText(h.loaict);
    // A header without an id has no number yet, so the box is left empty instead of showing 0.
    box("Txtsoct")->setText(h.id ? QString::number(h.soct) : QString());
    box("txtSohieuct")->setText(h.sohieuct);
    box("Txtngayct")->setText(h.ngayct);
    box("Txtngaynhap")->setText(h.Ngaynhap);
    box("Txtsoctgoc")->setText(h.SoCTgoc);
    box("Txtnguoigiaodich")->setText(h.nguoigiaodich);
    box("Txtdiachidienthoai")->setText(h.Diachidienthoai);
    box("Txtnoidunggiaodich")->setText(h.noidunggiaodich);
    box("Txttennganhang")->setText(h.tennganhang);
    box("Txttaikhoan")->setText(h.taikhoan);
    box("Txtmakhobac")->setText(h.makhobac);
    box("Txtmasonsnn")->setText(h.masonsnn);
    box("TxtTsoVND")->setText(h.Strtsovnd);
    // setText() leaves the cursor at the end, so a long text would show its tail; position 0 shows
    // its beginning. This covers the type box too.
    for (QLineEdit *b : findChildren<QLineEdit *>())
        b->setCursorPosition(0);
}

QString NapHeaderBoxes::chosenType() const
{
    return m_loaiCT->text();
}

void NapHeaderBoxes::setChosenType(const QString &type)
{
    m_loaiCT->setText(type);
    m_loaiCT->setCursorPosition(0);
}

QString NapHeaderBoxes::voucherDate() const
{
    return box("Txtngayct")->text();
}

// Locks or opens the boxes of lockedBoxes(). The total stays read-only and the voucher number
// stays open in both states.
void NapHeaderBoxes::setLocked(bool locked)
{
    lockNapBoxes(this, lockedBoxes(), locked);
    box("TxtTsoVND")->setReadOnly(true);
    box("Txtsoct")->setReadOnly(false);   // typed in entry, finds a voucher in viewing
    // Locking opens the type choice again, while unlocking leaves it as it was. A caller that
    // wants it closed has to do so after this call, as the edit command does.
    if (locked) {
        m_loaiCT->setReadOnly(false);
        m_typeList->setEnabled(true);
    }
}

void NapHeaderBoxes::bindTypeList()
{
    m_typeModel->setSource(&ds().Dsloaict, {{QStringLiteral("Loại chứng từ"), QStringLiteral("nguonmoi")}});
    m_typeList->setModel(m_typeModel);
    // A combo given a model selects its first row by itself; -1 leaves no type picked. typePicked
    // is not sent here, since activated comes only from the user's choice.
    m_typeList->setCurrentIndex(-1);
}
