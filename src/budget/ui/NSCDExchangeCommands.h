#pragma once

#include <QObject>
#include <QString>

#include <functional>

class FrmNSCD;

// The exchange commands of the budget report window, run by its buttons
// "Gửi file BC" (Cmdxuatfile: the report on show into an exchange file) and
// "Nhập file BC" (Cmdnhapfile: a subordinate unit's file into the received
// reports) through the window's hooks. The work is the window-free code of
// src/budget/exchange.
class NSCDExchangeCommands : public QObject {
    Q_OBJECT
public:
    explicit NSCDExchangeCommands(FrmNSCD *window);
    void Cmdxuatfile_Click();
    void Cmdnhapfile_Click();

    // Tests: answers the file dialog in place of the user.
    static void setFileChooser(std::function<QString()> chooser);

private:
    FrmNSCD *m_window;
};
