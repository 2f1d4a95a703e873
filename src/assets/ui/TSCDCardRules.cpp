/*
 * Applies the rules of the card's boxes as the focus enters and leaves them: expanding short
 * forms, cleaning texts, checking the year and carrying amounts into the detail lines. An event
 * filter on the boxes drives it. Entering a text box remembers its content, and leaving compares
 * with that, so a box merely passed through mostly causes no work. The rules change data only
 * during an entry or an edit and on boxes that are not locked. A chosen asset type travels through
 * the shared forms() results to Nhanloaits(), which fills the boxes that depend on it.
 */
#include "assets/ui/TSCDCardRules.h"

#include "assets/AssetNumber.h"
#include "assets/DetailLineRules.h"
#include "assets/ui/CardTextBox.h"
#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDCard.h"
#include "assets/ui/TSCDDetailEditor.h"
#include "assets/ui/TSCDDetailPanes.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/NumberText.h"
#include "common/SortKey.h"
#include "common/Thaychutat.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/Maytinh.h"
#include "common/ui/RuleRefusal.h"
#include "common/ui/SelectOnEntry.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QEvent>
#include <QLineEdit>
#include <QTableView>

namespace {

// Case is ignored here, unlike in findChild(), which needs the exact spelling of the name.
bool named(const QObject *o, const char *name)
{
    return o->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool namedAny(const QObject *o, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (named(o, n))
            return true;
    return false;
}

// How much taller a free-text box grows while it has the focus.
int tallness(const QObject *box)
{
    return named(box, "Txtquycach") ? 3 : named(box, "Txtphukien") ? 5 : 4;
}

// The card column a box shows: its name without "Txt".
QString columnOf(const QLineEdit *box)
{
    // "Txtstrsoluong" gives "strsoluong", the lower-case form used as key in the card's map.
    return box->objectName().mid(3).toLower();
}

// Expands the word before the caret of a box against a list.
bool expand(QLineEdit *box, Recordset &list, const QString &full, const QString &second = {},
            int keyCode = PhimTaicho)
{
    // On success the list stands on the record that matched, and TxtloaiTS_LostFocus() reads its
    // other fields from there. Without a match the box is left untouched.
    QString text = box->text();
    int caret = box->cursorPosition();
    if (!Thaychutat(text, caret, keyCode, list, full, second))
        return false;
    box->setText(text);
    // setText() moves the caret to the end and clears the modified flag, so the caret has to be
    // put back afterwards.
    box->setCursorPosition(caret);
    return true;
}

} // namespace

TSCDCardRules::TSCDCardRules(FrmTSCD *window) : QObject(window), m_window(window)
{
    for (QLineEdit *box : window->card()->findChildren<QLineEdit *>())
        box->installEventFilter(this);
    for (CardTextBox *box : window->card()->findChildren<CardTextBox *>())
        box->installEventFilter(this);
}

bool TSCDCardRules::editing() const
{
    const TSCDContext &ctx = m_window->context();
    return ctx.isState(QStringLiteral("nap")) || ctx.isState(QStringLiteral("sua"));
}

bool TSCDCardRules::changed(const QWidget *box) const
{
    // The box's name is part of the remembered value, so a text remembered for one box does not
    // pass as unchanged in another that holds the same text.
    return box->objectName() + cardBoxText(box) != m_Giatrivao;
}

bool TSCDCardRules::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QWidget *>(watched);
    if (!qobject_cast<QLineEdit *>(box) && !qobject_cast<CardTextBox *>(box))
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (boxFocus(box, event) == BoxFocus::Entered)
            entered(box, event);
        break;
    case QEvent::FocusOut:
        if (boxFocus(box, event) == BoxFocus::Left)
            left(box);
        break;
    case QEvent::MouseButtonDblClick:
        // Opens the calculator on the box's amount. Returning true keeps the double click from the
        // box, which would otherwise select a word; focus events are passed on.
        if (namedAny(box, {"Txtstrnguyengia", "TxtStrsotienhaomondauso", "Txtstrgiatriconlai"})) {
            Momaytinh(cardBoxText(box));
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void TSCDCardRules::entered(QWidget *box, const QEvent *focusIn)
{
    if (namedAny(box, {"TxtloaiTS", "txtTenphongban", "Txtbophan"})) {
        // The whole text selected, for the keys typed next.
        auto *line = static_cast<QLineEdit *>(box);
        selectWholeOnEntry(line, focusIn);
        m_Giatrivao = box->objectName() + line->text();
    } else if (qobject_cast<CardTextBox *>(box)) {
        m_Giatrivao = box->objectName() + cardBoxText(box);
        m_window->card()->setTall(box, tallness(box));
    } else if (namedAny(box, {"Txtstrnguyengia", "TxtStrsotienhaomondauso", "Txtstrgiatriconlai", "TxtStrtylehaomon"})) {
        forms().Khongdinhdang = false;
    }
}

void TSCDCardRules::left(QWidget *box)
{
    if (auto *free = qobject_cast<CardTextBox *>(box)) {
        // The box shrinks back even while viewing, since entering it made it taller in that state
        // too.
        m_window->card()->setTall(free, 1);
        if (editing() && !free->isReadOnly())
            freeTextLeft(free);
        return;
    }
    auto *line = static_cast<QLineEdit *>(box);
    // Runs ahead of the test below because it makes its own test of the state.
    if (named(line, "TxtloaiTS"))
        TxtloaiTS_LostFocus();
    if (!editing() || line->isReadOnly())
        return;
    if (namedAny(line, {"txtTenphongban", "Txtbophan"}))
        unitBoxLeft(line);
    else if (named(line, "TxtIDchitietctgiam"))
        yearBoxLeft(line);
    else if (namedAny(line, {"Txtstrsoluong", "Txtstrnguyengia", "TxtStrsotienhaomondauso", "Txtstrgiatriconlai"}))
        amountBoxLeft(line);
}

void TSCDCardRules::unitBoxLeft(QLineEdit *box, int keyCode)
{
    // Both tests are needed: the text must differ from the one found on entry, and it must have
    // been typed rather than set by code. An expansion clears the modified flag, so it is not
    // repeated on the next leave.
    if (editing() && changed(box) && box->isModified())
        expand(box, ds().Dsphongban, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"), keyCode);
}

void TSCDCardRules::freeTextLeft(CardTextBox *box)
{
    // Taken before the expansion, which can itself change the text.
    const bool changedBox = changed(box);
    if (changedBox)
        Thaychutat(box, PhimTaicho, ds().Dschutat, QStringLiteral("chudu"), QString());
    // These two are cut and cleaned on every leave during editing, the other free texts only after
    // a change.
    const bool always = namedAny(box, {"Txtquycach", "Txtphukien"});
    if (!always && !changedBox)
        return;
    // A text of 300 characters keeps its first 253, except in Txtxuatxu, which is not cut. The cut
    // comes before the cleaning.
    const QString text = named(box, "Txtxuatxu") ? box->text() : box->text().left(253);
    const QString clean = Chuanhoachuoi(text);
    if (clean != box->text())
        box->setText(clean);
}

void TSCDCardRules::yearBoxLeft(QLineEdit *box)
{
    bool number = false;
    const double year = box->text().trimmed().toDouble(&number);
    // Both limits are included, so 0 and 2010 pass. An empty box is not a number and is set to 0
    // with the message, as 3001 is.
    if (number && year >= 0 && year <= 3000)
        return;
    Hienthongbao(QStringLiteral("Cần nhập đúng năm tài sản này được nhập sổ (ví dụ 2000,2010...) hoặc để số 0!"),
                 QStringLiteral("ok"));
    box->setText(QStringLiteral("0"));
    sendCaretBack(box);
}

void TSCDCardRules::amountBoxLeft(QLineEdit *box)
{
    // Filling a box by code does not set this flag, so amounts loaded with a card are not carried
    // as if typed.
    if (!box->isModified())
        return;
    FrmTSCD *w = m_window;
    TSCDContext &ctx = w->context();
    // The value the card had when loaded: its number as a whole number, or its text.
    const auto restore = [&](bool whole) {
        const QString column = columnOf(box);
        // The number columns hold thousandths: for Txtstrsoluong, "strsoluong" becomes "soluong",
        // and a stored 12000 is shown as 12. A stored 0, or an entry with no saved card, gives an
        // empty box.
        const qint64 stored = ctx.theDangsua.value(column.mid(3)).toLongLong();   // without "str"
        box->setText(!whole ? ctx.theDangsua.value(column).toString()
                     : stored == 0 ? QString()
                                   : Dinhdangso(roundHalfEven(stored / 1000.0, 0), 0));
        box->setModified(false);
        sendCaretBack(box);
    };
    if (w->panes()->current() != TSCDDetailPanes::History) {
        Hienthongbao(QStringLiteral("Chỉ sửa ô này khi đang dùng bảng chi tiết nguyên giá, hao mòn!"),
                     QStringLiteral("ok"));
        restore(true);
        return;
    }
    const char *field = named(box, "Txtstrsoluong")     ? "soluongtang"
                        : named(box, "Txtstrnguyengia") ? "nguyengiatang"
                        : named(box, "TxtStrsotienhaomondauso") ? "sohaomontang"
                                                                : nullptr;
    // Cleared before the carry, so that leaving the box again without typing does not carry the
    // amount a second time.
    box->setModified(false);
    if (!field)
        return;   // the residual value reaches the card through the save
    const bool sua = ctx.isState(QStringLiteral("sua"));
    auto *editor = w->findChild<TSCDDetailEditor *>();
    // An edit passes the asset's id, an entry 0. The quantity is given both as saved and as it now
    // stands in the box.
    const OpeningCarry c = Suadongghitang(app().DulieuHT, QLatin1String(field), box->text(), sua,
                                          ctx.theDangsua.value(QStringLiteral("soluong")).toLongLong(),
                                          w->card()->box(QStringLiteral("Txtstrsoluong"))->text(),
                                          sua ? ctx.IDhientai : 0, editor ? editor->typedLast() : nullptr);
    switch (c.result) {
    case OpeningCarry::Refused:
        Hienthongbao(c.message, QStringLiteral("ok"));
        // A refusal brings back the saved text as it was, whereas a failure below reports the
        // error and keeps what was typed.
        restore(false);
        break;
    case OpeningCarry::Failed:
        Hienthongbao(QStringLiteral("Gặp lỗi khi ghi dòng chi tiết:") + QStringLiteral("\r\n") + c.message,
                     QStringLiteral("ok"));
        break;
    case OpeningCarry::Carried: {
        if (editor)
            editor->recomputeCard();
        TSCDDetailPanes *panes = w->panes();
        // The grid is refilled before the row is looked up, so that the row found is that of the
        // lines now shown.
        panes->showWork(app().DulieuHT);
        // The line carried into, at the column of the changed figure.
        const int column = named(box, "Txtstrsoluong") ? 3 : named(box, "Txtstrnguyengia") ? 9 : 12;
        QTableView *history = panes->grid(TSCDDetailPanes::History);
        const int row = panes->rowOf(c.lineId);
        // A line that is not in the grid gives a negative row, and the current cell is then left
        // alone.
        if (row >= 0)
            history->setCurrentIndex(history->model()->index(row, column));
        break;
    }
    case OpeningCarry::Skipped:
        break;
    }
}

void TSCDCardRules::TxtloaiTS_LostFocus(int keyCode)
{
    if (!editing())
        return;
    // The mark holds for one call: it is cleared here, so the next leave is handled as usual.
    if (m_DabamF5 == QLatin1String("F5")) {
        m_DabamF5.clear();
        return;
    }
    QLineEdit *box = m_window->card()->box(QStringLiteral("TxtloaiTS"));
    if (!changed(box) || !box->isModified())
        return;
    Recordset &types = ds().Dsloaits;
    if (!expand(box, types, QStringLiteral("tenloaits"), {}, keyCode))
        return;
    const auto field = [&types](const char *f) {
        const QVariant v = types.value(QLatin1String(f));
        return v.isNull() ? QString() : v.toString();
    };
    // Only a type marked CT may be given to an asset; the others are groups with detail types
    // below them.
    if (field("lachitiet").trimmed().compare(QLatin1String("CT"), Qt::CaseInsensitive) != 0) {
        Hienthongbao(QStringLiteral("Phải chọn loại tài sản chi tiết dưới loại này"), QStringLiteral("ok"));
        return;
    }
    FormState &s = forms();
    s.Ketqua1 = field("tenloaits");
    s.Ketqua2 = field("maloaits");
    s.Ketqua5 = field("donvitinh");
    // A type without a rate text gives the card an empty rate.
    s.Ketqua6 = field("strtylehaomon");
    Nhanloaits();
}

// Takes the type from forms() alone, so Ketqua1, Ketqua2, Ketqua5 and Ketqua6 must be set before
// the call.
void TSCDCardRules::Nhanloaits()
{
    if (!editing())
        return;
    FormState &s = forms();
    TSCDCard *card = m_window->card();
    card->box(QStringLiteral("TxtloaiTS"))->setText(s.Ketqua1);
    card->box(QStringLiteral("TxtMaloaiTS"))->setText(s.Ketqua2);
    card->box(QStringLiteral("Txtdonvitinh"))->setText(s.Ketqua5);
    card->box(QStringLiteral("TxtStrtylehaomon"))->setText(s.Ketqua6);
    QLineEdit *name = card->box(QStringLiteral("Txttents"));
    // A name already typed is kept; a blank one starts as the type's name.
    if (name->text().trimmed().isEmpty())
        name->setText(s.Ketqua1);
    const AssetNumber n = Taosohieuts(app().DulieuVTTS, s.Ketqua1, s.Ketqua2);
    if (!n.error.isEmpty())
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + n.error, QStringLiteral("ok"));
    // Each accepted type brings a new number, during an edit as well, and it replaces the one in
    // the box.
    card->box(QStringLiteral("Txtsohieuts"))->setText(n.sohieuts);
    // Without a positive sequence number the box keeps its former one.
    if (n.sots > 0)
        card->box(QStringLiteral("Txtsots"))->setText(QString::number(n.sots));
}
