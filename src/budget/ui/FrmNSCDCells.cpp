// Typing figures in the report grids of the budget report window: the grid
// hands each typed value to the cell rules and writes the line they give.
#include "budget/ui/FrmNSCD.h"

#include "budget/NSCDCellRules.h"
#include "budget/ReportGrids.h"
#include "budget/ReportTypes.h"
#include "budget/ui/NSCDHeader.h"
#include "budget/ui/NSCDReportGrids.h"
#include "common/FormState.h"
#include "common/ui/Maytinh.h"
#include "platform/db/StoredText.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QTableView>

void FrmNSCD::installCellRules()
{
    m_grids->setEditing([this](int, int column) { return laOGoLuoi(column); },
                        [this](int row, int column, const QString &typed) { return ghiO(row, column, typed); });
    for (const GridDef &def : reportGrids())
        if (QTableView *g = m_grids->grid(def.name)) {
            connect(g, &QTableView::doubleClicked, this,
                    [](const QModelIndex &i) { Momaytinh(i.data().toString()); });
            if (def.name != QLatin1String("DBGridTSCDdoc") && def.name != QLatin1String("DBGridchitietTSCD"))
                connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
                        [] { forms().Khongdinhdang = false; });
        }
}

NSCDCellContext FrmNSCD::cellContext()
{
    docTieude();
    NSCDCellContext c;
    c.grid = m_ctx.Tenluoihientai;
    c.type = m_ctx.Txtloaibaocao;
    c.received = m_ctx.receivedBook();
    c.unit = m_ctx.header.Txttendonvi;
    c.workingUnit = m_ctx.profile.tendonvi;
    c.unitType = m_ctx.header.Txtloaidonvi;
    c.lastMessage = app().Noidungthongbao;
    return c;
}

bool FrmNSCD::laOGoLuoi(int column)
{
    if (m_ctx.viewing())
        return false;
    NSCDCellContext c;
    c.grid = m_ctx.Tenluoihientai;
    c.type = m_ctx.Txtloaibaocao;
    return laOGo(c, {}, column);
}

QStringList FrmNSCD::dongLuoi(int row) const
{
    QStringList texts;
    const GridDef *def = gridDef(m_ctx.Tenluoihientai);
    if (!def || row < 0 || row >= m_lines.recordCount())
        return texts;
    Recordset &lines = const_cast<Recordset &>(m_lines);
    lines.setBookmark(row);
    for (const GridColumn &col : def->columns)
        texts << lines.value(col.field).toString();
    return texts;
}

bool FrmNSCD::ghiO(int row, int column, const QString &typed)
{
    const GridDef *def = gridDef(m_ctx.Tenluoihientai);
    if (m_ctx.viewing() || !def)
        return false;
    const QStringList before = dongLuoi(row);
    if (before.isEmpty())
        return false;
    const NSCDCellResult r = chapnhanO(cellContext(), before, column, typed);
    QTableView *g = m_grids->shown();
    if (!r.message.isEmpty()) {
        Hienthongbao(r.message, QStringLiteral("ok"));
        if (g)
            g->setFocus();
    }
    if (!r.accepted)
        return false;
    forms().Khongdinhdang = r.noRegroup;
    m_lines.setBookmark(row);
    if (!m_lines.edit())
        return false;
    for (int i = 0; i < def->columns.size(); ++i)
        if (r.row.value(i) != before.value(i))
            m_lines.setValue(def->columns[i].field, storedText(r.row.value(i)));
    if (!m_lines.update()) {
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + m_lines.lastError(), QStringLiteral("ok"));
        m_lines.cancelUpdate();
        return false;
    }
    if (!r.rowMessage.isEmpty())
        Hienthongbao(r.rowMessage, QStringLiteral("ok"));
    // What the line engine and the roll-ups do once the row is written.
    QString error;
    bool ok = true;
    switch (r.after) {
    case AfterRowWrite::RecalcRow:
        m_Trangthai = m_ctx.Trangthai = QStringLiteral("tinhlaidong40");
        m_ctx.Phamvitinh = QStringLiteral("donghienhanh");
        m_ctx.Mucsua = r.row.value(1);
        m_ctx.Tieumucsua = r.row.value(2);
        m_ctx.Iddongsua = m_lines.value(QStringLiteral("id")).toLongLong();
        if (nscdHooks().Tinhlaidongtong)
            nscdHooks().Tinhlaidongtong(m_ctx);
        break;
    case AfterRowWrite::SubItems29:
        ok = congTieumuc29(app().DulieuHT, &error);
        break;
    case AfterRowWrite::AssetRollup:
        m_Trangthai = QStringLiteral("dacapnhatmats1so");
        ok = congTSCD(app().DulieuHT, r.row.value(2), &error);
        break;
    case AfterRowWrite::None:
        break;
    }
    if (!ok)
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
    if (r.after != AfterRowWrite::None)
        m_lines.requery();
    m_lines.setBookmark(row);
    return true;
}
