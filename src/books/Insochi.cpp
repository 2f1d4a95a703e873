/*
 * Prepares the spending books, which are printed in two or three volumes over the same built rows.
 * Docmuctieumuc collects budget items and sub-items from the voucher lines, Congthucmuc turns them
 * into one volume's captions, and Datbaocaosochi writes these into the control, or six column
 * captions from cot for the books laSochiNSNN accepts. Book code, volume and tren10 together
 * decide the template and the slots, so tren10 has to be the same for all volumes of a print.
 */
#include "books/Insochi.h"

#include "books/Sochi.h"
#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QSqlQuery>

namespace {

// Gives 64 caption slots, between the signers' slots 11 to 14 and the names in 79 and 80.
constexpr int kDaucaption = 15, kCuoicaption = 78;

} // namespace

QVector<MucTieumuc> Docmuctieumuc()
{
    QVector<MucTieumuc> bang;
    // The sort brings equal items together, so the loop below need only compare each row with the
    // last item added.
    QSqlQuery q = app().DulieuTCCD.query(QStringLiteral(
        "SELECT DISTINCT trim(MucNSCD), trim(TieumucNSCD), ChitieuNSCD FROM chitietct WHERE trim(MucNSCD) <> '' AND "
        "trim(TieumucNSCD) <> '' ORDER BY 1 COLLATE BINARY, 2 COLLATE BINARY"));
    while (q.next()) {
        const QString muc = q.value(0).toString();
        if (bang.isEmpty() || bang.last().muc != muc) {
            // Reading stops at the twenty-first item, after all rows of the twentieth have been
            // taken.
            if (bang.size() == 20)
                break;
            bang.append(MucTieumuc{muc, {}});
        }
        const QString tm = q.value(1).toString();
        bool ok = false;
        const int j = tm.toInt(&ok);
        // The code serves as the index, so "02" fills position 2 and position 0 stays unused.
        // Codes that are not numbers or lie outside 1 to 10 are passed over, and when a code
        // occurs with several names the first non-empty caption stays.
        if (ok && j >= 1 && j <= 10 && bang.last().tieumuc[j].isEmpty())
            bang.last().tieumuc[j] = QStringLiteral("Tiểu mục ") + tm + QStringLiteral(": ") + q.value(2).toString();
    }
    return bang;
}

bool Cotieumuctren10()
{
    // Compares text, not numbers, which relies on two-digit codes: "09" sorts before "10" and "11"
    // after it.
    return app().DulieuTCCD.scalar(QStringLiteral("SELECT 1 FROM chitietct WHERE trim(TieumucNSCD) > '10' LIMIT 1")).isValid();
}

QStringList Congthucmuc(const QVector<MucTieumuc> &bang, int tap)
{
    const int dau = tap == 2 ? 6 : 1;
    // Volume 3 gets the range 1 to 0, so the inner loop never runs and only the item captions are
    // produced.
    const int cuoi = tap == 1 ? 5 : tap == 2 ? 10 : 0;
    QStringList ct;
    const int cho = kCuoicaption - kDaucaption + 1;
    // Only the first ten items get captions. Each adds at most six, its own and five sub-items, so
    // 60 at most fit in the 64 slots.
    for (int i = 1; i <= bang.size() && i <= 10 && ct.size() < cho; ++i) {
        const MucTieumuc &m = bang[i - 1];
        // Numbers follow the item's place in the list, not its code, and an empty sub-item gets no
        // formula.
        ct << congthuc(QStringLiteral("lblmuc%1").arg(i), m.muc);
        for (int j = dau; j <= cuoi && ct.size() < cho; ++j)
            if (!m.tieumuc[j].isEmpty())
                ct << congthuc(QStringLiteral("lblmuc%1tieumuc%2").arg(i).arg(j), m.tieumuc[j]);
    }
    return ct;
}

int Sotapsochi(qint16 maso, bool tren10)
{
    // The || binds before the ?:, so either condition alone gives three volumes.
    return laSochiNSNN(maso) || tren10 ? 3 : 2;
}

QString Tenmausochi(qint16 maso, int tap, bool tren10)
{
    if (laSochiNSNN(maso))
        return tap == 1 ? QStringLiteral("brchitietchihdgrppban.rpt")
                        : QStringLiteral("brchitietchihdgrppban%1.rpt").arg(tap);
    // The suffix affects volume 3, and volume 2 only without tren10: Thusunghiep then gets
    // brchitietchihdgrppbancd2mSN.rpt, other books brchitietchihdgrppbancd2m.rpt.
    const QString sn = maso == maso::Thusunghiep ? QStringLiteral("SN") : QString();
    if (tap == 1)
        return QStringLiteral("brchitietchihdgrppbancd.rpt");
    if (tap == 2)
        return tren10 ? QStringLiteral("brchitietchihdgrppbancd2.rpt")
                      : QStringLiteral("brchitietchihdgrppbancd2m%1.rpt").arg(sn);
    return QStringLiteral("brchitietchihdgrppbancd3%1.rpt").arg(sn);
}

QString Tieudesochi(qint16 maso, int tap)
{
    switch (maso) {
    case maso::ChiNSNN: return QStringLiteral("So chi tiet chi hoat dong NSNN (Tap %1)").arg(tap);
    case maso::Chiduan: return QStringLiteral("So chi tiet chi du an (Tap %1)").arg(tap);
    case maso::Chikinhdoanh: return QStringLiteral("So chi hoat dong kinh doanh dich vu (Tap %1)").arg(tap);
    case maso::ChiNSCD:
        return tap == 1 ? QStringLiteral("So chi tiet chi hoat dong NSCD(Tap 1)")
                        : QStringLiteral("So chi tiet chi hoat dong NSCD (Tap %1)").arg(tap);
    case maso::Thusunghiep: return QStringLiteral("So thu su nghiep (Tap %1)").arg(tap);
    default: return QString();
    }
}

bool Datbaocaosochi(ReportControl &r, qint16 maso, int tap, bool tren10, const QStringList &cot,
                    const QVector<MucTieumuc> &bang, const ThongtinIn &tt, const LuachonIn &lc)
{
    Modauin(r, tt, lc);
    // Comes after Modauin, which has just put the window back at the first run's place.
    Vitritap(r, tap - 1);
    r.setReportFileName(app().Thumucchuongtrinh + QStringLiteral("/report/") + Tenmausochi(maso, tap, tren10));
    r.setWindowTitle(Tieudesochi(maso, tap));
    const bool nn = laSochiNSNN(maso);
    QString tk;
    switch (maso) {
    case maso::Chiduan: tk = QStringLiteral("662"); break;
    case maso::Chikinhdoanh: tk = QStringLiteral("631"); break;
    // This book has no account, so its credit caption is written with an empty value; ChiNSNN and
    // ChiNSCD take the default 661.
    case maso::Thusunghiep: break;
    default: tk = QStringLiteral("661");
    }
    const QString ghico = congthuc(QStringLiteral("lblghicotaikhoan"), tk.isEmpty() ? QString() : QStringLiteral("TK ") + tk);
    if (nn) {
        // Six captions a volume: columns 01-06, 06-11, 12-17, in slots the
        // signers leave free.
        const int dau = tap == 1 ? 0 : tap == 2 ? 5 : 11;
        // In volume 2, k = 0 writes lbl06 from cot[5] into slot 15. Column 06 thus appears in
        // volumes 1 and 2, and a column beyond the end of cot gets an empty caption.
        for (int k = 0; k < 6; ++k)
            r.setFormula(kDaucaption + k, congthuc(QStringLiteral("lbl%1").arg(dau + k + 1, 2, 10, QLatin1Char('0')),
                                          dau + k < cot.size() ? cot[dau + k] : QString()));
        if (tap == 3)
            r.setFormula(6, ghico);
    }
    if (!r.testTemplate())
        return false;
    r.setFormula(0, congthuc(QStringLiteral("tieudethoigian1"), lc.Tenkyin));
    r.setGroupingFlag(true);
    static const char *const no[][2] = {{"Ghi nợ tài khoản 661", "Sổ chi tiết chi hoạt động NSNN"},
                                        {"Ghi nợ tài khoản 662", "Sổ chi tiết chi dự án"},
                                        {"Ghi nợ tài khoản 631", "Sổ chi hoạt động kinh doanh dịch vụ"},
                                        {"Ghi nợ tài khoản 661", "Sổ chi tiết chi hoạt động NSCĐ"},
                                        {"Chi tiết theo nội dung thu", "Sổ thu sự nghiệp"}};
    // The number is the row in the table above, so the two must keep the same order; any code not
    // named here takes row 4.
    const int b = maso == maso::ChiNSNN ? 0 : maso == maso::Chiduan ? 1 : maso == maso::Chikinhdoanh ? 2
                                                                        : maso == maso::ChiNSCD ? 3 : 4;
    r.setFormula(4, congthuc(QStringLiteral("lblghinotaikhoan"), QString::fromUtf8(no[b][0])));
    r.setFormula(5, congthuc(QStringLiteral("tieudebaocao1"), QString::fromUtf8(no[b][1])));
    if (!nn) {
        const QStringList ct = Congthucmuc(bang, tap);
        for (int k = 0; k < ct.size(); ++k)
            r.setFormula(kDaucaption + k, ct[k]);
        // The credit caption belongs to the last volume: volume 2 in slot 6 when no sub-item
        // passes 10, otherwise volume 3 in slot 10.
        if (tap == 2 && !tren10)
            r.setFormula(6, ghico);
        if (tap == 3)
            r.setFormula(10, ghico);
    }
    Datnguoiky(r, tt);
    r.bindQuery(app().DulieuHT, Nguonsochi());
    return true;
}
