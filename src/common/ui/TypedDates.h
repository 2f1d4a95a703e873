#pragma once

#include <QList>
#include <QSet>

class QLineEdit;

// The date boxes of a window that keeps its boxes while it is hidden. A
// typed date is finished (Ktrangay, no relation) when its box is left. A box
// typed in and never left since (its window was closed while it had the
// keyboard, and shown again) holds the raw text: it stays unfinished until
// the rule has run on it, whatever text it held when it got the keyboard
// again, and a command that reads the boxes finishes them all first.
class TypedDates {
public:
    explicit TypedDates(int fiscalYearFlag) : m_fiscalYearFlag(fiscalYearFlag) {}
    // Watches what the user types in the box; finishAll() goes in this order.
    void add(QLineEdit *box);
    // Typed in since the rule last ran on it.
    bool unfinished(const QLineEdit *box) const;
    // The rule on the box's text: the date completed in place, or refused
    // with the date message and the box emptied (false). A blank box passes.
    bool finish(QLineEdit *box);
    // finish() on every box in order: the box refused, or null when none was.
    QLineEdit *finishAll();

private:
    int m_fiscalYearFlag;
    QList<QLineEdit *> m_boxes;
    QSet<const QLineEdit *> m_typed;
};
