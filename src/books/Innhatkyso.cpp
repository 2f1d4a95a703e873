/*
 * Sets up one print of a journal-ledger volume: the shared prelude, the volume's position, its
 * template and title, then the captions, signers and rows. The template is tested before the rows
 * are bound, so a false return leaves the control without a query.
 */
#include "books/Innhatkyso.h"

#include "platform/report/ReportControl.h"
#include "session/AppState.h"

QString Tenmaunhatky(int mau, bool rutgon)
{
    if (mau <= 1)
        return QStringLiteral("brnhatkysocaim.rpt");
    // Layout 4 gives brnhatkysocai4m.rpt in full and brnhatkysocai4mRG.rpt when compact.
    return QStringLiteral("brnhatkysocai%1m%2.rpt").arg(mau).arg(rutgon ? QStringLiteral("RG") : QString());
}

bool Datbaocaonhatky(ReportControl &r, const TapNhatky &tap, const ThongtinIn &tt, const LuachonIn &lc, bool rutgon,
                     int thu)
{
    Modauin(r, tt, lc);
    Vitritap(r, thu);
    r.setReportFileName(app().Thumucchuongtrinh + QStringLiteral("/report/") + Tenmaunhatky(tap.mau, rutgon));
    r.setWindowTitle(QStringLiteral("Nhat ky so cai (Tap %1)").arg(tap.so));
    if (!r.testTemplate())
        return false;
    r.setFormula(0, congthuc(QStringLiteral("tieudethoigian1"), lc.Tenkyin));
    // Captions go to slots 1 to 4, after the period in slot 0; a fifth account gets none.
    for (int k = 0; k < tap.taikhoan.size() && k < 4; ++k) {
        r.setFormula(k + 1, congthuc(QStringLiteral("lblcot%1").arg(k + 1),
                                     QStringLiteral("Tài khoản ") + Khoataikhoan(tap.taikhoan[k])));
    }
    Datnguoiky(r, tt);
    QVariantList thamso;
    const QString nguon = Nguonnhatky(tap.cot, &thamso);
    r.bindQuery(app().DulieuHT, nguon, thamso);
    return true;
}
