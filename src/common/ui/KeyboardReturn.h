#pragma once

#include <QPointer>
#include <QWidget>

class QDialog;

// Where the keyboard was before a box opened: the control that had the focus
// and its window. Where no window manager hands the keyboard on, a box that
// closes leaves no window with the keyboard; restore() activates the window
// again and gives the control its focus back.
class KeyboardReturn {
public:
    // The control with the keyboard now; with none, the window of `fallback`
    // or the main window.
    static KeyboardReturn now(QWidget *fallback = nullptr);
    void restore() const;

private:
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_holder;   // the grid around a cell editor
    QPointer<QWidget> m_window;
};

// A dialog that activates itself and takes the keyboard when it is shown.
void takeKeyboardWhenShown(QDialog *dialog);

// Every modal dialog of the program (pick lists, editors, file dialogs ...)
// takes the keyboard when shown and gives it back when it closes.
void keepKeyboardAroundDialogs();

// A key that chose in a pop-up list or closed it ends there: its release
// does not reach the control that has the keyboard afterwards.
void endKeysInPopups();

// Runs a modal dialog that takes the keyboard when it opens and, once closed,
// gives the keyboard back to the control that had it. A key that closed it
// ends there: its release does not reach the control given the keyboard.
int execKeepingKeyboard(QDialog &dialog);
