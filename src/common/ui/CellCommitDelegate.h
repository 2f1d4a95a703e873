#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

// Cell editor of a grid that commits its cell when the keyboard goes to
// another control of the window (the grid itself included), never when the
// window loses its activation or closes, nor on a press on its frame.
class CellEditorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Enter commits the cell at once, in its press, before any key typed
    // after it is handled; otherwise the commit follows the press, after the
    // keys already waiting (a grid whose window acts on Enter's release in
    // the open editor).
    void setCommitOnEnter(bool atOnce) { m_commitOnEnter = atOnce; }
    // Only a typed cell is committed: an editor left with the text it opened
    // with, nothing typed into it (opened by Tab or F2 and left), commits
    // nothing, so that no cell rule runs for it.
    void setCommitTypedOnly(bool only) { m_typedOnly = only; }
    // Whether the editor is to be closed without a commit by that switch.
    bool leftAsItWas(const QWidget *editor) const;

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    bool m_commitOnEnter = false;
    bool m_typedOnly = false;
};

// Cell editor of a grid whose committed cells go through the window's
// cell rules instead of being stored as typed.
class CellCommitDelegate : public CellEditorDelegate {
    Q_OBJECT
public:
    using Commit = std::function<void(int row, int column, const QString &text)>;
    CellCommitDelegate(Commit commit, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // A cell cut by the view's left edge (the grid scrolled sideways) shows
    // its text from that edge, from the text's start.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The open cell editor, if any.
    QWidget *editor() const { return m_editor; }
    // While a cell is committed: the caret of its editor in the text.
    int caret() const { return m_caret; }
    // Closes the open editor, committing its text or not.
    void closeOpenEditor(bool commit);
    // A cell's new text set by a key (F4, F5), committed as a typed one.
    void commitText(int row, int column, const QString &text) const { m_commit(row, column, text); }
    // Editors open with nothing of the cell's text selected and the caret at
    // its end, so that typing adds to the text instead of replacing it.
    void setCaretAtEnd(bool atEnd) { m_caretAtEnd = atEnd; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    Commit m_commit;
    bool m_caretAtEnd = false;
    mutable QPointer<QWidget> m_editor;
    mutable int m_caret = -1;
};
