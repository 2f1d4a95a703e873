#include "common/ui/KeyboardReturn.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMainWindow>
#include <QSet>
#include <QTimer>

namespace {
// A window mapped anew stands on top already; it asks for the keyboard.
void activate(QWidget *window)
{
    window->activateWindow();
}

// Activates its dialog at every showing; the focus goes to the dialog's own
// focus widget (or the first control) once the window is active.
class ShowActivator : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = static_cast<QWidget *>(watched);
            activate(dialog);
            // Once more after the window is mapped: a request made before may be dropped.
            QTimer::singleShot(0, dialog, [dialog] {
                if (!dialog->isVisible())
                    return;
                if (!dialog->isActiveWindow())
                    activate(dialog);
                QWidget *f = dialog->focusWidget();
                if (!f || !f->isVisible()) {
                    f = dialog->nextInFocusChain();
                    while (f != dialog && !((f->focusPolicy() & Qt::TabFocus) && f->isVisible() && f->isEnabled()))
                        f = f->nextInFocusChain();
                }
                if (f != dialog && !f->hasFocus())
                    f->setFocus(Qt::ActiveWindowFocusReason);
            });
        }
        return false;
    }
};
// Every modal dialog of the program: it takes the keyboard when shown and
// gives it back when hidden.
class ModalKeyboard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide)
            return false;
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (!dialog || !dialog->isWindow() || !dialog->isModal())
            return false;
        if (type == QEvent::Show) {
            m_returns.insert(dialog, KeyboardReturn::now(dialog->parentWidget()));
            // Once per dialog: a lambda cannot be a unique connection.
            if (!dialog->property(watchedKey).toBool()) {
                dialog->setProperty(watchedKey, true);
                connect(dialog, &QObject::destroyed, this, [this, dialog] { m_returns.remove(dialog); });
            }
            takeKeyboardWhenShown(dialog);
        } else if (m_returns.contains(dialog)) {
            m_returns.take(dialog).restore();
        }
        return false;
    }

private:
    static constexpr const char *watchedKey = "keyboardReturnWatched";
    QHash<QObject *, KeyboardReturn> m_returns;
};

// Keys pressed in a dialog and still down when it closes: the keystroke
// belongs to the dialog, so their releases (and the repeats while they are
// held) do not reach the window that gets the keyboard back.
class HeldKeys : public QObject {
public:
    explicit HeldKeys(QDialog *dialog) : m_dialog(dialog) { qApp->installEventFilter(this); }

    void dialogClosed()
    {
        m_dialog = nullptr;
        if (m_held.isEmpty())
            deleteLater();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
            return false;
        auto *k = static_cast<QKeyEvent *>(event);
        const bool press = type == QEvent::KeyPress;
        if (m_dialog) {
            if (static_cast<QWidget *>(watched)->window() == m_dialog && !k->isAutoRepeat()) {
                if (press)
                    m_held.insert(k->key());
                else
                    m_held.remove(k->key());
            }
            return false;
        }
        if (!m_held.contains(k->key()) || (press && !k->isAutoRepeat())) {
            // A new keystroke of a held key: its release went elsewhere.
            if (press && m_held.remove(k->key()) && m_held.isEmpty())
                deleteLater();
            return false;
        }
        if (!press && !k->isAutoRepeat() && m_held.remove(k->key()) && m_held.isEmpty())
            deleteLater();
        return true;
    }

private:
    QDialog *m_dialog;
    QSet<int> m_held;
};
// A key pressed in a pop-up list (Enter choosing its row, Esc closing it)
// ends there: its release, once the list has closed, does not reach the
// control that got the keyboard back.
class PopupKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
            return false;
        auto *k = static_cast<QKeyEvent *>(event);
        const int key = k->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
            return false;
        auto *w = static_cast<QWidget *>(watched);
        const bool inPopup = w->window()->windowType() == Qt::Popup;
        if (k->isAutoRepeat())
            return !inPopup && m_held.contains(key);
        if (type == QEvent::KeyPress) {
            if (inPopup)
                m_held.insert(key);
            else
                m_held.remove(key);
            return false;
        }
        return m_held.remove(key) && !inPopup;
    }

private:
    QSet<int> m_held;
};
} // namespace

void endKeysInPopups()
{
    static PopupKeys *keys = nullptr;
    if (keys || !QCoreApplication::instance())
        return;
    keys = new PopupKeys(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keys);
}

KeyboardReturn KeyboardReturn::now(QWidget *fallback)
{
    KeyboardReturn r;
    r.m_control = QApplication::focusWidget();
    // A cell editor may be gone when the box closes: its grid takes the focus then.
    for (QWidget *p = r.m_control ? r.m_control->parentWidget() : nullptr; p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea *>(p)) {
            r.m_holder = p;
            break;
        }
    QWidget *window = r.m_control ? r.m_control->window() : QApplication::activeWindow();
    // Between two boxes the window asked back may not be active yet: the
    // owner given, where the modal window in front lets it take keys (it is
    // that window or one of its own), else the modal window, else the main
    // window.
    QWidget *modal = QApplication::activeModalWidget();
    if (!window && fallback) {
        QWidget *owner = fallback->window();
        for (QWidget *up = owner; up && modal; up = up->parentWidget())
            if (up == modal)
                modal = nullptr;
        if (!modal)
            window = owner;
    }
    if (!window)
        window = modal;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!window && qobject_cast<QMainWindow *>(w) && w->isVisible())
            window = w;
    r.m_window = window;
    return r;
}

void KeyboardReturn::restore() const
{
    QWidget *window = m_window;
    if (!window || !window->isVisible())
        return;
    // A window opened meanwhile keeps the keyboard.
    QWidget *active = QApplication::activeWindow();
    if (active && active != window && active->isVisible())
        return;
    activate(window);
    for (QWidget *control : {m_control.data(), m_holder.data()})
        if (control && control->window() == window && control->isVisible() && control->isEnabled()) {
            control->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
}

void takeKeyboardWhenShown(QDialog *dialog)
{
    static const QString name = QStringLiteral("keyboardTaker");
    if (dialog->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *activator = new ShowActivator(dialog);
    activator->setObjectName(name);
    dialog->installEventFilter(activator);
}

void keepKeyboardAroundDialogs()
{
    static ModalKeyboard *keeper = nullptr;
    if (keeper || !QCoreApplication::instance())
        return;
    keeper = new ModalKeyboard(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keeper);
}

int execKeepingKeyboard(QDialog &dialog)
{
    const KeyboardReturn back = KeyboardReturn::now(dialog.parentWidget());
    takeKeyboardWhenShown(&dialog);
    auto *held = new HeldKeys(&dialog);
    const int result = dialog.exec();
    held->dialogClosed();
    back.restore();
    return result;
}
