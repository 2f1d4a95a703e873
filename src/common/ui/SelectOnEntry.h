#pragma once

class QEvent;
class QLineEdit;

// On a focus-in event of box: its whole text selected at once, for keys typed
// straight after, and again after a click has placed the caret.
void selectWholeOnEntry(QLineEdit *box, const QEvent *focusIn);
