#pragma once

#include <QLineEdit>
#include <QString>

class QGridLayout;
class QWidget;

// A text box of the voucher window, named as the window's control, with
// its caption in a grid layout; returns the box.
QLineEdit *addNapBox(QWidget *owner, QGridLayout *grid, const char *name, const QString &caption, int row,
                     int column, int span = 1);

// Locks (read only) or unlocks the boxes of the given names under owner.
void lockNapBoxes(QWidget *owner, const QStringList &names, bool locked);
