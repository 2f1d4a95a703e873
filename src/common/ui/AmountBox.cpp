/*
 * Applies the amount rules, which work on a plain text and caret, to a live line edit. Each entry
 * point finds the edit, reads it into a BoxText, lets the overload of the same name change that
 * copy and writes it back. Flags shared through forms() tell the caller about a handled key and
 * the expression rule about unformatted text.
 */
#include "common/FormState.h"
#include "common/ui/AmountBox.h"

#include "common/Expression.h"
#include "common/NumberText.h"
#include "session/AppState.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>

namespace {

// The line edit behind a control: itself, or a grid's open cell editor.
QLineEdit *lineEditOf(QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit;
    // A cell editor is recognised only while it has the keyboard; without it the grid yields no
    // edit.
    if (auto *view = qobject_cast<QAbstractItemView *>(control)) {
        auto *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (focused && view->isAncestorOf(focused))
            return focused;
    }
    return nullptr;
}

BoxText read(const QLineEdit *edit)
{
    BoxText box;
    box.text = edit->text();
    box.caret = edit->cursorPosition();
    box.selectionLength = int(edit->selectedText().size());
    return box;
}

void write(QLineEdit *edit, const BoxText &box)
{
    if (edit->text() != box.text) {
        // A regrouped box stays changed: its leave rules rely on the flag.
        const bool modified = edit->isModified();
        // setText() clears the modified flag and moves the caret, so both are put back afterwards.
        edit->setText(box.text);
        edit->setModified(modified);
    }
    edit->deselect();
    edit->setCursorPosition(box.caret);
}

} // namespace

void DinhdangsoText(QWidget *control)
{
    if (QLineEdit *edit = lineEditOf(control))
        write(edit, DinhdangsoText(read(edit)));
}

void GosoText(QWidget *control, Qt::KeyboardModifiers shift, int key, bool &noRegroup)
{
    // Cleared before the lookup, so a control with no edit does not keep an earlier key's answer.
    forms().Daxulyphim = false;
    QLineEdit *edit = lineEditOf(control);
    if (!edit)
        return;
    BoxText box = read(edit);
    const QString before = box.text;
    const int caretBefore = box.caret;
    forms().Daxulyphim = GosoText(box, shift, key, noRegroup);
    // Writing drops the selection, so a key that changed nothing must not write.
    if (box.text != before || box.caret != caretBefore)
        write(edit, box);
}

void TinhbieuthucText(QWidget *control)
{
    QLineEdit *edit = lineEditOf(control);
    if (!edit)
        return;
    BoxText box = read(edit);
    if (TinhbieuthucText(box, forms().Khongdinhdang))
        write(edit, box);
}
