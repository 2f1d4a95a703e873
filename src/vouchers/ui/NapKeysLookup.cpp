/*
 * Runs the lookup for the current grid cell and puts what was picked into the voucher line. The
 * free function gridLookup turns the line and column into a plan, and the member of the same name
 * carries it out. Pick results come back through the shared FormState fields, so they are read
 * right after the list returns. Posting types use a list widget inside the window instead:
 * showPostingTypes opens it and choosePostingType finishes the job later.
 */
#include "vouchers/ui/NapKeys.h"

#include "common/FormState.h"
#include "common/NumberText.h"
#include "common/Thamkhao.h"
#include "common/ui/Chonthamkhao.h"
#include "ledger/AssetPostings.h"
#include "session/Thongbao.h"
#include "vouchers/GridLookup.h"
#include "vouchers/NapRules.h"
#include "vouchers/NapState.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineEntry.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>

// F5 in the line grid and the asset posting-type list.

namespace {
using C = LineColumn;

const QString kOpenList = QStringLiteral("frmthamkhaodat");
const QString kGridRules = QStringLiteral("cancapnhatdbgrid");
} // namespace

void NapKeys::gridLookup()
{
    FormState &f = forms();
    m_target = m_grid;
    // Closed before the line is read, so that the lookup does not start from a line with a cell
    // still being typed.
    m_lines->closeEditor(true);
    int row = -1, column = -1;
    VoucherLine line = m_lines->currentLine(&row, &column);
    if (column < 0)
        return;
    const bool stored = m_grid->lines()->line(row) != nullptr;
    if (stored && line.cell(C::Loaitien).trimmed().isEmpty()) {
        line.cell(C::Loaitien) = QStringLiteral("Đồng Việt Nam");
        // Only the lines being entered or edited are written; viewing shows it.
        if (isInEntry(m_w->state().Txtchedorieng))
            m_lines->writeLine(row, line);
        else
            m_grid->lines()->setLine(row, line);
    }
    const GridLookupPlan plan = ::gridLookup(line, column);
    // Emptied before and after the lookup, so that the kGridRules test below only reacts to a
    // request made during this pick.
    f.Capnhatluoi.clear();
    switch (plan.kind) {
    case GridLookupPlan::List: {
        Chonthamkhao(plan.key, plan.scope, plan.c1, plan.c2, {}, m_w, m_grid);
        // Ketqua1 still holding the open-list marker means that nothing was picked.
        const bool chosen = f.Ketqua1 != kOpenList;
        if (laKhoaDoituongPhongban(plan.key) && chosen && isInEntry(m_w->state().Txtchedorieng)) {
            // For Bangdoituong the cell takes Ketqua1 and the cell to its left takes Ketqua2, but
            // only if that one is empty. For the other keys the cell itself takes Ketqua2.
            const bool party = plan.key.compare(QLatin1String("Bangdoituong"), Qt::CaseInsensitive) == 0;
            VoucherLine l = m_lines->currentLine();
            l.cell(column) = party ? f.Ketqua1 : f.Ketqua2;
            if (party && l.cell(column - 1).isEmpty())
                l.cell(column - 1) = f.Ketqua2;
            m_lines->applyLine(row, column, l);
            break;
        }
        if (column == int(C::Loaitien) && stored) {
            // Read again because the pick may have changed the line since the first copy. The
            // number is then derived from the rewritten text, so the two agree.
            VoucherLine l = m_lines->currentLine();
            if (!l.cell(C::Tygia).isEmpty()) {
                l.cell(C::Tygia) = rateStepText(l.cell(C::Tygia));
                l.Tygia = wholeThousandths(l.cell(C::Tygia));
                m_grid->lines()->setLine(row, l);
            }
        }
        if (plan.newAssetType) {
            if (chosen) {
                // Marked in any state; the category itself only where the pick wrote it.
                VoucherLine l = m_lines->currentLine();
                if (isInEntry(m_w->state().Txtchedorieng))
                    takeAssetType(l, f.Ketqua1, f.Ketqua6);
                else
                    l.IDloaitien = kCategoryPicked;
                m_grid->lines()->setLine(row, l);
            }
            // The cursor moves on even when nothing was chosen, and column follows it so that the
            // cell rules run for Dongia.
            m_grid->setCurrentIndex(m_grid->lines()->index(row, int(C::Dongia)));
            column = int(C::Dongia);
        }
        if (f.Capnhatluoi == kGridRules)
            m_lines->runCellRules(column, plan.newAssetType);
        break;
    }
    case GridLookupPlan::Description:
        if (isInEntry(m_w->state().Txtchedorieng)) {
            const auto text = [&](const char *n) {
                auto *b = m_w->findChild<QLineEdit *>(QLatin1String(n));
                return b ? b->text() : QString();
            };
            line.cell(C::Diengiai) =
                composeDescription(text("Txtnguoigiaodich"), text("Txtdiachidienthoai"), text("Txtnoidunggiaodich"));
            m_lines->applyLine(row, column, line);
        }
        break;
    case GridLookupPlan::PostingTypes:
        showPostingTypes();
        // Leaves before the setFocus at the end: taking the focus from the list just opened would
        // make eventFilter hide it.
        return;
    case GridLookupPlan::NeedsPosting:
        Hienthongbao(needsPostingMessage());
        return;
    case GridLookupPlan::MaterialsInStock:
        pickStock(row);
        break;
    case GridLookupPlan::AssetsInUse:
        pickAsset(row, plan);
        break;
    case GridLookupPlan::Nothing:
        break;
    }
    f.Capnhatluoi.clear();
    m_grid->setFocus();
}

void NapKeys::showPostingTypes()
{
    auto *list = m_w->findChild<QListWidget *>(QStringLiteral("ListloaibuttoanTS"));
    if (!list)
        return;
    const int column = int(C::LoaibuttoanTS);
    const int right = m_grid->columnViewportPosition(column) + m_grid->columnWidth(column);
    const QPoint gridTopLeft = m_grid->mapTo(m_w, QPoint(m_grid->verticalHeader()->width(), 0));
    const int width = list->sizeHintForColumn(0) + 24;
    // The list opens towards the roomier side. In a window 1000 wide with a list 200 wide, a
    // column edge at 700 gives 700 - 200 = 500, while an edge at 300 stays 300.
    const int left = right > m_w->width() / 2 ? right - width : right;
    list->setGeometry(gridTopLeft.x() + qMax(left, 0), gridTopLeft.y() + m_grid->horizontalHeader()->height(), width,
                      list->sizeHintForRow(0) * list->count() + 6);
    list->raise();
    list->show();
    list->setCurrentRow(qMax(list->currentRow(), 0));
    list->setFocus();
}

void NapKeys::choosePostingType()
{
    auto *list = m_w->findChild<QListWidget *>(QStringLiteral("ListloaibuttoanTS"));
    // Outside entry nothing is written, but the list is still put away and the grid gets the
    // keyboard back.
    if (list && list->currentItem() && isInEntry(m_w->state().Txtchedorieng)) {
        int row = -1;
        VoucherLine line = m_lines->currentLine(&row);
        line.cell(C::LoaibuttoanTS) = list->currentItem()->text();
        m_grid->setCurrentIndex(m_grid->lines()->index(row, int(C::LoaibuttoanTS)));
        m_lines->applyLine(row, int(C::LoaibuttoanTS), line);
    }
    // The grid first: a list hidden with the keyboard would hand it to the next box.
    m_grid->setFocus();
    if (list)
        list->hide();
}
