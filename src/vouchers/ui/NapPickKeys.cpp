#include "vouchers/ui/NapKeys.h"

#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/ui/Chonthamkhao.h"
#include "balances/ui/FrmVattu.h"
#include "session/AppState.h"
#include "session/Thongbao.h"
#include "vouchers/GridLookup.h"
#include "vouchers/NapRules.h"
#include "vouchers/NapState.h"
#include "vouchers/LineCatalogs.h"
#include "vouchers/PickFill.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineEntry.h"
#include "vouchers/ui/NapLineGrid.h"


// F5 on the item of a line: the pick of an item in stock or of an asset in
// use fills the line.

namespace {
using C = LineColumn;

// The unit of the party that bears the warehouse's name; a null text when
// no party does.
QString warehouseUnit(const QString &kho)
{
    Recordset &parties = ds().Dsdoituong;
    const int saved = parties.bookmark();
    QString unit;
    if (parties.findFirst(QStringLiteral("tendoituong"), kho) && !parties.noMatch())
        unit = parties.value(QStringLiteral("tenphongban")).toString();
    parties.setBookmark(saved);
    return unit;
}

void linkAsset(qint64 rowid, qint64 key)
{
    app().DulieuHT.exec(QStringLiteral("UPDATE chitietcttemp SET IDTSCD = ? WHERE rowid = ?"), {key, rowid});
}
} // namespace

void NapKeys::pickStock(int row)
{
    if (!FrmVattu::chonVattu(m_w) || !isInEntry(m_w->state().Txtchedorieng)) {
        m_grid->setFocus();
        return;
    }
    const StockPick p = StockPick::fromRecordset(forms().VTTSdachon);
    VoucherLine line = m_lines->currentLine();
    fillFromStock(line, p, warehouseUnit(p.tenkho));
    m_w->setPickedStock(p.strsoluongton);
    m_grid->setCurrentIndex(m_grid->lines()->index(row, int(C::Dongia)));
    m_lines->applyLine(row, int(C::Dongia), line);
    m_grid->setFocus();
}

void NapKeys::pickAsset(int row, const GridLookupPlan &plan)
{
    Chonthamkhao(plan.key, plan.scope, plan.c1, plan.c2, {}, m_w, m_grid);
    FormState &f = forms();
    if (f.Ketqua1.compare(QLatin1String("TSCD"), Qt::CaseInsensitive) != 0 || !isInEntry(m_w->state().Txtchedorieng)) {
        m_grid->setFocus();
        return;
    }
    VoucherLine line = m_lines->currentLine();
    qint64 idct = line.idct > 0 ? line.idct : m_w->state().IDctdangxem.trimmed().toLongLong();
    if (idct <= 0)   // a voucher not yet saved: the id it will get
        idct = app().DulieuTCCD.scalar(QStringLiteral("SELECT ifnull(max(id), 0) + 1 FROM chungtu")).toLongLong();
    QString error;
    const qint64 key = Khoataisandachon(idct, &error);
    if (key <= 0) {
        Hienthongbao(QStringLiteral("Không ghi được khoá liên kết của tài sản: ") + error);
        return;
    }
    AssetPick p = AssetPick::fromRecordset(f.VTTSdachon);
    // A second line on the card proposes what the first leaves.
    LineCatalogs::takenByEarlierLines(line, key, &p);
    const AssetPickRules rules = fillFromAsset(line, p, line.cell(C::LoaibuttoanTS));
    m_w->setPickedStock(p.strsoluong);
    m_grid->setCurrentIndex(m_grid->lines()->index(row, int(C::TenVTTS)));
    // The asset's own rules first (in use, this year's depreciation not
    // recorded); a line they empty takes no amount and no link.
    bool applied = m_lines->applyLine(row, int(C::TenVTTS), line);
    const VoucherLine *written = m_grid->lines()->line(row);
    if (applied && written && written->cell(C::TenVTTS).isEmpty() && written->cell(C::MasoVTTS).isEmpty()) {
        m_grid->setFocus();
        return;
    }
    if (applied && written && rules == AssetPickRules::Amount) {
        const VoucherLine filled = *written;
        applied = m_lines->applyLine(row, int(C::SotienVND), filled);
        written = m_grid->lines()->line(row);
    }
    if (applied && written)
        linkAsset(written->rowid, key);
    m_grid->setFocus();
}
