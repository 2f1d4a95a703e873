#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The checks each main-window command passes before it runs, and the
// openers behind them. Commands are named by their menu item's objectName
// ("mnuttinchung") or by their toolbar key ("nap"); names are compared
// without regard to letter case.

struct CommandChecks {
    bool guard = false;        // the work-window guard Ktradanglam
    QString right;             // area code for Ktraquyen: "k", "t", "n", "q"; empty: none
    QString token;             // text the rights string must contain, checked here
    QString tokenMessage;      // message when it does not
};

CommandChecks commandChecks(const QString &name);

// The seven toolbar keys, left to right, and the menu items that run a command.
QStringList toolbarKeys();
QStringList menuCommands();

// Runs the checks of a command. Returns the rights answer ("s", "x", "q";
// "s" for a command with no rights check) or an empty text when refused
// (the refusing check has shown its message).
QString passCommandChecks(const QString &name);

// What runs once the checks passed; it receives the rights answer. A command
// without an opener is shown disabled.
using CommandOpener = std::function<void(const QString &rights)>;
void setCommandOpener(const QString &name, CommandOpener opener);
bool hasCommandOpener(const QString &name);

// The checks and then the opener. False when refused or when no opener is set.
bool runCommand(const QString &name);
