/*
 * Decides whether a printed budget report is followed by an approval notice to another unit, and
 * fills that notice. The print command first asks Cothongbao, then lets Chuanbithongbao adapt the
 * work table and the row query, takes the template from Mauthongbao and has Datcongthucthongbao
 * set the formulas. For public-service units the figures are read again from the finance database,
 * where amounts are stored in thousandths. Report and notice share one report control, so the
 * formulas of the report have to be cleared before those of the notice are set.
 */
#include "budget/print/NSCDNotice.h"

#include "budget/NSCDContext.h"
#include "budget/ReportTypes.h"
#include "budget/print/NSCDFormulas.h"
#include "common/AmountWords.h"
#include "common/NumberText.h"
#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"

#include <QSqlQuery>

namespace {
bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Amounts in the finance database are 1000 times the printed figure, so 1250000 is formatted as
// 1250. Amounts in the print work table are already divided and must not pass through here.
QString soIn(double thousandths)
{
    return Dinhdangso(thousandths / 1000.0, 0);
}

struct Dong {
    QString muc, tieumuc;
    QVariant sotien;
};

// The lines of a report in their order, with one amount column.
QList<Dong> docDong(Database &finance, const QString &table, qint64 id, const QString &column)
{
    QList<Dong> out;
    // Table and column names cannot be bound in SQL, so they are put into the text; pass constant
    // names from the code here and keep the id bound. The rowid settles equal STT values, which
    // matters because the callers take the first matching line.
    QSqlQuery q = finance.query(QStringLiteral("select masomuc, masotieumuc, %1 from %2 where IDdonvi = ? "
                                               "order by STT, rowid")
                                    .arg(column, table),
                                {id});
    // A query that fails gives an empty list, the same result as a report without lines.
    while (q.isActive() && q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2)});
    return out;
}

// Slots 10 to 20: the unit's own figures from the report's lines.
void sosuNghiep(ReportControl &r, const BaocaoIn &bc, Database &finance)
{
    const QList<Dong> lines = docDong(finance, laSoNhan(bc.book) ? QStringLiteral("chitieuNSCD")
                                                                 : QStringLiteral("chitieutonghopNSCD"),
                                      bc.id, QStringLiteral("Soquyettoan"));
    struct Slot {
        int slot;
        const char *name, *muc, *tieumuc;   // tieumuc nullptr: any
    };
    static const Slot table[] = {{10, "cldauky", "01", "01"}, {11, "thu", "01", "02"},   {12, "chi", "02", "00"},
                                 {13, "quyluong", "02", "02"}, {14, "khauhao", "02", "03"}, {15, "cltrongky", "03", nullptr},
                                 {16, "nopns", "72", nullptr},  {17, "nopctkynay", "73", nullptr},
                                 {18, "bosung", "75", nullptr}, {19, "trich", "76", nullptr},
                                 {20, "clcuoiky", "04", nullptr}};
    // The first line with the wanted codes wins, and the search ends there even when its amount is
    // null. Such a slot, like one without a matching line, keeps the blank set at the start of
    // Datcongthucthongbao. Slot 12 takes the first line coded 02 and 00, slot 15 the first line
    // coded 03 whatever its sub-item.
    for (const Slot &s : table)
        for (const Dong &d : lines)
            if (d.muc == QLatin1String(s.muc) && (!s.tieumuc || d.tieumuc == QLatin1String(s.tieumuc))) {
                if (!d.sotien.isNull())
                    r.setFormula(s.slot, congthucIn(QLatin1String(s.name), soIn(d.sotien.toDouble())));
                break;
            }
}

// Slots 35 to 48: the figures of the unit's union budget report of the period.
void soCongdoan(ReportControl &r, const BaocaoIn &bc, Database &finance)
{
    // A B17- estimate is paired with the unit's B15b report and its estimate column; the other
    // type that gets here, B09-, is paired with B08b and the settlement column.
    const bool estimate = laLoai(bc.type, QStringLiteral("B17-"));
    const QString code = estimate ? QStringLiteral("B15b") : QStringLiteral("B08b");
    QSqlQuery h = finance.query(QStringLiteral("select id from baocaoNSCD where tendonvi = ? and "
                                               "upper(substr(loaibaocao, 1, 4)) = upper(?) and kybaocao = ? "
                                               "order by id limit 1"),
                                {bc.tendonvi, code, bc.kybaocao});
    // With no such report, or one without lines, slots 35 to 48 stay blank, the two totals
    // included, instead of showing zeros.
    if (!h.isActive() || !h.next())
        return;
    const QList<Dong> lines = docDong(finance, QStringLiteral("chitieuNSCD"), h.value(0).toLongLong(),
                                      estimate ? QStringLiteral("Sodutoan") : QStringLiteral("Soquyettoan"));
    if (lines.isEmpty())
        return;
    struct Slot {
        int slot;
        const char *name, *muc;
        int sum;    // 1 receipts, 2 expenses, 0 none
    };
    static const Slot table[] = {{35, "kpcap", "25", 1},      {36, "dudauky", "26", 1},    {37, "luong", "27", 2},
                                 {38, "qlyhc", "29", 2},      {39, "daotao", "30", 2},     {40, "phongtrao", "31", 2},
                                 {41, "khenthuong", "32", 2}, {42, "thamhoi", "33", 2},    {43, "tscd", "34", 2},
                                 {44, "chikhac", "35", 2},    {45, "nopcaptren", "37", 2}, {46, "ducuoiky", "48", 0}};
    // Indexed by Slot::sum. Element 0 collects the closing balance of item 48 and is not printed
    // as a total. With items 25 = 100, 26 = 20, 27 = 50 and 37 = 30, the receipts come to 120 and
    // the expenses to 80.
    double sums[3] = {0, 0, 0};
    for (const Slot &s : table)
        for (const Dong &d : lines)
            if (d.muc == QLatin1String(s.muc)) {
                if (!d.sotien.isNull()) {
                    r.setFormula(s.slot, congthucIn(QLatin1String(s.name), soIn(d.sotien.toDouble())));
                    sums[s.sum] += d.sotien.toDouble();
                }
                break;
            }
    r.setFormula(47, congthucIn(QStringLiteral("Congthu"), soIn(sums[1])));
    r.setFormula(48, congthucIn(QStringLiteral("congchi"), soIn(sums[2])));
}
} // namespace

// A consolidated report of another unit gets a notice whatever its type. A received report must
// belong to another unit and also be of one of the six types that Mauthongbao knows. A report of
// the profile's own unit gets none in either book.
bool Cothongbao(const BaocaoIn &bc, const Hosodonvi &p)
{
    if (sameText(bc.book, kTonghopbaocaoNSCD) && !sameText(bc.tendonvi, p.tendonvi))
        return true;
    if (!laSoNhan(bc.book) || sameText(bc.tendonvi, p.tendonvi))
        return false;
    return laLoaiNao(bc.type, {"B14-", "B07-", "B15-", "B08-", "B17-", "B09-"});
}

bool Chuanbithongbao(Database &work, const QString &type, QString *source, QString *error)
{
    if (laLoaiNao(type, {"B08-", "B15-"})) {
        *source = QStringLiteral("select * from chitieuNSCDtemp where CAST(masomuc AS INTEGER)>=22 "
                                 "order by STT, Masomuc,Masotieumuc,N1,N2");
        return true;
    }
    // The remaining types succeed with the table and the row query as they were.
    if (!laLoai(type, QStringLiteral("B07-")))
        return true;
    // Builds one assignment that adds the first item 46 amount of a column to the same column of
    // item 26. The ifnull turns a missing item 46 into 0, so with 500 in item 26 and 40 in item 46
    // the result is 540, and without item 46 it stays 500.
    auto from46 = [](const char *col) {
        return QStringLiteral("%1 = %1 + ifnull((select %1 from ChitieuNSCDtemp where masomuc = '46' order by id "
                              "limit 1), 0)")
            .arg(QLatin1String(col));
    };
    Transaction t(work);
    // The update has to come before the delete, because it reads the rows the delete removes. This
    // changes the work copy, not the stored report, and has to wait until the report itself has
    // run, since that still prints item 46 on its own line.
    if (t.isActive()
        && work.exec(QStringLiteral("update ChitieuNSCDtemp set %1, %2 where id = (select id from ChitieuNSCDtemp "
                                    "where masomuc = '26' order by id limit 1)")
                         .arg(from46("Sodutoan"), from46("Soquyettoan")))
        && work.exec(QStringLiteral("delete from ChitieuNSCDtemp where masomuc = '46'")) && t.commit())
        return true;
    if (error)
        *error = work.lastError();
    return false;
}

MauBaocao Mauthongbao(const QString &type)
{
    struct Row {
        const char *code, *file, *title;
    };
    static const Row rows[] = {
        {"B08-", "brthongbaoduyetqt3", "Thong bao duyet quyet toan thu chi NSCD"},
        {"B15-", "brthongbaoduyetdutoan3", "Thong bao duyet du toan thu chi NSCD"},
        {"B09-", "brthongbaoduyetqtdvsn2", "Thong bao duyet quyet toan thu chi don vi su nghiep"},
        {"B17-", "brthongbaoduyetdutoandvsn2", "Thong bao duyet du toan thu chi don vi su nghiep"},
        {"B07-", "brthongbaoduyetqt2", "Thong bao duyet quyet toan thu chi NSCD"},
        {"B14-", "brthongbaoduyetdutoan2", "Thong bao duyet du toan thu chi NSCD"},
    };
    for (const Row &r : rows)
        if (laLoai(type, QLatin1String(r.code)))
            return {QStringLiteral("report/") + QLatin1String(r.file) + QStringLiteral(".rpt"), QLatin1String(r.title),
                    {}};
    // Without a file the result is not valid, and Inbaocaodoc then keeps the template and title of
    // the report for the notice. The third field stays empty in the rows above because the notice
    // reads no statistics.
    return {};
}

QString Thoigianthongbao(const QString &type, const QString &period, const QString &niendo)
{
    // These types are worded by the year alone, whatever period the report carries.
    if (laLoaiNao(type, {"B14-", "B15-", "B09-", "B17-"}))
        return QStringLiteral("năm ") + niendo;
    if (!laLoaiNao(type, {"B07-", "B08-"}))
        return {};
    const QString p = period.toLower();
    // This test must come before the next one, since "cả năm" also contains "năm" and would
    // otherwise give "Cả năm 2024" instead of "năm 2024". The lower-case copy serves the tests;
    // the result keeps the period as typed.
    if (p.startsWith(QStringLiteral("cả năm")))
        return QStringLiteral("năm ") + niendo;
    // "6 tháng đầu năm" already ends in the word for year and becomes "6 tháng đầu năm 2024",
    // while "Quý II" takes the last return and becomes "Quý II năm 2024".
    if (p.contains(QStringLiteral("năm")))
        return period + QLatin1Char(' ') + niendo;
    return period + QStringLiteral(" năm ") + niendo;
}

void Datcongthucthongbao(ReportControl &r, const BaocaoIn &bc, const Hosodonvi &p, const QString &niendo,
                         Database &finance)
{
    // The control still holds the formulas of the report just shown. Clearing must come first,
    // because the later steps skip slots that have no value and rely on them being blank.
    for (int i = 0; i <= 60; ++i)
        r.setFormula(i, QString());
    // The shift is relative: from the 150 and 100 that Inbaocaodoc sets, the notice moves to 180
    // and 140.
    r.setWindowTop(r.windowTop() + 30);
    r.setWindowLeft(r.windowLeft() + 40);
    for (const auto &[slot, text] : Congthucchuky(p, {50, 51, 52, 53, 54, 55}))
        r.setFormula(slot, text);
    const QString wording = Thoigianthongbao(bc.type, bc.kybaocao, niendo);
    QString kind;
    if (laLoaiNao(bc.type, {"B14-", "B15-", "B17-"}))
        kind = QStringLiteral("dự toán");
    else if (laLoaiNao(bc.type, {"B07-", "B08-", "B09-"}))
        kind = QStringLiteral("quyết toán");
    if (laLoaiNao(bc.type, {"B09-", "B17-"})) {
        sosuNghiep(r, bc, finance);
        soCongdoan(r, bc, finance);
    }
    r.setFormula(0, congthucIn(QStringLiteral("tieudethoigian"), wording));
    // The notice is issued by the profile's unit. Its superior therefore fills slot 2, the unit
    // itself slot 3 as the body above the addressee, and the unit of the report is addressed in
    // slot 5.
    r.setFormula(2, congthucIn(QStringLiteral("Tencaptrendonviduyetqt"), p.tencaptrenTT));
    r.setFormula(3, congthucIn(QStringLiteral("TencaptrenTT"), p.tendonvi));
    if (!p.diadanh.isEmpty())
        r.setFormula(4, congthucIn(QStringLiteral("diadanh"), p.diadanh));
    r.setFormula(5, congthucIn(QStringLiteral("Tendonvi"), QStringLiteral("Kính gửi :  ") + bc.tendonvi.trimmed()));
    r.setFormula(32, congthucIn(QStringLiteral("Masodonvi"), QStringLiteral("MSĐV : ") + bc.madonvi));
    QString sentence = p.tendonvi.trimmed() + QStringLiteral(" thông báo duyệt ") + kind + QStringLiteral(" thu, chi ")
                       + wording + QStringLiteral(" của đơn vị như sau: ");
    // Quotes and full stops are taken out of the whole sentence, the unit name included, so "TP.
    // A" prints as "TP A". Do this before the cutting below, so that the line widths count the
    // final text.
    sentence.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char('.'));
    r.setFormula(6, congthucIn(QStringLiteral("Dongtbao1"), Catdong(sentence, 100)));
    r.setFormula(7, congthucIn(QStringLiteral("Dongtbao2"), Catdong(sentence, 115)));
    r.setFormula(8, congthucIn(QStringLiteral("Dongtbao3"), Catdong(sentence, 115)));
    if (!bc.nhanxet.isEmpty())
        Tachthuyetminh(r, bc.nhanxet, QStringLiteral("Dongtbao"), 105);
}
