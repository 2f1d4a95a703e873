#pragma once

#include "platform/db/Recordset.h"

#include <QWidget>

class QRadioButton;
class QTableView;
class RecordsetModel;
class QGroupBox;
class CellCommitDelegate;
class DetailLinesModel;

// The three detail panes of the asset on show (history, transfers,
// repairs), one shown at a time, and their options (Frameloaichitiet).
class TSCDDetailPanes : public QWidget {
    Q_OBJECT
public:
    enum Pane { History = 0, Transfers = 1, Repairs = 2 };
    explicit TSCDDetailPanes(QWidget *parent = nullptr);
    // Loads the lines of an asset into the three panes (0: empties them).
    // False when one of them cannot be read (the error in lastError()).
    bool showAsset(Database &vtts, qint64 id);
    QString lastError() const { return m_error; }
    // Shows the work copy of the pane in use (the lines of the card being
    // entered or edited), its last line current; false when unreadable.
    bool showWork(Database &ht);
    // The id of a line of the pane in use (0 when there is none).
    qint64 lineId(int row) const;
    // The shown texts of a line of the pane in use, first columns first.
    QStringList rowTexts(int row, int columns) const;
    // The lines of the pane in use (the new-line row not counted).
    int lineCount() const { return m_rows[m_current].recordCount(); }
    // The row of a line of the pane in use (-1 when not shown).
    int rowOf(qint64 id) const;
    // The lines whose rows are selected in the pane in use, and those lines
    // selected again after the pane was read again (a line no longer shown
    // is left out).
    QList<qint64> selectedLines() const;
    void selectLines(const QList<qint64> &ids);
    // While a card is entered or edited the pane in use may be typed in,
    // with a new-line row at its end; the others stay read-only.
    void setEditing(bool editing);
    bool editing() const { return m_editing; }
    // The cell being typed in the pane in use is committed at once, its
    // editor closed, after the commits still queued, in order; false when no
    // cell was being typed.
    bool finishCell();
    // After the rules of a typed cell have shown the pane again: the cell
    // the keyboard had moved to when the cell was left (Tab's next cell, an
    // arrow's or a click's) becomes current again, its editor open again
    // with what was typed into it meanwhile. `typedLine` is the line of the
    // typed cell. False when the keyboard had not moved on.
    bool followKeyboard(qint64 typedLine);

    Pane current() const { return m_current; }
    // Shows a pane (the options' click rule).
    void choose(Pane pane);
    QTableView *grid(Pane pane) const { return m_grids[pane]; }
    QTableView *currentGrid() const { return m_grids[m_current]; }
    // Permanent table of the pane on show and its work copy.
    QString Bangchitiet() const;
    QString Bangchitiettam() const;
    // The option frame, enabled only while viewing.
    QGroupBox *options() const { return m_frame; }

signals:
    // A cell of the pane in use was typed in (row: the new-line row for a new
    // line), the caret where the editor left it.
    void cellCommitted(int row, int column, const QString &text, int caret);

private:
    // A committed cell whose rules have not run yet, on its line (0: the
    // new-line row, the line its first cell makes).
    struct PendingCommit {
        qint64 line = 0;
        int column = 0;
        QString text;
        int caret = -1;
    };
    // Where the keyboard went from a typed cell, as the commit runs.
    struct NextCell {
        bool moved = false;
        bool sameLine = false;   // else on `line` (0: the new-line row)
        qint64 line = 0;
        int column = 0;
        bool editing = false, typed = false;
        QString text;
        int caret = -1;
    };
    // Runs the rules of the first cell waiting; false when none waits.
    bool runPending();
    NextCell nextCell(const PendingCommit &c) const;
    QList<qint64> shownLines() const;

    // Every cell left waits for its rules, in the order left.
    QList<PendingCommit> m_pending;
    NextCell m_next;
    QGroupBox *m_frame = nullptr;
    QRadioButton *m_options[3] = {};
    QTableView *m_grids[3] = {};
    DetailLinesModel *m_models[3] = {};
    CellCommitDelegate *m_delegates[3] = {};
    bool m_editing = false;
    bool m_running = false;   // the rules of a cell are running
    Recordset m_rows[3];
    Pane m_current = History;
    QString m_error;
};
