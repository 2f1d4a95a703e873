#pragma once

class FrmNSCD;
class QPushButton;

// The print button "&In" (Cmdin) of the budget report window.
QPushButton *makeNSCDPrintButton(FrmNSCD *window);
// Cmdin_Click: prints the report on which the register stands.
void Cmdin_Click(FrmNSCD *window);
// The margin both prints of the window take from its box Txtmargin, in mm.
double Lemargin(FrmNSCD *window);
