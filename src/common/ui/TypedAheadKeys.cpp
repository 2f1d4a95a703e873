#include "common/ui/TypedAheadKeys.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Marks a key sent again by this holder (the byte X leaves as it was).
constexpr uint8_t kResent = 0xA5;
// How long a held key waits for its window to have the keyboard again.
constexpr int kFocusWaitMs = 1000;
// How long a message stands before the user can have read it.
constexpr int kUnseenMs = 700;
// How long a key sent again may take to come back before the next goes.
constexpr int kEchoWaitMs = 500;
// How many presses and releases wait at most, and how long they are sent for.
constexpr int kMostHeld = 64;
constexpr int kSendingMs = 3000;

// Time the program was free to take keys: it stands still while the program
// is busy, so a busy moment does not use up a held key's wait.
class AwakeTimer {
public:
    void start() { m_at = now(); }
    qint64 elapsed() const { return now() - m_at; }

private:
    static qint64 now()
    {
        static QElapsedTimer tick;
        static qint64 awake = 0;
        if (!tick.isValid())
            tick.start();
        awake += qMin<qint64>(tick.restart(), 50);   // the holder looks every 20 ms while keys wait
        return awake;
    }
    qint64 m_at = 0;
};

QWindow *windowOf(xcb_window_t id)
{
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == id)
            return w;
    return nullptr;
}

QWindow *parentOf(QWindow *w)
{
    return w->transientParent() ? w->transientParent() : w->parent();
}

// The modal window `modal` stands in front of `w`: keys sent to it are dropped.
bool blockedBy(QWindow *w, QWindow *modal)
{
    if (!modal || !w)
        return false;
    // A popup (a completer's list, a combo's list) takes keys over any dialog.
    if (w->type() == Qt::Popup)
        return false;
    for (QWindow *up = w; up; up = parentOf(up))
        if (up == modal)
            return false;
    // A dialog modal to its own window only blocks that window's line.
    if (modal->modality() == Qt::WindowModal) {
        for (QWindow *up = parentOf(modal); up; up = parentOf(up))
            if (up == w)
                return true;
        return false;
    }
    return true;
}

bool blocked(QWindow *w)
{
    return blockedBy(w, QGuiApplication::modalWindow());
}

// The program's own message or question, as against a window the user opened.
bool isMessage(const QWidget *w)
{
    return w && (w->objectName() == QLatin1String("frmtbao") || qobject_cast<const QMessageBox *>(w));
}

QWidget *widgetOf(QWindow *w)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->windowHandle() == w)
            return top;
    return nullptr;
}

enum class KeyKind { Modifier, Command, Plain };

class TypedAhead : public QObject, public QAbstractNativeEventFilter {
public:
    TypedAhead()
    {
        m_poll.setInterval(20);
        connect(&m_poll, &QTimer::timeout, this, [this] { pump(); });
        // The windows that had the keyboard last: a message that comes as a
        // dialog closes belongs to the one under it.
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *w) {
            if (!w)
                return;
            m_focused.removeAll(w);
            m_focused.append(w);
            if (m_focused.size() > 8)
                m_focused.removeFirst();
        });
        if (xcb_connection_t *c = connection()) {
            static const char name[] = "_TYPED_AHEAD_SHOWN";
            auto cookie = xcb_intern_atom(c, 0, sizeof name - 1, name);
            if (xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, cookie, nullptr)) {
                m_shownAtom = r->atom;
                std::free(r);
            }
        }
    }

    bool waiting() const { return !m_queue.isEmpty(); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *generic = static_cast<xcb_generic_event_t *>(message);
        const uint8_t kind = generic->response_type & 0x7f;
        if (kind == XCB_MAPPING_NOTIFY) {
            m_syms.clear();
            return false;
        }
        if (kind == XCB_PROPERTY_NOTIFY) {
            auto *p = reinterpret_cast<xcb_property_notify_event_t *>(message);
            if (m_shownAtom && p->atom == m_shownAtom && m_message && m_message->windowHandle()
                && p->window == m_message->winId()) {
                m_shownAt = p->time;
                m_shownKnown = true;
            }
            return false;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(message);
        if ((generic->response_type & 0x80) && key->pad0 == kResent)
            return resentBack(key);
        return route(*key, kind == XCB_KEY_PRESS);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            if (window->isWindow() && window->windowModality() != Qt::NonModal)
                event->type() == QEvent::Show ? modalShown(window) : closed(window);
            else if (window->isWindow() && window->windowType() == Qt::Popup && event->type() == QEvent::Hide)
                closed(window);
            return false;
        }
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        const auto *k = static_cast<QKeyEvent *>(event);
        const bool press = type != QEvent::KeyRelease;
        if (tookByOverride(watched, k, type))
            return true;
        // A key that had gone on to the window after its closed one (`closed`),
        // reaching the closed one still.
        const bool hidden = watched->isWidgetType() && !static_cast<QWidget *>(watched)->window()->isVisible();
        for (qsizetype i = 0; hidden && i < m_wentOn.size(); ++i)
            if (same(m_wentOn.at(i), k, press)) {
                if (type != QEvent::ShortcutOverride)
                    m_wentOn.remove(i);
                return true;
            }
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
        // The key sent again has reached its window: the next may go.
        if (m_sent && same(m_queue.first().event, k, press))
            next();
        return false;
    }

private:
    // A list in a popup (a drop-down's) takes Enter as its shortcut is
    // looked for and closes at once: the press that follows was taken
    // with it and goes nowhere, not to the window under the list, which
    // it reaches when it was typed before the list had the keyboard.
    bool tookByOverride(QObject *watched, const QKeyEvent *k, QEvent::Type type)
    {
        // Only keys from the X server: a key a program sends itself has no code.
        if (!watched->isWidgetType() || type == QEvent::KeyRelease || !k->nativeScanCode())
            return false;
        QWidget *top = static_cast<QWidget *>(watched)->window();
        if (type == QEvent::ShortcutOverride) {
            m_override = top->windowType() == Qt::Popup ? Override{k->nativeScanCode(), quint64(k->timestamp()), top}
                                                        : Override{};
            return false;
        }
        if (k->nativeScanCode() != m_override.code || quint64(k->timestamp()) != m_override.time)
            return false;
        const QPointer<QWidget> popup = m_override.popup;
        m_override = {};
        return top != popup && (!popup || !popup->isVisible());
    }

    struct Override {
        quint32 code = 0;
        quint64 time = 0;
        QPointer<QWidget> popup;   // the popup the press's shortcut override went to
    };
    Override m_override;

    struct Held {
        xcb_key_press_event_t event;   // `event` names the window it goes to
        // Where a key typed on after a window's closing key goes; none for a command.
        xcb_window_t typedIn;
        bool forBox;   // typed before a message could be read
    };
    struct OnItsWay {
        xcb_key_press_event_t event;
        bool reached;   // offered to the shortcuts already
    };
    enum class Way { Passed, Held, Dropped };

    static xcb_connection_t *connection()
    {
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 ? x11->connection() : nullptr;
    }

    static bool same(const xcb_key_press_event_t &e, const QKeyEvent *k, bool press)
    {
        return k->nativeScanCode() == e.detail && quint64(k->timestamp()) == quint64(e.time)
               && press == ((e.response_type & 0x7f) == XCB_KEY_PRESS);
    }

    uint32_t keysym(uint8_t code)
    {
        xcb_connection_t *c = connection();
        if (m_syms.empty() && c) {
            const xcb_setup_t *setup = xcb_get_setup(c);
            m_minCode = setup->min_keycode;
            auto cookie = xcb_get_keyboard_mapping(c, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1);
            if (xcb_get_keyboard_mapping_reply_t *r = xcb_get_keyboard_mapping_reply(c, cookie, nullptr)) {
                m_perCode = r->keysyms_per_keycode;
                const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(r);
                m_syms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(r));
                std::free(r);
            }
        }
        const size_t at = size_t(code - m_minCode) * m_perCode;
        return code >= m_minCode && at < m_syms.size() ? m_syms[at] : 0;
    }

    KeyKind kindOf(const xcb_key_press_event_t &e)
    {
        const uint32_t sym = keysym(e.detail);
        if ((sym >= 0xffe1 && sym <= 0xffee) || (sym >= 0xfe01 && sym <= 0xfe13) || sym == 0xff7e)
            return KeyKind::Modifier;   // Shift, Control, Alt, AltGr ...
        if ((sym >= 0xffbe && sym <= 0xffe0) || (e.state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)))
            return KeyKind::Command;   // a function key, an Alt or Ctrl chord
        return KeyKind::Plain;
    }

    // Whether a key with the server time `time` came before the message
    // shown last could be read.
    bool unseen(uint32_t time) const
    {
        if (!m_shownKnown)
            return m_messageShown.elapsed() < 3000;   // typed before it was shown
        return int32_t(time - m_shownAt) < kUnseenMs;
    }

    bool messageStands() const
    {
        return m_message && m_message->isVisible() && m_message->windowHandle()
               && QGuiApplication::modalWindow() == m_message->windowHandle();
    }

    bool route(const xcb_key_press_event_t &key, bool press)
    {
        QWindow *w = windowOf(key.event);
        if (!press) {
            // A release goes where its press went.
            switch (m_ways.take(key.detail)) {
            case Way::Dropped:
                return true;
            case Way::Held:
                hold(key, m_heldTo.value(key.detail, key.event), false, true);
                return true;
            case Way::Passed:
                break;
            }
            if (!blocked(w) && !queueWaitsFor(w))
                onItsWay(key);
            return false;
        }
        const KeyKind kind = kindOf(key);
        if (kind == KeyKind::Modifier)
            return false;
        // A key that reaches a window closed meanwhile (a dialog, a menu)
        // goes on to the window that has the keyboard after it.
        if ((!w || !w->isVisible()) && !messageStands())
            if (QWindow *to = lastFocused(w))
                return holdPress(key, to->winId());
        QWindow *modal = QGuiApplication::modalWindow();
        // A key typed at the message, or at a window that closed as it came
        // (a dialog, a menu), was typed for the window under it.
        const bool under = messageStands() && (w == m_message->windowHandle() || !w || !w->isVisible());
        const bool atMessage = messageStands() && (blocked(w) || under);
        if (atMessage && unseen(key.time)) {
            // Typed before the message could be read: for the window typed in.
            QWindow *to = under ? m_behind.data() : w;
            if (kind == KeyKind::Command || !to)
                return drop(key);
            return holdPress(key, to->winId(), true);
        }
        if (blocked(w)) {
            // The window in front takes it: the user's window, or the message
            // once it can be read.
            const bool later = kind == KeyKind::Plain && !isMessage(widgetOf(modal));
            return holdPress(key, modal->winId(), false, later);
        }
        if (queueWaitsFor(w))
            return holdPress(key, key.event);   // after the keys typed before it
        m_ways.insert(key.detail, Way::Passed);
        onItsWay(key);
        return false;
    }

    // The window that had the keyboard last, other than `not`, still shown.
    QWindow *lastFocused(QWindow *not_) const
    {
        for (qsizetype i = m_focused.size() - 1; i >= 0; --i)
            if (QWindow *w = m_focused.at(i); w && w != not_ && w->isVisible() && w->type() != Qt::Popup)
                return w;
        return nullptr;
    }

    // Keys sent to `w` are taken now: it has the keyboard, or a popup (a
    // completer's list) does, which takes every key typed while it stands.
    static bool hasKeyboard(QWindow *w)
    {
        const QWindow *focus = QGuiApplication::focusWindow();
        return focus == w || w->type() == Qt::Popup || (focus && focus->type() == Qt::Popup);
    }

    // Keys wait in the queue for `w`'s window line: later ones go after them.
    bool queueWaitsFor(QWindow *w) const
    {
        return !m_queue.isEmpty() && !blocked(windowOf(m_queue.first().event.event)) && w;
    }

    void onItsWay(const xcb_key_press_event_t &key)
    {
        m_onTheirWay.append({key, false});
        if (m_onTheirWay.size() > 256)
            m_onTheirWay.removeFirst();
    }

    bool drop(const xcb_key_press_event_t &key)
    {
        m_ways.insert(key.detail, Way::Dropped);
        return true;
    }

    bool holdPress(const xcb_key_press_event_t &key, xcb_window_t to, bool forBox = false, bool later = true)
    {
        if (m_queue.size() >= kMostHeld)
            return drop(key);
        m_ways.insert(key.detail, Way::Held);
        m_heldTo.insert(key.detail, to);
        hold(key, to, forBox, later);
        return true;
    }

    void hold(const xcb_key_press_event_t &key, xcb_window_t to, bool forBox = false, bool later = true)
    {
        Held h{key, later ? key.event : 0, forBox};
        h.event.event = to;
        m_queue.append(h);
        if (!m_poll.isActive()) {
            m_since.start();
            m_poll.start();
        }
    }

    // One of ours back from the server.
    bool resentBack(xcb_key_press_event_t *key)
    {
        if (!m_sent)
            return true;
        QWindow *w = windowOf(key->event);
        if (!blocked(w))
            return false;
        m_sent = false;
        QWidget *front = widgetOf(QGuiApplication::modalWindow());
        if (isMessage(front)) {
            clearQueue();   // what it brought is told; what was typed after is dropped
            return true;
        }
        // A window it opened takes it, and those after it.
        retargetBlocked(QGuiApplication::modalWindow());
        return true;
    }

    // The window `to` the user opened takes the keys held for the windows
    // it stands in front of.
    void retargetBlocked(QWindow *to)
    {
        // Keys typed for a box before a message do not go into a window
        // opened since.
        for (int i = m_queue.size() - 1; i >= (m_sent ? 1 : 0); --i)
            if (m_queue.at(i).forBox && blockedBy(windowOf(m_queue.at(i).event.event), to))
                m_queue.remove(i);
        for (Held &h : m_queue)
            if (blockedBy(windowOf(h.event.event), to))
                h.event.event = to->winId();
        for (auto it = m_heldTo.begin(); it != m_heldTo.end(); ++it)
            if (blockedBy(windowOf(it.value()), to))
                it.value() = to->winId();
    }

    void modalShown(QWidget *shown)
    {
        QWindow *window = shown->windowHandle();
        if (!window)
            return;
        const bool message = isMessage(shown);
        if (message) {
            m_message = shown;
            m_messageShown.start();
            m_shownKnown = false;
            // The server's time of its showing, told back by a property change.
            if (xcb_connection_t *c = connection(); c && m_shownAtom) {
                xcb_change_property(c, XCB_PROP_MODE_APPEND, shown->winId(), m_shownAtom, XCB_ATOM_STRING, 8, 0,
                                    nullptr);
                xcb_flush(c);
            }
            m_behind = lastFocused(window);
            if (QWidget *parent = shown->parentWidget(); !m_behind && parent)
                m_behind = parent->window()->windowHandle();
            // Keys sent again that brought it: the rest is dropped.
            if (m_sending)
                clearQueue();
        } else {
            retargetBlocked(window);
        }
        // Keys still on their way to a window it now blocks.
        QList<Held> held;
        for (const OnItsWay &way : std::as_const(m_onTheirWay)) {
            const xcb_key_press_event_t &e = way.event;
            QWindow *typedIn = windowOf(e.event);
            const bool gone = !typedIn || !typedIn->isVisible();   // a dialog or menu closed as it came
            if (e.event == shown->winId() || way.reached || (!gone && !blockedBy(typedIn, window)))
                continue;
            const bool press = (e.response_type & 0x7f) == XCB_KEY_PRESS;
            if (!press) {
                // The release of a key whose press went on ends there.
                if (m_ways.value(e.detail) != Way::Held)
                    continue;
            } else if (message && kindOf(e) == KeyKind::Command) {
                m_ways.insert(e.detail, Way::Dropped);
                continue;
            } else if (m_queue.size() + held.size() >= kMostHeld) {
                m_ways.insert(e.detail, Way::Dropped);
                continue;
            }
            const xcb_window_t to = !message ? shown->winId() : !gone ? e.event : m_behind ? m_behind->winId() : 0;
            if (!to) {
                m_ways.insert(e.detail, Way::Dropped);
                continue;
            }
            if (press) {
                m_ways.insert(e.detail, Way::Held);
                m_heldTo.insert(e.detail, to);
            }
            const bool command = press && kindOf(e) == KeyKind::Command;
            Held h{e, command ? 0 : e.event, message};
            h.event.event = m_heldTo.value(e.detail, to);
            held.append(h);
        }
        m_onTheirWay.clear();
        holdFirst(held);
    }

    // A window the user opened closed (a pick list by its Enter, a menu):
    // keys typed on in it that it had no time to take go on to the window
    // that has the keyboard after it. Those typed at a message that could be
    // read go nowhere.
    void closed(QWidget *window)
    {
        const xcb_window_t id = window->internalWinId();
        if (!id)
            return;
        const bool message = isMessage(window);
        QList<Held> held;
        for (qsizetype i = 0; i < m_onTheirWay.size();) {
            const OnItsWay way = m_onTheirWay.at(i);
            if (way.event.event != id || way.reached) {
                ++i;
                continue;
            }
            m_onTheirWay.remove(i);
            const xcb_key_press_event_t &e = way.event;
            const bool press = (e.response_type & 0x7f) == XCB_KEY_PRESS;
            if (!press) {
                // The release of a key whose press reached the window ends there.
                if (m_ways.value(e.detail) == Way::Held)
                    held.append({e, e.event, false});
            } else if (message || m_queue.size() + held.size() >= kMostHeld) {
                m_ways.insert(e.detail, Way::Dropped);
            } else {
                m_ways.insert(e.detail, Way::Held);
                m_heldTo.insert(e.detail, id);
                held.append({e, e.event, false});
            }
        }
        for (const Held &h : std::as_const(held))
            m_wentOn.append(h.event);
        if (m_wentOn.size() > kMostHeld)
            m_wentOn.remove(0, m_wentOn.size() - kMostHeld);
        holdFirst(held);
    }

    // Keys older than any held already; one sent again stays first.
    void holdFirst(const QList<Held> &held)
    {
        if (held.isEmpty())
            return;
        m_queue = m_sent ? m_queue.mid(0, 1) + held + m_queue.mid(1) : held + m_queue;
        if (!m_poll.isActive()) {
            m_since.start();
            m_poll.start();
        }
    }

    void clearQueue()
    {
        m_queue.clear();
        m_sent = false;
        m_sending = false;
        m_poll.stop();
        for (auto it = m_ways.begin(); it != m_ways.end(); ++it)
            if (it.value() == Way::Held)
                it.value() = Way::Dropped;
    }

    void next()
    {
        m_sent = false;
        m_queue.removeFirst();
        m_since.start();
        if (m_queue.isEmpty()) {
            m_poll.stop();
            m_sending = false;
        } else {
            QTimer::singleShot(0, this, [this] { pump(); });
        }
    }

    void pump()
    {
        if (m_queue.isEmpty()) {
            m_poll.stop();
            m_sending = false;
            return;
        }
        if (m_sent) {
            // Dropped on its way (no control took it): the line goes on.
            if (m_sentAt.elapsed() > kEchoWaitMs)
                next();
            return;
        }
        // Keys for a window still behind a modal one let those for others go.
        for (int i = 1; i < m_queue.size() && blocked(windowOf(m_queue.first().event.event)); ++i)
            if (!blocked(windowOf(m_queue.at(i).event.event))) {
                m_queue.move(i, 0);
                break;
            }
        Held &head = m_queue.first();
        QWindow *w = windowOf(head.event.event);
        if (!w || !w->isVisible()) {
            // The window it was for closed: keys typed after its closing key
            // go on to the window they were typed in or, typed in the closed
            // one (not for a box before a message), to the window that has
            // the keyboard after it.
            QWindow *typedIn = head.typedIn ? windowOf(head.typedIn) : nullptr;
            if (head.typedIn == head.event.event)
                typedIn = head.forBox ? nullptr : lastFocused(w);
            if (!typedIn || !typedIn->isVisible()) {
                next();
                return;
            }
            head.event.event = typedIn->winId();
            w = typedIn;
        }
        if (blocked(w)) {
            m_since.start();
            m_sending = false;
            return;
        }
        // The window gets the keyboard back as the dialog closes.
        if (!hasKeyboard(w) && m_since.elapsed() < kFocusWaitMs)
            return;
        xcb_connection_t *c = connection();
        if (!c) {
            next();
            return;
        }
        // What waits goes within a moment, or not at all.
        if (!m_sending) {
            m_sending = true;
            m_sendingSince.start();
        } else if (m_sendingSince.elapsed() > kSendingMs) {
            clearQueue();
            return;
        }
        xcb_key_press_event_t e = head.event;
        e.pad0 = kResent;
        const uint32_t mask = (e.response_type & 0x7f) == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS
                                                                        : XCB_EVENT_MASK_KEY_RELEASE;
        e.response_type &= 0x7f;
        xcb_send_event(c, 0, e.event, mask, reinterpret_cast<const char *>(&e));
        xcb_flush(c);
        m_sent = true;
        m_sentAt.start();
    }

    QList<Held> m_queue;
    QList<OnItsWay> m_onTheirWay;
    QList<xcb_key_press_event_t> m_wentOn;   // held again from a closed window, its own event still to come
    QHash<uint8_t, Way> m_ways;              // where the last press of each key went
    QHash<uint8_t, xcb_window_t> m_heldTo;   // the window a held press waits for
    QTimer m_poll;
    AwakeTimer m_since, m_sentAt, m_sendingSince;
    QElapsedTimer m_messageShown;
    QPointer<QWidget> m_message;   // the program's message shown last
    QPointer<QWindow> m_behind;    // the window that had the keyboard as it came
    QList<QPointer<QWindow>> m_focused;
    uint32_t m_shownAt = 0;
    bool m_shownKnown = false;
    xcb_atom_t m_shownAtom = 0;
    std::vector<xcb_keysym_t> m_syms;
    uint8_t m_minCode = 8;
    int m_perCode = 0;
    bool m_sent = false;
    bool m_sending = false;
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
