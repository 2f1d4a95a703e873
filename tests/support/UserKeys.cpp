/*
 * Drives widgets through synthetic keys and mouse clicks. The key helpers build on press() and
 * typeText(), which look up the focused widget at the moment of sending; the helpers for buttons
 * and boxes first make the window active, then use those. A false result means that the step did
 * not reach its goal, and chained steps stop there.
 */
#include "UserKeys.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace userkeys {

bool activeWindowOf(QWidget *w);

bool press(int key, Qt::KeyboardModifiers modifiers, bool settle)
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return false;
    QTest::keyClick(w, Qt::Key(key), modifiers);
    if (settle)
        QCoreApplication::processEvents();
    return true;
}

bool alt(char letter, bool settle)
{
    // Qt's letter keys are consecutive: 'g' becomes 'G', 6 places after 'A', so Key_A + 6 is
    // Key_G.
    const char upper = char(QChar::fromLatin1(letter).toUpper().toLatin1());
    return press(Qt::Key_A + (upper - 'A'), Qt::AltModifier, settle);
}

bool typeText(const QString &text, bool settle)
{
    for (const QChar c : text) {
        QWidget *w = QApplication::focusWidget();
        if (!w)
            return false;
        // Characters outside Latin-1 give 0 here and fall through to Key_unknown; their text still
        // travels in the event.
        const char l = c.toLatin1();
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool letter = (l >= 'a' && l <= 'z') || (l >= 'A' && l <= 'Z');
        const Qt::Key key = c == QLatin1Char(' ') ? Qt::Key_Space
            : digit                                ? Qt::Key(Qt::Key_0 + (l - '0'))
            : letter                               ? Qt::Key(Qt::Key_A + (QChar(c).toUpper().toLatin1() - 'A'))
                                                   : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
    }
    if (settle)
        QCoreApplication::processEvents();
    return true;
}

bool retype(const QString &text)
{
    if (!press(Qt::Key_A, Qt::ControlModifier))
        return false;
    return text.isEmpty() ? press(Qt::Key_Delete) : typeText(text);
}

bool tabTo(QWidget *target, bool backwards)
{
    // The limit ends the search when the tab order goes round without reaching the target.
    for (int i = 0; i < 80; ++i) {
        if (QApplication::focusWidget() == target)
            return true;
        if (!press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier))
            return false;
    }
    return QApplication::focusWidget() == target;
}

} // namespace userkeys

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>

namespace userkeys {

bool pressButton(QPushButton *button)
{
    if (!button || !activeWindowOf(button))
        return false;
    const QString caption = button->text();
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    // "&Ghi" gives Alt+G. The caption "&&" and letters outside Latin-1, such as Đ, fail this test
    // and the button is reached with Tab and Space.
    if (amp >= 0 && amp + 1 < caption.size() && caption.at(amp + 1).toLatin1() != 0
        && caption.at(amp + 1).isLetter())
        return alt(caption.at(amp + 1).toLatin1());
    return tabTo(button) && press(Qt::Key_Space);
}

// The window of w made active when it is not (a modal dialog just opened).
bool activeWindowOf(QWidget *w)
{
    QWidget *window = w->window();
    if (QApplication::activeWindow() == window)
        return true;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

bool clickInto(QWidget *box)
{
    if (!box || !activeWindowOf(box))
        return false;
    // Pressed and released apart, so that no click counts as a double one;
    // a box that already has the keyboard is clicked too, as a mouse does.
    QTest::mousePress(box, Qt::LeftButton);
    QTest::mouseRelease(box, Qt::LeftButton);
    QCoreApplication::processEvents();
    // A box that refuses the focus, or whose handlers pass it on, gives false.
    return QApplication::focusWidget() == box;
}

bool typeInto(QLineEdit *box, const QString &text)
{
    return clickInto(box) && retype(text);
}

bool setTicked(QAbstractButton *check, bool on)
{
    if (!check)
        return false;
    if (check->isChecked() == on)
        return true;
    if (QApplication::focusWidget() == check)
        return press(Qt::Key_Space) && check->isChecked() == on;
    // The click lands 8 pixels from the left edge, near the indicator, because the middle of a
    // wide check box may lie beyond the part that reacts.
    QTest::mousePress(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    QTest::mouseRelease(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    QCoreApplication::processEvents();
    // The state is read back because a click can leave it unchanged: a checked option box in an
    // exclusive group does not clear itself.
    return check->isChecked() == on;
}

bool activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace userkeys
