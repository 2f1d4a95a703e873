#include "books/Innhatkyso.h"

#include "platform/report/ReportControl.h"
#include "session/AppState.h"

namespace {

QString gan(const QString &ten, const QString &giatri)
{
    return ten + QStringLiteral(" = '") + giatri + QLatin1Char('\'');
}

} // namespace

QString Tenmaunhatky(int mau, bool rutgon)
{
    if (mau <= 1)
        return QStringLiteral("brnhatkysocaim.rpt");
    return QStringLiteral("brnhatkysocai%1m%2.rpt").arg(mau).arg(rutgon ? QStringLiteral("RG") : QString());
}

bool Datbaocaonhatky(ReportControl &r, const TapNhatky &tap, const ThongtinIn &tt, const LuachonIn &lc, bool rutgon)
{
    r.reset();
    for (int i = 0; i < ReportControl::FormulaCount; ++i)
        r.setFormula(i, QString());
    for (int i = 0; i < ReportControl::SectionFormatCount; ++i)
        r.setSectionFormat(i, QString());
    r.setWindowTop(150);
    r.setWindowLeft(80);
    r.setMarginTop(marginTwips(lc.letren));
    r.setMarginBottom(marginTwips(lc.letren));
    r.setGroupingFlag(false);
    r.setFormula(79, gan(QStringLiteral("tencaptrenTT"), tt.Tencaptrenin));
    r.setFormula(80, gan(QStringLiteral("tendonvi"), tt.Tendonviin));
    r.setReportFileName(app().Thumucchuongtrinh + QStringLiteral("/report/") + Tenmaunhatky(tap.mau, rutgon));
    r.setWindowTitle(QStringLiteral("Nhat ky so cai (Tap %1)").arg(tap.so));
    if (!r.testTemplate())
        return false;
    r.setFormula(0, gan(QStringLiteral("tieudethoigian1"), lc.Tenkyin));
    for (int k = 0; k < tap.taikhoan.size() && k < 4; ++k) {
        QString tk = tap.taikhoan[k];
        if (tk.startsWith(QLatin1String("NB")))
            tk = tk.mid(2);
        r.setFormula(k + 1, gan(QStringLiteral("lblcot%1").arg(k + 1), QStringLiteral("Tài khoản ") + tk));
    }
    r.setFormula(11, gan(QStringLiteral("nguoighiso"), tt.Nguoilapbaocaoin));
    r.setFormula(12, gan(QStringLiteral("phutrachketoan"), tt.Phutrachketoanin));
    if (!tt.Chucdanhketoanin.trimmed().isEmpty())
        r.setFormula(14, gan(QStringLiteral("chucdanhphutrachketoan"), tt.Chucdanhketoanin));
    r.setFormula(13, gan(QStringLiteral("Thutruong"), tt.Thutruongin));
    QVariantList thamso;
    const QString nguon = Nguonnhatky(tap.cot, &thamso);
    r.bindQuery(app().DulieuHT, nguon, thamso);
    return true;
}
