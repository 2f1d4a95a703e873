/*
 * Sets up the three papers of one asset on the caller's report control: the card with its history
 * lines, the repairs and the transfers. Each set-up resets the control, binds the asset's rows in
 * date order and fills formula slots for the template. The card takes the most work: its 25
 * formulas come from a map of the card's columns, while its rows get a voucher number and a rate
 * worked out from the saved depreciation table and the finance files of the years concerned.
 */
#include "assets/print/AssetCardPrint.h"

#include "app/DataSetFiles.h"
#include "assets/DepreciationSave.h"
#include "books/Inso.h"
#include "common/AmountWords.h"
#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"
#include "platform/text/Val.h"
#include "session/AppState.h"

#include <cmath>

namespace {

QString text(const QVariantMap &card, const char *column)
{
    // The name is looked up in lower case, so the map must be keyed that way; a missing column
    // gives an empty text.
    return card.value(QString::fromLatin1(column).toLower()).toString();
}

QString reportFile(const char *name)
{
    return app().Thumucchuongtrinh + QStringLiteral("/report/") + QLatin1String(name);
}

// The accumulated depreciation the card prints: the one before the asset's
// last line when that line leaves nothing, else the card's own. Empty
// (and *lines false) without history.
QString cardAccumulated(Database &vtts, const QVariantMap &card, bool *lines)
{
    // Two lines are enough, newest first: the last tells whether units remain, the one before
    // holds the figure to print when none do. With 0 units after the last line and "1.200.000" on
    // the one before, "1.200.000" is printed. A null quantity counts as 0, and a single line with
    // nothing left gives an empty text while *lines stays true.
    QSqlQuery q = vtts.query(QStringLiteral("SELECT Soluongcuoinam, Strsohaomonluyke FROM chitietNGHM WHERE IDTSCD = ? "
                                            "ORDER BY ngayctchuan DESC, id DESC LIMIT 2"),
                             {card.value(QStringLiteral("id"))});
    *lines = q.isActive() && q.next();
    if (!*lines)
        return {};
    if (q.value(0).toLongLong() != 0)
        return text(card, "Strsotienhaomonluyke");
    return q.next() ? q.value(1).toString() : QString();
}

// The years of the asset's depreciation lines without a voucher number
// whose finance file holds the year's depreciation voucher, as ",y1,y2,".
QString yearsWithVoucher(Database &vtts, qint64 id)
{
    QSqlQuery q = vtts.query(QStringLiteral("SELECT DISTINCT nam FROM chitietNGHM WHERE IDTSCD = ? AND LoaichitietNGHM "
                                            "LIKE 'haomonnam%' AND trim(ifnull(sohieuct, '')) = ''"),
                             {id});
    // The commas on both sides let the card's SQL look for ",2019," as a whole entry; when no year
    // is found the text is a lone comma, which matches none.
    QString years = QStringLiteral(",");
    const AppState &s = app();
    while (q.next()) {
        const QString year = q.value(0).toString().trimmed();
        if (year.size() != 4)
            continue;
        bool found = false;
        // The session's own year is read through the finance file already open. Another year's
        // file is opened read-only for this pass of the loop, and a missing or unreadable one
        // counts as having no voucher.
        if (year == s.Niendo && s.DulieuTCCD.isOpen()) {
            found = hasDepreciationVoucher(app().DulieuTCCD);
        } else {
            const QString path = s.Thumucdulieu + QStringLiteral("/TCCD") + year + QStringLiteral(".MDB");
            Database tccd;
            found = fileExists(path) && tccd.open(path, Database::Mode::ReadOnly) && hasDepreciationVoucher(tccd);
        }
        if (found)
            years += year + QLatin1Char(',');
    }
    return years;
}

// The heading of the repair and transfer papers names the asset, rows or not.
void setAssetHeading(ReportControl &r, Database &vtts, qint64 id)
{
    // Both slots are written even when the asset is not found, so a name from an earlier paper
    // cannot remain in them.
    QSqlQuery q = vtts.query(QStringLiteral("SELECT TenTS, SohieuTS FROM TSCD WHERE id = ?"), {id});
    const bool found = q.next();
    r.setFormula(2, congthuc(QStringLiteral("ftents"), found ? q.value(0).toString().trimmed() : QString()));
    r.setFormula(3, congthuc(QStringLiteral("fsohieuts"), found ? q.value(1).toString().trimmed() : QString()));
}

} // namespace

int marginFromText(const QString &t)
{
    // The range is tested in twips at 25 mm to the inch before marginTwips is used: "25" gives
    // 1440, "568" gives 32717 and passes, "569" gives 32774 and falls to 0, as do zero and
    // negative numbers.
    const double twips = std::round(Val(t) / 25.0 * 1440.0);
    return twips > 0 && twips <= 32767 ? marginTwips(Val(t)) : 0;
}

QString amountWithUnit(const QString &amount)
{
    return amount.isEmpty() ? QString() : amount + QStringLiteral(" đồng");
}

QStringList printedLines(const QString &t, const QList<int> &widths)
{
    // The result has one entry per width, so callers may index it without checking its size.
    QString rest = t;
    QStringList out;
    for (int w : widths)
        out << Catdong(rest, w);
    return out;
}

QStringList assetCardFormulas(Database &vtts, const QVariantMap &card, const ThongtinIn &tt)
{
    const QStringList name =
        printedLines(text(card, "TenTS").trimmed() + QStringLiteral(" - ") + text(card, "Quycach").trimmed(), {90, 115, 115});
    const QStringList parts = printedLines(text(card, "Phukien").trimmed(), {95, 115, 115});
    const QStringList warranty = printedLines(text(card, "Baohanh").trimmed(), {95, 115, 115});
    bool lines = false;
    const QString accumulated = cardAccumulated(vtts, card, &lines);
    // values and names run in parallel and the index is the formula slot: an entry added or moved
    // must change in both, and with it the count of 25 and the test for slot 19 below.
    const QString values[] = {tt.Tencaptrenin, tt.Tendonviin, text(card, "Tenphongban"), text(card, "Bophan"),
                              text(card, "TenloaiTS"), text(card, "SohieuTS"), name[0], name[1], name[2], parts[0],
                              parts[1], parts[2], text(card, "Xuatxu"), text(card, "Namsudung"), warranty[0], warranty[1],
                              warranty[2], amountWithUnit(text(card, "Strnguyengia")),
                              amountWithUnit(text(card, "Strsotienhaomondauso")), amountWithUnit(accumulated),
                              amountWithUnit(text(card, "StrGiatriconlai")), text(card, "Strtylehaomon"),
                              text(card, "Strsoluong"), text(card, "Strsoluonggiam"),
                              amountWithUnit(text(card, "StrGiatrigiam"))};
    static const char *const names[] = {"ftencaptrenTT", "ftendonvi",    "ftenphongban", "ftenbophan",  "floaits",
                                        "fsohieuts",     "ftents1",      "ftents2",      "ftents3",     "fphukien1",
                                        "fphukien2",     "fphukien3",    "fxuatxu",      "fnamsudung",  "fbaohanh1",
                                        "fbaohanh2",     "fbaohanh3",    "fnguyengia",   "fhaomondauso", "fhaomonluyke",
                                        "fgiatriconlai", "ftylehaomon",  "fsoluong",     "fsoluonggiam", "fgiatrigiam"};
    QStringList out;
    for (int i = 0; i < 25; ++i)
        out << (i == 19 && !lines ? QString() : congthuc(QLatin1String(names[i]), values[i]));
    return out;
}

void setAssetCardReport(ReportControl &r, Database &vtts, const QVariantMap &card, const ThongtinIn &tt, int margin)
{
    r.reset();
    r.setMarginTop(margin);
    r.setMarginBottom(margin);
    // A year's depreciation line shows the year's voucher and rate: the
    // rate of the saved table, else the card's.
    const qint64 id = card.value(QStringLiteral("id")).toLongLong();
    // The four values follow the order of the placeholders: the year list, the voucher number to
    // show, the card's rate and the asset. A 2019 depreciation line with a blank number shows
    // kSohieuCTHaomon when ",2019," is in the list, else its own blank. The rate comes from the
    // first saved row of that year, and a blank or absent one falls back to the card's.
    r.bindQuery(vtts,
                QStringLiteral("SELECT h.*, CASE WHEN trim(ifnull(h.sohieuct, '')) = '' AND h.LoaichitietNGHM LIKE "
                               "'haomonnam%' AND instr(?, ',' || h.nam || ',') > 0 THEN ? ELSE h.sohieuct END AS "
                               "Sohieuctin, CASE WHEN h.LoaichitietNGHM LIKE 'haomonnam%' THEN ifnull((SELECT "
                               "nullif(trim(m.strtylehaomon), '') FROM haomonTSCD m WHERE m.idtscd = h.IDTSCD AND "
                               "m.namhaomon = h.nam ORDER BY m.rowid LIMIT 1), ?) ELSE '' END AS Strtylehaomonnam "
                               "FROM chitietNGHM h WHERE h.IDTSCD = ? ORDER BY h.ngayctchuan, h.id"),
                {yearsWithVoucher(vtts, id), kSohieuCTHaomon, text(card, "Strtylehaomon"), id});
    r.setReportFileName(reportFile("brphieutscd0.rpt"));
    r.setWindowTitle(QStringLiteral("The tai san"));
    const QStringList f = assetCardFormulas(vtts, card, tt);
    for (int i = 0; i < f.size(); ++i)
        r.setFormula(i, f.at(i));
    r.setWindowLeft(50);
    r.setWindowTop(100);
}

void setAssetRepairsReport(ReportControl &r, Database &vtts, qint64 id)
{
    r.reset();
    r.setFormula(0, QString());
    r.setFormula(1, QString());
    setAssetHeading(r, vtts, id);
    // ID breaks ties, so repairs of the same date keep a fixed order.
    r.bindQuery(vtts, QStringLiteral("SELECT * FROM SuachuaTSCD WHERE IDTSCD = ? ORDER BY ngaysuachuan, ID"), {id});
    r.setReportFileName(reportFile("brphieutscd2.rpt"));
    r.setWindowTitle(QStringLiteral("Qua trinh sua chua,bao duong thiet bi"));
    r.setWindowLeft(80);
    r.setWindowTop(140);
}

void setAssetTransfersReport(ReportControl &r, Database &vtts, qint64 id)
{
    r.reset();
    setAssetHeading(r, vtts, id);
    r.bindQuery(vtts, QStringLiteral("SELECT * FROM ChuyengiaoTSCD WHERE IDTSCD = ? ORDER BY ngaygiaochuan, ID"), {id});
    r.setReportFileName(reportFile("brphieutscd3.rpt"));
    r.setWindowTitle(QStringLiteral("Qua trinh chuyen giao tai san"));
    r.setWindowLeft(120);
    r.setWindowTop(180);
}
