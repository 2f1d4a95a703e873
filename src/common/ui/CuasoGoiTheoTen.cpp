/*
 * Lets a window that does not implement the calling interface itself be read and written through
 * its controls' names. Nearly every method goes through tim() and then acts by the type of control
 * found, so a missing control gives an empty text, -1 or false instead of an error. Writes to
 * grids also pass writable(), which keeps a pick out of cells closed to typing.
 */
#include "common/ui/CuasoGoiTheoTen.h"

#include "common/ui/KeyWrite.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
const QString kGrid = QStringLiteral("DBGridchitietct");

// A grid's cell takes a pick only where the user could type into it.
bool writable(const QAbstractItemView *grid, const QModelIndex &at)
{
    return grid && grid->isEnabled() && grid->model() && at.isValid()
           && (grid->model()->flags(at) & Qt::ItemIsEditable)
           && grid->editTriggers() != QAbstractItemView::NoEditTriggers;
}
} // namespace

// Names match without regard to case, and the first match wins. A negative index accepts only a
// control without the "chiso" property; index 2 passes over namesakes whose "chiso" is 1 or
// absent.
QWidget *CuasoGoiTheoTen::tim(const QString &name, int index) const
{
    if (!m_window || name.isEmpty())
        return nullptr;
    for (QWidget *w : m_window->findChildren<QWidget *>()) {
        if (w->objectName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QVariant i = w->property("chiso");
        if (index < 0 ? !i.isValid() : (i.isValid() && i.toInt() == index))
            return w;
    }
    return nullptr;
}

QString CuasoGoiTheoTen::tenCuaso() const
{
    return m_window ? m_window->objectName() : QString();
}

QString CuasoGoiTheoTen::chedorieng() const
{
    auto *box = qobject_cast<QLineEdit *>(tim(QStringLiteral("Txtchedorieng")));
    return box ? box->text() : QString();
}

bool CuasoGoiTheoTen::coDieukhien(const QString &name, int index) const
{
    return tim(name, index) != nullptr;
}

// A grid gives the text of its current cell. An unsupported type reads as empty, just as a missing
// control does; coDieukhien() tells the two apart.
QString CuasoGoiTheoTen::textCua(const QString &name, int index) const
{
    QWidget *w = tim(name, index);
    if (auto *box = qobject_cast<QLineEdit *>(w))
        return box->text();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
        return edit->toPlainText();
    if (auto *edit = qobject_cast<QTextEdit *>(w))
        return edit->toPlainText();
    if (auto *grid = qobject_cast<QAbstractItemView *>(w))
        return grid->currentIndex().data().toString();
    return {};
}

bool CuasoGoiTheoTen::datText(const QString &name, const QString &text, int index)
{
    // A locked box or grid takes no pick, as it takes no key.
    QWidget *w = tim(name, index);
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w))
        return keySetText(w, text);
    if (auto *edit = qobject_cast<QTextEdit *>(w)) {
        if (!edit->isEnabled() || edit->isReadOnly())
            return false;
        edit->setPlainText(text);
        return true;
    }
    // True only when the model itself accepted the text.
    if (auto *grid = qobject_cast<QAbstractItemView *>(w))
        return writable(grid, grid ? grid->currentIndex() : QModelIndex())
               && grid->model()->setData(grid->currentIndex(), text);
    return false;
}

int CuasoGoiTheoTen::cotHientai() const
{
    auto *grid = qobject_cast<QAbstractItemView *>(tim(kGrid));
    return grid && grid->currentIndex().isValid() ? grid->currentIndex().column() : -1;
}

bool CuasoGoiTheoTen::datCotLuoi(int column, const QString &text)
{
    auto *grid = qobject_cast<QAbstractItemView *>(tim(kGrid));
    // A negative column passes this test, but its index is invalid and writable() then refuses it.
    if (!grid || !grid->model() || !grid->currentIndex().isValid() || column >= grid->model()->columnCount())
        return false;
    // The write stays in the current row, though the column may differ from the current one.
    const QModelIndex at = grid->model()->index(grid->currentIndex().row(), column);
    return writable(grid, at) && grid->model()->setData(at, text);
}

void CuasoGoiTheoTen::datFocus(const QString &name, int index)
{
    // With no such control the keyboard stays where it is.
    if (QWidget *w = tim(name, index))
        w->setFocus();
}
