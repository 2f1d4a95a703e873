// The typed figures of the budget report window go to the report session:
// the grid hands each typed value to it and shows what it returns.
#include "budget/ui/FrmNSCD.h"

#include "budget/ReportGrids.h"
#include "budget/ui/NSCDReportGrids.h"
#include "common/FormState.h"
#include "common/ui/Maytinh.h"
#include "common/ui/RuleRefusal.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QTableView>

// Gives the grids two callbacks: typable decides from the column alone whether a cell can be
// edited, and ghiO takes the typed text. It then wires the signals of those reportGrids() entries
// for which m_grids has a grid.
void FrmNSCD::installCellRules()
{
    m_grids->setEditing([this](int, int column) { return m_session.typable(column); },
                        [this](int row, int column, const QString &typed) { return ghiO(row, column, typed); });
    for (const GridDef &def : reportGrids())
        if (QTableView *g = m_grids->grid(def.name)) {
            connect(g, &QTableView::doubleClicked, this,
                    [](const QModelIndex &i) { Momaytinh(i.data().toString()); });
            // Outside these two grids, moving to another cell clears Khongdinhdang, which ghiO
            // sets from the outcome of the last cell written.
            if (def.name != QLatin1String("DBGridTSCDdoc") && def.name != QLatin1String("DBGridchitietTSCD"))
                connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
                        [] { forms().Khongdinhdang = false; });
        }
}

// Returns true only when the session wrote the value. The new report's header goes to the session
// before the cell does. Refusals and data errors are told here, and rowMessage is shown only after
// a successful write.
bool FrmNSCD::ghiO(int row, int column, const QString &typed)
{
    ghiTieudetam();
    const NSCDCellOutcome o = m_session.acceptCell(row, column, typed, app().Noidungthongbao);
    if (!o.message.isEmpty()) {
        Hienthongbao(o.message, QStringLiteral("ok"));
        if (QTableView *g = m_grids->shown())
            g->setFocus();
    }
    if (!o.error.isEmpty())
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + o.error, QStringLiteral("ok"));
    if (!o.written) {
        noteRefusal();   // a command finishing this cell stops
        return false;
    }
    forms().Khongdinhdang = o.noRegroup;
    if (!o.rowMessage.isEmpty())
        Hienthongbao(o.rowMessage, QStringLiteral("ok"));
    return true;
}

// Unlike docTieude, this does not read the boxes first: the session works from the context as it
// stands.
void FrmNSCD::ghiTieudetam()
{
    QString error;
    if (!m_session.writeNewHeader(&error))
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
}
