#pragma once

class QEvent;
class QLineEdit;

// On a focus-in event of box: its whole text selected at once, for keys typed
// straight after, and again after a click has placed the caret. With
// `trimmed`, the selection runs from the start for as many characters as the
// trimmed text holds.
void selectWholeOnEntry(QLineEdit *box, const QEvent *focusIn, bool trimmed = false);
