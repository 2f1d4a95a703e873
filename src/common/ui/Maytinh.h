#pragma once

#include <QString>

class FrmThamkhao;
class QWidget;

// The calculator: one hidden pick-list window in the mode "tinhtoan",
// made by the start-up with taoBangtinh(main window) and kept for the run.
FrmThamkhao *Bangtinh();
FrmThamkhao *taoBangtinh(QWidget *mainWindow);

// Opens (or brings up) the calculator with a value (toolbar: "").
void Momaytinh(const QString &value);
// F8: copies the control's selection (or text, or current grid cell) to the
// clipboard and, while the calculator shows, passes it to the calculator.
void Copymomaytinh(QWidget *control);

// The leading number of a text: optional sign, digits and at most one "."
// (blanks skipped); 0 when the text does not begin with a number.
double sodau(const QString &text);
