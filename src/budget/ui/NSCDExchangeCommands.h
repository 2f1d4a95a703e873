#pragma once

#include <QObject>
#include <QString>

#include <functional>

class FrmNSCD;
class QPushButton;

// The exchange commands of the budget report window: "Gửi file BC"
// (Cmdxuatfile) writes the report on show into an exchange file, "Nhập file
// BC" (Cmdnhapfile) takes a subordinate unit's file into the received
// reports. The work is the window-free code of src/budget/exchange.
class NSCDExchangeCommands : public QObject {
    Q_OBJECT
public:
    explicit NSCDExchangeCommands(FrmNSCD *window);
    QList<QPushButton *> buttons() const;
    void Cmdxuatfile_Click();
    void Cmdnhapfile_Click();

    // Tests: answers the file dialog in place of the user.
    static void setFileChooser(std::function<QString()> chooser);

private:
    FrmNSCD *m_window;
    QPushButton *m_send, *m_receive;
};
