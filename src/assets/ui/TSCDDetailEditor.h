#pragma once

#include "assets/DetailLineRules.h"

#include <QHash>
#include <QObject>
#include <QVariantMap>

class FrmTSCD;

// The cell rules of the detail grids of a card being entered or edited:
// the history (dates, amounts with their derived amount, the decrease
// refused after the year's depreciation, the card recomputed from the
// lines), the transfers (dates, unit names, the receiving unit onto the
// card) and the repairs (dates, the repair amount). Every typed cell is
// written at once into the pane's work table.
class TSCDDetailEditor : public QObject {
    Q_OBJECT
public:
    explicit TSCDDetailEditor(FrmTSCD *window);
    // A typed cell of the pane in use; caret -1 stands at the text's end.
    void cellCommitted(int row, int column, const QString &text, int caret = -1);
    // The card's figures recomputed from the work history lines.
    void recomputeCard();
    // The work copies were made again: no line was typed yet.
    void startWork() { m_typedLast.clear(); }
    // A line left the work copy.
    void lineDeleted(qint64 id) { m_typedLast.remove(id); }
    // Of each history line typed in, which of price and cost was typed last
    // (in the grid or in the card's boxes).
    QHash<qint64, HistoryTypedLast> *typedLast() { return &m_typedLast; }

private:
    qint64 cardId() const;
    // Writes a line's changes; false (told) on failure. *id: 0 adds a line.
    bool write(qint64 *id, const QVariantMap &changes);
    // Shows the pane again on a line and a column; an accepted cell
    // (`accepted`) lets the keyboard go on to where it was moved from it.
    void showLine(qint64 id, int column, bool accepted = false);
    void historyCell(qint64 id, int column, QString text, int caret);
    void transferCell(qint64 id, int column, QString text, int caret);
    void repairCell(qint64 id, int column, QString text, int caret);
    // A typed date checked and normalised; empty when refused or empty.
    static QString checkedDate(const QString &text);
    FrmTSCD *m_window;
    // Of each history line typed in, which of price and cost was typed last.
    QHash<qint64, HistoryTypedLast> m_typedLast;
};
