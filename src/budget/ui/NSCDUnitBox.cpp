/*
 * Handles the unit name box, which searches the register in view mode and fills in the header's
 * unit otherwise. Leaving the box or pressing Enter runs Mtxttendonvi_LostFocus, which ignores
 * unchanged text, looks up the abbreviation or code and goes on to Dienthongtindonvi; a pick with
 * F5 enters there directly. The lookup hands its result over in shared application state: Timthay
 * says that a unit was found, and Ketqua3 to Ketqua6 in forms() carry its fields. They must be set
 * before Dienthongtindonvi runs.
 */
#include "budget/ui/NSCDUnitBox.h"

#include "budget/NSCDRegister.h"
#include "budget/NSCDSession.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDBoxWatch.h"
#include "budget/ui/NSCDEntryCommands.h"
#include "budget/ui/NSCDHeader.h"
#include "common/Dieukien.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/SortKey.h"
#include "common/Thaychutat.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/SelectOnEntry.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>

namespace {
bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

// The context, session, register and header are kept as references or pointers into the window, so
// they must exist before this object is made and outlive it. The header must already hold
// Mtxttendonvi, since the pointer is used at once.
NSCDUnitBox::NSCDUnitBox(FrmNSCD *window)
    : QObject(window), m_w(window), m_ctx(window->context()), m_session(window->session()),
      m_register(window->registerRows()), m_header(window->header())
{
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    unit->setReadOnly(false);
    auto *w = new NSCDBoxWatch(unit, this);
    w->gotFocus = [this](const QEvent *focusIn) { Mtxttendonvi_GotFocus(focusIn); };
    w->lostFocus = [this] { Mtxttendonvi_LostFocus(); };
    // Returning true marks the key as handled. Enter runs the same code as leaving the box, while
    // the cursor stays in it.
    w->key = [this](int key) {
        if (key == Qt::Key_F5) {
            chonDonvi();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Mtxttendonvi_LostFocus();
            return true;
        }
        return false;
    };
}

// Records the text and the register position that Mtxttendonvi_LostFocus later compares with.
// Without an event the selection covers as many characters as the trimmed text has, so two
// trailing spaces stay outside it.
void NSCDUnitBox::Mtxttendonvi_GotFocus(const QEvent *focusIn)
{
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    m_entered = unit->objectName() + unit->text();
    if (focusIn)
        selectWholeOnEntry(unit, focusIn, true);
    else
        unit->setSelection(0, unit->text().trimmed().size());
    m_Vitritimcu = m_register.bookmark();
}

void NSCDUnitBox::addBegan()
{
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    m_entered = unit->objectName() + unit->text();
    // A mark "F5" left from an earlier pick would make the next leave skip its lookup.
    m_Chuoitim.clear();
    m_Vitritimcu = m_register.bookmark();
}

void NSCDUnitBox::Mtxttendonvi_LostFocus()
{
    // Losing the focus while the window closes must not start a lookup.
    if (m_w->unloaded())
        return;
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    // After a pick the unit is already filled in, and after a move in the register the text
    // belongs to another report. Neither is something typed, so nothing is looked up, and both
    // marks are reset for the next leave.
    if (m_Chuoitim == QLatin1String("F5") || m_register.bookmark() != m_Vitritimcu) {
        m_Chuoitim.clear();
        m_Vitritimcu = m_register.bookmark();
        return;
    }
    // The comparison ignores case: changing "abc" to "ABC" counts as no change.
    if (same(unit->objectName() + unit->text(), m_entered))
        return;
    Recordset &units = ds().Dsphongban;
    unit->setCursorPosition(unit->text().size());
    // Cleared first, so that a true value below can only come from this lookup.
    app().Timthay = false;
    Thaychutat(unit, PhimTaicho, units, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"));
    // On success units stands on the found row. Its fields are copied to forms() now because
    // Dienthongtindonvi reads them from there and not from the catalog.
    if (app().Timthay) {
        m_entered = unit->objectName() + unit->text();
        if (!m_ctx.viewing()) {
            FormState &f = forms();
            f.Ketqua5 = units.value(QStringLiteral("loaidonvi")).toString();
            f.Ketqua6 = units.value(QStringLiteral("khoidonvi")).toString();
            f.Ketqua3 = units.value(QStringLiteral("Maphongban")).toString();
            f.Ketqua4 = units.value(QStringLiteral("matt")).toString();
        }
    }
    Dienthongtindonvi();
    // Outside view mode these steps run whether or not the lookup found a unit.
    if (!m_ctx.viewing()) {
        Napthongtindonvi(app().DulieuHTTK, m_ctx.profile);
        m_w->ghiTieudetam();
        m_session.staffLine();
    }
}

void NSCDUnitBox::Dienthongtindonvi()
{
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    if (m_ctx.viewing()) {
        // The unit box searches the register: the typed words in this order.
        const QString typed = unit->text();
        // Spaces become wildcards: " so tai chinh " gives "so*tai*chinh" and the pattern
        // "*so*tai*chinh*", which fits names holding these words in this order. An empty box gives
        // "**", which fits any name.
        m_Chuoitim = typed.trimmed().replace(QLatin1Char(' '), QLatin1Char('*'));
        const QString pattern = QStringLiteral("*") + m_Chuoitim + QStringLiteral("*");
        const int kept = m_register.bookmark();
        if (m_register.recordCount() > 0
            && m_register.findFirst([&](const Recordset &r) {
                   return matchesPattern(r.value(QStringLiteral("tendonvi")).toString(), pattern);
               }))
            m_w->moveTo(m_register.bookmark());
        else {
            // With no match the register goes back to where it was, and the words are dropped so
            // that timTiep has nothing to continue.
            m_register.setBookmark(kept);
            m_Chuoitim.clear();
            m_w->moveTo(kept);
        }
        m_entered = unit->objectName() + typed;
        m_Vitritimcu = m_register.bookmark();
        unit->setText(m_header->values().Txttendonvi);
        return;
    }
    AppState &s = app();
    // The header is filled only for a unit that was found or picked. The flag is used up here, so
    // one lookup cannot fill the header twice.
    if (!s.Timthay)
        return;
    s.Timthay = false;
    NSCDHeaderText h = m_header->values();
    // The header still holds the previous unit at this point, so its name can be put back in the
    // box. The new unit is not taken over and the cursor returns for another try.
    if (m_w->entry()->trungBaocao()) {
        unit->setText(h.Txttendonvi);
        unit->setFocus();
        return;
    }
    const FormState &f = forms();
    h.Txttendonvi = unit->text();
    h.Txtloaidonvi = f.Ketqua5;
    h.Txtkhoidonvi = f.Ketqua6;
    h.Txtmadonvi = f.Ketqua3;
    h.txtmatt = f.Ketqua4;
    m_header->setValues(h);
    m_w->ghiTieudetam();
    static const char *const referenced[] = {"DBGridquyettoan", "DBGridquyettoanDVSN", "DBGridtonghopquyettoan",
                                             "DBGriddutoan", "DBGridtonghopdutoan"};
    // Reference figures depend on the unit, so they are fetched again for it, but only in the
    // received reports and only for the five grids listed.
    const QString grid = m_ctx.Tenluoihientai;
    if (!m_ctx.receivedBook()
        || std::none_of(std::begin(referenced), std::end(referenced),
                        [&](const char *g) { return same(grid, QLatin1String(g)); }))
        return;
    const bool estimate = same(grid, QStringLiteral("DBGriddutoan")) || same(grid, QStringLiteral("DBGridtonghopdutoan"));
    m_ctx.Khoathamchieu.clear();
    m_w->entry()->capnhatThamchieu(estimate ? QString() : QStringLiteral("dutoan-sodu-muc4344-luyke"));
}

void NSCDUnitBox::chonDonvi()
{
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    const QString text = unit->text().trimmed();
    // Text already in the box narrows the list to names containing it; an empty box lists without
    // a condition.
    const Dieukien c1 = text.isEmpty() ? Dieukien() : Dieukien::chua(QStringLiteral("tenphongban"), Chuanhoachuoi(text));
    Chonthamkhao(QStringLiteral("bangphongban"), m_ctx.viewing() ? QStringLiteral("dadung") : QStringLiteral("bangthamkhao"),
                 c1, {}, {}, m_w, unit);
    const FormState &f = forms();
    // An empty Ketqua2 means that nothing was picked, so the box stays as it is.
    if (f.Ketqua2.isEmpty())
        return;
    // Outside view mode this mark lasts until the box is left, and that leave then skips its
    // lookup. In view mode Dienthongtindonvi replaces it with the words searched.
    m_Chuoitim = QStringLiteral("F5");
    unit->setText(f.Ketqua2);
    app().Timthay = true;
    Dienthongtindonvi();
}

void NSCDUnitBox::timTiep()
{
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    const bool onUnit = QApplication::focusWidget() == unit;
    // Searching on needs the cursor in the box, view mode and words from an earlier search.
    // Otherwise the key only moves the cursor to the box.
    if (onUnit && m_ctx.viewing() && !m_Chuoitim.isEmpty()) {
        const QString pattern = QStringLiteral("*") + m_Chuoitim + QStringLiteral("*");
        const int kept = m_register.bookmark();
        if (m_register.findNext([&](const Recordset &r) {
                return matchesPattern(r.value(QStringLiteral("tendonvi")).toString(), pattern);
            })) {
            m_w->moveTo(m_register.bookmark());
        } else {
            // Past the last match the current report stays and its name is selected again. The
            // message shows the words with spaces in place of wildcards, and clearing them makes
            // the next F3 only set the focus.
            m_register.setBookmark(kept);
            Mtxttendonvi_GotFocus();
            QString words = m_Chuoitim;
            words.replace(QLatin1Char('*'), QLatin1Char(' '));
            Hienthongbao(QStringLiteral("Không còn đơn vị nào có tên chứa chữ '") + words + QStringLiteral("' nữa !"),
                         QStringLiteral("ok"));
            m_Chuoitim.clear();
        }
        // The new position and name become the reference, so leaving the box afterwards does not
        // start a search of its own.
        m_Vitritimcu = m_register.bookmark();
        m_entered = unit->objectName() + unit->text();
    }
    unit->setFocus();
}
