#pragma once

class QString;
class QWidget;

// What the window's fill keys (F4, F5, F6, F9) may write: a locked box is
// written by no key. A box is locked when it is read-only or disabled.
bool keyMayWrite(const QWidget *box);
// Sets the text of a text box, an editable combo or a note box; nothing for
// a locked box or another control. False when nothing was written.
bool keySetText(QWidget *box, const QString &text);
// Types the text at the caret of such a box, as keystrokes would.
bool keyInsert(QWidget *box, const QString &text);
