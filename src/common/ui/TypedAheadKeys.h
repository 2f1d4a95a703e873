#pragma once

// Keys typed ahead of a window that is about to take the keyboard. On an X
// screen the server sends them to the window that had it, where a modal
// window would drop them:
// - keys typed before a window the user opened (a pick list, a command's
//   dialog, a file chooser) go to that window, in the order typed;
// - keys typed before the program's message could be seen (its first
//   moment) go to the window they were typed in once it is answered;
//   commands among them (Alt and Ctrl chords, function keys) are dropped;
// - once the message can be seen, keys go to it and nowhere else.
// Held keys are few and go within a moment of their window taking keys
// again, or are dropped. Installed once on the application; it does nothing
// on other platforms.
void keepKeysTypedAhead();

// Whether keys typed earlier still wait to reach their window (tests).
bool keysTypedAheadWaiting();
