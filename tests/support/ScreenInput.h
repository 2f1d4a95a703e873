#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// Keys and clicks made on the X server of a test run on a screen of its own
// (tests/onscreen), as a user's keyboard and mouse make them: the server and
// the window manager deliver them to the window they choose. Each waits,
// while events run, until the input is made; false when it could not be.
namespace screeninput {
// Keys by their X names ("Tab", "Return", "alt+i"), several separated by
// blanks, `delay` ms apart, in one burst from the tool.
bool key(const QString &keys, int delay = 40);
// Keys as key(), while the program is busy now and then (a rule or a
// reload that takes `busyMs`, once every two keys): keys typed meanwhile wait.
bool keyWhileBusy(const QString &keys, int delay, int busyMs);
// The tool's own words in one run, as "key F9 sleep 0.3 key space" or
// "keydown alt+x sleep 1 keyup alt+x" (a key held down).
bool run(const QString &words);
// The window the server gives the keys to now (0 when none could be read).
unsigned long keyboardWindow();
// Text typed one character after another.
bool type(const QString &text);
// The pointer moved to `at` in `widget`.
bool move(QWidget *widget, QPoint at);
// A press and release of the left button at `at` in `widget`.
bool click(QWidget *widget, QPoint at);
// The left button pressed at `from` in `widget`, the pointer moved to `to`
// (in the same widget's coordinates) in steps, and the button released.
bool drag(QWidget *widget, QPoint from, QPoint to);
} // namespace screeninput
