/*
 * Divides one line's amounts between the unit's own row and the rows of the levels below it. For
 * cqqh, cqtn and cqvrn the nonzero parts up to that level are used and the line total is not; any
 * other level puts the total in the own row. A cqtn line with coso 5, cqqh 3 and cqtn 2 adds 5 to
 * coso, 3 to huyen and 2 to own.
 */
#include "budget/consolidation/Tachcapbaocao.h"

namespace {

void add(DongSocai &row, const QString &column, qint64 amount)
{
    // operator[] starts a missing column at 0, so lines that share a column add up.
    row.f[column] += amount;
}

void levelRow(DongSocai &row, const QString &column, qint64 amount, const QString &name, int code, bool &flag)
{
    add(row, column, amount);
    row.tendonvibc = name;
    row.PloaiBC = code;
    flag = true;
}

} // namespace

void Tachcapbaocao(const PhanCap &line, DongSocai &own, DongSocai &coso, DongSocai &huyen, DongSocai &tinh,
                   const QString &column, const QString &level, const QString &unitName, CoCap &flags)
{
    const qint64 total = line.tong, partCoso = line.coso, partHuyen = line.cqqh, partTinh = line.cqtn,
                 partTW = line.duyet;
    const bool cqqh = level == QLatin1String("cqqh"), cqtn = level == QLatin1String("cqtn"),
               cqvrn = level == QLatin1String("cqvrn");
    if (cqqh || cqtn || cqvrn) {
        if (partCoso != 0)
            levelRow(coso, column, partCoso, QStringLiteral("CĐCS-") + unitName, 17, flags.coso);
        if (cqqh) {
            if (partHuyen != 0)
                add(own, column, partHuyen);
            return;
        }
        if (partHuyen != 0)
            levelRow(huyen, column, partHuyen, QStringLiteral("CĐTCS-") + unitName, 28, flags.huyen);
        if (cqtn) {
            // The class code changes only with a nonzero own part; otherwise the row keeps the
            // code the caller gave it.
            if (partTinh != 0) {
                add(own, column, partTinh);
                own.PloaiBC = 46;
            }
            return;
        }
        if (partTinh != 0)
            levelRow(tinh, column, partTinh, QStringLiteral("CĐTN-") + unitName, 40, flags.tinh);
        if (partTW != 0) {
            add(own, column, partTW);
            own.PloaiBC = 60;
        }
        return;
    }
    add(own, column, total);
    if (level == QLatin1String("dvtt"))
        own.PloaiBC = 50;
}
