#include "vouchers/ui/NapLineEntry.h"

#include "common/FormState.h"
#include "common/ui/CellCommitDelegate.h"
#include "session/AppState.h"
#include "session/Thongbao.h"
#include "vouchers/NapRules.h"
#include "vouchers/NapState.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/WorkLines.h"
#include "vouchers/ui/NapLineGrid.h"

NapLineEntry::NapLineEntry(NapLineGrid *grid, NapState &state, Context context, QObject *parent)
    : QObject(parent), m_grid(grid), m_state(state), m_context(std::move(context)),
      m_catalogs(std::make_unique<LineCatalogs>())
{
    m_delegate = new CellCommitDelegate([this](int r, int c, const QString &t) { commitCell(r, c, t); }, this);
    connect(grid, &NapLineGrid::cellMoved, this, &NapLineEntry::cellMoved);
}

NapLineEntry::~NapLineEntry() = default;

void NapLineEntry::begin()
{
    QVector<VoucherLine> lines;
    QString error;
    if (!readWorkLines(app().DulieuHT, &lines, &error))
        Hienthongbao(QStringLiteral("Không đọc được các dòng chứng từ: ") + error);
    VoucherLinesModel *model = m_grid->lines();
    model->setLines(std::move(lines));
    model->setEntry(true);
    m_grid->setItemDelegate(m_delegate);
    m_grid->setEditable(true);
    m_state.Cotcu = -1;
}

void NapLineEntry::end()
{
    m_delegate->closeOpenEditor(false);
    m_grid->lines()->setEntry(false);
    m_grid->setEditable(false);
}

bool NapLineEntry::commitCell(int row, int column, const QString &text)
{
    VoucherLinesModel *model = m_grid->lines();
    if (!model->entry() || column < 0 || column >= kLineColumns)
        return false;
    const VoucherLine *current = model->line(row);
    VoucherLine line = current ? *current : VoucherLine();
    if (line.cell(column) == text && current)
        return true;
    line.cell(column) = text;
    const CellContext ctx = m_context ? m_context() : CellContext();
    forms().Khongdinhdang = false;
    const CellOutcome out = Kiemtraoluoi(line, column, ctx, *m_catalogs);
    if (!out.message.isEmpty())
        Hienthongbao(out.message);
    if (out.refused) {
        m_grid->setCurrentIndex(model->index(row, column));
        return false;
    }
    const QString notNeeded = budgetItemNotNeeded(line, column);
    if (!notNeeded.isEmpty())
        Hienthongbao(notNeeded);
    completeLine(line, column, app().Nhieunguon);
    QString error;
    if (!writeWorkLine(app().DulieuHT, line, &error)) {
        Hienthongbao(QStringLiteral("Không ghi được dòng chứng từ: ") + error);
        return false;
    }
    model->setLine(row, line);
    if (changesTotal(column) || !current)
        updateTotal();
    return true;
}

void NapLineEntry::updateTotal()
{
    const qint64 total = workTotal(app().DulieuHT);
    emit totalChanged(total, totalText(total));
}

void NapLineEntry::cellMoved(int previousRow, int previousColumn, int row, int column)
{
    if (isViewing(m_state.Txtchedorieng) || !m_grid->hasFocus() || !m_grid->lines()->entry())
        return;
    VoucherLinesModel *model = m_grid->lines();
    forms().Khongdinhdang = false;
    if (column == int(LineColumn::Loaitien)) {
        if (const VoucherLine *l = model->line(row); l && l->cell(LineColumn::Loaitien).trimmed().isEmpty())
            commitCell(row, column, QStringLiteral("Đồng Việt Nam"));
    }
    const VoucherLine *left = model->line(previousRow);
    if (!left)
        return;
    const bool pickListOpen = forms().Ketqua1 == QLatin1String("frmthamkhaodat");
    const QString message =
        cellMoveMessage(*left, previousColumn, column, previousRow == row, m_state.Capdacanhbao, pickListOpen);
    if (!message.isEmpty())
        Hienthongbao(message);
}
