/*
 * Hands the text of a line-edit cell editor to a callback, leaving the model unwritten, and
 * remembers the open editor so it can be closed from outside.
 */
#include "balances/ui/SoduDelegate.h"

#include <QLineEdit>

SoduDelegate::SoduDelegate(Commit commit, QObject *parent) : QStyledItemDelegate(parent), m_commit(std::move(commit)) {}

QWidget *SoduDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
    m_editor = w;
    return w;
}

void SoduDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QLineEdit *>(editor))
        m_commit(index.row(), index.column(), box->text());
}

void SoduDelegate::closeOpenEditor(bool commit)
{
    QWidget *w = m_editor;
    if (!w)
        return;
    // Cleared before the signals, so a slot calling back here finds no editor.
    m_editor = nullptr;
    if (commit)
        emit commitData(w);
    emit closeEditor(w, QAbstractItemDelegate::NoHint);
}
