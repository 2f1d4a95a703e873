/*
 * Shows the one of eight panels that suits a transaction code and completes what is typed in its
 * boxes. A choice runs from List1_Click through Datanghiepvu_Reposition to Hienkhungnghiepvu,
 * which makes a panel current; showVoucher joins at that last step, then fills the boxes from a
 * voucher. The panels reuse the same object names, so an index property tells their controls
 * apart, and a look-up without an index means forms().Chisodong, the panel last made current. On
 * leaving a box, panelLeft compares its text with what eventFilter kept in the window's entry
 * state.
 */
#include "vouchers/ui/NapBusinessPanels.h"

#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/NumberText.h"
#include "common/Thaychutat.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/RuleRefusal.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "ledger/Timmuclucns.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"
#include "session/Thongbao.h"
#include "vouchers/Ktrasodutien.h"
#include "vouchers/NapRules.h"
#include "vouchers/Numbering.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapBoxRules.h"

#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Dynamic property that holds the panel number; indexed() writes it and element() reads it, so
// both must use this one name.
constexpr const char *kIndex = "chiso";

// Hienkhungnghiepvu makes these boxes read only when viewing and editable otherwise, and empties
// them on entry. A box left out of the list keeps the read-only state that PanelBuilder::box gave
// it.
const char *const kLockedBoxes[] = {
    "Mtxtnguoigiaodich", "Mtxtdiachidienthoai", "MtxttaikhoanNH", "Mtxttennganhang", "Mtxtmasonsnn",
    "Mtxtnoidunggiaodich", "MtxtStrsotienvnd", "Mtxttendoituongnoco", "MtxtSHtaikhoannganhangnoco",
    "Mtxttennganhangnoco", "MtxtmucNSCD", "MtxttieumucNSCD", "MtxtchitieuNSCD",
};

template <class W> W *indexed(W *w, const char *name, int index)
{
    w->setObjectName(QLatin1String(name));
    w->setProperty(kIndex, index);
    return w;
}

// The element of a panel array: its name and index (-1: the panel shown).
template <class W> W *element(const QObject *root, const char *name, int index)
{
    // A negative index is resolved at the moment of the call, so the same look-up gives another
    // control once Hienkhungnghiepvu has changed Chisodong.
    const int n = index < 0 ? forms().Chisodong : index;
    for (W *w : root->findChildren<W *>(QLatin1String(name)))
        if (w->property(kIndex).toInt() == n)
            return w;
    // Panels differ in their rows, so a missing control is a normal result: panel 7, for one, has
    // a title and no boxes. Callers test for null wherever the panel may lack the control.
    return nullptr;
}

// Fills the grid of panel n from the top down. Row 0 is kept for the title, so row starts at 1.
// Only line() moves row on; code that puts several controls on one row through caption() and box()
// must advance it with the last of them.
struct PanelBuilder {
    QFrame *frame;
    QGridLayout *grid;
    int n;
    int row = 1;
    QLabel *caption(const char *name, const QString &text, int r, int c)
    {
        auto *l = new QLabel(text, frame);
        if (name)
            indexed(l, name, n);
        grid->addWidget(l, r, c);
        return l;
    }
    QLineEdit *box(const char *name, int r, int c, int span = 1)
    {
        auto *b = indexed(new QLineEdit(frame), name, n);
        b->setReadOnly(true);
        grid->addWidget(b, r, c, 1, span);
        return b;
    }
    void line(const char *labelName, const QString &text, const char *boxName)
    {
        caption(labelName, text, row, 0);
        box(boxName, row++, 1, 5);
    }
};

} // namespace

// Builds the chooser and the eight panels, all hidden, so that later calls only show, hide and
// relabel them. The list signals are connected at the end, so nothing done while building can
// reach the handlers.
NapBusinessPanels::NapBusinessPanels(FrmNap *window) : QWidget(window), m_w(window)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_chooser = new QFrame(this);
    m_chooser->setObjectName(QStringLiteral("Frame3"));
    auto *chooser = new QGridLayout(m_chooser);
    chooser->addWidget(new QLabel(QStringLiteral("Chọn loại nghiệp vụ"), m_chooser), 0, 0);
    chooser->addWidget(new QLabel(QStringLiteral("Chọn nghiệp vụ"), m_chooser), 0, 1);
    m_groups = new QListWidget(m_chooser);
    m_groups->setObjectName(QStringLiteral("List1"));
    m_groups->addItems(businessGroupNames());
    m_list = new QTableWidget(0, 1, m_chooser);
    m_list->setObjectName(QStringLiteral("DBGridnghiepvu"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("Ten nghiep vu")});
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    chooser->addWidget(m_groups, 1, 0);
    chooser->addWidget(m_list, 1, 1);
    row->addWidget(m_chooser, 1);
    m_chooser->hide();

    for (int n = 0; n < 8; ++n) {
        auto *frame = indexed(new QFrame(this), "ff", n);
        frame->setFrameShape(QFrame::StyledPanel);
        auto *grid = new QGridLayout(frame);
        grid->setVerticalSpacing(2);
        for (int c : {1, 3, 5})
            grid->setColumnStretch(c, 1);
        PanelBuilder b{frame, grid, n};
        indexed(new QLabel(frame), "lblff", n);
        // The look-up by name already works here because frame is a child of this widget and the
        // title has its index.
        grid->addWidget(label("lblff", n), 0, 0, 1, 6);
        m_panels[n] = frame;
        frame->hide();
        row->addWidget(frame, 2);
        // Panel 7 is the empty one: it gets a fixed title and none of the rows below, which is why
        // other methods return early for it.
        if (n == 7) {
            label("lblff", n)->setText(emptyVoucherTitle());
            continue;
        }
        b.line("lblnguoigiaodich", QStringLiteral("Người nhận tiền :"), "Mtxtnguoigiaodich");
        b.line(nullptr, QStringLiteral("Địa chỉ :"), "Mtxtdiachidienthoai");
        // Three caption and box pairs share one grid row, in columns 0 to 5; only the last box
        // moves b.row on.
        if (n == 3 || n == 6) {
            b.caption(nullptr, QStringLiteral("Tài khoản nhận tiền :"), b.row, 0);
            b.box("MtxttaikhoanNH", b.row, 1);
            b.caption(nullptr, QStringLiteral("Ngân hàng"), b.row, 2);
            b.box("Mtxttennganhang", b.row, 3);
            b.caption(nullptr, QStringLiteral("Mã số NSNN "), b.row, 4);
            b.box("Mtxtmasonsnn", b.row++, 5);
        }
        b.line("lblnoidunggiaodich", QStringLiteral("Nội dung chi :"), "Mtxtnoidunggiaodich");
        b.line(nullptr, QStringLiteral("Số tiền : "), "MtxtStrsotienvnd");
        if (n == 1)
            b.line(nullptr, QStringLiteral("Chi bổ sung số tiền còn thiếu nếu có: "), "MtxtStrsotienvndthuathieu");
        if (n == 2 || n == 3 || n == 5 || n == 6) {
            b.caption("lbltaikhoanNHnoco", n == 3 || n == 6 ? QStringLiteral("Tài khoản chuyển tiền :")
                                                             : QStringLiteral("Rút tiền từ tài khoản :"),
                      b.row, 0);
            b.box("MtxtSHtaikhoannganhangnoco", b.row, 1, 2);
            b.caption("lblnganhangnoco", QStringLiteral("Ngân hàng"), b.row, 3);
            b.box("Mtxttennganhangnoco", b.row++, 4, 2);
        }
        // This caption carries the panel number in its object name, for example
        // lbldoituongnocoff4, and has no index property. label() cannot find it, so
        // Hienkhungnghiepvu searches for the full name.
        if (hasCounterpart(n)) {
            const QByteArray name = "lbldoituongnocoff" + QByteArray::number(n);
            auto *l = new QLabel(QStringLiteral("Tên khoản cho vay, đầu tư :"), frame);
            l->setObjectName(QString::fromLatin1(name));
            grid->addWidget(l, b.row, 0);
            b.box("Mtxttendoituongnoco", b.row++, 1, 5);
        }
        if (n <= 3) {
            // Short codes, a long indicator: the row keeps its own proportions.
            b.caption("lblmuc", QStringLiteral("Mục chi NSCĐ :"), b.row, 0);
            auto *budget = new QHBoxLayout;
            budget->setSpacing(6);
            const int codeWidth = frame->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12;
            QLineEdit *item = b.box("MtxtmucNSCD", b.row, 1);
            QLineEdit *sub = b.box("MtxttieumucNSCD", b.row, 1);
            // box() has put both code boxes in the same grid cell. They are taken out before
            // joining the horizontal layout; removeWidget leaves their parent alone, so they still
            // belong to the frame.
            grid->removeWidget(item);
            grid->removeWidget(sub);
            item->setFixedWidth(codeWidth);
            sub->setFixedWidth(codeWidth);
            auto *subLabel = indexed(new QLabel(QStringLiteral("Tiểu mục"), frame), "lbltieumuc", n);
            auto *textLabel = indexed(new QLabel(QStringLiteral("Chỉ tiêu"), frame), "lblchitieu", n);
            auto *text = indexed(new QLineEdit(frame), "MtxtchitieuNSCD", n);
            text->setReadOnly(true);
            budget->addWidget(item);
            budget->addWidget(subLabel);
            budget->addWidget(sub);
            budget->addWidget(textLabel);
            budget->addWidget(text, 1);
            grid->addLayout(budget, b.row++, 1, 1, 5);
        }
        b.caption("lbltonquy", {}, b.row++, 0)->setWordWrap(true);
        // caption() placed the balance label in column 0 only. It is placed again across all six
        // columns, on b.row - 1 because the row has already been advanced.
        grid->addWidget(label("lbltonquy", n), b.row - 1, 0, 1, 6);
    }
    // The filter reaches just the boxes that exist now, so a box created after this loop would
    // have no enter or leave handling.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->installEventFilter(this);

    connect(m_groups, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    connect(m_list, &QTableWidget::currentCellChanged, this, [this] { Datanghiepvu_Reposition(); });
    hide();
}

QLineEdit *NapBusinessPanels::el(const char *name, int index) const
{
    return element<QLineEdit>(this, name, index);
}

QLabel *NapBusinessPanels::label(const char *name, int index) const
{
    return element<QLabel>(this, name, index);
}

QFrame *NapBusinessPanels::panel(int index) const
{
    return element<QFrame>(this, "ff", index);
}

// The table row is also the index into m_templates, since List1_Click fills both in the same
// order. The pointer goes into that vector and must not be kept across a List1_Click, which
// replaces the contents. Null when no row is current.
const BusinessTemplate *NapBusinessPanels::currentTemplate() const
{
    const int row = m_list->currentRow();
    return row >= 0 && row < m_templates.size() ? &m_templates.at(row) : nullptr;
}

void NapBusinessPanels::List1_Click()
{
    QString error;
    QVector<BusinessTemplate> rows;
    // With no group selected currentRow() is -1, and qMax turns that into group 0. Rows are read
    // into a local vector first, so a failed read leaves the old templates and table in step with
    // each other.
    if (!readBusinessTemplates(app().DulieuTCCD, qMax(0, m_groups->currentRow()), &rows, &error)) {
        Hienthongbao(dataAccessMessage(error));
        return;
    }
    m_templates = rows;
    // Filling the table and setting its current cell could emit currentCellChanged and run
    // Datanghiepvu_Reposition while the rows are being replaced. With signals blocked, the
    // explicit call below runs it once, also when cell 0 was current before. A group without
    // templates leaves the panel as it was.
    const QSignalBlocker block(m_list);
    m_list->setRowCount(int(m_templates.size()));
    for (int i = 0; i < m_templates.size(); ++i)
        m_list->setItem(i, 0, new QTableWidgetItem(m_templates.at(i).tennv));
    if (!m_templates.isEmpty()) {
        m_list->setCurrentCell(0, 0);
        Datanghiepvu_Reposition();
    }
}

// Opens the chooser on the first group and goes back to the template used before, if that group
// has it. The window must already be in an entry mode, because Datanghiepvu_Reposition shows no
// panel otherwise.
void NapBusinessPanels::startEntry(const QString &previousCode)
{
    show();
    m_chooser->show();
    {
        // setCurrentRow(0) signals only if the row really changes. Blocking it and calling
        // List1_Click directly loads the templates exactly once in both cases.
        const QSignalBlocker block(m_groups);
        m_groups->setCurrentRow(0);
    }
    List1_Click();
    for (int i = 0; i < m_templates.size(); ++i)
        if (!previousCode.isEmpty() && m_templates.at(i).manv.compare(previousCode, Qt::CaseInsensitive) == 0) {
            // The signal is live here and shows the matching panel. With the code at row 2,
            // List1_Click has shown row 0 and this line moves to row 2; with the code at row 0
            // nothing changes and nothing needs to.
            m_list->setCurrentCell(i, 0);
            break;
        }
}

void NapBusinessPanels::endEntry()
{
    m_chooser->hide();
}

// Shows the panel of the current template, during entry only, so moving through the table cannot
// disturb a voucher being viewed or edited.
void NapBusinessPanels::Datanghiepvu_Reposition()
{
    const BusinessTemplate *t = currentTemplate();
    if (!t || !isEntering(m_w->state().Txtchedorieng))
        return;
    Hienkhungnghiepvu(t->manv);
    // This must follow Hienkhungnghiepvu, which chooses the panel that label() looks in and also
    // sets the title's text and colours itself.
    if (QLabel *title = label("lblff")) {
        title->setText(QStringLiteral("Đang nhập nghiệp vụ : ") + t->tennv);
        title->setStyleSheet(QStringLiteral("color: yellow; background: red;"));
    }
}

// Makes the panel for a code current and adapts its captions, rows and locks to the code and the
// window's mode. On entry it also takes over the template's voucher type and empties the boxes, so
// text already typed in that panel is lost.
void NapBusinessPanels::Hienkhungnghiepvu(const QString &code)
{
    NapState &st = m_w->entryState();
    st.Manghiepvu = code;
    for (QFrame *f : m_panels)
        f->hide();
    const PanelLayout p = panelLayout(code);
    // A code without a panel leaves every panel hidden but Chisodong unchanged, so look-ups
    // without an index still reach the previous panel.
    if (p.panel < 0)
        return;
    show();
    const int n = p.panel;
    forms().Chisodong = n;
    m_panels[n]->show();
    if (n == 7)
        return;
    QWidget *frame = m_panels[n];
    // An empty caption in the layout means no change: the label keeps the text it already has.
    auto setCaption = [&](const char *name, const QString &text) {
        if (QLabel *l = label(name, n); l && !text.isEmpty())
            l->setText(text);
    };
    setCaption("lblnguoigiaodich", p.payerCaption);
    setCaption("lblnoidunggiaodich", p.contentCaption);
    setCaption("lbltaikhoanNHnoco", p.accountCaption);
    setCaption("lblmuc", p.itemCaption);
    // The budget row is hidden control by control, as it has no container widget. Panels 4 to 6
    // were built without it, and the null tests pass over them.
    for (const char *name : {"lblmuc", "lbltieumuc", "lblchitieu"})
        if (QLabel *l = label(name, n))
            l->setVisible(p.budgetRow);
    for (const char *name : {"MtxtmucNSCD", "MtxttieumucNSCD", "MtxtchitieuNSCD"})
        if (QLineEdit *b = el(name, n))
            b->setVisible(p.budgetRow);
    auto *counterpart = frame->findChild<QLabel *>(QStringLiteral("lbldoituongnocoff") + QString::number(n));
    const bool showCounterpart = p.fundRow || !p.counterpartCaption.isEmpty();
    if (counterpart) {
        counterpart->setVisible(showCounterpart);
        if (!p.counterpartCaption.isEmpty())
            counterpart->setText(p.counterpartCaption);
    }
    if (QLineEdit *b = el("Mtxttendoituongnoco", n))
        b->setVisible(showCounterpart);
    if (QLabel *l = label("lbltonquy", n))
        l->clear();

    const QString &mode = st.Txtchedorieng;
    const bool viewing = isViewing(mode);
    for (const char *name : kLockedBoxes)
        if (QLineEdit *b = el(name, n))
            b->setReadOnly(viewing);
    // Outside viewing the delete button is switched off; nothing here switches it on again.
    if (!viewing)
        if (auto *del = m_w->findChild<QPushButton *>(QStringLiteral("cmdDelete")))
            del->setEnabled(false);
    if (isEntering(mode)) {
        if (const BusinessTemplate *t = currentTemplate()) {
            auto *typeBox = m_w->findChild<QLineEdit *>(QStringLiteral("TxtloaiCT"));
            auto *header = m_w->findChild<QLineEdit *>(QStringLiteral("Mloaict"));
            typeBox->setText(t->loaict);
            // A new number is proposed only when the voucher type differs from the header's,
            // ignoring case. Moving between two templates of one type therefore keeps the number
            // already in the boxes. If no number could be proposed, Txtsoct is emptied.
            if (header->text().compare(t->loaict, Qt::CaseInsensitive) != 0) {
                header->setText(t->loaict);
                const ProposedNumber num = Taosohieuct(app().DulieuTCCD, -1, t->loaict);
                m_w->findChild<QLineEdit *>(QStringLiteral("Txtsoct"))->setText(num.ok ? QString::number(num.soct) : QString());
                m_w->findChild<QLineEdit *>(QStringLiteral("txtSohieuct"))->setText(num.sohieuct);
                st.Dachonloaict = true;
            }
            label("lblff", n)->setText(t->tennv);
        }
        // Only the panel now shown is emptied; text in the panel just left stays there until that
        // one is shown for entry again.
        for (const char *name : kLockedBoxes)
            if (QLineEdit *b = el(name, n))
                b->clear();
    }
    if (QLabel *title = label("lblff", n))
        title->setStyleSheet(QStringLiteral("color: palette(highlight); background: palette(button);"));
    // Needs the title set above, since the title decides: one containing "tiền gửi" gets no
    // balance check at this point, any other is checked against account 1111.
    if (!viewing && !matchesPattern(label("lblff", n)->text(), QStringLiteral("*tiền gửi*")))
        checkBalance(QStringLiteral("1111"), {}, {});
}

// Shows a voucher from its header and first line. Without a line the code "trang" is passed on in
// place of the voucher's own, and no box is filled.
void NapBusinessPanels::showVoucher(const VoucherHeader &h, const VoucherLine *first)
{
    Hienkhungnghiepvu(first ? h.manv : QStringLiteral("trang"));
    const int n = forms().Chisodong;
    // The layout is tested again because a code without a panel leaves Chisodong at the previous
    // panel, whose hidden boxes would otherwise be filled.
    if (!first || n == 7 || panelLayout(h.manv).panel < 0)
        return;
    auto put = [&](const char *name, const QString &text) {
        if (QLineEdit *b = el(name, n)) {
            b->setText(text);
            // setText leaves the caret at the end, which would scroll a long text so that its
            // beginning is out of sight.
            b->setCursorPosition(0);
        }
    };
    put("Mtxtdiachidienthoai", h.Diachidienthoai);
    put("Mtxtnguoigiaodich", h.nguoigiaodich);
    put("Mtxtnoidunggiaodich", h.noidunggiaodich);
    put("Mtxttennganhang", h.tennganhang);
    put("MtxttaikhoanNH", h.taikhoan);
    put("Mtxtmasonsnn", h.masonsnn);
    label("lblff", n)->setText(h.tennv);
    put("MtxtStrsotienvnd", first->cell(LineColumn::SotienVND));
    put("MtxtmucNSCD", first->cell(LineColumn::MucCD));
    put("MtxttieumucNSCD", first->cell(LineColumn::TieumucCD));
    put("MtxtchitieuNSCD", first->ChitieuNSCD);
    // One test picks the side for both the account and the bank name, so they cannot come from
    // different sides. If TaikhoanNHco holds only spaces, both are taken from the debit columns,
    // TaikhoanNHno and NHno.
    const bool credit = !first->cell(LineColumn::TaikhoanNHco).trimmed().isEmpty();
    put("MtxtSHtaikhoannganhangnoco", first->cell(credit ? LineColumn::TaikhoanNHco : LineColumn::TaikhoanNHno));
    put("Mtxttennganhangnoco", first->cell(credit ? LineColumn::NHco : LineColumn::NHno));
    const bool units = matchesPattern(h.manv, QStringLiteral("?CDTM"));
    const QString co = first->cell(units ? LineColumn::Donvico : LineColumn::Doituongco);
    const QString no = first->cell(units ? LineColumn::Donvino : LineColumn::Doituongno);
    // The credit name is preferred and the debit name used when it is blank. Panel 6 is passed
    // over unless the code matches ?CDTM.
    if (units || (hasCounterpart(n) && n != 6))
        put("Mtxttendoituongnoco", co.trimmed().isEmpty() ? no : co);
}

// Gathers the shown panel's amount and the chosen template's debit account, asks Ktrasodutien and
// shows its text in the window. An empty text leaves the balance shown before. The values left in
// currency and show are not read afterwards.
void NapBusinessPanels::checkBalance(const QString &account, const QString &bank, const QString &flag)
{
    NapState &st = m_w->entryState();
    BalanceContext c;
    c.mode = st.Txtchedorieng;
    c.Niendo = app().Niendo;
    c.doubleEntry = false;
    if (QLineEdit *amount = el("MtxtStrsotienvnd"))
        c.panelAmount = amount->text();
    if (const BusinessTemplate *t = currentTemplate())
        c.templateDebit = t->tkno;
    QString currency, show = flag;
    const BalanceResult r = Ktrasodutien(st.Bangsodutien, account, currency, bank, show, c);
    if (!r.display.isEmpty())
        m_w->showBalance(r.display);
}

bool NapBusinessPanels::eventFilter(QObject *watched, QEvent *event)
{
    auto *b = qobject_cast<QLineEdit *>(watched);
    const BoxFocus focus = boxFocus(b, event);
    // The box name is stored in front of the text, so equal text remembered from another box does
    // not count as unchanged. The amount box is left out because panelLeft handles it without
    // asking whether it changed.
    if (focus == BoxFocus::Entered && b->objectName() != QLatin1String("MtxtStrsotienvnd"))
        m_w->entryState().Giatricu = b->objectName() + b->text();
    if (focus == BoxFocus::Left)
        panelLeft(b);
    if (b && event->type() == QEvent::KeyRelease)
        m_w->entryState().Maphimcuoi = static_cast<QKeyEvent *>(event)->key();
    // The base class does not consume the event, so the box still handles its focus and keys as
    // usual.
    return QWidget::eventFilter(watched, event);
}

// Applies the leave rule of a panel box, in entry and editing only. The amount box leads to a
// balance check, the others to a look-up that completes the text and fills the boxes depending on
// it.
void NapBusinessPanels::panelLeft(QLineEdit *b)
{
    NapState &st = m_w->entryState();
    if (!isEntering(st.Txtchedorieng) && !isEditing(st.Txtchedorieng))
        return;
    const QString name = b->objectName();
    const bool changed = st.Giatricu.compare(name + b->text(), Qt::CaseInsensitive) != 0;
    if (name == QLatin1String("MtxtStrsotienvnd")) {
        // Text that is not blank but reads as 0 is removed, and the balance is not checked. A box
        // left blank goes on to the check.
        if (!b->text().trimmed().isEmpty() && Docso(b->text(), 1) == 0) {
            b->clear();
            return;
        }
        const QString title = label("lblff") ? label("lblff")->text() : QString();
        if (st.Manghiepvu.compare(QLatin1String("CTG"), Qt::CaseInsensitive) == 0)
            checkBalance(QStringLiteral("1121"), el("MtxttaikhoanNH") ? el("MtxttaikhoanNH")->text() : QString(),
                         QStringLiteral("co"));
        else if (st.Manghiepvu.compare(QLatin1String("RT"), Qt::CaseInsensitive) == 0
                 || matchesPattern(title, QStringLiteral("*ti?n g?i")))
            checkBalance(QStringLiteral("1121"),
                         el("MtxtSHtaikhoannganhangnoco") ? el("MtxtSHtaikhoannganhangnoco")->text() : QString(),
                         QStringLiteral("co"));
        else
            checkBalance(QStringLiteral("1111"), {}, QStringLiteral("co"));
        return;
    }
    // An unchanged box is normally left alone. The two budget code boxes are exceptions: the item
    // always passes, and the sub-item passes when empty, so that an incomplete pair is looked up
    // again.
    if (!changed && !(name == QLatin1String("MtxttieumucNSCD") && b->text().isEmpty())
        && name != QLatin1String("MtxtmucNSCD"))
        return;
    if (name == QLatin1String("MtxtSHtaikhoannganhangnoco")) {
        Recordset &banks = ds().Dsnganhang;
        if (banks.isOpen() && Thaychutat(b, PhimTaicho, banks, QStringLiteral("tennganhang"), {})) {
            // Name and account number are both read from the row where the look-up left the
            // recordset, before anything else can move it. The balance check below then uses the
            // completed account, not the typed one.
            if (QLineEdit *bank = el("Mtxttennganhangnoco"))
                bank->setText(banks.value(QStringLiteral("tennganhang")).toString());
            b->setText(banks.value(QStringLiteral("sohieutaikhoannganhang")).toString());
            // The caret comes back to the account, as in the line's bank boxes.
            sendCaretBack(b);
            checkBalance(QStringLiteral("1121"), b->text(), {});
        }
    } else if ((name == QLatin1String("Mtxtnguoigiaodich") || name == QLatin1String("Mtxttendoituongnoco"))
               && !b->text().trimmed().isEmpty()) {
        auto *typeBox = m_w->findChild<QLineEdit *>(QStringLiteral("TxtloaiCT"));
        const bool units = matchesPattern(st.Manghiepvu, QStringLiteral("?CDT?"))
                        || (typeBox && matchesPattern(typeBox->text(), QStringLiteral("*ngân hàng*")));
        // For unit codes the payer box goes through the header's payer rule, which also supplies
        // address and bank details; the counterpart box is only completed from the units list. For
        // other codes both boxes use the parties list.
        if (units && name == QLatin1String("Mtxtnguoigiaodich"))
            payerFromHeader(b);
        else if (units)
            Thaychutat(b, PhimEnter, ds().Dsphongban, QStringLiteral("Maphongban"), {});
        else
            Thaychutat(b, PhimEnter, ds().Dsdoituong, QStringLiteral("tendoituong"), {});
    } else if (name == QLatin1String("MtxtmucNSCD") || name == QLatin1String("MtxttieumucNSCD")) {
        QLineEdit *item = el("MtxtmucNSCD"), *sub = el("MtxttieumucNSCD"), *text = el("MtxtchitieuNSCD");
        if (!item || !sub || !text || !ds().DsMLNSCD.isOpen())
            return;
        // An unchanged item is looked up again only while the sub-item is empty. For example,
        // passing through the item box with both codes filled in stops here and keeps the
        // indicator text.
        if (name == QLatin1String("MtxtmucNSCD") && !changed && !sub->text().isEmpty())
            return;
        text->clear();
        // The look-up works on copies, and all three boxes are then written from the same call, so
        // the codes and the indicator text stay together.
        QString ma1 = item->text(), ma2 = sub->text(), t;
        int caret = 0;
        Timmuclucns(ma1, QStringLiteral("MtxtmucNSCD"), ma2, t, caret, ds().DsMLNSCD);
        item->setText(ma1);
        sub->setText(ma2);
        text->setText(t);
    }
}

// Reuses the header's payer rule by lending it the panel's text. The header box is overwritten
// even when the payer is not found; the panel boxes change only on success.
void NapBusinessPanels::payerFromHeader(QLineEdit *b, int keyCode)
{
    auto *payer = m_w->findChild<QLineEdit *>(QStringLiteral("Txtnguoigiaodich"));
    auto *rules = m_w->findChild<NapBoxRules *>();
    if (!payer || !rules)
        return;
    payer->setText(b->text());
    // The rule completes the word at or before the caret, so the caret position has to travel with
    // the text, in both directions.
    payer->setCursorPosition(b->cursorPosition());
    if (!rules->Diennguoigiaodich(keyCode))
        return;
    b->setText(payer->text());
    b->setCursorPosition(payer->cursorPosition());
    // Each pair is the panel box, then its header source. Only panels 3 and 6 have the three bank
    // boxes; on the others el() gives null for them and just the address is copied.
    const char *const pairs[][2] = {{"Mtxtdiachidienthoai", "Txtdiachidienthoai"},
                                    {"MtxttaikhoanNH", "Txttaikhoan"},
                                    {"Mtxttennganhang", "Txttennganhang"},
                                    {"Mtxtmasonsnn", "Txtmasonsnn"}};
    for (const auto &p : pairs)
        if (QLineEdit *to = el(p[0]))
            if (auto *from = m_w->findChild<QLineEdit *>(QLatin1String(p[1])))
                to->setText(from->text());
}
