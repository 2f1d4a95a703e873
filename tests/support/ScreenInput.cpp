/*
 * Makes keyboard and pointer input by running xdotool, a process for each step. The helper
 * xdotool() starts it, keeps Qt events going until it ends and reports success; keyboardWindow()
 * runs its own process because it needs the output. Widget positions are mapped to screen
 * coordinates before they are passed on.
 */
#include "ScreenInput.h"

#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {
bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // Returning early destroys p, which kills a tool still running, so a run() whose sleeps add up
    // to more than 10 s is cut short and gives false.
    if (!p.waitForStarted(5000))
        return false;
    // Events go on while the tool runs: the program under test answers the server.
    if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 10000))
        return false;
    // Gives input that has just been delivered a last 50 ms to be handled before the caller looks
    // at the result.
    QTest::qWait(50);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

namespace screeninput {
bool key(const QString &keys, int delay)
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(delay)}
                   + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

bool keyWhileBusy(const QString &keys, int delay, int busyMs)
{
    QTimer busy;
    // With a delay of 40 this fires every 80 ms, and the sleep blocks the same event loop that
    // key() is turning.
    busy.setInterval(2 * delay);
    QObject::connect(&busy, &QTimer::timeout, [busyMs] { QThread::msleep(busyMs); });
    busy.start();
    const bool ok = key(keys, delay);
    busy.stop();
    return ok;
}

bool run(const QString &words)
{
    return xdotool(words.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

unsigned long keyboardWindow()
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("-f")});
    if (!p.waitForStarted(5000) || !QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 10000))
        return 0;
    // Output that is not a number also gives 0.
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toULong();
}

bool type(const QString &text)
{
    // The text stays one argument, so its blanks are typed too, whereas run() splits at them.
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

bool move(QWidget *widget, QPoint at)
{
    const QPoint g = widget->mapToGlobal(at);
    // A move that waits for the pointer never ends when it stands there already.
    return xdotool({QStringLiteral("mousemove"), QString::number(g.x()), QString::number(g.y())});
}

bool click(QWidget *widget, QPoint at)
{
    return move(widget, at) && xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

bool drag(QWidget *widget, QPoint from, QPoint to)
{
    const QPoint start = widget->mapToGlobal(from);
    const QPoint end = widget->mapToGlobal(to);
    if (!move(widget, from) || !xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}))
        return false;
    bool ok = true;
    const int steps = 8;
    for (int i = 1; i <= steps && ok; ++i) {
        // Multiplying before dividing makes the last step land on the end: over 80 pixels the
        // moves reach 10, 20 and so on up to 80.
        const QPoint at = start + (end - start) * i / steps;
        ok = xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }
    // The release is sent even after a failed move, or the button would stay down for later input.
    return xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) && ok;
}
} // namespace screeninput
