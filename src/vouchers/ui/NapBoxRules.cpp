/*
 * Runs the rules of the voucher boxes as the caret enters and leaves them. One event filter sorts
 * the events: entered remembers the box's name and text in Giatricu, left picks the rule by the
 * box's name, and changed compares against Giatricu to see whether the rule has work to do. The
 * rules complete abbreviations, dates, numbers, banks and budget items, and can return the caret
 * through sendBack. Boxes of the detail strip end in storeDetail, which writes the line to the
 * database first and to the grid's model after, or leaves the text with the model while no line
 * exists.
 */
#include "vouchers/ui/NapBoxRules.h"

#include "common/DateText.h"
#include "common/Dsthamkhao.h"
#include "common/SortKey.h"
#include "common/Thaychutat.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/RuleRefusal.h"
#include "common/ui/SelectOnEntry.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "ledger/Timmuclucns.h"
#include "session/AppState.h"
#include "vouchers/NapRules.h"
#include "vouchers/NewVoucher.h"
#include "vouchers/Numbering.h"
#include "vouchers/VoucherFind.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/WorkLines.h"
#include "session/Thongbao.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineDetail.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <map>

namespace {

// The lists below work only for boxes whose events reach the filter, so a name added to one of
// them, or to cutLength, has to be here as well.
const QStringList &watched()
{
    static const QStringList names = {
        "TxtloaiCT", "Txtsoct", "Txtngayct", "Txtngaynhap", "Txtsoctgoc", "Txtnguoigiaodich", "Txtdiachidienthoai",
        "Txtnoidunggiaodich", "Txttennganhang", "Txttaikhoan", "Txtmakhobac", "Txtmasonsnn", "TxtTennganhangno",
        "TxtSHtaikhoannganhangno", "TxtTennganhangco", "TxtSHtaikhoannganhangco", "TxtmucNSCD", "TxttieumucNSCD",
        "TxtchitieuNSCD", "TxtmucNSNN", "TxttieumucNSNN", "TxtchitieuNSNN", "Txtloai", "Txtkhoan",
        "Txtchitieuloaikhoan",
    };
    return names;
}

// A box whose rule asks changed() must be remembered on entry, or it would be compared with the
// text of some earlier box. Txtloai and Txtkhoan are missing because entered() remembers those two
// in a form of their own.
const QStringList &remembering()
{
    static const QStringList names = {
        "TxtloaiCT", "Txtsoctgoc", "Txtnguoigiaodich", "Txtdiachidienthoai", "Txtnoidunggiaodich",
        "TxtTennganhangno", "TxtSHtaikhoannganhangno", "TxtTennganhangco", "TxtSHtaikhoannganhangco",
        "TxtchitieuNSCD", "TxtchitieuNSNN", "Txtchitieuloaikhoan", "TxtmucNSCD", "TxttieumucNSCD", "TxtmucNSNN",
        "TxttieumucNSNN",
    };
    return names;
}

const QStringList &selecting()
{
    static const QStringList names = {"TxtloaiCT", "Txtsoct", "Txtngayct", "Txtngaynhap", "TxtmucNSCD",
                                      "TxttieumucNSCD", "TxtmucNSNN", "TxttieumucNSNN", "Txtloai", "Txtkhoan"};
    return names;
}

// One-line header boxes that grow to three lines while focused.
const QStringList &growing()
{
    static const QStringList names = {"Txtsoctgoc",     "Txtnguoigiaodich", "Txtdiachidienthoai", "Txtnoidunggiaodich",
                                      "Txttennganhang", "Txttaikhoan",      "Txtmakhobac",        "Txtmasonsnn"};
    return names;
}

// The boxes of the detail strip, shown from the grid's current line.
const QStringList &detailBoxes()
{
    static const QStringList names = {
        "TxtTennganhangno", "TxtSHtaikhoannganhangno", "TxtTennganhangco", "TxtSHtaikhoannganhangco",
        "TxtmucNSCD",       "TxttieumucNSCD",          "TxtchitieuNSCD",   "TxtmucNSNN",
        "TxttieumucNSNN",   "TxtchitieuNSNN",          "Txtloai",          "Txtkhoan",
        "Txtchitieuloaikhoan",
    };
    return names;
}

// Free-text boxes cut and cleaned on every leave in entry.
int cutLength(const QString &name)
{
    static const std::map<QString, int> lengths = {
        {"Txtmasonsnn", 50}, {"Txtmakhobac", 50}, {"Txttaikhoan", 50}, {"Txtnguoigiaodich", 150},
        {"Txtsoctgoc", 150}, {"TxtchitieuNSNN", 150}, {"Txtchitieuloaikhoan", 150},
        {"Txtdiachidienthoai", 253}, {"Txtnoidunggiaodich", 253}, {"Txttennganhang", 253},
    };
    const auto it = lengths.find(name);
    // 0 means the box has no limit. The caller must skip it, since cutting to 0 characters would
    // empty the box.
    return it == lengths.end() ? 0 : it->second;
}

// Translates a Qt key into the codes Thaychutat is called with. Both Enter keys become PhimEnter;
// a key without a code of its own passes through unchanged.
int keyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return PhimEnter;
    case Qt::Key_Space: return PhimSpace;
    case Qt::Key_Comma: return PhimComma;
    default: return qtKey;
    }
}

} // namespace

NapBoxRules::NapBoxRules(FrmNap *window) : QObject(window), m_w(window) {}

QLineEdit *NapBoxRules::box(const char *name) const
{
    return m_w->findChild<QLineEdit *>(QLatin1String(name));
}

void NapBoxRules::install()
{
    for (const QString &name : watched())
        if (auto *b = m_w->findChild<QLineEdit *>(name))
            b->installEventFilter(this);
}

bool NapBoxRules::eventFilter(QObject *watchedObject, QEvent *event)
{
    auto *b = qobject_cast<QLineEdit *>(watchedObject);
    if (b) {
        // The rules only observe: the base class call at the end returns false, so the box still
        // gets each event and handles it as usual.
        const BoxFocus focus = boxFocus(b, event);
        if (focus == BoxFocus::Entered)
            entered(b, event);
        else if (focus == BoxFocus::Left)
            left(b, static_cast<QFocusEvent *>(event)->reason());
        else if (event->type() == QEvent::KeyRelease)
            m_w->entryState().Maphimcuoi = static_cast<QKeyEvent *>(event)->key();
    }
    return QObject::eventFilter(watchedObject, event);
}

void NapBoxRules::entered(QLineEdit *b, const QEvent *focusIn)
{
    const QString name = b->objectName();
    NapState &st = m_w->entryState();
    // These two boxes share one remembered value, made of "Txtloai" and the text of Txtkhoan: with
    // "340" in Txtkhoan it is "Txtloai340" from either box. changed() builds the same form, and
    // the two must stay alike.
    if (name == QLatin1String("Txtloai") || name == QLatin1String("Txtkhoan"))
        st.Giatricu = QStringLiteral("Txtloai") + box("Txtkhoan")->text();
    else if (remembering().contains(name))
        st.Giatricu = name + b->text();
    if (name == QLatin1String("Txtsoct") && (m_refusedNumber.isEmpty() || b->text() != m_refusedNumber))
        m_numberOnEntry = b->text();   // not a refused text the caret came back to
    if (selecting().contains(name))
        selectWholeOnEntry(b, focusIn);
    if (growing().contains(name))
        grow(b);
}

void NapBoxRules::grow(QLineEdit *b)
{
    // One label, made on first use, serves all the growing boxes. It lies over other controls, so
    // it lets mouse clicks through to them.
    if (!m_growth) {
        m_growth = new QLabel(m_w);
        m_growth->setObjectName(QStringLiteral("lblhopmorong"));
        m_growth->setWordWrap(true);
        m_growth->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_growth->setFrameShape(QFrame::Box);
        m_growth->setAutoFillBackground(true);
        m_growth->setBackgroundRole(QPalette::Base);
        m_growth->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_growth->hide();
    }
    m_grown = b;
    // Runs on entry and after each text change. With a box 200 pixels wide, text narrower than 192
    // fits and hides the label; from 192 on it is shown. A box 24 high gets a label 48 high,
    // raised by one pixel so that the borders overlap.
    auto follow = [this, b] {
        if (m_grown != b)
            return;
        const bool fits = b->fontMetrics().horizontalAdvance(b->text()) < b->width() - 8;
        if (fits) {
            m_growth->hide();
            return;
        }
        // Under the box, as tall as two more lines of it.
        const QPoint at = b->mapTo(m_w, QPoint(0, b->height()));
        m_growth->setGeometry(at.x(), at.y() - 1, b->width(), 2 * b->height());
        m_growth->setText(b->text());
        m_growth->show();
        m_growth->raise();
    };
    // Just one box may drive the label, so the former connection goes before the new one is made.
    // Without this, entering a box again would add a second connection each time.
    disconnect(m_growing);
    m_growing = connect(b, &QLineEdit::textChanged, m_growth, follow);
    follow();
}

void NapBoxRules::shrink()
{
    disconnect(m_growing);
    m_grown = nullptr;
    if (m_growth)
        m_growth->hide();
}

// Ignores case, so the same text typed in other letters is no change. The name in front keeps
// equal texts of two boxes apart: "TxtmucNSNN6000" is not "TxtmucNSCD6000".
bool NapBoxRules::changed(QLineEdit *b) const
{
    const QString name = b->objectName();
    const QString now = (name == QLatin1String("Txtloai") || name == QLatin1String("Txtkhoan"))
                            ? QStringLiteral("Txtloai") + box("Txtkhoan")->text()
                            : name + b->text();
    return m_w->state().Giatricu.compare(now, Qt::CaseInsensitive) != 0;
}

void NapBoxRules::sendBack(QWidget *to, std::function<void()> after)
{
    // m_taking was noted by left() before the rule ran: the control that was receiving the
    // keyboard, or null if there was none. That control can ask ruleSentFocusBackAs whether its
    // action was stopped.
    m_refusedAs = m_taking;
    // A command given by its Alt+letter stops at the refusal and is not
    // pressed: the refusal is not told to the next one.
    if (m_refusedAs)
        untilNextKey(this, [this, as = m_refusedAs] {
            // Clears only the refusal noted by this call. If a later one has named another control
            // by then, that one stays.
            if (m_refusedAs == as)
                m_refusedAs = nullptr;
        });
    sendCaretBack(to, std::move(after));
}

// True only for the control that was taking the keyboard when a rule sent it back. Asking clears
// the note whatever the answer, so a control that needs the result twice must keep it.
bool NapBoxRules::ruleSentFocusBackAs(const QWidget *control)
{
    const bool refused = control && m_refusedAs == control;
    m_refusedAs = nullptr;   // told once
    return refused;
}

void NapBoxRules::left(QLineEdit *b, Qt::FocusReason reason)
{
    // The control taking the keyboard, before any message of the rules.
    QWidget *taking = QApplication::focusWidget();
    // Each leave starts afresh: a refusal still noted from an earlier box must not stop a control
    // that now takes the keyboard without objection.
    m_refusedAs = nullptr;
    m_taking = taking != b ? taking : nullptr;
    const QString name = b->objectName();
    const QString &mode = m_w->state().Txtchedorieng;
    if (b == m_grown)
        shrink();
    // Type and number go first because they have rules for viewing too. The other boxes reach the
    // entry test below, and only the Tab into the grid comes before it.
    if (name == QLatin1String("TxtloaiCT")) {
        typeLeft(b);
        return;
    }
    if (name == QLatin1String("Txtsoct")) {
        numberLeft(b);
        return;
    }
    const bool entry = isInEntry(mode);
    // Tab from the description, the header's last stop, goes on in the grid
    // at the debit account, before any key typed after the Tab.
    if (name == QLatin1String("Txtnoidunggiaodich") && reason == Qt::TabFocusReason) {
        auto *grid = m_w->findChild<NapLineGrid *>(QStringLiteral("DBGridchitietct"));
        if (grid && taking == grid)
            grid->goToColumn(LineColumn::TKno);
    }
    if (!entry)
        return;
    if (name == QLatin1String("Txtngayct")) {
        // Behind the lock message the box shows the date completed.
        QPointer<QLineEdit> dateBox = b;
        // The callback can run while a message is open, and the box may be destroyed meanwhile;
        // the QPointer then turns null and the write is skipped.
        const VoucherDate d = voucherDateRule(b->text(), app().Ngaykhoaso, [dateBox](const QString &date) {
            if (dateBox)
                dateBox->setText(date);
        });
        b->setText(d.date);
        // Txtngaynhap takes over the voucher date on each leave in entry, replacing what it held.
        // An empty result leaves it alone.
        if (!d.date.isEmpty()) {
            QLineEdit *entered = box("Txtngaynhap");
            entered->setText(d.date);
            // Entered by the Tab that left the voucher date: its text stays
            // selected, the next key replaces it.
            if (entered->hasFocus())
                entered->selectAll();
        }
        if (d.moved)
            sendBack(b);
        return;
    }
    if (name == QLatin1String("Txtngaynhap")) {
        QString date = b->text();
        b->setText(Ktrangay(date, {}, {}, {}, -1));
        return;
    }
    // The tests look at parts of names, so their order and the returns above matter. TxtloaiCT
    // also starts with "Txtloai" but never gets here, and the header's Txttennganhang has neither
    // "no" nor "co" at its end, so it is only cut and cleaned.
    if (name == QLatin1String("Txtnguoigiaodich"))
        Diennguoigiaodich();
    else if ((name == QLatin1String("Txtsoctgoc") || name == QLatin1String("Txtdiachidienthoai")
              || name == QLatin1String("Txtnoidunggiaodich"))
             && changed(b))
        Thaychutat(b, PhimTaicho, ds().Dschutat, QStringLiteral("chudu"), {});
    else if (name.contains(QLatin1String("nganhangno")) || name.contains(QLatin1String("nganhangco")))
        bankLeft(b);
    else if (name.contains(QLatin1String("NSCD")) || name.contains(QLatin1String("NSNN"))
             || name.startsWith(QLatin1String("Txtloai")) || name == QLatin1String("Txtkhoan")
             || name == QLatin1String("Txtchitieuloaikhoan"))
        budgetLeft(b);
    // Comes after the completions, so an expanded abbreviation is held to the limit as well: 170
    // characters in Txtsoctgoc are cut to 150 and then cleaned. The box is set only when the text
    // differs, because setText resets its caret, undo history and modified flag.
    if (const int n = cutLength(name)) {
        const QString clean = Chuanhoachuoi(b->text().left(n));
        if (clean != b->text())
            b->setText(clean);
    }
    // Has to be last, so that the line receives the completed and cut text and not what was typed.
    if (detailBoxes().contains(name))
        storeDetail();
}

void NapBoxRules::storeDetail()
{
    auto *grid = m_w->findChild<NapLineGrid *>(QStringLiteral("DBGridchitietct"));
    VoucherLinesModel *model = grid ? grid->lines() : nullptr;
    if (!model || !model->entry())
        return;
    const int row = grid->currentIndex().row();
    // Null when the grid has no line at this row, for instance when it has no current index and
    // the row is -1.
    const VoucherLine *current = model->line(row);
    auto text = [this](const char *name) { return box(name)->text(); };
    auto fromBoxes = [&](VoucherLine &line) {
        line.cell(LineColumn::NHno) = text("TxtTennganhangno");
        line.cell(LineColumn::TaikhoanNHno) = text("TxtSHtaikhoannganhangno");
        line.cell(LineColumn::NHco) = text("TxtTennganhangco");
        line.cell(LineColumn::TaikhoanNHco) = text("TxtSHtaikhoannganhangco");
        line.cell(LineColumn::MucCD) = text("TxtmucNSCD");
        line.cell(LineColumn::TieumucCD) = text("TxttieumucNSCD");
        line.ChitieuNSCD = text("TxtchitieuNSCD");
        line.MucNSNN = text("TxtmucNSNN");
        line.TieumucNSNN = text("TxttieumucNSNN");
        line.ChitieuNSNN = text("TxtchitieuNSNN");
        line.Loai = text("Txtloai");
        line.Khoan = text("Txtkhoan");
        line.Chitieuloaikhoan = text("Txtchitieuloaikhoan");
        // An empty or non-numeric id box gives 0.
        line.idNSCD = text("txtidNSCD").toInt();
        line.idNSNN = text("TxtidNSNN").toInt();
    };
    if (!current) {
        // No line yet: the boxes wait for the one made on the new-line row.
        VoucherLine typed;
        fromBoxes(typed);
        model->setTyped(typed);
        return;
    }
    // Works on a copy, so the model's line stays as it was until the database has accepted the new
    // one.
    VoucherLine line = *current;
    fromBoxes(line);
    // storeDetail runs on every leave of a detail box in entry, and this test spares the database
    // a write when nothing differs. A field added to fromBoxes outside the cells must be compared
    // here too, or a change to it alone would be lost.
    if (line.cells == current->cells && line.ChitieuNSCD == current->ChitieuNSCD && line.MucNSNN == current->MucNSNN
        && line.TieumucNSNN == current->TieumucNSNN && line.ChitieuNSNN == current->ChitieuNSNN
        && line.Loai == current->Loai && line.Khoan == current->Khoan
        && line.Chitieuloaikhoan == current->Chitieuloaikhoan && line.idNSCD == current->idNSCD
        && line.idNSNN == current->idNSNN)
        return;
    QString error;
    if (!writeWorkLine(app().DulieuHT, line, &error)) {
        // The boxes and ticks go back to what the line holds: a save stores what they show.
        if (auto *detail = m_w->findChild<NapLineDetail *>())
            detail->showLine(current, row);
        Hienthongbao(QStringLiteral("Không ghi được dòng chứng từ: ") + error);
        return;
    }
    // Reached only after a successful write, so the grid does not show a line the database
    // refused.
    model->setLine(row, line);
}

void NapBoxRules::typeLeft(QLineEdit *b)
{
    const QString &mode = m_w->state().Txtchedorieng;
    if (!isEntering(mode) && !isViewing(mode))
        return;
    // The flag is set by typing and cleared by setText, so a type put there by the program does
    // not start the rule.
    if (!b->isModified())
        return;
    // An accepted type: the box holds the catalogue's own name, as every
    // later step compares and the save stores it (also over the same type).
    Recordset &types = ds().Dsloaict;
    const bool listed = types.isOpen() && types.findFirst(QStringLiteral("loaict"), b->text().trimmed());
    if (listed) {
        const QString own = types.value(QStringLiteral("loaict")).toString();
        if (b->text() != own)
            b->setText(own);
    }
    // With "PT" remembered and "pt" typed, the box has been set to the catalogue's "PT" above and
    // the rule ends here without choosing the type again.
    if (!changed(b))
        return;
    const QString header = box("Mloaict")->text();
    if (b->text().compare(header, Qt::CaseInsensitive) == 0)
        return;
    if (listed) {
        m_w->Chonloaict();
        return;
    }
    // The last attempt takes the text as an abbreviation. If that fails as well, the box returns
    // to the type shown in Mloaict.
    if (types.isOpen() && Thaychutat(b, PhimTaicho, types, QStringLiteral("loaict"), {}))
        m_w->Chonloaict();
    else
        b->setText(header);
}

void NapBoxRules::numberLeft(QLineEdit *b)
{
    if (!b->isModified())
        return;
    const QString &mode = m_w->state().Txtchedorieng;
    if (isSummaryEdit(mode))
        return;   // the summary is stored for the voucher it was opened on
    if (!isEntering(mode) && !isEditing(mode)) {
        // Viewing: the number typed finds the voucher of the list.
        const QString typed = b->text();
        // Cleared before the first return, so that the same number is not searched again on the
        // next leave, even when the list is empty.
        b->setModified(false);
        VoucherList &list = m_w->list();
        if (list.count() == 0)
            return;
        VoucherHeader h;
        list.current(&h);
        // The box shows the current voucher's number again before the search, so a number that is
        // not found leaves the box and the voucher in agreement.
        b->setText(QString::number(h.soct));
        const qint64 n = typedVoucherNumber(typed);
        if (n <= 0)
            return;
        qint64 id = 0;
        QString error;
        // Two steps must succeed: the database gives the id for the number within the list's
        // query, then the list moves to that id. Only then is the voucher shown.
        if (findVoucherNumber(app().DulieuTCCD, list.query(), n, &id, &error) && list.findId(id))
            m_w->Data1_Reposition();
        else if (!error.isEmpty())
            Hienthongbao(dataAccessMessage(error));
        return;
    }
    // A number the save would refuse keeps the user in the box.
    if (const QString problem = voucherNumberProblem(b->text()); !problem.isEmpty()) {
        // Lets entered() recognise the refused text when the caret returns. If the box was entered
        // with 15, m_numberOnEntry stays 15 and does not become the refused text.
        m_refusedNumber = b->text();
        Hienthongbao(problem);
        sendBack(b);
        return;
    }
    Recordset &types = ds().Dsloaict;
    const QString type = box("TxtloaiCT")->text().trimmed();
    if (!types.isOpen() || !types.findFirst(QStringLiteral("loaict"), type)) {
        // Without a listed type there is no prefix for the code, so the number goes back to the
        // one found on entry and the code stays as it is.
        b->setText(m_numberOnEntry);
        return;
    }
    // The number in plain digits, as the code shows it.
    qint64 n = 0;
    if (readVoucherNumber(b->text(), &n) && b->text() != QString::number(n)) {
        b->setText(QString::number(n));
        // setText has just cleared the flag, but the number still counts as typed by the user.
        b->setModified(true);
    }
    // The code is the type's abbreviation in capitals, a space and the number: "pt" and 7 give "PT
    // 7".
    box("txtSohieuct")->setText(types.value(QStringLiteral("chutat")).toString().toUpper() + QLatin1Char(' ')
                                + b->text().trimmed());
}

bool NapBoxRules::Diennguoigiaodich(int key)
{
    QLineEdit *payer = box("Txtnguoigiaodich");
    NapState &st = m_w->entryState();
    // Leaving the box and pressing a key both lead here, so an unchanged payer ends the call
    // before the boxes that depend on it are overwritten.
    if (st.Giatricu.compare(QStringLiteral("Txtnguoigiaodich") + payer->text(), Qt::CaseInsensitive) == 0)
        return false;
    Recordset &units = ds().Dsphongban;
    // Units are tried before parties, and the first match wins. Called without a key, this search
    // acts as for Enter, while the one for parties uses the last key released.
    if (units.isOpen()
        && Thaychutat(payer, key ? key : int(PhimEnter), units, QStringLiteral("tenphongban"),
                      QStringLiteral("Maphongban"))) {
        box("Txtdiachidienthoai")->setText(units.value(QStringLiteral("diachi")).toString());
        box("Txttennganhang")->setText(units.value(QStringLiteral("tennganhang")).toString());
        box("Txttaikhoan")->setText(units.value(QStringLiteral("taikhoan")).toString());
        box("Txtmasonsnn")->setText(units.value(QStringLiteral("masonsnn")).toString());
        box("Txtmakhobac")->setText(units.value(QStringLiteral("makhobac")).toString());
        return true;
    }
    Recordset &parties = ds().Dsdoituong;
    if (parties.isOpen()
        && Thaychutat(payer, key ? key : keyCode(st.Maphimcuoi), parties, QStringLiteral("tendoituong"), {})) {
        // A party fills only the address box, from its tenphongban field; the bank, account and
        // budget boxes keep what they hold.
        box("Txtdiachidienthoai")->setText(parties.value(QStringLiteral("tenphongban")).toString());
        return true;
    }
    return false;
}

void NapBoxRules::bankLeft(QLineEdit *b)
{
    if (!changed(b))
        return;
    Recordset &banks = ds().Dsnganhang;
    if (!banks.isOpen() || !Thaychutat(b, PhimTaicho, banks, QStringLiteral("tennganhang"), {}))
        return;
    // The ending "no" means the debit side, otherwise credit. Both boxes of that side come from
    // the same matched row, whichever of them was typed in.
    const bool debit = b->objectName().endsWith(QLatin1String("no"));
    QLineEdit *name = box(debit ? "TxtTennganhangno" : "TxtTennganhangco");
    QLineEdit *account = box(debit ? "TxtSHtaikhoannganhangno" : "TxtSHtaikhoannganhangco");
    // In the name box only the abbreviation itself was replaced.
    if (b != name)
        name->setText(banks.value(QStringLiteral("tennganhang")).toString());
    // Written before the caret is sent there: on entry the new account is remembered, so leaving
    // it untouched finds no change and the caret can go on.
    account->setText(banks.value(QStringLiteral("sohieutaikhoannganhang")).toString());
    // The user sees the expanded bank before anything is saved.
    sendBack(account);
}

void NapBoxRules::budgetLeft(QLineEdit *b)
{
    const QString name = b->objectName();
    struct Triple {
        const char *first, *second, *description;
        Recordset *list;
    };
    // The union budget is the default; the tests below switch to the state budget or to the
    // Txtloai and Txtkhoan pair. Each set joins two code boxes and a description with the list
    // they are searched in.
    Triple t{"TxtmucNSCD", "TxttieumucNSCD", "TxtchitieuNSCD", &ds().DsMLNSCD};
    if (name.contains(QLatin1String("NSNN")))
        t = {"TxtmucNSNN", "TxttieumucNSNN", "TxtchitieuNSNN", &ds().DsMLNSNN};
    else if (name.startsWith(QLatin1String("Txtloai")) || name == QLatin1String("Txtkhoan")
             || name == QLatin1String("Txtchitieuloaikhoan"))
        t = {"Txtloai", "Txtkhoan", "Txtchitieuloaikhoan", &ds().Dsloaikhoan};
    QLineEdit *first = box(t.first), *second = box(t.second), *description = box(t.description);
    const bool isFirst = b == first, isDescription = b == description;
    // The first code also runs unchanged while the second is empty, so an item left half filled is
    // looked up again.
    const bool run = isFirst ? (changed(b) || second->text().isEmpty()) : changed(b);
    if (!run || !t.list->isOpen())
        return;
    // A new code must not be searched together with the former item's description. The text is
    // then empty and the caret passed on is 0; from the description box itself, the real caret
    // position is used.
    if (!isDescription)
        description->clear();
    QString ma1 = first->text(), ma2 = second->text(), text = description->text();
    int caret = isDescription ? description->cursorPosition() : int(text.size());
    Timmuclucns(ma1, QLatin1String(t.first), ma2, text, caret, *t.list);
    first->setText(ma1);
    second->setText(ma2);
    description->setText(text);
    // Only the union item has columns in the grid, so the other two sets stop here and are stored
    // by left() after this returns.
    if (!app().Timthay || t.list != &ds().DsMLNSCD)
        return;
    // The grid shows the union item of the same line: keep it in step.
    storeDetail();
    auto *grid = m_w->findChild<NapLineGrid *>(QStringLiteral("DBGridchitietct"));
    if (!grid || !grid->currentIndex().isValid() || isDescription)
        return;
    if (!isFirst && grid->isVisible() && grid->isEnabled()) {
        // The caret goes back to the line's item: a save the same key started stops.
        sendBack(grid, [grid] { grid->goToColumn(LineColumn::MucCD); });
    } else
        grid->goToColumn(LineColumn::MucCD);
}
