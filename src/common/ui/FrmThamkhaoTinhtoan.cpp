// The calculator of the pick-from-list window (mode "tinhtoan").
#include "common/FormState.h"
#include "common/ui/FrmThamkhao.h"

#include "common/Expression.h"
#include "common/ui/Maytinh.h"
#include "session/AppState.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace {
constexpr int kTwips = 15;
constexpr int kWidth = 6645, kHeight = 3345;
} // namespace

void FrmThamkhao::buildCalculator()
{
    m_frameTinhtoan = new QFrame(this);
    m_frameTinhtoan->setObjectName(QStringLiteral("FrameTinhtoan"));
    m_frameTinhtoan->setGeometry(0, 0, kWidth / kTwips, 2900 / kTwips);
    m_frameTinhtoan->hide();

    m_tinhtoan = new QLineEdit(m_frameTinhtoan);
    m_tinhtoan->setObjectName(QStringLiteral("Txttinhtoan"));
    m_tinhtoan->setGeometry(4, 4, 300, 22);
    m_ketqua = new QLineEdit(m_frameTinhtoan);
    m_ketqua->setObjectName(QStringLiteral("Txtketqua"));
    m_ketqua->setGeometry(308, 4, 130, 22);
    m_list1 = new QListWidget(m_frameTinhtoan);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->setGeometry(4, 58, 300, 110);
    m_luuketqua = new QLineEdit(m_frameTinhtoan);
    m_luuketqua->setObjectName(QStringLiteral("Txtluuketqua"));
    m_luuketqua->setGeometry(4, 172, 300, 22);

    // Each row pairs a button with its handler. A null slot marks the button that is connected
    // separately below, because it runs a lambda and not a member.
    struct Button { const char *name; const char *caption; int x, y; void (FrmThamkhao::*slot)(); };
    const Button buttons[] = {
        {"Cmdcong", "+", 4, 30, &FrmThamkhao::Cmdcong_Click},
        {"cmdtru", "-", 40, 30, &FrmThamkhao::cmdtru_Click},
        {"cmdnhan", "x", 76, 30, &FrmThamkhao::cmdnhan_Click},
        {"cmdchia", "/", 112, 30, &FrmThamkhao::cmdchia_Click},
        {"cmdngoac", "()", 148, 30, &FrmThamkhao::cmdngoac_Click},
        {"Cmdtinhketqua", "&Tính", 308, 30, &FrmThamkhao::Txtketqua_DblClick},
        {"cmdOK", "Lưu", 308, 58, &FrmThamkhao::cmdOK_Click},
        {"cmdxoa", "Xoá lưu", 308, 86, &FrmThamkhao::cmdxoa_Click},
        {"cmdxoapheptinh", "&Xoá", 184, 30, nullptr},
    };
    for (const Button &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), m_frameTinhtoan);
        button->setObjectName(QLatin1String(b.name));
        // The column starting at x = 300 gets wide buttons of 130 pixels, the operator row narrow
        // ones of 34. The clear button at x = 184 is too narrow that way and is widened to 60
        // below.
        button->setGeometry(b.x, b.y, b.x >= 300 ? 130 : 34, 24);
        button->setAutoDefault(false);
        if (b.slot)
            connect(button, &QPushButton::clicked, this, b.slot);
        // The QLatin1String makes this a comparison of text, not of pointers. The button is kept
        // so that Momaytinh can make it the default.
        if (b.name == QLatin1String("Cmdtinhketqua"))
            m_tinh = button;
    }
    findChild<QPushButton *>(QStringLiteral("cmdxoapheptinh"))->setMinimumWidth(60);
    findChild<QPushButton *>(QStringLiteral("cmdxoapheptinh"))->resize(60, 24);
    connect(findChild<QPushButton *>(QStringLiteral("cmdxoapheptinh")), &QPushButton::clicked, this, [this] {
        m_tinhtoan->clear();
        m_tinhtoan->setFocus();
    });
    connect(m_list1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    // Only typing marks the box as edited; the setText in List1_Click does not.
    connect(m_luuketqua, &QLineEdit::textEdited, this, [this] { m_luuketquaChanged = true; });
}

// Restarts the numbering at M1 and centres the window: on a screen 1920 wide, (1920 - 443) / 2
// puts it at x = 738. Entries already in the list stay.
void FrmThamkhao::chuanbiMaytinh()
{
    Solanluu = 0;
    resize(kWidth / kTwips, kHeight / kTwips);
    m_frameTinhtoan->show();
    if (const QScreen *screen = QApplication::primaryScreen())
        move((screen->geometry().width() - width()) / 2, (screen->geometry().height() - height()) / 2);
}

void FrmThamkhao::Momaytinh(const QString &value)
{
    // A trial calculation screens the value: if multiplying it gives no result, the calculator
    // does not open. A blank value skips the trial and just opens the window.
    if (!value.trimmed().isEmpty() && Tinhbieuthuc(value + QStringLiteral(" * 1000000"), 0).isEmpty())
        return;
    // A window at 0, 0 counts as not yet placed. At any other position the numbering and the place
    // on the screen are kept.
    if (x() == 0 && y() == 0)
        chuanbiMaytinh();
    forms().Dangmobangtinh = true;
    show();
    // It takes the keyboard, also when it was showing behind another window.
    raise();
    activateWindow();
    const QString box = m_tinhtoan->text();
    // Decides how the value joins the expression. A box holding "5 * " ends in an operator once
    // trimmed, so "7" makes "5 * 7"; after a finished "5" it makes "5 + 7" if sodau returns 0 or
    // more, and is appended bare otherwise. The test for an empty last is needed because
    // contains() is true for an empty string, as a box of blanks would give.
    const QString last = box.trimmed().right(1);
    if (box.isEmpty())
        m_tinhtoan->setText(value);
    else if (!last.isEmpty() && QStringLiteral("+-*/(").contains(last))
        m_tinhtoan->setText(box + value);
    else if (sodau(value) >= 0)
        m_tinhtoan->setText(box + QStringLiteral(" + ") + value);
    else
        m_tinhtoan->setText(box + value);
    m_tinhtoan->deselect();
    m_tinhtoan->setCursorPosition(int(m_tinhtoan->text().size()));
    m_tinh->setDefault(true);
    // The keyboard leaves the stored entry's box while the window may not be
    // active yet, where the box hears nothing of it: its edit is stored now.
    if (focusWidget() == m_luuketqua)
        Txtluuketqua_LostFocus();
    m_tinhtoan->setFocus();
    QApplication::clipboard()->clear();
    // With the value on the clipboard, F9 can paste it into another box.
    QApplication::clipboard()->setText(value);
}

void FrmThamkhao::typeOperator(const QString &op)
{
    m_tinhtoan->insert(op);
}

void FrmThamkhao::Cmdcong_Click()
{
    if (!m_tinhtoan->text().isEmpty()) {
        // With a selection the operator goes in front of it. Setting the cursor drops the
        // selection first, as insert would replace it: "53" with "3" selected becomes "5 + 3". At
        // position 0 nothing is inserted.
        const int start = m_tinhtoan->hasSelectedText() ? m_tinhtoan->selectionStart() : m_tinhtoan->cursorPosition();
        m_tinhtoan->setCursorPosition(start);
        if (start > 0)
            typeOperator(QStringLiteral(" + "));
    }
    m_tinhtoan->setFocus();
}

void FrmThamkhao::cmdtru_Click()
{
    if (!m_tinhtoan->text().isEmpty()) {
        const int start = m_tinhtoan->hasSelectedText() ? m_tinhtoan->selectionStart() : m_tinhtoan->cursorPosition();
        m_tinhtoan->setCursorPosition(start);
        if (start > 0)
            typeOperator(QStringLiteral(" - "));
    }
    m_tinhtoan->setFocus();
}

void FrmThamkhao::cmdnhan_Click()
{
    // An empty box has its cursor at 0, so this one test also keeps the operator out of an empty
    // expression.
    const int start = m_tinhtoan->hasSelectedText() ? m_tinhtoan->selectionStart() : m_tinhtoan->cursorPosition();
    if (start > 0)
        typeOperator(QStringLiteral(" * "));
    m_tinhtoan->setFocus();
}

void FrmThamkhao::cmdchia_Click()
{
    const int start = m_tinhtoan->hasSelectedText() ? m_tinhtoan->selectionStart() : m_tinhtoan->cursorPosition();
    if (!m_tinhtoan->text().isEmpty() && start > 0)
        typeOperator(QStringLiteral(" / "));
    m_tinhtoan->setFocus();
}

void FrmThamkhao::cmdngoac_Click()
{
    if (m_tinhtoan->hasSelectedText()) {
        const QString text = m_tinhtoan->text();
        const int start = m_tinhtoan->selectionStart();
        const QString sel = m_tinhtoan->selectedText();
        const QString after = text.mid(start + sel.size());
        // Wraps the selection: "3+4" in "2*3+4" gives "2* (3+4) ", and at the very start, "3+4" in
        // "3+4*2" gives "(3+4) *2" without a leading blank. With nothing selected the expression
        // stays unchanged.
        m_tinhtoan->setText(start == 0 ? QStringLiteral("(") + sel + QStringLiteral(") ") + after
                                       : text.left(start) + QStringLiteral(" (") + sel + QStringLiteral(") ") + after);
        m_tinhtoan->setCursorPosition(0);
    }
    m_tinhtoan->setFocus();
}

// Shared by Enter in the expression, the calculate button and a double click on the result. The
// result goes to its box and to the clipboard, replacing what was there.
void FrmThamkhao::Txtketqua_DblClick()
{
    QString result = Tinhbieuthuc(m_tinhtoan->text(), 104);
    // A result such as "12," has a decimal comma with no digits after it and is shown as "12".
    // Results with decimals keep their comma.
    if (result.trimmed().endsWith(QLatin1Char(',')))
        result.remove(QLatin1Char(','));
    m_ketqua->setText(result);
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(result);
}

void FrmThamkhao::cmdOK_Click()
{
    // The number comes from a running count, not from the list's length: after M1 to M3, deleting
    // M2 still makes the next entry M4. An expression "2+3" with result "5" is stored as "M1: 2+3
    // = 5", and without a result the part from the equals sign is left off.
    QString entry = QStringLiteral("M%1: ").arg(Solanluu + 1);
    ++Solanluu;
    entry += m_tinhtoan->text().trimmed();
    if (!m_ketqua->text().trimmed().isEmpty())
        entry += QStringLiteral(" = ") + m_ketqua->text().trimmed();
    m_list1->addItem(entry);
    m_list1->setCurrentRow(m_list1->count() - 1);
    // Selecting a row in code emits no itemClicked, so the handler is called by hand, after the
    // current row it reads has been set.
    List1_Click();
    // Keeps this result from being stored with the next expression.
    m_ketqua->clear();
    m_tinhtoan->setFocus();
}

void FrmThamkhao::cmdxoa_Click()
{
    if (QListWidgetItem *item = m_list1->currentItem(); item && item->isSelected()) {
        // takeItem hands the item over to the caller, which has to delete it. List1_Click then
        // loads the box from the row that is now current, or empties it if none is left.
        delete m_list1->takeItem(m_list1->row(item));
        List1_Click();
    }
    m_tinhtoan->setFocus();
}

void FrmThamkhao::List1_Click()
{
    if (m_inListClick)
        return;
    m_inListClick = true;
    const int index = m_list1->currentRow();
    m_luuketqua->setText(index >= 0 ? m_list1->item(index)->text() : QString());
    // The box now matches its entry. An edit of the former entry is already stored, as the mouse
    // press on the list took the keyboard from the box before the click arrived.
    m_luuketquaChanged = false;
    if (index >= 0)
        m_list1->item(index)->setSelected(true);
    // m_previousEntry counts from 1, with 0 for none, so row 2 is kept as 3. It is checked against
    // the count because entries may have been deleted since.
    if (m_previousEntry >= 1 && m_previousEntry <= m_list1->count() && m_previousEntry != index + 1)
        m_list1->item(m_previousEntry - 1)->setSelected(false);
    m_previousEntry = index + 1;
    m_inListClick = false;
}

void FrmThamkhao::Txtluuketqua_LostFocus()
{
    // The entry last clicked takes the box's edit, once.
    if (m_luuketquaChanged && m_previousEntry >= 1 && m_previousEntry <= m_list1->count()) {
        // Writes to the remembered entry, not to the list's current row, which may already have
        // moved on when the box loses the keyboard.
        m_list1->item(m_previousEntry - 1)->setText(m_luuketqua->text().trimmed());
        m_luuketquaChanged = false;
    }
}

void FrmThamkhao::Txtluuketqua_DblClick()
{
    ::Momaytinh(m_luuketqua->selectedText());
}
