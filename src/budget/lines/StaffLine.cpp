#include "budget/lines/StaffLine.h"

#include "budget/NSCDContext.h"
#include "budget/NSCDRegister.h"
#include "budget/lines/TotalRules.h"
#include "common/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"
#include "platform/text/Wildcard.h"

QString dongCanbo(const QString &type, const QString &unitType)
{
    if (laMotLoai(type, {"B14-", "B07b", "B07-"}))
        return QStringLiteral("17");
    if (laMotLoai(type, {"B15c", "B08c", "B15-", "B08-"})) {
        if (matchesPattern(unitType, QStringLiteral("C? quan L?L? qu?n*")))
            return QStringLiteral("19");
        if (matchesPattern(unitType, QStringLiteral("Varonia *"))
            || matchesPattern(unitType, QStringLiteral("C? quan L?L? t?nh*")))
            return QStringLiteral("18");
        return QStringLiteral("17");
    }
    return QString();
}

bool Khoitaodongcanbo(NSCDContext &ctx, LineTable &lines, Database &reference)
{
    if (!ctx.isMode("nap") && !ctx.isMode("sua"))
        return true;
    if (!Napthongtindonvi(reference, ctx.profile))
        return lines.fail(reference.lastError());
    const Hosodonvi &p = ctx.profile;
    if (ctx.Mtxttendonvi.compare(p.tendonvi, Qt::CaseInsensitive) != 0)
        return true;
    // The name matched without regard to case, so the typed spelling is replaced by the profile's.
    ctx.header.Txttendonvi = ctx.Mtxttendonvi = p.tendonvi;
    ctx.header.TxttencaptrenTT = p.tencaptrenTT;
    ctx.header.TxtTendonvicap2 = p.tentinhnganh;
    ctx.header.TxtTendonvicap3 = p.tenquanhuyen;
    ctx.header.Txtloaidonvi = p.loaidonvi;
    const QString muc = dongCanbo(ctx.Txtloaibaocao, p.loaidonvi);
    if (muc.isEmpty())
        return true;
    qint64 id = 0;
    if (!lines.findLine(parseLineKey(muc), &id))
        return false;
    if (id == 0)
        return true;
    bool ok = true;
    const qint64 staff = wholeThousandths(p.Khoidonvi, &ok);
    if (!ok)
        return lines.fail(amountProblem(p.Khoidonvi));
    // Of the types dongCanbo accepts, "B14-", "B15c" and "B15-" are left for Sodutoan.
    const QString col = laMotLoai(ctx.Txtloaibaocao, {"B08c", "B07b", "B08-", "B07-"}) ? QStringLiteral("Soquyettoan")
                                                                                        : QStringLiteral("Sodutoan");
    // Text twin and number change in one statement, so neither can be left behind.
    if (!lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET Str%1 = ?, %1 = ? WHERE id = ?").arg(col),
                    {storedText(p.Khoidonvi), staff, id}))
        return false;
    if (muc == QLatin1String("17"))
        return true;
    // Line 17 is the total of lines 18 to 21: it follows the figure at once,
    // as the whole-report rules would make it.
    SumRow officers{};
    return lines.sums(itemRange(QStringLiteral("18"), QStringLiteral("21")), &officers)
           && Ghitongvaodong(lines, QStringLiteral("17-00"), officers, kZeroSums, QStringLiteral("quyettoan"));
}
