#include "assets/ui/TSCDCard.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
struct CardBox {
    const char *label;   // "" for a hidden box
    const char *box;
    const char *column;
    bool opens;          // editable outside viewing
};
const QList<CardBox> &cardBoxes()
{
    static const QList<CardBox> boxes = {
        {"Đơn vị", "txtTenphongban", "tenphongban", true},
        {"Phòng", "Txtbophan", "bophan", true},
        {"Loại TS", "TxtloaiTS", "tenloaits", true},
        {"Mã loại", "TxtMaloaiTS", "maloaits", false},
        {"Tên TS", "Txttents", "tents", true},
        {"Số hiệu TS", "Txtsohieuts", "sohieuts", true},
        {"Số lượng", "Txtstrsoluong", "strsoluong", true},
        {"ĐV tính", "Txtdonvitinh", "donvitinh", true},
        {"Mức HM", "TxtStrtylehaomon", "strtylehaomon", true},
        {"Năm nhập tài sản", "TxtIDchitietctgiam", "idchitietctgiam", true},
        {"Nguyên giá", "Txtstrnguyengia", "strnguyengia", true},
        {"Hao mòn đầu sổ", "TxtStrsotienhaomondauso", "strsotienhaomondauso", true},
        {"Hao mòn luỹ kế", "Txtstrsotienhaomonluyke", "strsotienhaomonluyke", false},
        {"Giá trị còn lại", "Txtstrgiatriconlai", "strgiatriconlai", true},
        {"Quy cách", "Txtquycach", "quycach", true},
        {"Phụ kiện", "Txtphukien", "phukien", true},
        {"Bảo hành", "Txtbaohanh", "baohanh", true},
        {"Nơi SX, năm SX", "Txtxuatxu", "xuatxu", true},
        {"Năm sử dụng", "Txtnamsudung", "namsudung", true},
        {"SL giảm", "TxtStrsoluonggiam", "strsoluonggiam", false},
        {"Giá trị giảm", "TxtStrGiatrigiam", "strgiatrigiam", false},
        {"", "Txtsots", "sots", false},
        {"", "TxtStrdongia", "strdongia", false},
        {"", "Txtnguyengia", "nguyengia", false},
        {"", "Txtgiatriconlai", "giatriconlai", false},
        {"", "Txtsotienhaomondauso", "sotienhaomondauso", false},
    };
    return boxes;
}
} // namespace

TSCDCard::TSCDCard(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("Framethe"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    int shown = 0;
    for (const CardBox &c : cardBoxes()) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QLatin1String(c.box));
        box->setReadOnly(true);
        if (!*c.label) {
            box->hide();
            continue;
        }
        // Two boxes a row; the long texts take a row of their own.
        const bool wide = QByteArray(c.box) == "Txttents" || QByteArray(c.box) == "Txtquycach"
                          || QByteArray(c.box) == "Txtphukien" || QByteArray(c.box) == "Txtbaohanh";
        if (wide && shown % 2)
            ++shown;
        const int row = shown / 2, column = (shown % 2) * 2;
        auto *label = new QLabel(QString::fromUtf8(c.label), this);
        label->setBuddy(box);
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1, 1, wide ? 3 : 1);
        shown += wide ? 2 : 1;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

QLineEdit *TSCDCard::box(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

void TSCDCard::showCard(const QVariantMap &card)
{
    for (const CardBox &c : cardBoxes()) {
        QLineEdit *b = box(QLatin1String(c.box));
        const QVariant v = card.value(QLatin1String(c.column));
        b->setText(v.isNull() ? QString() : v.toString());
        b->setCursorPosition(0);
    }
}

void TSCDCard::setLocked(bool viewing)
{
    for (const CardBox &c : cardBoxes())
        if (c.opens)
            box(QLatin1String(c.box))->setReadOnly(viewing);
}

QVariantMap TSCDCard::readCard(QVariantMap card) const
{
    for (const CardBox &c : cardBoxes()) {
        const QByteArray name(c.box);
        if (!c.opens && name != "Txtsots" && name != "TxtMaloaiTS")
            continue;
        const QString shown = box(QLatin1String(c.box))->text();
        // The two number columns among them.
        if (name == "Txtsots" || name == "TxtIDchitietctgiam")
            card.insert(QLatin1String(c.column), shown.trimmed().toLongLong());
        else
            card.insert(QLatin1String(c.column), shown);
    }
    return card;
}
