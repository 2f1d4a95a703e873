/*
 * Waits by timer for the next "frmtbao" box and answers it with keys, noting its text and whether
 * it stayed open. The call returns at once, and the work runs later in the event loop, so `seen`
 * must live until then.
 */
#include "MessageKeys.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>

void keysToNextMessage(const QList<QKeyCombination> &keys, MessageKeys *seen)
{
    *seen = MessageKeys();
    auto answer = std::make_shared<std::function<void()>>();
    *answer = [keys, seen, answer] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg || dlg->objectName() != QLatin1String("frmtbao")) {
            QTimer::singleShot(10, *answer);
            return;
        }
        if (auto *label = dlg->findChild<QLabel *>(QStringLiteral("Label1")))
            seen->text = label->text();
        (void)QTest::qWaitFor([dlg] { return dlg->isAncestorOf(QApplication::focusWidget()); }, 2000);
        for (const QKeyCombination &key : keys) {
            // Looked up anew for each key, as the one before may have moved the focus.
            QWidget *to = dlg->isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : dlg;
            QTest::keyClick(to, key.key(), key.keyboardModifiers());
            // A button pressed by its shortcut answers a moment later.
            seen->openAfter << !QTest::qWaitFor([dlg] { return !dlg->isVisible(); }, 400);
            if (!dlg->isVisible())
                break;
        }
        // A box that the keys left open is closed here, so that the code waiting on it goes on.
        if (dlg->isVisible())
            dlg->done(0);
        *answer = nullptr;   // the last copy goes with the timer
    };
    QTimer::singleShot(0, *answer);
}
