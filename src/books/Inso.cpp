/*
 * Supplies the steps that the book prints have in common and uses them itself for the five cash,
 * deposit and fund books. Docthongtinin reads the unit's names, Datkyin turns the user's period
 * into date keys and a caption, and Datbaocaoso then carries both into the report control. Formula
 * slots are shared by number: Modauin empties them all, so it has to run before any other formula
 * is set, and slots 11 to 14, 79 and 80 are taken by the signers and the unit's names.
 */
#include "books/Inso.h"

#include "common/DateText.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QFile>
#include <QSqlQuery>

namespace {

// Falls back to the bare account 112 when the query fails or no bank row has exactly this number.
QString tieudeNganhang(const QString &sohieu)
{
    QSqlQuery q = app().DulieuHTTK.query(
        QStringLiteral("SELECT tennganhang, tentaikhoannganhang, sohieutaikhoannganhang FROM nganhang "
                       "WHERE sohieutaikhoannganhang = ?"),
        {sohieu});
    if (q.isActive() && q.next())
        return QStringLiteral("Tài khoản : 112 - ") + q.value(0).toString() + QStringLiteral(" - ")
            + q.value(1).toString() + QStringLiteral(" - ") + q.value(2).toString();
    return QStringLiteral("Tài khoản : 112");
}

} // namespace

// Gives tendonvi = 'ABC' for the name tendonvi and the value ABC; an empty value still leaves the
// pair of quotes.
QString congthuc(const QString &ten, const QString &giatri)
{
    return ten + QStringLiteral(" = '") + giatri + QLatin1Char('\'');
}

// Takes the first row only; a failed query, an empty table or a NULL column leaves the fields
// concerned empty.
ThongtinIn Docthongtinin()
{
    ThongtinIn t;
    QSqlQuery q = app().DulieuHTTK.query(
        QStringLiteral("SELECT tendonvi, TencaptrenTT, Nguoilapbaocao, Phutrachketoan, Chucdanhphutrachketoan, "
                       "TenThutruong FROM thongtinchung"));
    if (q.isActive() && q.next()) {
        // The pointers follow the column order of the SELECT; a new field needs a change in the
        // query, in this list and in the loop's count of 6.
        QString *ra[] = {&t.Tendonviin, &t.Tencaptrenin, &t.Nguoilapbaocaoin, &t.Phutrachketoanin,
                         &t.Chucdanhketoanin, &t.Thutruongin};
        for (int i = 0; i < 6; ++i)
            if (!q.isNull(i))
                *ra[i] = q.value(i).toString();
    }
    return t;
}

QString sochuan(qint64 v)
{
    const bool am = v < 0;
    // Adding 1 before negating and again afterwards, unsigned, gives the magnitude even of the
    // smallest qint64, whose plain negation would overflow.
    const quint64 a = am ? quint64(-(v + 1)) + 1 : quint64(v);
    QString s = QString::number(a / 1000);
    if (const quint64 le = a % 1000) {
        // The remainder is padded to three digits before its end zeros go: 1050 leaves 50, then
        // 050, then 05, so the result is 1.05 after a blank, while -2500 gives -2.5. The remainder
        // is not zero here, so the loop stops at a digit.
        QString f = QStringLiteral("%1").arg(le, 3, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return (am ? QStringLiteral("-") : QStringLiteral(" ")) + s;
}

QString Tenmauso(qint16 m, bool khongngattrang)
{
    switch (m) {
    case maso::Quytienmatvnd: return QStringLiteral("brsoquytienmatvnd.rpt");
    case maso::Quytienmatnt: return QStringLiteral("brsoquytienmatnt.rpt");
    case maso::Tienguivnd: return QStringLiteral("brsotienguivnd.rpt");
    case maso::Tienguint: return QStringLiteral("brsotienguint.rpt");
    case maso::Quyxahoi:
        return khongngattrang ? QStringLiteral("brsoquyxahoituthien2.rpt") : QStringLiteral("brsoquyxahoituthien.rpt");
    default: return {};
    }
}

QString Tieudecuaso(qint16 m)
{
    switch (m) {
    case maso::Quytienmatvnd: return QStringLiteral("So quy tien mat VND");
    case maso::Quytienmatnt: return QStringLiteral("So quy tien mat ngoai te");
    case maso::Tienguivnd: return QStringLiteral("So tien gui VND");
    case maso::Tienguint: return QStringLiteral("So tien gui ngoai te");
    case maso::Quyxahoi: return QStringLiteral("So thu chi quy xa hoi");
    default: return {};
    }
}

void Modauin(ReportControl &r, const ThongtinIn &tt, const LuachonIn &lc)
{
    r.reset();
    // Callers write only the slots their template uses, so a value from an earlier print must not
    // remain in the others.
    for (int i = 0; i < ReportControl::FormulaCount; ++i)
        r.setFormula(i, QString());
    // Places the window as for the first run; a caller printing a later volume calls Vitritap
    // again after this prelude.
    Vitritap(r, 0);
    for (int i = 0; i < ReportControl::SectionFormatCount; ++i)
        r.setSectionFormat(i, QString());
    r.setMarginTop(marginTwips(lc.letren));
    r.setMarginBottom(marginTwips(lc.letren));
    r.setGroupingFlag(false);
    // Slots 79 and 80 lie just above the caption range of the spending books, which ends at 78, so
    // those captions cannot overwrite the names.
    r.setFormula(79, congthuc(QStringLiteral("tencaptrenTT"), tt.Tencaptrenin));
    r.setFormula(80, congthuc(QStringLiteral("tendonvi"), tt.Tendonviin));
}

void Vitritap(ReportControl &r, int thu)
{
    // Run 2, the third, lands at top 180 and left 230.
    r.setWindowTop(80 + 50 * thu);
    r.setWindowLeft(150 + 40 * thu);
}

void Datnguoiky(ReportControl &r, const ThongtinIn &tt)
{
    r.setFormula(11, congthuc(QStringLiteral("nguoighiso"), tt.Nguoilapbaocaoin));
    r.setFormula(12, congthuc(QStringLiteral("phutrachketoan"), tt.Phutrachketoanin));
    // A blank title leaves slot 14 as the prelude emptied it, instead of writing a formula with an
    // empty value.
    if (!tt.Chucdanhketoanin.trimmed().isEmpty())
        r.setFormula(14, congthuc(QStringLiteral("chucdanhphutrachketoan"), tt.Chucdanhketoanin));
    r.setFormula(13, congthuc(QStringLiteral("Thutruong"), tt.Thutruongin));
}

bool Datbaocaoso(ReportControl &r, const DieukienSo &dk, const KetquaSo &kq, const ThongtinIn &tt,
                 const LuachonIn &lc)
{
    const qint16 m = dk.maso;
    Modauin(r, tt, lc);
    // Choice.
    r.setReportFileName(app().Thumucchuongtrinh + QStringLiteral("/report/") + Tenmauso(m, lc.khongngattrang));
    r.setWindowTitle(Tieudecuaso(m));
    // Must follow Modauin, which turns the flag off for all books.
    r.setGroupingFlag(m == maso::Quyxahoi);
    if (!r.testTemplate())
        return false;
    // Formulas of the book.
    const QString kyin = lc.Tenkyin.trimmed();
    // These two books open with two balances, which moves the period caption from slot 1 to slot
    // 2. Balances are written without quotes, as numbers: 1500 thousandths become 1.5.
    if (m == maso::Quytienmatnt || m == maso::Tienguint) {
        r.setFormula(0, QStringLiteral("sodudaukyvnd = ") + sochuan(kq.Sodudauvnd));
        r.setFormula(1, QStringLiteral("sodudaukynt = ") + sochuan(kq.Sodudaunt));
        r.setFormula(2, congthuc(QStringLiteral("tieudethoigian"), lc.Tenkyin));
    } else {
        r.setFormula(0, QStringLiteral("sodudaukyvnd = ") + sochuan(kq.Sodudauvnd));
        r.setFormula(1, congthuc(QStringLiteral("tieudethoigian"), kyin));
        // Slot 2 is free in the books with one balance and takes the fixed account line.
        // Tienguivnd gets its account line in slot 3 below.
        if (m == maso::Quytienmatvnd)
            r.setFormula(2, congthuc(QStringLiteral("tieudedong3"), QStringLiteral("Tài khoản : 111 ")));
        else if (m == maso::Quyxahoi)
            r.setFormula(2, congthuc(QStringLiteral("tieudedong3"), QStringLiteral("Tài khoản : 4624,6624 ")));
    }
    if (m == maso::Quytienmatnt)
        r.setFormula(3, congthuc(QStringLiteral("tieudedong3"), QStringLiteral("Loại tiền : ") + dk.loaitien));
    if (m == maso::Tienguivnd || m == maso::Tienguint)
        r.setFormula(3, congthuc(QStringLiteral("tieudedong3"), tieudeNganhang(dk.taikhoannganhang)));
    Datnguoiky(r, tt);
    QVariantList thamso;
    // Nguonsoquy gets thamso by pointer, so it has to run before the values are handed to
    // bindQuery.
    const QString nguon = Nguonsoquy(kq, m, &thamso);
    r.bindQuery(app().DulieuHT, nguon, thamso);
    return true;
}

// Works on local copies and writes dk and tenkyin only at the end, so a refused period leaves the
// caller's earlier choice as it was. loi is written only on failure.
bool Datkyin(bool theoTen, const QString &tenky, const QString &ngay1, const QString &ngay2, const QString &niendo,
             DieukienSo *dk, QString *tenkyin, QString *loi)
{
    const QString canChon = QStringLiteral("Cần phải chọn thời gian để in sổ kế toán!");
    QString dau, cuoi, ten;
    if (theoTen) {
        const PeriodDates p = Ngaydaucuoiky(tenky.trimmed(), niendo);
        dau = p.firstKey;
        cuoi = p.lastKey;
        // With niendo 2024 the whole-year name, in any letter case, becomes "Năm 2024"; another
        // name such as "Quý 1" becomes "Quý 1 - 2024".
        ten = tenky.trimmed().compare(QStringLiteral("Cả năm"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("Năm ") + niendo
            : tenky.trimmed() + QStringLiteral(" - ") + niendo;
    } else {
        // A date that Ngayhople rejects stays empty here, skips the order test and is caught by
        // the length test below.
        dau = Ngayhople(ngay1).isEmpty() ? QString() : Chuanhoangay(Ngayhople(ngay1));
        cuoi = Ngayhople(ngay2).isEmpty() ? QString() : Chuanhoangay(Ngayhople(ngay2));
        // Equal dates pass, so a period of one day is accepted.
        if (!dau.isEmpty() && !cuoi.isEmpty() && dau > cuoi) {
            *loi = QStringLiteral("Cần đặt lại thời gian tuỳ chọn : mút thời gian đầu phải sớm hơn mút thời gian "
                                  "cuối!");
            return false;
        }
        // The caption repeats the dates as typed, not the converted keys.
        ten = QStringLiteral("( Từ ") + ngay1 + QStringLiteral(" đến ") + ngay2 + QLatin1Char(')');
    }
    // Both ways of choosing meet here: a key that is not eight characters long counts as no
    // choice.
    if (dau.size() != 8 || cuoi.size() != 8) {
        *loi = canChon;
        return false;
    }
    dk->ngaydau = dau;
    dk->ngaycuoi = cuoi;
    *tenkyin = ten;
    return true;
}
