#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

// Cell editor of the opening-balance grid: a committed cell goes through
// the window's cell rules instead of being stored as typed.
class SoduDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Commit = std::function<void(int row, int column, const QString &text)>;
    SoduDelegate(Commit commit, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // The open cell editor, if any.
    QWidget *editor() const { return m_editor; }
    // Closes the open editor, committing its text or not.
    void closeOpenEditor(bool commit);

private:
    Commit m_commit;
    mutable QPointer<QWidget> m_editor;
};
