/*
 * Translates the stored mode text to and from the enum and answers two tests on the context,
 * ignoring the case of the mode.
 */
#include "budget/NSCDContext.h"

#include "budget/ReportTypes.h"

bool RegisterFilter::anyTicked() const
{
    return cap2.ticked || cap3.ticked || loaidonvi.ticked || khoidonvi.ticked || tendonvi.ticked || loaibaocao.ticked
           || kybaocao.ticked || DVchuaQT;
}

bool NSCDContext::isMode(const char *mode) const
{
    return Txtchedorieng.compare(QLatin1String(mode), Qt::CaseInsensitive) == 0;
}

NSCDMode NSCDContext::mode() const
{
    // A text other than "nap" or "sua" reads as Xem here, while viewing() holds for "xem" alone.
    return isMode("nap") ? NSCDMode::Nap : isMode("sua") ? NSCDMode::Sua : NSCDMode::Xem;
}

void NSCDContext::setMode(NSCDMode mode)
{
    Txtchedorieng = mode == NSCDMode::Nap   ? QStringLiteral("nap")
                  : mode == NSCDMode::Sua ? QStringLiteral("sua")
                                          : QStringLiteral("xem");
}

bool NSCDContext::receivedBook() const
{
    return laSoNhan(Txtkieudulieu);
}
