/*
 * Prepares the asset books and the two inventory records. The records follow a short sequence of
 * their own, without signers, while the books go through the shared prelude, year captions and
 * signers; both end by binding the query that Nguonsotaisan makes from the conditions. A second
 * volume builds on the control as the first one left it, so volume 1 has to be set up just before
 * it on the same control.
 */
#include "books/Intaisan.h"

#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

// tap changes the template only for Taisancodinh, and rieng only for Taisancoquan; the other books
// have one template each.
QString Tenmautaisan(qint16 m, int tap, bool rieng)
{
    switch (m) {
    case maso::Taisancodinh: return tap == 2 ? QStringLiteral("brsotscd3.rpt") : QStringLiteral("brsotscd2.rpt");
    case maso::Taisannoisudung: return QStringLiteral("brsotsdungcu.rpt");
    case maso::Taisancoquan: return rieng ? QStringLiteral("brsotscoquan.rpt") : QStringLiteral("brsotscoquan2.rpt");
    case maso::Theodoihaomon: return QStringLiteral("brtheodoihaomon.rpt");
    case maso::Theodoinguyengia: return QStringLiteral("brtheodoinguyengia.rpt");
    case maso::Dungculauben: return QStringLiteral("brtheodoidungcu.rpt");
    case maso::KiemkeTSCD: return QStringLiteral("brbienbankiemketscd.rpt");
    case maso::KiemkeDCLB: return QStringLiteral("brbienbankiemkedclb.rpt");
    default: return {};
    }
}

QString Tieudetaisan(qint16 m, int tap)
{
    switch (m) {
    case maso::Taisancodinh: return QStringLiteral("So tai san co dinh (Tap %1)").arg(tap);
    case maso::Taisannoisudung: return QStringLiteral("So TSCD va dung cu noi su dung");
    case maso::Taisancoquan: return QStringLiteral("So theo doi tai san co quan");
    case maso::Theodoihaomon: return QStringLiteral("So theo doi hao mon, gia tri con lai TSCD");
    case maso::Theodoinguyengia: return QStringLiteral("So theo doi nguyen gia TSCD");
    case maso::Dungculauben: return QStringLiteral("So theo doi dung cu lau ben");
    case maso::KiemkeTSCD: return QStringLiteral("Bien ban kiem ke tai san co dinh");
    case maso::KiemkeDCLB: return QStringLiteral("Bien ban kiem ke dung cu lau ben");
    default: return {};
    }
}

bool Cobophansotaisan()
{
    // Looks at whatever rows tscdtemp holds now, so the book's rows must be built before this is
    // asked. NULL and blanks both count as no Bophan.
    return app()
        .DulieuHT.scalar(QStringLiteral("SELECT 1 FROM tscdtemp WHERE trim(coalesce(Bophan, '')) <> '' LIMIT 1"))
        .isValid();
}

bool Datbaocaotaisan(ReportControl &r, const DieukienTaisan &dk, int tap, bool rieng, const ThongtinIn &tt,
                     const LuachonIn &lc)
{
    const qint16 m = dk.maso;
    const QString tep = app().Thumucchuongtrinh + QStringLiteral("/report/") + Tenmautaisan(m, tap, rieng);
    if (m == maso::KiemkeTSCD || m == maso::KiemkeDCLB) {
        // The inventory records' own short sequence.
        r.reset();
        r.setWindowTop(150);
        r.setWindowLeft(80);
        r.setReportFileName(tep);
        r.setWindowTitle(Tieudetaisan(m, tap));
        // The names go to slots 0 and 1 here, not to 79 and 80 as Modauin places them.
        r.setFormula(0, congthuc(QStringLiteral("tendonvi"), tt.Tendonviin));
        r.setFormula(1, congthuc(QStringLiteral("tencaptrenTT"), tt.Tencaptrenin));
        if (!r.testTemplate())
            return false;
        r.setMarginTop(marginTwips(lc.letren));
        r.setMarginBottom(marginTwips(lc.letren));
        r.setGroupingFlag(true);
    } else {
        // Volume 2 skips the prelude and only moves the window, so margins, unit names and other
        // formulas carry over from volume 1.
        if (tap == 1)
            Modauin(r, tt, lc);
        else
            Vitritap(r, tap - 1);
        r.setReportFileName(tep);
        r.setWindowTitle(Tieudetaisan(m, tap));
        r.setGroupingFlag(m != maso::Taisannoisudung && m != maso::Dungculauben);
        // Only volume 1 can return false; a later volume goes on without testing its template.
        if (tap == 1 && !r.testTemplate())
            return false;
        const int y = dk.nam.toInt();
        if (m == maso::Taisancodinh || m == maso::Theodoihaomon)
            for (int i = 0; i < 4; ++i)
                r.setFormula(2 + i, congthuc(QStringLiteral("fnam%1").arg(i + 1), QString::number(y - 3 + i)));
        else if (m == maso::Theodoinguyengia || m == maso::Dungculauben)
            r.setFormula(2, congthuc(QStringLiteral("fnam1"), dk.nam));
        else
            r.setFormula(2, congthuc(QStringLiteral("tieudethoigian"), QStringLiteral("Năm ") + dk.nam));
        Datnguoiky(r, tt);
    }
    const BoundQuery nguon = Nguonsotaisan(dk);
    // The data source depends on the book here, so it comes from Tepsotaisan together with the
    // query's bound values.
    r.bindQuery(Tepsotaisan(m), nguon.sql, nguon.values);
    return true;
}
