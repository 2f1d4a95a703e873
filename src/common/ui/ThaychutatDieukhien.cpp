/*
 * Expands an abbreviation in whichever control is passed in: each branch copies the control's text
 * and caret out, lets the text overload of Thaychutat edit both, and writes them back only if that
 * returned true.
 */
#include "common/ui/ThaychutatDieukhien.h"

#include "common/Thaychutat.h"
#include "session/AppState.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

bool Thaychutat(QWidget *control, int keyCode, Recordset &rs, const QString &fullField, const QString &secondField)
{
    // Cleared first, so an unsupported control or a view with no current cell leaves it false.
    app().Timthay = false;
    if (auto *box = qobject_cast<QLineEdit *>(control)) {
        QString text = box->text();
        int caret = box->cursorPosition();
        if (!Thaychutat(text, caret, keyCode, rs, fullField, secondField))
            return false;
        box->setText(text);
        // Must follow setText, which moves the cursor to the end.
        box->setCursorPosition(caret);
        return true;
    }
    if (auto *edit = qobject_cast<QPlainTextEdit *>(control)) {
        QString text = edit->toPlainText();
        int caret = edit->textCursor().position();
        if (!Thaychutat(text, caret, keyCode, rs, fullField, secondField))
            return false;
        edit->setPlainText(text);
        QTextCursor c = edit->textCursor();
        c.setPosition(caret);
        // textCursor() returns a copy, so the moved position takes effect only once it is set
        // back.
        edit->setTextCursor(c);
        return true;
    }
    if (auto *grid = qobject_cast<QAbstractItemView *>(control); grid && grid->model()) {
        const QModelIndex cell = grid->currentIndex();
        if (!cell.isValid())
            return false;
        QString text = cell.data(Qt::EditRole).toString();
        int caret = int(text.size());
        if (!Thaychutat(text, caret, keyCode, rs, fullField, secondField))
            return false;
        grid->model()->setData(cell, text);
        return true;
    }
    return false;
}
