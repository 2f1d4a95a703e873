/*
 * Writes text into a line edit, note box or editable combo on behalf of a key. Both writers ask
 * keyMayWrite first, and its answer also limits which control types their casts can meet.
 */
#include "common/ui/KeyWrite.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

bool keyMayWrite(const QWidget *box)
{
    if (!box || !box->isEnabled())
        return false;
    if (auto *edit = qobject_cast<const QLineEdit *>(box))
        return !edit->isReadOnly();
    if (auto *note = qobject_cast<const QPlainTextEdit *>(box))
        return !note->isReadOnly();
    // The combo's inner line edit can be read-only by itself, so both must allow writing.
    if (auto *combo = qobject_cast<const QComboBox *>(box))
        return combo->isEditable() && (!combo->lineEdit() || !combo->lineEdit()->isReadOnly());
    return false;
}

bool keySetText(QWidget *box, const QString &text)
{
    if (!keyMayWrite(box))
        return false;
    // The last branch casts unchecked: keyMayWrite has already turned away null and all but these
    // three types.
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->setText(text);
    else if (auto *note = qobject_cast<QPlainTextEdit *>(box))
        note->setPlainText(text);
    else
        static_cast<QComboBox *>(box)->setEditText(text);
    return true;
}

bool keyInsert(QWidget *box, const QString &text)
{
    if (!keyMayWrite(box))
        return false;
    // Unlike setText, insert replaces just the selection, or adds at the caret.
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->insert(text);
    else if (auto *note = qobject_cast<QPlainTextEdit *>(box))
        note->insertPlainText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(box); combo->lineEdit())
        combo->lineEdit()->insert(text);
    return true;
}
