/*
 * Reads the header figures of a vertical report from the work table and writes them, with titles,
 * signatures and notes, as named text formulas into numbered slots of the report control.
 * Docthongke fills a SolieuIn, which Datcongthucbaocao then takes as input, so the reading has to
 * come first. Both choose by type family, and a type added to one must be added to the matching
 * family in the other. Datcongthucbaocao clears the slots before it sets any, and it hands the
 * long texts to Tachthuyetminh last.
 */
#include "budget/print/NSCDFormulas.h"

#include "budget/NSCDContext.h"
#include "budget/ReportTypes.h"
#include "budget/print/NSCDPrintTable.h"
#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Stands for a line break inside a note. Real line ends are turned into it, so the splitting below
// has one thing to search for.
const QString kMark = QStringLiteral("zxdz");

// Formula name of a statistics key: "f" and the key without a final "00".
QString tenThongke(const QString &key)
{
    // For example "0100" gives f01 and "2100" gives f21, while "01011" keeps all its digits as
    // f01011.
    return QStringLiteral("f") + (key.endsWith(QLatin1String("00")) ? key.chopped(2) : key);
}
} // namespace

const QStringList &khoaThongke()
{
    // The position of a key decides its slot: key i goes to slot i + 1, so these 29 keys fill
    // slots 1 to 29. Slot 30 holds the unit name and is set earlier, so a thirtieth key would
    // overwrite it, and a changed order would move the figures to other slots.
    static const QStringList keys = {
        QStringLiteral("0100"),  QStringLiteral("0101"),  QStringLiteral("01011"), QStringLiteral("01012"),
        QStringLiteral("0102"),  QStringLiteral("01021"), QStringLiteral("01022"), QStringLiteral("01023"),
        QStringLiteral("0500"),  QStringLiteral("0501"),  QStringLiteral("05011"), QStringLiteral("05012"),
        QStringLiteral("0502"),  QStringLiteral("05021"), QStringLiteral("05022"), QStringLiteral("05023"),
        QStringLiteral("1100"),  QStringLiteral("1101"),  QStringLiteral("11011"), QStringLiteral("11012"),
        QStringLiteral("1102"),  QStringLiteral("11021"), QStringLiteral("11022"), QStringLiteral("11023"),
        QStringLiteral("1700"),  QStringLiteral("1800"),  QStringLiteral("1900"),  QStringLiteral("2000"),
        QStringLiteral("2100")};
    return keys;
}

QString congthucIn(const QString &name, const QString &value)
{
    return name + QStringLiteral(" = '") + value + QLatin1Char('\'');
}

// The formula names are fixed and just the slots vary by template. An empty profile field still
// gives a formula, such as Tennguoiky = ''.
QList<QPair<int, QString>> Congthucchuky(const Hosodonvi &p, const ChoKy &o)
{
    return {{o.deky1, congthucIn(QStringLiteral("Deky1"), p.dekybc1)},
            {o.deky2, congthucIn(QStringLiteral("Deky2"), p.dekybc2)},
            {o.deky3, congthucIn(QStringLiteral("Deky3"), p.dekybc3)},
            {o.nguoilap, congthucIn(QStringLiteral("nguoilapso"), p.Nguoilapbaocao)},
            {o.ketoan, congthucIn(QStringLiteral("phutrachketoan"), p.Phutrachketoan)},
            {o.nguoiky, congthucIn(QStringLiteral("Tennguoiky"), p.tennguoikybc)}};
}

bool Docthongke(Database &work, const QString &type, const QString &textColumn, SolieuIn *out)
{
    // SQL cannot bind a column name as a parameter, so textColumn becomes part of the statement
    // and must be a real column of the table. The sort order also matters: where several rows fill
    // one figure, the last one stays.
    QSqlQuery q = work.query(QStringLiteral("select masomuc, masotieumuc, %1 from chitieuNSCDtemp "
                                            "order by STT, Masomuc, Masotieumuc, N1, N2")
                                 .arg(textColumn));
    if (!q.isActive())
        return false;
    // A type in none of these three groups still reads the rows but stores nothing, and the result
    // is true.
    const bool summary = laLoaiNao(type, {"B08-", "B08c", "B15-", "B15c"});
    const bool service = laLoaiNao(type, {"B09-", "B17-"});
    const bool others = laLoaiNao(type, {"B05-", "B07-", "B07b", "B08b", "B14-", "B15b", "B25-"});
    while (q.next()) {
        // A NULL text is skipped so that it cannot wipe out a value from an earlier row. An empty
        // text is not NULL and does replace it.
        if (q.isNull(2))
            continue;
        const QString muc = q.value(0).toString(), tieumuc = q.value(1).toString(), text = q.value(2).toString();
        if (summary) {
            const QString key = muc + tieumuc;
            // The codes are compared as text, which works because they are two digits with a
            // leading zero. Masomuc "01" with masotieumuc "011" makes the key "01011", which is in
            // the list; a key outside the list is ignored.
            if (muc.left(2) < QLatin1String("22") && khoaThongke().contains(key))
                out->thongke[key] = text;
        } else if (service) {
            // For these types the number of workers comes from sub-item 00 alone, so other
            // sub-items of 05 cannot replace it.
            if (muc == QLatin1String("05") && tieumuc == QLatin1String("00"))
                out->solaodong = text;
            else if (muc == QLatin1String("77"))
                out->hesoluongtoithieu = text;
        } else if (others) {
            // Here the sub-item is not looked at: any row of the item sets the figure, and the
            // last one with a text wins.
            if (muc == QLatin1String("05"))
                out->solaodong = text;
            else if (muc == QLatin1String("11"))
                out->sodoanvien = text;
            else if (muc == QLatin1String("13"))
                out->tongquytienluong = text;
            else if (muc == QLatin1String("17"))
                out->socanbocdct = text;
        }
    }
    return true;
}

void Tachthuyetminh(ReportControl &report, const QString &text, const QString &name, int width)
{
    // Line n goes to slot base + n under the number n + first - 1. So thuyetminh1 is in slot 35,
    // nhanxet1 in slot 46, and the lines of Dongtbao are numbered 4 to 13 in slots 21 to 30.
    int base = 34, first = 1;
    if (name.compare(QLatin1String("nhanxet"), Qt::CaseInsensitive) == 0)
        base = 45;
    else if (name.compare(QLatin1String("dongtbao"), Qt::CaseInsensitive) == 0)
        base = 20, first = 4;
    QString s = text;
    // The value is placed between apostrophes by congthucIn, so an apostrophe in the note would
    // end the text too early.
    s.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    // Typed line breaks (CR LF from stored files, LF from the program's boxes).
    s.replace(QStringLiteral("\r\n"), kMark).replace(QLatin1Char('\n'), kMark).replace(QLatin1Char('\r'), kMark);
    const QString twice = kMark + kMark;
    // One pass merges marks in pairs, so it is repeated until no pair is left: four breaks become
    // two, then one. A single break at the very start remains and gives an empty first line.
    while (s.contains(twice, Qt::CaseInsensitive))
        s.replace(twice, kMark, Qt::CaseInsensitive);
    // With a width of 0 the cut at the end of the loop would take nothing off the text, and all
    // ten lines would come out empty.
    width = qMax(1, width);
    // Text left over after the tenth line is dropped. A shorter note returns early and does not
    // touch the remaining slots, so the caller must have cleared them.
    for (int n = 1; n <= 10; ++n) {
        const QString formula = name + QString::number(n + first - 1);
        const int m = s.indexOf(kMark, 0, Qt::CaseInsensitive);   // 0-based, -1 for none
        // The last piece: it fits and holds no more breaks. An empty note also ends here, with ''
        // in its first line.
        if (s.size() <= width && m < 0) {
            report.setFormula(base + n, congthucIn(formula, s));
            return;
        }
        // A break within the width comes before any cut at a blank. The mark itself is skipped and
        // does not print.
        if (m >= 0 && m < width) {
            report.setFormula(base + n, congthucIn(formula, s.left(m)));
            s = s.mid(m + kMark.size());
            continue;
        }
        // With width 10, "tong hop bao cao" is searched in "tong hop b", where the last blank is
        // at 8. The line is "tong hop" and "bao cao" is carried on without the blank.
        const int blank = s.left(width).lastIndexOf(QLatin1Char(' '));
        if (blank >= 0) {
            report.setFormula(base + n, congthucIn(formula, s.left(blank)));
            s = s.mid(blank + 1);
        } else {    // no blank within the width: cut at the width
            report.setFormula(base + n, congthucIn(formula, s.left(width)));
            s = s.mid(width);
        }
    }
}

void Datcongthucbaocao(ReportControl &r, const BaocaoIn &bc, const Hosodonvi &p, const SolieuIn &sl,
                       const QString &niendo)
{
    const QString &type = bc.type;
    r.setMarginTop(marginTwips(bc.margin));
    r.setMarginBottom(marginTwips(bc.margin));
    // Must come before the other setFormula calls. The branches below fill different slots by
    // type, and one left unset would show the text of the previous report.
    for (int i = 0; i <= 60; ++i)
        r.setFormula(i, QString());
    // A type with "dự toán" in its name always takes the year alone, as "Năm 2024", whatever its
    // period. Others show both, as "Quý I - 2024".
    const bool wholeYear = type.contains(QStringLiteral("dự toán"), Qt::CaseInsensitive)
                           || bc.kybaocao.compare(QStringLiteral("Cả năm"), Qt::CaseInsensitive) == 0;
    r.setFormula(0, congthucIn(QStringLiteral("tieudethoigian"),
                               wholeYear ? QStringLiteral("Năm ") + niendo : bc.kybaocao + QStringLiteral(" - ") + niendo));
    r.setFormula(30, congthucIn(QStringLiteral("tendonvi"), bc.tendonvi));
    r.setFormula(31, congthucIn(QStringLiteral("tencaptrentt"), bc.tencaptrenTT));
    r.setFormula(32, congthucIn(QStringLiteral("Masodonvi"), QStringLiteral("MSĐV : ") + bc.madonvi));
    if (laLoaiNao(type, {"B07-", "B07b", "B14-", "B09-", "B17-"}))
        r.setFormula(33, congthucIn(QStringLiteral("loaidonvi"), bc.loaidonvi));
    // The signers come from the working unit's own profile, so a B07- report of a unit with
    // another name gets no signature block.
    const bool otherUnitsB07 = laLoai(type, QStringLiteral("B07-"))
                               && bc.tendonvi.compare(p.tendonvi, Qt::CaseInsensitive) != 0;
    if (laLoaiNao(type, {"B07-", "B07b", "B14-", "B08-", "B15-", "B15b", "B08b", "B17-", "B09-", "B08c", "B15c", "B20-"})
        && !otherUnitsB07) {
        for (const auto &[slot, text] : Congthucchuky(p, {56, 57, 58, 53, 54, 55}))
            r.setFormula(slot, text);
    }
    // This type ends here with its header and signatures; it has no figures, note or remarks.
    if (laLoai(type, QStringLiteral("B20-")))
        return;
    const bool summary = laLoaiNao(type, {"B15-", "B15c", "B08c", "B08-"});
    if (summary) {
        // A key that was not read gives an empty value, so its formula is still set and prints
        // blank.
        for (int i = 0; i < khoaThongke().size(); ++i)
            r.setFormula(i + 1, congthucIn(tenThongke(khoaThongke()[i]) + QLatin1Char(' '),
                                           sl.thongke.value(khoaThongke()[i])));
    } else if (laLoaiNao(type, {"B17-", "B09-"})) {
        // Slots 3 and 4 stay cleared for these types, and slot 5 holds a title where the branch
        // below puts the name of the upper unit.
        r.setFormula(1, congthucIn(QStringLiteral("solaodong"), sl.solaodong));
        r.setFormula(2, congthucIn(QStringLiteral("hesoluongtoithieu"), sl.hesoluongtoithieu));
        r.setFormula(5, congthucIn(QStringLiteral("tieudebaocao"),
                                   type.contains(QStringLiteral("dự toán"), Qt::CaseInsensitive)
                                       ? QStringLiteral("Dự toán thu, chi đơn vị sự nghiệp")
                                       : QStringLiteral("Quyết toán thu, chi đơn vị sự nghiệp")));
    } else {
        r.setFormula(1, congthucIn(QStringLiteral("solaodong"), sl.solaodong));
        r.setFormula(2, congthucIn(QStringLiteral("sodoanvien"), sl.sodoanvien));
        r.setFormula(3, congthucIn(QStringLiteral("tongquytienluong"), sl.tongquytienluong));
        r.setFormula(4, congthucIn(QStringLiteral("socanbocdct"), sl.socanbocdct));
        r.setFormula(5, congthucIn(QStringLiteral("tencaptrenTT"), bc.tencaptrenTT));
        // This type is not in the signature list above, so its preparer and head of unit get slots
        // of their own.
        if (laLoai(type, QStringLiteral("B05-"))) {
            r.setFormula(6, congthucIn(QStringLiteral("Nguoilapso"), p.Nguoilapbaocao));
            r.setFormula(7, congthucIn(QStringLiteral("Thutruong"), p.TenThutruong));
        }
    }
    // The summaries allow 160 characters a line and the other types 105. Both texts are split at
    // the same width.
    const int width = summary ? 160 : 105;
    Tachthuyetminh(r, bc.thuyetminh, QStringLiteral("thuyetminh"), width);
    Tachthuyetminh(r, bc.nhanxet, QStringLiteral("nhanxet"), width);
}
