#include "ModalOpenings.h"

#include "ScreenInput.h"

#include "common/ui/TypedAheadKeys.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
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
        // The user answers the window once it shows with the keyboard: a
        // key typed before that belongs to the window behind it.
        // One that has not taken the keyboard in 3 s fails the test and is answered all the same.
        if (!w->property("shownAt").isValid())
            w->setProperty("shownAt", QDateTime::currentMSecsSinceEpoch());
        const bool keyboard = w->isAncestorOf(QApplication::focusWidget()) && !keysTypedAheadWaiting();
        if (!keyboard && QDateTime::currentMSecsSinceEpoch() - w->property("shownAt").toLongLong() < 3000)
            return;
        if (!keyboard)
            QTest::qFail("the modal window did not take the keyboard", __FILE__, __LINE__);
        w->setProperty("counted", true);
        ++shown;
        screeninput::key(close);
        // One that does not close on its key fails the test and is ended, not left hanging.
        if (w && !QTest::qWaitFor([&] { return !w || !w->isVisible(); }, 2000)) {
            QTest::qFail("the modal window did not close on its key", __FILE__, __LINE__);
            if (auto *dialog = qobject_cast<QDialog *>(w.data()))
                dialog->done(QDialog::Rejected);
        }
    });
    poll.start();
    act();
    QTest::qWaitFor([&] { return shown > 0; }, 10000);
    // A second opening comes, if it comes, right after the first closed.
    QTest::qWait(500);
    return shown;
}
