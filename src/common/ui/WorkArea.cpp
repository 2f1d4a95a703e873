/*
 * Sizes, places, shows and closes work windows inside one registered QMdiArea, or as windows of
 * their own when none is registered. To grow, close, hide or cover, the code looks for the frame
 * as the window's parent QMdiSubWindow and acts on the window alone if there is none.
 * setWorkArea() has to run before the first window that should open in a frame.
 */
#include "common/ui/WorkArea.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>

namespace {
QPointer<QMdiArea> &area()
{
    // The QPointer turns null when the area is destroyed, so workArea() then reports none instead
    // of a dangling pointer.
    static QPointer<QMdiArea> a;
    return a;
}

// The frame presses the title-bar button it last saw the pointer over. A
// message shown meanwhile (a refused cell left by the click) takes the
// pointer away and back without a move: a press comes over its place first.
class PressWhereThePointerIs : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *press = static_cast<QMouseEvent *>(event);
            QMouseEvent move(QEvent::MouseMove, press->position(), press->globalPosition(), Qt::NoButton,
                             Qt::NoButton, press->modifiers());
            // Sent synchronously, so the frame handles the move before the press. The move passes
            // through this filter too, but is no press and sends nothing further.
            QCoreApplication::sendEvent(watched, &move);
        }
        return false;
    }
};
} // namespace

void setWorkArea(QMdiArea *a)
{
    area() = a;
}

QMdiArea *workArea()
{
    return area().data();
}

QSize workWindowSize(const QWidget *window)
{
    // Without an explicit resize, size() is only Qt's default and must not count as a wish.
    const QSize given = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize(0, 0);
    return given.expandedTo(window->sizeHint()).expandedTo(leastWorkWindowSize(window)).boundedTo(window->maximumSize());
}

QSize leastWorkWindowSize(const QWidget *window)
{
    return window->minimumSizeHint().expandedTo(window->minimumSize()).expandedTo(QSize(0, 0));
}

QMdiSubWindow *showWorkWindow(QWidget *window, WorkWindowPlace place)
{
    const QSize size = workWindowSize(window);
    QMdiArea *mdi = workArea();
    if (!mdi) {
        window->resize(size);
        window->show();
        return nullptr;
    }
    QMdiSubWindow *sub = mdi->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->installEventFilter(new PressWhereThePointerIs(sub));
    // The frame's title bar and borders come around the window; the whole
    // stays inside the work area unless the window's least size needs more.
    QMargins frame = sub->contentsMargins();
    if (QLayout *frameLayout = sub->layout())
        frame += frameLayout->contentsMargins();
    const QSize border(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize viewport = mdi->viewport()->size();
    // The least size is applied last and so wins: 800x600 with a border of 8x30 in a 700x500
    // viewport gives 700x500, but a least height of 520 makes it 700x550.
    const QSize outer = (size + border).boundedTo(viewport).expandedTo(leastWorkWindowSize(window) + border);
    sub->resize(outer);
    QPoint at(0, 0);
    // A frame larger than the viewport would get a negative offset; zero keeps its title bar in
    // view.
    if (place == WorkWindowPlace::Centred)
        at = QPoint(qMax(0, (viewport.width() - outer.width()) / 2), qMax(0, (viewport.height() - outer.height()) / 2));
    sub->move(at);
    sub->show();
    return sub;
}

void growWorkWindow(QWidget *window, QSize more)
{
    more = more.expandedTo(QSize(0, 0));
    if (more.width() == 0 && more.height() == 0)
        return;
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    QWidget *outer = sub ? static_cast<QWidget *>(sub) : window;
    if (outer->isMaximized() || outer->isFullScreen())
        return;
    QSize size = outer->size() + more;
    if (QMdiArea *mdi = sub ? sub->mdiArea() : nullptr) {
        // With a viewport 1000 wide and a frame 500 wide at x 300, growing by 300 stops at 700. A
        // frame already past the edge keeps its size.
        const QSize room = mdi->viewport()->size() - QSize(sub->x(), sub->y());
        size = size.boundedTo(room.expandedTo(outer->size()));
    }
    outer->resize(size);
}

bool closeWorkWindow(QWidget *window)
{
    if (!window)
        return true;
    // The frame's close asks the inner window first, so a refusal there leaves both open.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return sub->close();
    return window->close();
}

void setWorkWindowVisible(QWidget *window, bool visible)
{
    if (!window)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->setVisible(visible);
    // windowOpen() reads the inner window's own hidden flag, so changing the frame alone would not
    // be enough.
    window->setVisible(visible);
}

QWidget *currentWorkWindow()
{
    QMdiArea *mdi = workArea();
    if (!mdi)
        return nullptr;
    const QList<QMdiSubWindow *> frames = mdi->subWindowList(QMdiArea::StackingOrder);
    if (QWidget *focus = QApplication::focusWidget())
        for (QMdiSubWindow *sub : frames)
            if (sub->isVisible() && sub->isAncestorOf(focus))
                return sub->widget();
    if (QMdiSubWindow *sub = mdi->currentSubWindow(); sub && sub->isVisible())
        return sub->widget();
    // StackingOrder lists the frames from the bottom up, so the reverse walk finds the topmost
    // visible one.
    for (auto it = frames.crbegin(); it != frames.crend(); ++it)
        if ((*it)->isVisible())
            return (*it)->widget();
    return nullptr;
}

QWidget *accessKeyControl(QWidget *window, const QKeySequence &key)
{
    if (!window)
        return nullptr;
    QWidget *disabled = nullptr;
    for (QWidget *c : window->findChildren<QWidget *>()) {
        // Visibility is judged relative to the window, so its controls still count while the
        // window itself is hidden.
        if (!c->isVisibleTo(window))
            continue;
        QString caption;
        QWidget *target = c;
        if (auto *button = qobject_cast<QAbstractButton *>(c)) {
            caption = button->text();
        } else if (auto *label = qobject_cast<QLabel *>(c); label && label->buddy()) {
            caption = label->text();
            target = label->buddy();
        } else {
            continue;
        }
        if (caption.isEmpty() || QKeySequence::mnemonic(caption) != key)
            continue;
        if (target->isEnabled())
            return target;
        // Only the first disabled match is kept; the search goes on for an enabled control with
        // the same key.
        if (!disabled)
            disabled = target;
    }
    return disabled;
}

QMdiSubWindow *showWorkWindowCovering(QWidget *window)
{
    QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!sub)
        sub = showWorkWindow(window, WorkWindowPlace::TopLeft);
    if (sub) {
        if (QMdiArea *area = workArea())
            sub->setGeometry(QRect(QPoint(0, 0), area->viewport()->size().expandedTo(sub->size())));
        sub->show();
    }
    return sub;
}
