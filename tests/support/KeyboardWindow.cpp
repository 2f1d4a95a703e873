/*
 * Puts two boxes in a window that owns them; the window must be active first, because only then
 * can a box have the keyboard.
 */
#include "KeyboardWindow.h"

#include <QLineEdit>
#include <QtTest>

KeyboardWindow::KeyboardWindow()
{
    first = new QLineEdit(&window);
    second = new QLineEdit(&window);
    second->move(0, 40);
}

bool KeyboardWindow::giveKeyboardTo(QLineEdit *box)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    box->setFocus();
    return QTest::qWaitFor([box] { return box->hasFocus(); }, 5000);
}
