#include "common/ui/RuleRefusal.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
quint64 s_refusals = 0;

// The grid whose cell editor `w` is (or lies in), if any.
QAbstractItemView *editingView(QWidget *w, QWidget **editor)
{
    for (QWidget *child = w; child && child->parentWidget(); child = child->parentWidget()) {
        auto *view = qobject_cast<QAbstractItemView *>(child->parentWidget()->parentWidget());
        if (view && child->parentWidget() == view->viewport()) {
            *editor = child;
            return view;
        }
    }
    return nullptr;
}
} // namespace

void noteRefusal()
{
    ++s_refusals;
}

void sendCaretBack(QWidget *control)
{
    noteRefusal();
    QPointer<QWidget> to = control;
    QTimer::singleShot(0, control, [to] {
        if (to)
            to->setFocus();
    });
}

RefusalWatch::RefusalWatch() : m_start(s_refusals) {}

bool RefusalWatch::refused() const
{
    return s_refusals != m_start;
}

bool finishCellBeingTyped()
{
    const RefusalWatch watch;
    QWidget *editor = nullptr;
    QAbstractItemView *view = QApplication::focusWidget() ? editingView(QApplication::focusWidget(), &editor) : nullptr;
    if (!view)
        return true;
    if (QAbstractItemDelegate *d = view->itemDelegateForIndex(view->currentIndex())) {
        emit d->commitData(editor);
        emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    if (!watch.refused() && !view->hasFocus())
        view->setFocus(Qt::OtherFocusReason);
    return !watch.refused();
}
