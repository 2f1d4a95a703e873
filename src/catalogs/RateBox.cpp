/*
 * Regroups a typed rate while keeping the caret near its place, and turns rate text into whole
 * thousandths.
 */
#include "catalogs/RateBox.h"

#include <cmath>

BoxText groupRateBox(const BoxText &box)
{
    // Clamping keeps a caret outside the text from breaking the split into left and right.
    const int p = qBound(0, box.caret, int(box.text.size()));
    const QString left = box.text.left(p);
    const QString right = box.text.mid(p);
    BoxText out;
    out.text = Phancachnghin(box.text);
    if (out.text.left(p) == left)
        out.caret = p;
    else if (!right.isEmpty() && out.text.indexOf(right) >= 0)
        out.caret = int(out.text.indexOf(right));
    else
        out.caret = int(out.text.size());
    return out;
}

qint64 rateThousandths(const QString &text)
{
    return qint64(std::llround(Docso(text, 1000)));
}
