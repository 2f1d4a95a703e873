#pragma once

#include <QtGlobal>

#include <functional>

class QObject;
class QWidget;

// A rule that refuses what was typed into a box or cell, or changes it where
// the user has not seen it yet and sends the caret back, tells it here. A
// command that the same key press started (a save, a print, leaving a
// report) finishes the typing under a RefusalWatch and stops when a rule
// refused meanwhile: the user sees the box or cell as it now stands.

// The caret goes back to `control` once the current event is handled, and
// at the latest before a key typed meanwhile is handled; then `after` runs.
// The rule counts as a refusal.
void sendCaretBack(QWidget *control, std::function<void()> after = {});
// A rule refused the text (its message shown).
void noteRefusal();

// Runs `done` at the next key pressed anywhere, while `owner` lives: what a
// rule told the command whose click was under way holds no longer once the
// user types (a command's Alt+letter it stopped was never pressed).
void untilNextKey(QObject *owner, std::function<void()> done);

class RefusalWatch {
public:
    RefusalWatch();
    // Whether a rule refused since the watch began.
    bool refused() const;

private:
    quint64 m_start;
};

// Finishes the cell being typed, if the keyboard is in a grid's cell
// editor: its text is committed through the grid's rules and the editor
// closes, the keyboard back in the grid. False when a rule refused it.
bool finishCellBeingTyped();
