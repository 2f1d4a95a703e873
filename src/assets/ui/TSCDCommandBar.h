#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

class QPushButton;

// The command buttons of the asset window. A button whose command is not
// installed (its work belongs to a part of the program not built yet)
// stays disabled whatever the window's state asks.
class TSCDCommandBar : public QWidget {
    Q_OBJECT
public:
    explicit TSCDCommandBar(QWidget *parent = nullptr);
    QPushButton *button(const QString &name) const;
    // The command run by a button's click; an empty one leaves it disabled.
    void setCommand(const QString &name, std::function<void()> command);
    bool hasCommand(const QString &name) const;
    // Enables a button as the state asks, when its command is installed.
    void setAvailable(const QString &name, bool enabled);

private:
    QHash<QString, std::function<void()>> m_commands;
};
