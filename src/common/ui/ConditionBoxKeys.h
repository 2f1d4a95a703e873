#pragma once

class QKeyEvent;
class QLineEdit;

// The keys the condition boxes of the search windows share: F4 empties the
// box, F8 copies it to the calculator, F9 pastes the clipboard as typed
// text (not regrouped). True when the key was one of them.
bool conditionBoxKey(QLineEdit *box, const QKeyEvent *key);
