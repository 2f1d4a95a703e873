#pragma once

#include <functional>

class QEvent;
class QLineEdit;

// On a focus-in event of box: `select` run at once, before any key typed
// after the entry is handled. When a click gave the box the keyboard, it runs
// again on the release of that click (the press has placed the caret), unless
// the click dragged a selection of its own or a key came first.
void selectOnEntry(QLineEdit *box, const QEvent *focusIn, std::function<void()> select);

// The whole text selected on entry, as above. With `trimmed`, the selection
// runs from the start for as many characters as the trimmed text holds.
void selectWholeOnEntry(QLineEdit *box, const QEvent *focusIn, bool trimmed = false);
