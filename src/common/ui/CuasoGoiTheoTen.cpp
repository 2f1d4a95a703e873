#include "common/ui/CuasoGoiTheoTen.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
const QString kGrid = QStringLiteral("DBGridchitietct");
}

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
    QWidget *w = tim(name, index);
    if (auto *box = qobject_cast<QLineEdit *>(w))
        box->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->isEditable())
        combo->setEditText(text);
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
        edit->setPlainText(text);
    else if (auto *edit = qobject_cast<QTextEdit *>(w))
        edit->setPlainText(text);
    else if (auto *grid = qobject_cast<QAbstractItemView *>(w); grid && grid->model() && grid->currentIndex().isValid())
        return grid->model()->setData(grid->currentIndex(), text);
    else
        return false;
    return true;
}

int CuasoGoiTheoTen::cotHientai() const
{
    auto *grid = qobject_cast<QAbstractItemView *>(tim(kGrid));
    return grid && grid->currentIndex().isValid() ? grid->currentIndex().column() : -1;
}

bool CuasoGoiTheoTen::datCotLuoi(int column, const QString &text)
{
    auto *grid = qobject_cast<QAbstractItemView *>(tim(kGrid));
    if (!grid || !grid->model() || !grid->currentIndex().isValid() || column >= grid->model()->columnCount())
        return false;
    return grid->model()->setData(grid->model()->index(grid->currentIndex().row(), column), text);
}

void CuasoGoiTheoTen::datFocus(const QString &name, int index)
{
    if (QWidget *w = tim(name, index))
        w->setFocus();
}
