/*
 * Turns the name of a way into real input on a button and waits until the message boxes it raised
 * are gone. giveAnswering() has its message recorder in place before the input and copies the
 * texts only after settling.
 */
#include "CommandWays.h"

#include "RealMessages.h"
#include "ScreenInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace commandway {
QStringList ways()
{
    return {QStringLiteral("Alt+letter"), QStringLiteral("click")};
}

bool give(QAbstractButton *button, const QString &way)
{
    if (!button)
        return false;
    if (way == QLatin1String("click"))
        return screeninput::click(button, button->rect().center());
    const QString caption = button->text();
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    // An "&" at the very end has no letter after it; "&Save" gives "alt+s".
    if (amp < 0 || amp + 1 >= caption.size())
        return false;
    return screeninput::key(QStringLiteral("alt+") + caption.at(amp + 1).toLower());
}

void settle()
{
    QTest::qWait(200);
    int calm = 0;
    // Ten checks in a row must find no "frmtbao" box; one that appears sets the count back to 0.
    QTest::qWaitFor([&calm] {
        calm = QApplication::activeModalWidget() && QApplication::activeModalWidget()->objectName()
                   == QLatin1String("frmtbao") ? 0 : calm + 1;
        return calm >= 10;
    }, 5000);
}
bool giveAnswering(QAbstractButton *button, const QString &way, QStringList *messages)
{
    RealMessages shown;
    const bool given = give(button, way);
    settle();
    *messages = shown.texts;
    return given;
}
} // namespace commandway
