#include "vouchers/NapState.h"

void NapState::reset()
{
    *this = NapState();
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
    if (spare > 2000) {
        int &description = g.widths[size_t(LineColumn::Diengiai)];
        description = qMin(description + spare - 1000, 4500);
    }
    return g;
}
