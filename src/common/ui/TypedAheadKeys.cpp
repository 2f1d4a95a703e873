#include "common/ui/TypedAheadKeys.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstring>

namespace {

// Marks a key sent again by this holder (the byte X leaves as it was).
constexpr uint8_t kResent = 0xA5;
// How long a held key waits for its window to have the keyboard again.
constexpr int kFocusWaitMs = 1000;
// How long a message stands before the user can have seen it.
constexpr int kUnseenMs = 1000;
// How long a key sent again may take to come back before the next goes.
constexpr int kEchoWaitMs = 500;

QWindow *windowOf(xcb_window_t id)
{
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == id)
            return w;
    return nullptr;
}

// A modal window stands in front of `w`: keys sent to it are dropped.
bool blocked(QWindow *w)
{
    QWindow *modal = QGuiApplication::modalWindow();
    if (!modal || !w)
        return false;
    // A popup (a completer's list, a combo's list) takes keys over any dialog.
    if (w->type() == Qt::Popup)
        return false;
    for (QWindow *up = w; up; up = up->transientParent() ? up->transientParent() : up->parent())
        if (up == modal)
            return false;
    // A dialog modal to its own window only blocks that window's line.
    if (modal->modality() == Qt::WindowModal) {
        for (QWindow *up = modal->transientParent(); up; up = up->transientParent() ? up->transientParent() : up->parent())
            if (up == w)
                return true;
        return false;
    }
    return true;
}

class TypedAhead : public QObject, public QAbstractNativeEventFilter {
public:
    TypedAhead()
    {
        m_poll.setInterval(20);
        connect(&m_poll, &QTimer::timeout, this, [this] { pump(); });
    }

    bool waiting() const { return !m_queue.isEmpty(); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *generic = static_cast<xcb_generic_event_t *>(message);
        const uint8_t kind = generic->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(message);
        QWindow *w = windowOf(key->event);
        if ((generic->response_type & 0x80) && key->pad0 == kResent) {
            // One of ours back from the server: a dialog opened meanwhile
            // holds it again, at the head of the line.
            if (!m_sent)
                return true;
            if (blocked(w)) {
                m_sent = false;
                return true;
            }
            return false;
        }
        const bool press = kind == XCB_KEY_PRESS;
        xcb_key_press_event_t copy;
        std::memcpy(&copy, key, sizeof copy);
        if (blocked(w)) {
            // The release of a key pressed before the dialog came ends there.
            if (!press && !m_heldPresses.contains(key->detail))
                return false;
        } else if (m_queue.isEmpty() || blocked(windowOf(m_queue.first().event))) {
            // On its way to a control: a dialog shown before it gets
            // there would drop it.
            m_onTheirWay.append({copy, false});
            if (m_onTheirWay.size() > 256)
                m_onTheirWay.removeFirst();
            return false;
        }
        if (press)
            m_heldPresses.insert(key->detail);
        else
            m_heldPresses.remove(key->detail);
        m_queue.append(copy);
        if (!m_poll.isActive()) {
            m_since.start();
            m_poll.start();
        }
        return true;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *dialog = static_cast<QWidget *>(watched);
            if (dialog->isWindow() && dialog->windowModality() != Qt::NonModal) {
                holdOnTheirWay(dialog);
                if (dialog->objectName() == QLatin1String("frmtbao")) {
                    m_message = dialog;
                    m_messageShown.start();
                    QWindow *behind = QGuiApplication::focusWindow();
                    m_behind = behind && behind != dialog->windowHandle() ? behind : nullptr;
                }
            }
            return false;
        }
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        const auto *k = static_cast<QKeyEvent *>(event);
        const bool press = type != QEvent::KeyRelease;
        if (auto *window = qobject_cast<QWindow *>(watched); window && type != QEvent::ShortcutOverride && m_message
            && m_behind && window == m_message->windowHandle() && holdFromMessage(k, press))
            return true;
        // Keys reach their control in the order typed: those before it arrived.
        // A press first offered to the shortcuts has arrived: a shortcut takes
        // it without a press event.
        for (int i = 0; i < m_onTheirWay.size(); ++i)
            if (same(m_onTheirWay.at(i).event, k, press)) {
                m_onTheirWay.remove(0, type == QEvent::ShortcutOverride ? i : i + 1);
                if (type == QEvent::ShortcutOverride)
                    m_onTheirWay.first().reached = true;
                break;
            }
        if (type == QEvent::ShortcutOverride)
            return false;
        // The key sent again has reached a control: the next may go.
        if (m_sent && same(m_queue.first(), k, press))
            next();
        return false;
    }

private:
    static bool same(const xcb_key_press_event_t &e, const QKeyEvent *k, bool press)
    {
        return k->nativeScanCode() == e.detail && quint64(k->timestamp()) == quint64(e.time)
               && press == ((e.response_type & 0x7f) == XCB_KEY_PRESS);
    }

    // Whether a key typed while the program's message stands is for the
    // window behind it: every key in the message's first second, before it
    // can have been read; after that every key that does not answer it.
    bool isAnswer(const QKeyEvent *k) const
    {
        const int key = k->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Shift
            || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr
            || (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
            return true;
        // A question's buttons are chosen by Tab and the arrows.
        const bool question = m_message->findChild<QWidget *>(QStringLiteral("cmdyes"))
                              && m_message->findChild<QWidget *>(QStringLiteral("cmdyes"))->isVisible();
        return question
               && (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left || key == Qt::Key_Right
                   || key == Qt::Key_Up || key == Qt::Key_Down);
    }

    bool holdFromMessage(const QKeyEvent *k, bool press)
    {
        int at = -1;
        for (int i = 0; i < m_onTheirWay.size() && at < 0; ++i)
            if (same(m_onTheirWay.at(i).event, k, press))
                at = i;
        if (at < 0)
            return false;   // not typed on the keyboard
        const xcb_key_press_event_t &e = m_onTheirWay.at(at).event;
        const bool modifier = k->key() == Qt::Key_Shift || k->key() == Qt::Key_Control || k->key() == Qt::Key_Alt
                              || k->key() == Qt::Key_Meta || k->key() == Qt::Key_AltGr;
        const bool hold = press ? !modifier && (m_messageShown.elapsed() < kUnseenMs || !isAnswer(k))
                                : m_heldPresses.contains(e.detail);
        if (!hold)
            return false;
        xcb_key_press_event_t copy = e;
        m_onTheirWay.remove(0, at + 1);
        copy.event = m_behind->winId();
        if (press)
            m_heldPresses.insert(copy.detail);
        else
            m_heldPresses.remove(copy.detail);
        m_queue.append(copy);
        if (!m_poll.isActive()) {
            m_since.start();
            m_poll.start();
        }
        return true;
    }

    // A modal dialog is being shown: the keys still on their way to other
    // windows would be dropped there; they wait for it to close.
    void holdOnTheirWay(QWidget *dialog)
    {
        const xcb_window_t own = dialog->windowHandle() && dialog->windowHandle()->handle() ? dialog->winId() : 0;
        QList<xcb_key_press_event_t> held;
        for (const OnItsWay &way : std::as_const(m_onTheirWay)) {
            const xcb_key_press_event_t &e = way.event;
            if (e.event == own || way.reached)
                continue;
            // The release of a key whose press was taken before ends there.
            if ((e.response_type & 0x7f) == XCB_KEY_PRESS)
                m_heldPresses.insert(e.detail);
            else if (!m_heldPresses.remove(e.detail))
                continue;
            held.append(e);
        }
        m_onTheirWay.clear();
        if (held.isEmpty())
            return;
        // Older than any key held already; one sent again stays first.
        m_queue = m_sent ? m_queue.mid(0, 1) + held + m_queue.mid(1) : held + m_queue;
        if (!m_poll.isActive()) {
            m_since.start();
            m_poll.start();
        }
    }

    void next()
    {
        m_sent = false;
        m_queue.removeFirst();
        m_since.start();
        if (m_queue.isEmpty()) {
            m_poll.stop();
            m_heldPresses.clear();
        } else {
            QTimer::singleShot(0, this, [this] { pump(); });
        }
    }

    void pump()
    {
        if (m_queue.isEmpty()) {
            m_poll.stop();
            return;
        }
        if (m_sent) {
            // Dropped on its way (no control took it): the line goes on.
            if (m_sentAt.elapsed() > kEchoWaitMs)
                next();
            return;
        }
        xcb_key_press_event_t head = m_queue.first();
        QWindow *w = windowOf(head.event);
        if (!w || !w->isVisible()) {
            next();   // the window typed in is gone
            return;
        }
        if (blocked(w)) {
            m_since.start();
            return;
        }
        // The window gets the keyboard back as the dialog closes.
        if (QGuiApplication::focusWindow() != w && m_since.elapsed() < kFocusWaitMs)
            return;
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection()) {
            next();
            return;
        }
        head.pad0 = kResent;
        const uint32_t mask = (head.response_type & 0x7f) == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS
                                                                          : XCB_EVENT_MASK_KEY_RELEASE;
        head.response_type &= 0x7f;
        xcb_send_event(x11->connection(), 0, head.event, mask, reinterpret_cast<const char *>(&head));
        xcb_flush(x11->connection());
        m_sent = true;
        m_sentAt.start();
    }

    struct OnItsWay {
        xcb_key_press_event_t event;
        bool reached;   // offered to the shortcuts already
    };
    QList<xcb_key_press_event_t> m_queue;
    QList<OnItsWay> m_onTheirWay;
    QSet<uint8_t> m_heldPresses;
    QTimer m_poll;
    QElapsedTimer m_since, m_sentAt, m_messageShown;
    QPointer<QWidget> m_message;   // the program's message shown last
    QPointer<QWindow> m_behind;    // the window that had the keyboard as it came
    bool m_sent = false;
};

TypedAhead *s_holder = nullptr;

} // namespace

void keepKeysTypedAhead()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (s_holder || !app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    s_holder = new TypedAhead;
    s_holder->setParent(app);
    app->installNativeEventFilter(s_holder);
    app->installEventFilter(s_holder);
}

bool keysTypedAheadWaiting()
{
    return s_holder && s_holder->waiting();
}
