/*
 * Prepares the summary books. Chonmautonghop decides the template, title and section formats from
 * the book code, the filters and the window's choices without touching the control;
 * Datbaocaotonghop applies that decision, tests the template and then writes the formulas the book
 * needs. Both judge the two filters by the same Tenloc calls, and these must stay alike, or the
 * flags sent to the template would not fit the template chosen.
 */
#include "books/Intonghop.h"

#include "books/Sotonghop.h"
#include "platform/report/ReportControl.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

#include <QSqlQuery>

namespace {

bool khop(const QString &text, const QString &mau)
{
    return matchesPattern(text, mau);
}

QString tenTaikhoan(const QString &ma)
{
    // Stored codes are trimmed before the comparison, so ma must come trimmed as well. When a code
    // occurs twice the lowest id wins, and a failed query or unknown code gives an empty name.
    QSqlQuery q = app().DulieuHTTK.query(
        QStringLiteral("SELECT tentaikhoan FROM taikhoan WHERE trim(mataikhoan) = ? ORDER BY id LIMIT 1"), {ma});
    return q.isActive() && q.next() ? q.value(0).toString() : QString();
}

} // namespace

QString Tentaikhoanin(const QString &taikhoan)
{
    const QString ma = taikhoan.trimmed();
    QString t = tenTaikhoan(ma.left(3));
    // A code longer than three characters adds its own name to that of its three-character parent:
    // 1121 prints as "1121 : " with the name of 112, " - " and the name of 1121. When one of the
    // names is missing the dash is left out.
    if (ma.size() > 3) {
        const QString chitiet = tenTaikhoan(ma);
        if (!chitiet.isEmpty())
            t += (t.isEmpty() ? QString() : QStringLiteral(" - ")) + chitiet;
    }
    return taikhoan + QStringLiteral(" : ") + t;
}

MauTonghop Chonmautonghop(const DieukienSo &dk, const LuachonIn &lc)
{
    MauTonghop m;
    // Books with a fixed template return at once. Tonghoptaikhoan alone goes on to the choices
    // below, and an unknown code returns with all fields empty.
    switch (dk.maso) {
    case maso::Tonghoptiengui:
        return {QStringLiteral("brtonghoptiengui.rpt"), QStringLiteral("So tong hop tien gui ngan hang"), {}};
    case maso::TonghoptkMLNSCD:
        return {QStringLiteral("brtonghoptktheomlnscd1.rpt"), QStringLiteral("So tong hop tai khoan theo Muc luc NSCD"),
                {}};
    case maso::Candoitaikhoan:
        return {QStringLiteral("brcandoitk.rpt"), QStringLiteral("Bang can doi tai khoan"), {}};
    case maso::TonghopchiNSNN:
        return {QStringLiteral("brthopchihdgrppbancd.rpt"), QStringLiteral("So tong hop chi hoat dong ngan sach NN"), {}};
    case maso::TonghopchiNSCD:
        return {QStringLiteral("brthopchihdgrppbancd.rpt"), QStringLiteral("So tong hop chi hoat dong ngan sach CD"), {}};
    case maso::QuyettoanB02H:
        return {QStringLiteral("brb02nsnn.rpt"), QStringLiteral("Bao cao quyet toan kinh phi NSNN da su dung"), {}};
    case maso::Tonghoptaikhoan: break;
    default: return m;
    }
    const bool doituong = !Tenloc(dk.locDoituong, dk.doituong).isEmpty();
    const bool phongban = !Tenloc(dk.locPhongban, dk.phongban).isEmpty();
    // Two active filters come first, so khoidonvi, loaidonvi and madonvi have no effect on the
    // template in that case.
    if (doituong && phongban) {
        m.tep = lc.pbantrongdoituong ? QStringLiteral("brtonghoptk3.rpt") : QStringLiteral("brtonghoptk1.rpt");
    } else if (dk.khoidonvi || dk.loaidonvi) {
        auto hien = [](const char *ma, bool on) {
            return QLatin1String(ma) + (on ? QStringLiteral(";T;X;X;X;X;X;X") : QStringLiteral(";F;X;X;X;X;X;X"));
        };
        m.tep = QStringLiteral("brtonghoptk2khoidv.rpt");
        // One template serves both choices: khoidonvi alone gives T to GH2 and GF2 and F to GH1
        // and GF1. The place in this list becomes the section format slot.
        m.dinhdang = {hien("GH2", dk.khoidonvi), hien("GF2", dk.khoidonvi), hien("GH1", dk.loaidonvi),
                      hien("GF1", dk.loaidonvi)};
    } else {
        m.tep = dk.madonvi ? QStringLiteral("brtonghoptk2madv.rpt") : QStringLiteral("brtonghoptk2.rpt");
    }
    m.tieude = QStringLiteral("So tong hop tai khoan");
    // Without double-entry accounts the book's title can replace the template and title chosen
    // above. The first pattern that matches wins, and a title matching none keeps the general
    // ones.
    if (!lc.dungtaikhoan) {
        if (khop(lc.tenso, QStringLiteral("*cho vay*"))) {
            m.tieude = QStringLiteral("So tong hop tam ung, cho vay, dau tu tai chinh");
            m.tep = QStringLiteral("brtonghoptkchovay.rpt");
        } else if (khop(lc.tenso, QStringLiteral("*ph?i tr*"))) {
            m.tieude = QStringLiteral("So tong hop cac khoan phai tra");
            m.tep = QStringLiteral("brtonghoptkphaitra.rpt");
        } else if (khop(lc.tenso, QStringLiteral("*x? h?i*"))) {
            m.tieude = QStringLiteral("So tong hop cac quy xa hoi");
            m.tep = QStringLiteral("brtonghoptkquyxahoi.rpt");
        }
    }
    return m;
}

bool Datbaocaotonghop(ReportControl &r, const DieukienSo &dk, const ThongtinIn &tt, const LuachonIn &lc)
{
    const qint16 m = dk.maso;
    // Runs before the formats and formulas below, since it empties all their slots.
    Modauin(r, tt, lc);
    const MauTonghop mau = Chonmautonghop(dk, lc);
    r.setReportFileName(app().Thumucchuongtrinh + QStringLiteral("/report/") + mau.tep);
    r.setWindowTitle(mau.tieude);
    for (int i = 0; i < mau.dinhdang.size(); ++i)
        r.setSectionFormat(i, mau.dinhdang.at(i));
    const bool doituong = !Tenloc(dk.locDoituong, dk.doituong).isEmpty();
    const bool phongban = !Tenloc(dk.locPhongban, dk.phongban).isEmpty();
    // The two spending summaries are grouped by the phongban filter alone; other books keep the
    // flag off unless both filters are active further down.
    if (m == maso::TonghopchiNSNN || m == maso::TonghopchiNSCD)
        r.setGroupingFlag(phongban);
    // The only formula this book gets besides the names and signers; it has no case in the switch
    // below.
    if (m == maso::QuyettoanB02H)
        r.setFormula(0, congthuc(QStringLiteral("tieudethoigian"), lc.Tenkyin));
    if (!r.testTemplate())
        return false;
    switch (m) {
    case maso::Tonghoptiengui:
        r.setFormula(0, QStringLiteral("tieudeso = 'sổ tổng hợp tiền gửi ngân hàng'"));
        r.setFormula(1, congthuc(QStringLiteral("tieudethoigian"), lc.Tenkyin));
        break;
    case maso::Candoitaikhoan:
        r.setFormula(0, QStringLiteral("tieudeso = 'Bảng cân đối tài khoản'"));
        r.setFormula(1, congthuc(QStringLiteral("tieudethoigian"), lc.Tenkyin));
        break;
    case maso::Tonghoptaikhoan:
    case maso::TonghoptkMLNSCD:
    case maso::TonghopchiNSNN:
    case maso::TonghopchiNSCD: {
        r.setFormula(0, congthuc(QStringLiteral("tieudethoigian"), lc.Tenkyin));
        // The spending summaries name their budget, while the two account books show the chosen
        // account with its names.
        const QString dong3 = m == maso::TonghopchiNSNN ? QStringLiteral("ngân sách NN")
            : m == maso::TonghopchiNSCD                 ? QStringLiteral("ngân sách CĐ")
                                                        : QStringLiteral("Tài khoản ") + Tentaikhoanin(dk.taikhoan);
        r.setFormula(1, congthuc(QStringLiteral("tieudedong3"), dong3));
        // The template gets one of two markers: account 1121 gives '11', and every account that
        // does not start with 11 gives '312'.
        if (m == maso::Tonghoptaikhoan)
            r.setFormula(4, dk.taikhoan.trimmed().startsWith(QLatin1String("11"))
                                ? QStringLiteral("mataikhoanduocchon = '11'")
                                : QStringLiteral("mataikhoanduocchon = '312'"));
        if (!lc.checkphongban)
            r.setSectionFormat(0, QStringLiteral("GF1;F;X;X;X;X;X;X"));
        // Both flags are numbers without quotes, so they are written directly and not through
        // congthuc, which would make them text.
        r.setFormula(2, phongban ? QStringLiteral("fcophongban = 1") : QStringLiteral("fcophongban = 0"));
        r.setFormula(3, doituong ? QStringLiteral("fcodoituong = 1") : QStringLiteral("fcodoituong = 0"));
        if (doituong && phongban) {
            r.setGroupingFlag(true);
            r.setSectionFormat(1, QStringLiteral("GF1;T;X;X;X;X;X;X"));
        }
        if (m != maso::TonghoptkMLNSCD)
            r.setSectionFormat(0, QStringLiteral("GF2;F;X;X;X;X;X;X"));
        break;
    }
    default: break;
    }
    // Slots 11 to 14 are clear of the book formulas above, which use 0 to 4.
    Datnguoiky(r, tt);
    r.bindQuery(app().DulieuHT, Nguonsotonghop(dk));
    return true;
}
