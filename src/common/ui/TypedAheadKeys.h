#pragma once

// Keys typed before a modal dialog had the keyboard belong to the window
// they were typed in: on an X screen the server sends them to that window,
// where the dialog would drop them. So do the keys typed in the first
// second of a program's message, before the user can have read it (a
// typist's Space would answer it). They are held, and once no modal window
// stands in front of that window any more they go to it again, one after
// another in the order typed, before any key typed later. Installed once
// on the application; it does nothing on other platforms.
void keepKeysTypedAhead();

// Whether keys typed earlier still wait to reach their window (tests).
bool keysTypedAheadWaiting();
