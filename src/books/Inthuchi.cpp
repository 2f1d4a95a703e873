/*
 * Sets up one volume of the receipts-and-payments book: prelude, window position, template and
 * title, then period, signers and rows once the template is found. The volumes share one query and
 * differ in template, title and position.
 */
#include "books/Inthuchi.h"

#include "books/Sothuchi.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

QString Tenmauthuchi(int tap)
{
    if (tap == 2)
        return QStringLiteral("brsothuchicdcs2a.rpt");
    if (tap == 3)
        return QStringLiteral("brsothuchicdcs3.rpt");
    // Any number other than 2 or 3 gets the template of volume 1.
    return QStringLiteral("brsothuchicdcs.rpt");
}

bool Datbaocaothuchi(ReportControl &r, int tap, const ThongtinIn &tt, const LuachonIn &lc)
{
    Modauin(r, tt, lc);
    Vitritap(r, tap - 1);
    r.setReportFileName(app().Thumucchuongtrinh + QStringLiteral("/report/") + Tenmauthuchi(tap));
    r.setWindowTitle(QStringLiteral("So thu chi ngan sach cong doan co so (Tap %1)").arg(tap));
    if (!r.testTemplate())
        return false;
    r.setFormula(0, congthuc(QStringLiteral("tieudethoigian"), lc.Tenkyin));
    Datnguoiky(r, tt);
    r.bindQuery(app().DulieuHT, Nguonsothuchi());
    return true;
}
