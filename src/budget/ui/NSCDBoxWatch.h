#pragma once

#include "common/ui/BoxFocus.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPlainTextEdit>
#include <QWidget>

#include <functional>

// Forwards the focus, double-click and key events of a header box of the
// budget report window to the handlers of the job that watches it.
class NSCDBoxWatch : public QObject {
public:
    std::function<void(const QEvent *focusIn)> gotFocus;
    std::function<void()> lostFocus, doubleClick;
    std::function<bool(int key)> key;   // true: the key was handled
    NSCDBoxWatch(QWidget *box, QObject *parent) : QObject(parent), m_box(box)
    {
        box->installEventFilter(this);
        if (auto *text = qobject_cast<QPlainTextEdit *>(box))
            text->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::FocusIn:
            if (gotFocus && boxFocus(m_box, e) == BoxFocus::Entered)
                gotFocus(e);
            break;
        case QEvent::FocusOut:
            if (boxFocus(m_box, e) == BoxFocus::Left && lostFocus)
                lostFocus();
            break;
        case QEvent::MouseButtonDblClick:
            if (doubleClick) {
                doubleClick();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (key && key(static_cast<QKeyEvent *>(e)->key()))
                return true;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget *m_box;
};
