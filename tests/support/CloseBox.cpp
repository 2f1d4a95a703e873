/*
 * Clicks the close box of an MDI frame at the place the widget style gives for it.
 * titleBarButtonCentre() rebuilds the title bar's style option from the frame and serves both box
 * positions; clickCloseBox() uses one, and closeBoxWithMessages() wraps that click with message
 * handling and a second try.
 */
#include "CloseBox.h"

#include "RealMessages.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

namespace {
QPoint titleBarButtonCentre(QMdiSubWindow *frame, QStyle::SubControl button)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(frame);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = frame->windowFlags();
    opt.titleBarState = frame->windowState();
    opt.text = frame->windowTitle();
    if (frame->isActiveWindow())
        opt.state |= QStyle::State_Active;
    // The title bar lies inside the frame's border.
    const int border = 4;
    const int height = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, frame);
    // A frame 400 wide with a title bar height of 24 gives a bar at (4, 4), 392 wide and 20 high.
    opt.rect = QRect(border, border, frame->width() - 2 * border, height - border);
    const QRect box = frame->style()->subControlRect(QStyle::CC_TitleBar, &opt, button, frame);
    return box.center();
}
} // namespace

QPoint closeBoxCentre(QMdiSubWindow *frame)
{
    return titleBarButtonCentre(frame, QStyle::SC_TitleBarCloseButton);
}

QPoint maximiseBoxCentre(QMdiSubWindow *frame)
{
    return titleBarButtonCentre(frame, QStyle::SC_TitleBarMaxButton);
}

void clickCloseBox(QMdiSubWindow *frame)
{
    // The frame presses the control the mouse hovers: the mouse comes over it first.
    const QPoint at = closeBoxCentre(frame);
    QMouseEvent move(QEvent::MouseMove, at, frame->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent() returns after the frame has handled the move, so the hover is set before the
    // press.
    QCoreApplication::sendEvent(frame, &move);
    QTest::mousePress(frame, Qt::LeftButton, {}, at);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, at);
}

QStringList closeBoxWithMessages(QMdiSubWindow *frame)
{
    // Turns null when the frame is deleted, which is what rules out the second click.
    QPointer<QMdiSubWindow> still = frame;
    RealMessages shown;
    clickCloseBox(frame);
    // Runs the event loop, so a deletion put off by the close can happen before the check.
    QTest::qWait(100);
    // Tried again once a message the first click brought was answered.
    if (still)
        clickCloseBox(still);
    QTest::qWait(150);
    return shown.texts;
}
