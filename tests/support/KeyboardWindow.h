#pragma once

#include <QWidget>

class QLineEdit;

// A window of two boxes for the tests of a box raised from a control: the
// control had the keyboard before and must have it back afterwards.
struct KeyboardWindow {
    KeyboardWindow();
    // Shows the window, activates it and gives `box` the keyboard; false
    // when the box did not get it.
    [[nodiscard]] bool giveKeyboardTo(QLineEdit *box);

    QWidget window;
    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;
};
