/*
 * Prepares the printed detail books: one function picks the template and window title from the
 * book code, filters and print options, the other loads that template and fills in its formulas,
 * sections and query. Books of the short list share one code, so there the title decides. The
 * template is tested before the book's own formulas are set, and the query is bound last.
 */
#include "books/Inchitiet.h"

#include "books/Intonghop.h"
#include "books/Sotonghop.h"
#include "platform/text/Wildcard.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

namespace {

// The short list's detail books differ by their title.
QString theoTen(const QString &ten, const QString &tamung, const QString &phaitra, const QString &nguon,
                const QString &khac)
{
    // The question marks stand in for accented letters, so \"tạm ứng\" matches the first pattern.
    // The first match wins, and a title matching none gets the last choice.
    if (matchesPattern(ten, QStringLiteral("*t?m ?ng*")))
        return tamung;
    if (matchesPattern(ten, QStringLiteral("*ph?i tr?*")))
        return phaitra;
    if (matchesPattern(ten, QStringLiteral("*ngu?n*")))
        return nguon;
    return khac;
}

} // namespace

MauChitiet Chonmauchitiet(const DieukienSo &dk, const LuachonIn &lc)
{
    MauChitiet m;
    // A starting title, which the foreign-currency book and the budget spending book replace
    // below.
    m.tieude = lc.dungtaikhoan
        ? QStringLiteral("So chi tiet tai khoan")
        : theoTen(lc.tenso, QStringLiteral("So theo doi tam ung, cho vay, dau tu tai chinh"),
                  QStringLiteral("So theo doi cac khoan phai tra"), QStringLiteral("So theo doi nguon kinh phi"),
                  QStringLiteral("So theo doi cap phat, thu nop cua CD co so"));
    switch (dk.maso) {
    case maso::Chitiettaikhoan: {
        const bool ca = dk.locPhongban && dk.locDoituong;
        // Printing without page breaks is decided first, then the filters: unit and party
        // together, party alone, or anything else. With page breaks, both filters together outrank
        // the kind of accounts, so the title is consulted only when neither applies.
        if (lc.khongngattrang)
            m.tep = ca ? QStringLiteral("brchitiettk2.rpt")
                : dk.locDoituong ? QStringLiteral("brchitiettk3.rpt")
                                 : QStringLiteral("brchitiettk1a.rpt");
        else if (ca)
            m.tep = QStringLiteral("brchitiettk2b.rpt");
        else if (lc.dungtaikhoan)
            m.tep = QStringLiteral("brchitiettk1.rpt");
        else
            m.tep = theoTen(lc.tenso, QStringLiteral("brtheodoitamung.rpt"), QStringLiteral("brtheodoiphaitra.rpt"),
                            QStringLiteral("brtheodoinguonkinhphi.rpt"), QStringLiteral("brtheodoicapphatthunop.rpt"));
        break;
    }
    case maso::Chitietngoaite:
        m.tep = QStringLiteral("brchitiettknt2.rpt");
        m.tieude = QStringLiteral("So chi tiet tai khoan theo ngoai te");
        break;
    case maso::ChitietMLNSCD:
    case maso::ChitietMLNSNN: m.tep = QStringLiteral("brchitiettkmuc.rpt"); break;
    case maso::ChiNSCQCD:
        m.tep = lc.dungtaikhoan ? QStringLiteral("brchinscqcd.rpt") : QStringLiteral("brchinscdcoso.rpt");
        m.tieude = lc.dungtaikhoan ? QStringLiteral("So chi tiet chi ngan sach co quan cong doan ")
                                   : QStringLiteral("So chi tiet thu chi ngan sach cong doan ");
        break;
    // Any other code keeps the title and leaves the template name empty.
    default: break;
    }
    return m;
}

bool Datbaocaochitiet(ReportControl &r, const DieukienSo &dk, const KetquaChitiet &kq, const ThongtinIn &tt,
                      const LuachonIn &lc)
{
    const qint16 m = dk.maso;
    Modauin(r, tt, lc);
    const MauChitiet mau = Chonmauchitiet(dk, lc);
    r.setReportFileName(app().Thumucchuongtrinh + QStringLiteral("/report/") + mau.tep);
    r.setWindowTitle(mau.tieude);
    // On false the formulas, grouping and query below have not been set, so the caller must not go
    // on to print.
    if (!r.testTemplate())
        return false;
    r.setFormula(0, congthuc(QStringLiteral("tieudethoigian"), lc.Tenkyin));
    r.setFormula(1, congthuc(QStringLiteral("tieudedong3"),
                             m == maso::Chitietngoaite
                                 ? QStringLiteral("Tài khoản : ") + dk.taikhoan + QStringLiteral(" - Loại tiền : ")
                                       + dk.loaitien
                                 : QStringLiteral("Tài khoản ") + Tentaikhoanin(dk.taikhoan)));
    // Uses section slot 0, while the settings further down use slot 1, so neither replaces the
    // other.
    if (!lc.checkphongban)
        r.setSectionFormat(0, QStringLiteral("GF1;F;X;X;X;X;X;X"));
    // These books are grouped with both flags at 1, whatever unit or party filter was chosen.
    if (m == maso::ChitietMLNSCD || m == maso::ChitietMLNSNN || m == maso::ChiNSCQCD) {
        r.setFormula(2, QStringLiteral("fcophongban = 1"));
        r.setFormula(3, QStringLiteral("fcodoituong = 1"));
        r.setGroupingFlag(true);
        r.setSectionFormat(1, QStringLiteral("GF1;T;X;X;X;X;X;X"));
    } else {
        // A filter counts only when Tenloc returns a name for it. With a party alone, fcodoituong
        // is 1, fcophongban is 0 and grouping is on, but the GF1 setting in slot 1 is not made;
        // that takes both.
        const bool doituong = !Tenloc(dk.locDoituong, dk.doituong).isEmpty();
        const bool phongban = !Tenloc(dk.locPhongban, dk.phongban).isEmpty();
        r.setFormula(2, phongban ? QStringLiteral("fcophongban = 1") : QStringLiteral("fcophongban = 0"));
        r.setFormula(3, doituong ? QStringLiteral("fcodoituong = 1") : QStringLiteral("fcodoituong = 0"));
        // The rows are grouped by party or unit whenever either is chosen.
        r.setGroupingFlag(doituong || phongban);
        if (doituong && phongban)
            r.setSectionFormat(1, QStringLiteral("GF1;T;X;X;X;X;X;X"));
    }
    Datnguoiky(r, tt);
    // The two running totals go only to the plain account book, and they are all that is taken
    // from kq.
    if (m == maso::Chitiettaikhoan) {
        r.setFormula(15, QStringLiteral("ftongluykeno = ") + sochuan(kq.Tongluykeno));
        r.setFormula(16, QStringLiteral("ftongluykeco = ") + sochuan(kq.Tongluykeco));
    }
    // The rows themselves come from this query on DulieuHT, so the book's data must be there when
    // the report reads it.
    r.bindQuery(app().DulieuHT, Nguonsochitiet());
    return true;
}
