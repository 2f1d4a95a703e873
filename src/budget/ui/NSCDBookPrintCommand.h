#pragma once

class FrmNSCD;

// "&In" of a horizontal report or summary book on show in the budget report
// window: the print command hands over to it when the type's layout is "ngang".
void Insotonghop(FrmNSCD *window);
