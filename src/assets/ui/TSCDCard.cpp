/*
 * Builds the boxes of one asset card from a single table and moves values between them and the
 * card's columns. Showing, locking and reading a card walk that same table and find each box again
 * by its object name, so a name must match wherever it is used. Long texts stand in free-text
 * boxes laid over empty slot widgets: the grid moves the slots and the boxes follow, so a box can
 * grow over its neighbours without shifting them.
 */
#include "assets/ui/TSCDCard.h"

#include "assets/ui/CardTextBox.h"

#include <QEvent>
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

bool isFreeText(const char *box)
{
    for (const char *f : {"Txtquycach", "Txtphukien", "Txtbaohanh", "Txtxuatxu"})
        if (QByteArray(box) == f)
            return true;
    return false;
}
// The order of the rows is the order of the boxes in the grid. Boxes with an empty label are
// filled by showCard(), but of those readCard() takes back Txtsots alone.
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
    const int lineHeight = QLineEdit().sizeHint().height();
    for (const CardBox &c : cardBoxes()) {
        QWidget *box = nullptr;
        QWidget *inLayout = nullptr;
        if (isFreeText(c.box)) {
            // Laid out one line high through a slot it is placed over.
            auto *free = new CardTextBox(this);
            free->setReadOnly(true);
            auto *slot = new QWidget(this);
            slot->setFixedHeight(lineHeight);
            // The box stands over its slot: a click on it reaches the box.
            slot->setAttribute(Qt::WA_TransparentForMouseEvents);
            slot->lower();
            slot->installEventFilter(this);
            m_slots.insert(free, slot);
            box = free;
            inLayout = slot;
        } else {
            auto *line = new QLineEdit(this);
            line->setReadOnly(true);
            box = inLayout = line;
        }
        box->setObjectName(QLatin1String(c.box));
        // A hidden box keeps its parent and name, so it can still be found, but it takes no grid
        // cell and does not advance the count.
        if (!*c.label) {
            box->hide();
            continue;
        }
        // Two boxes a row; the long texts take a row of their own.
        const bool wide = QByteArray(c.box) == "Txttents" || QByteArray(c.box) == "Txtquycach"
                          || QByteArray(c.box) == "Txtphukien" || QByteArray(c.box) == "Txtbaohanh";
        // A wide box must start a row. Txtstrgiatriconlai takes place 14, so the count is 15 at
        // Txtquycach and is raised to 16: row 8, with the right half of row 7 left empty.
        if (wide && shown % 2)
            ++shown;
        const int row = shown / 2, column = (shown % 2) * 2;
        auto *label = new QLabel(QString::fromUtf8(c.label), this);
        label->setBuddy(box);
        grid->addWidget(label, row, column);
        grid->addWidget(inLayout, row, column + 1, 1, wide ? 3 : 1);
        shown += wide ? 2 : 1;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

QLineEdit *TSCDCard::box(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

QWidget *TSCDCard::field(const QString &name) const
{
    if (QLineEdit *line = box(name))
        return line;
    return findChild<CardTextBox *>(name);
}

void TSCDCard::place(CardTextBox *box)
{
    const QWidget *slot = m_slots.value(box);
    // The property is unset until setTall() has run and then reads as 0, which becomes one line.
    // With a slot 20 high and times 3, the bottom moves down by 40 and the box is 60 high.
    const int times = qMax(1, box->property("cao").toInt());
    QRect at = slot->geometry().adjusted(0, 0, 0, slot->height() * (times - 1));
    // A box near the card's foot grows upward, so that all of it shows.
    if (at.bottom() > contentsRect().bottom())
        at.moveBottom(qMax(contentsRect().bottom(), slot->geometry().bottom()));
    box->setGeometry(at);
    // One line high it shows one line, as a line box would; taller, the text wraps.
    box->setLineWrapMode(times > 1 ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(times > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TSCDCard::setTall(QWidget *box, int times)
{
    auto *free = qobject_cast<CardTextBox *>(box);
    if (!free || !m_slots.contains(free))
        return;
    // Kept on the box before place() reads it, so that a later move of the slot lays the box out
    // at the same height.
    free->setProperty("cao", times);
    place(free);
    if (times > 1)
        free->raise();
    free->ensureCursorVisible();
}

bool TSCDCard::eventFilter(QObject *watched, QEvent *event)
{
    // The layout places the slots, not the boxes, so each move or resize of a slot must be carried
    // over to its box.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        for (auto it = m_slots.cbegin(); it != m_slots.cend(); ++it)
            if (it.value() == watched)
                place(it.key());
    return QGroupBox::eventFilter(watched, event);
}

void TSCDCard::showCard(const QVariantMap &card)
{
    for (const CardBox &c : cardBoxes()) {
        // A column missing from the card gives a null value and so an empty box.
        const QVariant v = card.value(QLatin1String(c.column));
        const QString text = v.isNull() ? QString() : v.toString();
        if (QLineEdit *b = box(QLatin1String(c.box))) {
            // QLineEdit::setText() also clears the modified flag, by which TSCDCardRules tells
            // typing from filling.
            b->setText(text);
            b->setCursorPosition(0);
        } else if (auto *free = findChild<CardTextBox *>(QLatin1String(c.box))) {
            free->setText(text);
        }
    }
}

void TSCDCard::setLocked(bool viewing)
{
    for (const CardBox &c : cardBoxes()) {
        if (!c.opens)
            continue;
        if (QLineEdit *b = box(QLatin1String(c.box)))
            b->setReadOnly(viewing);
        else if (auto *free = findChild<CardTextBox *>(QLatin1String(c.box)))
            free->setReadOnly(viewing);
    }
}

QVariantMap TSCDCard::readCard(QVariantMap card) const
{
    for (const CardBox &c : cardBoxes()) {
        const QByteArray name(c.box);
        // Txtsots and TxtMaloaiTS are locked for the user but filled by code when a type is
        // chosen, so they are read back as well. Columns of the other boxes that do not open keep
        // the value they came with.
        if (!c.opens && name != "Txtsots" && name != "TxtMaloaiTS")
            continue;
        const QString shown = cardBoxText(field(QLatin1String(c.box)));
        // The two number columns among them.
        if (name == "Txtsots" || name == "TxtIDchitietctgiam")
            card.insert(QLatin1String(c.column), shown.trimmed().toLongLong());
        else
            card.insert(QLatin1String(c.column), shown);
    }
    return card;
}
