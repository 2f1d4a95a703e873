/*
 * Decides when a grid's cell editor commits and where its text goes. The base delegate marks each
 * line editor with the text it opened with, commits on Enter if told to, and ignores a loss of the
 * keyboard that is only for a while. The derived delegate passes the text to a callback instead of
 * the model, and remembers its editor so that the window can close it.
 */
#include "common/ui/CellCommitDelegate.h"

#include "common/ui/BoxFocus.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

bool CellEditorDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Enter commits the cell and closes its editor before the next key is
    // handled: a key typed right after it goes where Enter sent the keyboard,
    // not into the cell being committed.
    if (m_commitOnEnter && event->type() == QEvent::KeyPress && object->isWidgetType()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *editor = static_cast<QWidget *>(object);
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto *box = qobject_cast<QLineEdit *>(editor); box && !box->hasAcceptableInput())
                return QStyledItemDelegate::eventFilter(object, event);
            // The commit comes first because it reads the text from the editor that the next
            // signal closes.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
            return true;
        }
    }
    // The editor keeps its text, uncommitted, while the keyboard is away.
    if (auto *editor = qobject_cast<QWidget *>(object); editor && event->type() == QEvent::FocusOut
        && boxFocus(editor, event) == BoxFocus::Kept)
        return false;
    return QStyledItemDelegate::eventFilter(object, event);
}

namespace {
const char *const kOpenedText = "cellOpenedText";
} // namespace

bool CellEditorDelegate::leftAsItWas(const QWidget *editor) const
{
    const auto *box = qobject_cast<const QLineEdit *>(editor);
    // Both tests are needed: text typed and then erased by hand still counts as typed, and text
    // set by the program clears the modified flag but differs from the opened text.
    return m_typedOnly && box && !box->isModified() && box->text() == box->property(kOpenedText).toString();
}

void CellEditorDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto *box = qobject_cast<QLineEdit *>(editor)) {
        // Marked after the base has filled the box, so the later comparison is with the text as
        // the box holds it.
        box->setModified(false);
        box->setProperty(kOpenedText, box->text());
    }
}

void CellEditorDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (!leftAsItWas(editor))
        QStyledItemDelegate::setModelData(editor, model, index);
}

CellCommitDelegate::CellCommitDelegate(Commit commit, QObject *parent) : CellEditorDelegate(parent), m_commit(std::move(commit)) {}

QWidget *CellCommitDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
    m_editor = w;
    return w;
}

void CellCommitDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    if (leftAsItWas(editor))
        return;
    if (auto *box = qobject_cast<QLineEdit *>(editor)) {
        // The caret is valid only during the callback and is -1 at other times. An editor that is
        // no line edit commits nothing.
        m_caret = box->cursorPosition();
        m_commit(index.row(), index.column(), box->text());
        m_caret = -1;
    }
}

void CellCommitDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A cell from -30 to 69 is painted from 0 to 69; one fully in view or fully past the left edge
    // is painted as it is.
    if (option.rect.left() >= 0 || option.rect.right() < 0)
        return QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionViewItem shown = option;
    shown.rect.setLeft(0);
    QStyledItemDelegate::paint(painter, shown, index);
}

bool CellCommitDelegate::eventFilter(QObject *object, QEvent *event)
{
    // The view selects the whole text of a new editor before showing it.
    if (m_caretAtEnd && event->type() == QEvent::Show && object == m_editor)
        if (auto *box = qobject_cast<QLineEdit *>(object)) {
            box->deselect();
            box->end(false);
        }
    return CellEditorDelegate::eventFilter(object, event);
}

void CellCommitDelegate::closeOpenEditor(bool commit)
{
    QWidget *w = m_editor;
    // Forgotten before the signals go out, so a commit rule that calls this again finds no editor
    // and does not commit twice.
    m_editor = nullptr;
    // One the grid closed itself is hidden until it is deleted.
    if (!w || w->isHidden())
        return;
    if (commit)
        emit commitData(w);
    // NoHint closes the editor without opening one in a neighbouring cell.
    emit closeEditor(w, QAbstractItemDelegate::NoHint);
}
