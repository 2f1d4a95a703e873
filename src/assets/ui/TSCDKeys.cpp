/*
 * Turns key releases inside the register window into card commands. The event filter sits on the
 * whole application; releasedKeyIn picks out the releases that count and Form_KeyUp acts on them,
 * once control() has traced an open cell editor back to its grid. Amount typing is tried first,
 * then the function and paging keys, then Ctrl+Shift+D, and last Enter, Space and comma. Results
 * come back through the shared FormState: Daxulyphim after amount typing, Ketqua1 and Ketqua2
 * after a look-up. Texts set into a grid cell by setCell go through the detail editor's
 * cellCommitted, not straight into the model.
 */
#include "assets/ui/TSCDKeys.h"

#include "assets/AssetList.h"
#include "assets/ui/CardTextBox.h"
#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDCard.h"
#include "assets/ui/TSCDCardRules.h"
#include "assets/ui/TSCDCardStore.h"
#include "assets/ui/TSCDDetailEditor.h"
#include "assets/ui/TSCDDetailPanes.h"
#include "common/DateText.h"
#include "common/Dieukien.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/SortKey.h"
#include "common/Thaychutat.h"
#include "common/ui/AmountBox.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/Maytinh.h"
#include "common/ui/ThaychutatDieukhien.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace {

// Controls are told apart by object name, ignoring case, so renaming a widget silently detaches
// its keys. A null widget matches nothing.
bool is(const QWidget *w, const char *name)
{
    return w && w->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool isAny(const QWidget *w, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (is(w, n))
            return true;
    return false;
}

bool contains(const QWidget *w, const char *word)
{
    return w && w->objectName().contains(QLatin1String(word), Qt::CaseInsensitive);
}

// Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter; both count.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The Thaychutat code of a key that ends an abbreviation (0: none).
int abbreviationKey(int key)
{
    if (isEnter(key))
        return PhimEnter;
    if (key == Qt::Key_Space)
        return PhimSpace;
    if (key == Qt::Key_Comma)
        return PhimComma;
    return 0;
}

// Shared by isAmountControl and arithmetic, so a box added here gets both the amount typing and
// the calculation on Enter.
const char *const kCardAmounts[] = {"TxtStrsotienhaomondauso", "Txtstrnguyengia", "Txtstrgiatriconlai",
                                    "TxtStrtylehaomon"};

} // namespace

TSCDKeys::TSCDKeys(FrmTSCD *window, TSCDCardRules *rules, TSCDCardStore *store, TSCDDetailEditor *editor)
    : QObject(window), m_w(window), m_rules(rules), m_store(store), m_editor(editor)
{
    // Gives Escape a box to return to before the first F5 has set one.
    m_Oluctruoc = window->card()->box(QStringLiteral("Txttents"));
    qApp->installEventFilter(this);
}

TSCDKeys::~TSCDKeys()
{
    qApp->removeEventFilter(this);
}

bool TSCDKeys::editing() const
{
    return m_w->context().isState(QStringLiteral("nap")) || m_w->context().isState(QStringLiteral("sua"));
}

bool TSCDKeys::viewing() const
{
    return m_w->context().viewing();
}

// A cell editor is a descendant of its table view, so climbing the parents finds the grid. The
// climb stops at the window, and a control outside a grid comes back unchanged. Callers therefore
// use c == focused to tell a plain box from an open cell editor.
QWidget *TSCDKeys::control(QWidget *focused) const
{
    for (QWidget *w = focused; w && w != m_w; w = w->parentWidget())
        if (qobject_cast<QTableView *>(w))
            return w;
    return focused;
}

// Gives -1 for a control that is not a grid and also for a grid without a current cell, so column
// tests fail in both cases.
int TSCDKeys::column(QWidget *c) const
{
    auto *grid = qobject_cast<QTableView *>(c);
    return grid ? grid->currentIndex().column() : -1;
}

bool TSCDKeys::isAmountControl(QWidget *c) const
{
    for (const char *n : kCardAmounts)
        if (is(c, n))
            return true;
    return isAny(c, {"Txtchonnguyengia", "Txtchongiatriconlai"}) || (is(c, "DBGridsuachua") && column(c) == 7)
           || (is(c, "DBGridchitietNGHM") && column(c) > 2);
}

// An application-wide filter can see one key event several times as Qt passes it from a control up
// to its parents. Accepting only the widget that holds the focus makes one release count once.
// *focused is written only when an event is returned.
QKeyEvent *releasedKeyIn(QWidget *window, QObject *watched, QEvent *event, QWidget **focused)
{
    if (event->type() != QEvent::KeyRelease)
        return nullptr;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w != QApplication::focusWidget() || !(w == window || window->isAncestorOf(w)))
        return nullptr;
    auto *e = static_cast<QKeyEvent *>(event);
    // A held key sends repeated releases; only the real one at the end may act, or one press would
    // run a command many times.
    if (e->isAutoRepeat())
        return nullptr;
    *focused = w;
    return e;
}

bool TSCDKeys::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *focused = nullptr;
    if (QKeyEvent *e = releasedKeyIn(m_w, watched, event, &focused))
        Form_KeyUp(e->key(), e->modifiers(), focused);
    // The release is never swallowed, so the control still receives it.
    return false;
}

// The order of the tests matters: a key taken by amount typing ends here, and the function keys
// return before the abbreviation code is reached.
void TSCDKeys::Form_KeyUp(int key, Qt::KeyboardModifiers modifiers, QWidget *focused)
{
    FormState &fs = forms();
    QWidget *c = control(focused);
    // F9 leaves Khongdinhdang set, which turns amount typing off. Clearing it here means the
    // "chon" boxes still get it.
    if (contains(c, "chon"))
        fs.Khongdinhdang = false;
    // Enter is kept out so that it can reach arithmetic(). Card amounts need editing(), while the
    // "chon" amount boxes take typing in any state.
    if (!isEnter(key) && !fs.Khongdinhdang && isAmountControl(c) && (editing() || contains(c, "chon"))) {
        // Cleared first because it is read as the answer of GosoText; a value left by an earlier
        // key would otherwise end this one.
        fs.Daxulyphim = false;
        GosoText(focused, modifiers, key, fs.Khongdinhdang);
        if (fs.Daxulyphim)
            return;
    }
    const bool ctrlShift = (modifiers & Qt::ControlModifier) && (modifiers & Qt::ShiftModifier);
    QTableView *shown = m_w->panes()->currentGrid();
    switch (key) {
    case Qt::Key_F8:
        Copymomaytinh(focused);
        m_w->activateWindow();
        return;
    case Qt::Key_F9:
        if (editing()
            && (qobject_cast<QLineEdit *>(focused) || qobject_cast<CardTextBox *>(focused)
                || c->objectName().startsWith(QLatin1String("dbgrid"), Qt::CaseInsensitive))) {
            fs.Khongdinhdang = true;
            // When the grid itself has the focus there is no editor to paste into, so one is
            // opened first. The paste then goes to the line edit found in the viewport, or to the
            // focused box outside a grid.
            auto *view = qobject_cast<QTableView *>(c);
            if (view && view == focused && view->currentIndex().isValid())
                view->edit(view->currentIndex());
            typeIntoCardBox(view ? view->viewport()->findChild<QLineEdit *>() : focused, QApplication::clipboard()->text(),
                            false);
            m_w->update();
        }
        return;
    case Qt::Key_Escape:
        // m_Oluctruoc is a QPointer, so it turns null if the control of the last F5 has been
        // deleted, and Escape then does nothing.
        if (contains(c, "Combo") && m_Oluctruoc)
            m_Oluctruoc->setFocus();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (viewing())
            page(key == Qt::Key_PageDown);
        return;
    case Qt::Key_F4:
        clear(c, focused);
        return;
    case Qt::Key_F5:
        lookup(c);
        return;
    case Qt::Key_F6:
        if (editing())
            previousValue(c, focused);
        return;
    default:
        break;
    }
    if (key == Qt::Key_D && ctrlShift) {
        if (editing() && c == shown)
            m_store->Xoadongchitiet();
        return;
    }
    // Enter in a filter box hands the focus to the asset list. Leaving the box is also the moment
    // at which TSCDListFilter applies a typed filter.
    if (isEnter(key) && viewing()
        && isAny(c, {"Txtchonloaits", "Txtchonphongban", "Txtchonbophan", "Txtchonnguyengia", "Txtchongiatriconlai"})) {
        if (QWidget *list = m_w->findChild<QWidget *>(QStringLiteral("DBGrid1")))
            list->setFocus();
        return;
    }
    const int code = abbreviationKey(key);
    if (!code || !editing())
        return;
    // Arithmetic comes before the abbreviations: once a sum has been calculated, the same Enter
    // must not expand the text as well.
    if (isEnter(key) && arithmetic(c, focused))
        return;
    expand(c, focused, code);
}

// Stops at both ends: with 5 assets, position 4 has no next (4 + 1 < 5 fails) and position 0 has
// no previous. A negative position moves nowhere. The list moves before Data1_Reposition is
// called, so that call finds the new position.
void TSCDKeys::page(bool next)
{
    AssetList &list = m_w->list();
    const int at = list.position();
    if (next ? (at >= 0 && at + 1 < list.count()) : (at >= 1 && at < list.count())) {
        list.moveTo(next ? at + 1 : at - 1);
        m_w->Data1_Reposition();
    }
}

// Does nothing unless the grid is the pane on show and has a current cell.
void TSCDKeys::setCell(QWidget *grid, const QString &text)
{
    auto *view = qobject_cast<QTableView *>(grid);
    if (!view || view != m_w->panes()->currentGrid() || !view->currentIndex().isValid())
        return;
    m_editor->cellCommitted(view->currentIndex().row(), view->currentIndex().column(), text);
}

// The "chon" boxes can be emptied in any state, the card only while editing. In a grid the text is
// removed in the cell's editor and nothing is committed here, unlike setCell.
void TSCDKeys::clear(QWidget *c, QWidget *focused)
{
    if (contains(c, "chon")) {
        if (auto *box = qobject_cast<QLineEdit *>(focused))
            box->clear();
        return;
    }
    if (!editing())
        return;
    if (c == focused && typeIntoCardBox(focused, QString(), true))
        return;
    auto *view = qobject_cast<QTableView *>(c);
    if (view && view == m_w->panes()->currentGrid() && view->currentIndex().isValid()) {
        view->edit(view->currentIndex());
        if (auto *cell = view->viewport()->findChild<QLineEdit *>())
            cell->clear();
    }
}

// The control is remembered for Escape before any look-up opens. Date columns take today's date
// directly; the unit and type controls open Chonthamkhao, whose answer is read from FormState
// afterwards.
void TSCDKeys::lookup(QWidget *c)
{
    m_rules->noteF5();
    m_Oluctruoc = c;
    const QString today = Ngaythangso(QDate::currentDate());
    const int col = column(c);
    TSCDCard *card = m_w->card();
    FormState &fs = forms();
    const auto unitLookup = [&](const QString &typed) {
        // Blank text gives an empty condition; anything else is normalised and becomes a condition
        // on tenphongban.
        const Dieukien c1 = typed.trimmed().isEmpty() ? Dieukien()
                                                      : Dieukien::chua(QStringLiteral("tenphongban"), Chuanhoachuoi(typed));
        Chonthamkhao(QStringLiteral("Bangphongban"), QStringLiteral("bangthamkhao"), c1, {}, {}, m_w, c);
        // The state is tested after the look-up, so while viewing it can still be opened but its
        // result is not written to the card.
        return fs.Ketqua1 != QLatin1String("frmthamkhaodat") && !viewing();
    };
    if (is(c, "DBGridsuachua") && (col == 3 || col == 4)) {
        setCell(c, today);
    } else if (is(c, "DBGridchuyengiao") && col == 0) {
        setCell(c, today);
    } else if (is(c, "DBGridchuyengiao") && (col == 1 || col == 2)) {
        auto *view = static_cast<QTableView *>(c);
        if (unitLookup(view->currentIndex().data().toString()))
            setCell(c, fs.Ketqua2);
    } else if (is(c, "DBGridchitietNGHM") && col == 1) {
        auto *view = static_cast<QTableView *>(c);
        const int row = view->currentIndex().row();
        setCell(c, today);
        // The current row is read again after the commit instead of reusing the old one, so column
        // 2 is chosen on the line that is current by then.
        if (row >= 0)
            view->setCurrentIndex(view->model()->index(view->currentIndex().row(), 2));
    } else if (isAny(c, {"txtTenphongban", "Txtbophan"})) {
        auto *box = static_cast<QLineEdit *>(c);
        if (unitLookup(box->text())) {
            box->setText(fs.Ketqua2);
            // QLineEdit::setText clears the modified flag, so it has to be set afterwards for the
            // box to count as edited.
            box->setModified(true);
        }
    } else if (isAny(c, {"TxtloaiTS", "TxtMaloaiTS"})) {
        const QString name = card->box(QStringLiteral("TxtloaiTS"))->text().trimmed();
        const QString code = card->box(QStringLiteral("TxtMaloaiTS"))->text().trimmed();
        // Whichever of the two boxes F5 was pressed in, both texts narrow the look-up; a blank one
        // adds no condition. Nhanloaits then takes over the result.
        const Dieukien c1 = name.isEmpty() ? Dieukien() : Dieukien::chua(QStringLiteral("tenloaits"), Chuanhoachuoi(name));
        const Dieukien c2 = code.isEmpty() ? Dieukien() : Dieukien::chua(QStringLiteral("maloaits"), Chuanhoachuoi(code));
        Chonthamkhao(QStringLiteral("BangloaiTS"), QStringLiteral("bangthamkhao"), c1, c2, {}, m_w, c);
        if (fs.Ketqua1 != QLatin1String("frmthamkhaodat") && !viewing())
            m_rules->Nhanloaits();
    }
    m_w->update();
}

// Pairs a box with its field in Thetruoc, for instance Txtquycach with quycach. A card box missing
// from the table leaves the value empty, so F6 clears it. In a detail grid F6 commits an empty
// text to the current cell.
void TSCDKeys::previousValue(QWidget *c, QWidget *focused)
{
    static const char *const boxes[][2] = {
        {"Txtbaohanh", "baohanh"},       {"Txtdonvitinh", "donvitinh"},
        {"TxtloaiTS", "tenloaits"},      {"Txtnamsudung", "namsudung"},
        {"Txtphukien", "phukien"},       {"Txtquycach", "quycach"},
        {"Txtsohieuts", "sohieuts"},     {"Txtstrsoluong", "strsoluong"},
        {"TxtStrsotienhaomondauso", "strsotienhaomondauso"},
        {"Txtstrnguyengia", "strnguyengia"},
        {"Txtstrgiatriconlai", "strgiatriconlai"},
        {"TxtStrtylehaomon", "strtylehaomon"},
        {"txtTenphongban", "tenphongban"}, {"Txttents", "tents"},
        {"Txtxuatxu", "xuatxu"},
    };
    QString value;
    for (const auto &b : boxes)
        if (is(c, b[0]))
            value = m_w->context().Thetruoc.value(QLatin1String(b[1])).toString();
    // The type code box takes no typing, yet F6 empties it as it does the
    // other boxes of the card.
    if (auto *code = qobject_cast<QLineEdit *>(focused); code && c == focused && is(c, "TxtMaloaiTS")) {
        code->clear();
        code->setModified(true);
        return;
    }
    if (c == focused && (qobject_cast<QLineEdit *>(focused) || qobject_cast<CardTextBox *>(focused))) {
        typeIntoCardBox(focused, value, true);
        return;
    }
    if (auto *view = qobject_cast<QTableView *>(c); view && view == m_w->panes()->currentGrid())
        setCell(c, QString());
}

// True means Enter has been used up. One operator is enough: "1200+300" is calculated, while
// "1500" returns false and Enter goes on to expand(). In the grid this needs an open editor, since
// the focus must be on a line edit.
bool TSCDKeys::arithmetic(QWidget *c, QWidget *focused)
{
    bool amount = is(c, "DBGridsuachua") && column(c) == 7;
    for (const char *n : kCardAmounts)
        amount = amount || is(c, n);
    auto *box = qobject_cast<QLineEdit *>(focused);
    if (!amount || !box)
        return false;
    const QString t = box->text();
    if (!t.contains(QLatin1Char('+')) && !t.contains(QLatin1Char('-')) && !t.contains(QLatin1Char('*'))
        && !t.contains(QLatin1Char('/')))
        return false;
    TinhbieuthucText(box);
    box->setModified(true);
    return true;
}

// Chooses the abbreviation list by control. The unit columns must be tested before the general
// grid branch, which would look their text up in Dschutat instead of Dsphongban.
void TSCDKeys::expand(QWidget *c, QWidget *focused, int code)
{
    TSCDDetailPanes *panes = m_w->panes();
    if (is(c, "DBGridchitietNGHM")) {
        Thaychutat(focused, code, ds().Dschutat, QStringLiteral("chudu"), QString());
    } else if (is(c, "TxtloaiTS")) {
        m_rules->TxtloaiTS_LostFocus(code);
    } else if (isAny(c, {"txtTenphongban", "Txtbophan"})) {
        m_rules->unitBoxLeft(static_cast<QLineEdit *>(c), code);
    } else if (is(c, "DBGridchuyengiao") && (column(c) == 1 || column(c) == 2)) {
        Thaychutat(focused, code, ds().Dsphongban, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"));
    } else if (QStringLiteral("txtxuatxu,txtquycach,txttents,txtphukien,txtbaohanh")
                   .contains(c->objectName().toLower())
               || c == panes->currentGrid()) {
        // The test above asks whether the list of names contains this name, and an empty name is
        // contained in any string; unnamed controls are therefore dropped here.
        if (!c->objectName().isEmpty())
            Thaychutat(focused, code, ds().Dschutat, QStringLiteral("chudu"), QString());
    }
}
