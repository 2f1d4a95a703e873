#pragma once

#include "vouchers/CellRules.h"
#include "vouchers/GridRules.h"
#include "vouchers/LineCatalogs.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class CellCommitDelegate;
class NapLineGrid;
class QLineEdit;
class QWidget;
struct NapState;

// Typing lines into the line grid: a committed cell runs the cell rules,
// then the line is completed, written into the work table, and the
// voucher total and the cash or bank balance follow; moving the cursor
// checks the accounts left.
class NapLineEntry : public QObject {
    Q_OBJECT
public:
    using Context = std::function<CellContext()>;
    NapLineEntry(NapLineGrid *grid, NapState &state, Context context, QObject *parent = nullptr);
    ~NapLineEntry() override;

    // Shows the lines of the work table for entry; end() returns to viewing.
    void begin();
    void end();
    // A cell's new text, as the grid's editor commits it. False when refused.
    bool commitCell(int row, int column, const QString &text);
    // The rules of a column run on a line whose cells were filled (F4, a
    // pick, a fill), as if that column had been typed. False when refused.
    // quantityPicked: the quantity came with the pick, so a line without a
    // unit price keeps its amount.
    bool applyLine(int row, int column, VoucherLine line, bool quantityPicked = false);
    // The same on the grid's current line as it stands.
    bool runCellRules(int column, bool quantityPicked = false);
    // Cells written without the rules (the line is stored).
    bool writeLine(int row, const VoucherLine &line);
    // The lines as the work table now holds them (a stopped save may have
    // filled some), the cursor kept on its cell.
    void showWorkLines();
    // The look-ups used (tests put their own).
    void setCatalogs(std::unique_ptr<LineCatalogs> catalogs) { m_catalogs = std::move(catalogs); }

    // The open cell editor, or null.
    QLineEdit *editor() const;
    // Closes the cell editor, committing its text or not.
    void closeEditor(bool commit);
    // Closes the cell editor and runs the cell rules on its text: false when
    // they refused it (the cursor stays in the cell).
    bool leaveCell();
    // The current line with the editor's pending text in its cell.
    VoucherLine currentLine(int *row = nullptr, int *column = nullptr) const;
    // How many typed cells a rule refused or changed, with its message: a
    // command that finishes the cell being typed sees whether it stood.
    int ruleChanges() const { return m_ruleChanges; }
    // Whether the last cell committed was refused or changed by a rule as
    // `control` took the keyboard from its editor; asked once per change.
    bool ruleChangedAsFocusWentTo(const QWidget *control);

    // Enter in the grid: the cell's last word completed; on a match the
    // cursor moves one column on. Space and comma expand the description.
    void expandKey(int keyCode);
    // Ctrl+L / Ctrl+X: the current line one place up or down.
    void moveLine(bool up);
    // Ctrl+Shift+D: the current line deleted after a question.
    void Xoadongchungtu();

signals:
    // The voucher total changed: thousandths and the text shown.
    void totalChanged(qint64 tsovnd, const QString &Strtsovnd);
    // The cash and bank balance text to show.
    void balanceShown(const QString &text);

private:
    void cellMoved(int previousRow, int previousColumn, int row, int column);
    void updateTotal();
    void checkBalance(const BalanceCall &call, const VoucherLine &line, bool show);
    void reload(qint64 rowid, int column);

    NapLineGrid *m_grid;
    NapState &m_state;
    Context m_context;
    CellCommitDelegate *m_delegate = nullptr;
    std::unique_ptr<LineCatalogs> m_catalogs;
    int m_ruleChanges = 0;
    QPointer<QWidget> m_ruleChangeFocus;   // where the keyboard went as it happened
};
