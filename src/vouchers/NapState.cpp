/*
 * Carries the window's state across a load and works out the grid's column widths. reset() wipes
 * the F6 memories too, so memories() must be taken before it and handed to takeMemories() after
 * it.
 */
#include "vouchers/NapState.h"

void NapState::reset()
{
    *this = NapState();
}

void NapState::takeMemories(const NapMemories &kept, bool doubleEntry)
{
    Nhodauphieu = kept.Nhodauphieu;
    Bangnhodong = kept.Bangnhodong;
    Nhophu = kept.Nhophu;
    Nhophucu = kept.Nhophucu;
    Dongnhocu = kept.Dongnhocu;
    if (!doubleEntry)
        return;
    // Slot 25, the tag, stays, as do Nhophu and both backups.
    Nhodauphieu.fill(QString());
    for (size_t i = 0; i < 25; ++i)
        Bangnhodong[i].clear();
}

NapMemories NapState::memories() const
{
    return {Nhodauphieu, Bangnhodong, Nhophu, Nhophucu, Dongnhocu};
}

GridWidths gridWidths(int gridWidthTwips, bool severalFundingSources)
{
    GridWidths g;
    for (int i = 0; i < kLineColumns; ++i) {
        const bool hidden = !severalFundingSources && (i == int(LineColumn::KPno) || i == int(LineColumn::KPco));
        g.widths[size_t(i)] = hidden ? 0 : lineColumn(i).width;
        g.total += g.widths[size_t(i)];
    }
    const int spare = gridWidthTwips - g.total;
    // Of the spare width 1000 twips stay free: with 2500 spare the description grows by 1500, as
    // far as the limit allows.
    if (spare > 2000) {
        int &description = g.widths[size_t(LineColumn::Diengiai)];
        description = qMin(description + spare - 1000, 4500);
    }
    return g;
}
