#pragma once

#include "vouchers/NapRules.h"

#include <QWidget>

class QPushButton;

// The command buttons of the voucher window.
class NapCommandBar : public QWidget {
    Q_OBJECT
public:
    explicit NapCommandBar(QWidget *parent = nullptr);
    void apply(const CommandStates &states);
    QPushButton *button(const char *name) const;

    // Commands whose windows or steps are not part of the program yet stay
    // disabled; their builders install a handler.
    static void setPrintHandler(std::function<void()> handler);
    static void setSummaryHandler(std::function<void()> handler);
    // Shows the voucher search once the window has handed over to it;
    // false when it could not be shown.
    static void setSearchOpener(std::function<bool()> opener);
    static const std::function<bool()> &searchOpener();

signals:
    void closeClicked();
    void searchClicked();
};
