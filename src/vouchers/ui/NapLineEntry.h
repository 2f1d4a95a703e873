#pragma once

#include "vouchers/CellRules.h"
#include "vouchers/GridRules.h"
#include "vouchers/LineCatalogs.h"

#include <QObject>

#include <functional>
#include <memory>

class CellCommitDelegate;
class NapLineGrid;
struct NapState;

// Typing lines into the line grid: a committed cell runs the cell rules,
// then the line is completed, written into the work table, and the
// voucher total follows; moving the cursor checks the accounts left.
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
    // The look-ups used (tests put their own).
    void setCatalogs(std::unique_ptr<LineCatalogs> catalogs) { m_catalogs = std::move(catalogs); }

signals:
    // The voucher total changed: thousandths and the text shown.
    void totalChanged(qint64 tsovnd, const QString &Strtsovnd);

private:
    void cellMoved(int previousRow, int previousColumn, int row, int column);
    void updateTotal();

    NapLineGrid *m_grid;
    NapState &m_state;
    Context m_context;
    CellCommitDelegate *m_delegate = nullptr;
    std::unique_ptr<LineCatalogs> m_catalogs;
};
