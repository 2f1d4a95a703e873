#include "ModalOpenings.h"

#include "ScreenInput.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

int modalOpenings(const std::function<void()> &act, const QString &close)
{
    int shown = 0;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QPointer<QWidget> w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->property("counted").toBool())
            return;
        w->setProperty("counted", true);
        ++shown;
        screeninput::key(close);
        if (w && !QTest::qWaitFor([&] { return !w || !w->isVisible(); }, 2000))
            w->close();
    });
    poll.start();
    act();
    QTest::qWaitFor([&] { return shown > 0; }, 10000);
    // A second opening comes, if it comes, right after the first closed.
    QTest::qWait(500);
    return shown;
}
