/*
 * Sends text as key clicks to the focused widget, looked up again for each character because a
 * keystroke may move the keyboard; without one the test fails.
 */
#include "Typing.h"

#include <QApplication>
#include <QString>
#include <QTest>

void typeIntoFocus(const QString &text)
{
    for (const QChar c : text) {
        QWidget *w = QApplication::focusWidget();
        if (!w) {
            QTest::qFail("no control has the keyboard", __FILE__, __LINE__);
            return;
        }
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
