/*
 * Prepares what a vertical budget report prints. Maubaocao gives the template, Taobangin copies
 * the stored lines into ChitieuNSCDtemp and Nguonin gives the query that selects and orders the
 * rows for the type. Within one transaction Taobangin empties the table, inserts the lines with
 * their names from the chart, lets gopTieumucVaoMuc fill item lines from sub-item lines where the
 * type needs it, sets the group columns n1 to n3 and divides the amounts by 1000. Later readers of
 * the table therefore get whole units, unlike the stored lines.
 */
#include "budget/print/NSCDPrintTable.h"

#include "budget/NSCDWorkTables.h"
#include "budget/ReportTypes.h"
#include "budget/lines/LineTable.h"
#include "platform/db/Database.h"

#include <QSqlQuery>

namespace {
// The leading space is needed, as this is appended directly to a table name or a condition.
const char kOrder[] = " order by STT, Masomuc,Masotieumuc,N1,N2";

// The line columns the copy carries, the same in the line tables and the work table.
const QStringList &cotDong()
{
    // Built once, on the first call. Each amount column is followed by its text twin, so Sodutoan
    // brings StrSodutoan, and the 12 amount columns add 24 names to the 6 listed here. Taobangin
    // uses the list for both the insert columns and the selected values, which keeps the two in
    // step.
    static const QStringList cols = [] {
        QStringList c = {QStringLiteral("IDdonvi"), QStringLiteral("tendonvi"), QStringLiteral("ploaibc"),
                         QStringLiteral("STT"), QStringLiteral("masomuc"), QStringLiteral("masotieumuc")};
        for (const QString &a : cotSotien())
            c << a << QStringLiteral("Str") + a;
        return c;
    }();
    return cols;
}

// The types that print their items without the sub-item lines.
bool inMucKhongTieumuc(const QString &type)
{
    return laLoaiNao(type, {"B07-", "B07b", "B08b", "B14-", "B15b"});
}

// The types whose item lines the print fills from their sub-item lines: those
// above and the summary of member unions, which prints the sub-item lines
// under their items (the consolidated ones roll their items up themselves).
bool gopMucKhiIn(const QString &type)
{
    return inMucKhongTieumuc(type) || laLoai(type, QStringLiteral("B25-"));
}

// Each printed item line takes, in every column, what the totals count of
// its item: the item line where it holds a figure, else its sub-item lines
// (each of those where it holds a figure, else its three-digit lines). The
// stored report keeps its lines as they are.
bool gopTieumucVaoMuc(Database &work, QString *error)
{
    auto fail = [error](const QString &why) {
        *error = why;
        return false;
    };
    QStringList items;
    // Collects items from 22 on that have at least one line below the item level. An item with
    // nothing but its 00 line has nothing to roll up and is left out.
    QSqlQuery q = work.query(QStringLiteral("SELECT DISTINCT masomuc FROM ChitieuNSCDtemp WHERE CAST(masomuc AS INTEGER) "
                                            ">= 22 AND trim(coalesce(masotieumuc, '')) NOT IN ('', '00')"));
    if (!q.isActive())
        return fail(work.lastError());
    while (q.next())
        items << q.value(0).toString();
    QStringList set;
    for (const QString &c : cotTien())
        set << c + QStringLiteral(" = ?");
    // The placeholders follow the order of cotTien, with the item code last, and the value list
    // below must keep that order. An item without a 00 line gets none: the update then matches no
    // row.
    const QString update = QStringLiteral("UPDATE ChitieuNSCDtemp SET %1 WHERE masomuc = ? AND masotieumuc = '00'")
                               .arg(set.join(QStringLiteral(", ")));
    LineTable lines(work);
    for (const QString &m : std::as_const(items)) {
        SumRow once{}, own{};
        if (!lines.sumsOnce(itemRange(m, m), &once)
            || !lines.sums(itemRange(m, m, LineFilter::Exact, QStringLiteral("00")), &own))
            return fail(lines.error());
        // Equal in all columns means that the item line already holds what the totals count, so
        // there is nothing to write.
        if (once == own)
            continue;
        QVariantList v;
        for (qint64 a : once)
            v << a;
        v << m;
        if (!work.exec(update, v))
            return fail(work.lastError());
    }
    return true;
}
} // namespace

// Stops at the first code that fits; an empty list gives false.
bool laLoaiNao(const QString &type, std::initializer_list<const char *> codes)
{
    for (const char *c : codes)
        if (laLoai(type, QLatin1String(c)))
            return true;
    return false;
}

MauBaocao Maubaocao(const QString &type)
{
    struct Row {
        std::initializer_list<const char *> codes;
        const char *file, *title, *column;
    };
    static const Row rows[] = {
        {{"B20-"}, "brbctscd", "Bao cao tang giam tai san co dinh", ""},
        {{"B14-"}, "brbcdutoan", "Bao cao du toan thu - chi NSCD", "strsodutoan"},
        {{"B05-"}, "brbckhoanchi", "Bao cao ket qua thuc hien che do tu chu", "strsoquyettoan"},
        {{"B07-", "B07b"}, "brbcquyettoan", "Bao cao quyet toan thu - chi NSCD", "strsoquyettoan"},
        {{"B25-"}, "brbcquyettoan", "Bao cao Tong hop QT thu - chi NSCD co so thanh vien", "strsoquyettoan"},
        {{"B08b"}, "brbcquyettoansnct", "Bao cao quyet toan thu - chi NSCD don vi su nghiep", "strsoquyettoan"},
        {{"B15b"}, "brbcdutoansnct", "Bao cao du toan thu - chi NSCD don vi su nghiep", "strsodutoan"},
        {{"B15c"}, "brbctonghopdutoanb15c", "Bao cao tong hop du toan thu - chi NSCD cua Varonia", "strsodutoan"},
        {{"B15-"}, "brbctonghopdutoan2a", "Bao cao tong hop du toan thu - chi NSCD", "strsodutoan"},
        {{"B08-"}, "brbctonghopquyettoan2b", "Bao cao tong hop quyet toan thu - chi NSCD", "strsoquyettoan"},
        {{"B08c"}, "brbctonghopquyettoanb08c", "Bao cao tong hop quyet toan thu - chi NSCD cua Varonia",
         "strsoquyettoan"},
        {{"B17-"}, "brbcdutoansnct2", "Bao cao du toan thu, chi don vi su nghiep", "strsoquyettoan"},
        {{"B09-"}, "brbcketquasnct", "Bao cao quyet toan thu, chi don vi su nghiep", "strsoquyettoan"},
    };
    // The first row with a fitting code wins. Several types may share a template file with
    // different titles, as B07- and B25- do.
    for (const Row &r : rows)
        if (laLoaiNao(type, r.codes))
            return {QStringLiteral("report/") + QLatin1String(r.file) + QStringLiteral(".rpt"),
                    QLatin1String(r.title), QLatin1String(r.column)};
    return {};
}

// The names are used directly as SQL column names, and the text twins are derived from them by
// putting Str in front, so a change here must match the columns of both the line tables and the
// work table.
const QStringList &cotSotien()
{
    static const QStringList cols = {
        QStringLiteral("Sodutoan"),        QStringLiteral("Sodutoancoso"),     QStringLiteral("Sodutoancqqh"),
        QStringLiteral("Sodutoancqtn"),    QStringLiteral("Soquyettoan"),      QStringLiteral("Soquyettoancoso"),
        QStringLiteral("Soquyettoancqqh"), QStringLiteral("Soquyettoancqtn"),  QStringLiteral("Soluyke"),
        QStringLiteral("Soduyetdutoan"),   QStringLiteral("Soduyetquyettoan"), QStringLiteral("SouocTHnamtruoc")};
    return cols;
}

bool Taobangin(Database &work, const QString &fin, const QString &ref, const QString &type, bool receivedBook,
               qint64 id, QString *error)
{
    const bool tscd = laLoai(type, QStringLiteral("B20-"));
    const QString lineTable = fin + (receivedBook ? QStringLiteral(".chitieuNSCD") : QStringLiteral(".chitieutonghopNSCD"));
    QStringList source;
    // Every stored line prints: one whose item the chart lacks keeps its code
    // for a name and prints after the others.
    const QString chart =
        tscd ? QStringLiteral("(SELECT maloaits, min(tenloaits) AS ten FROM %1.loaits GROUP BY maloaits)").arg(ref)
             : QStringLiteral("(SELECT muc, tieumuc, min(chitieu) AS ten FROM %1.MLNSCD GROUP BY muc, tieumuc)").arg(ref);
    const QString found = tscd ? QStringLiteral("c.maloaits") : QStringLiteral("c.muc");
    // STT is the one column not copied as it stands: a line with STT 7 that the chart lacks gets
    // 1000007, so the later sort by STT puts it after the known items.
    for (const QString &c : cotDong())
        source << (c == QLatin1String("STT")
                       ? QStringLiteral("CASE WHEN %1 IS NULL THEN 1000000 + coalesce(l.STT, 0) ELSE l.STT END").arg(found)
                       : QStringLiteral("l.") + c);
    const QString insert =
        QStringLiteral("INSERT INTO ChitieuNSCDtemp (chitieu, %1) SELECT coalesce(c.ten, %2), %3 FROM %4 l LEFT JOIN %5 c ON %6 "
                       "WHERE l.IDdonvi = ? ORDER BY %7 IS NULL, l.STT")
            .arg(cotDong().join(QStringLiteral(", ")),
                 tscd ? QStringLiteral("l.masomuc") : sqlTenDongNgoaiMucluc(QStringLiteral("l")), source.join(QStringLiteral(", ")),
                 lineTable, chart,
                 tscd ? QStringLiteral("c.maloaits = l.masomuc")
                      : QStringLiteral("c.muc = l.masomuc AND c.tieumuc = l.masotieumuc"),
                 found);

    // The delete must stay the first step: it is run on its own before the insert, and the loop at
    // the end starts with the second entry.
    QStringList steps = {QStringLiteral("DELETE FROM ChitieuNSCDtemp")};
    const QString item = QStringLiteral("CAST(masomuc AS INTEGER)");
    // The condition is placed alone after WHERE, so the OR chains below need no brackets. Adding
    // another condition with AND would require them.
    auto set = [&](const char *group, int value, const QString &rows) {
        steps << QStringLiteral("UPDATE ChitieuNSCDtemp SET %1 = %2 WHERE %3").arg(QLatin1String(group)).arg(value).arg(rows);
    };
    auto between = [&](int a, int b) { return QStringLiteral("%1 BETWEEN %2 AND %3").arg(item).arg(a).arg(b); };
    if (laLoaiNao(type, {"B08-", "B08c", "B15-", "B15c"})) {
        set("n3", 1, between(1, 21));
        set("n3", 2, item + QStringLiteral(" >= 22"));
        steps << QStringLiteral("DELETE FROM ChitieuNSCDtemp WHERE masomuc LIKE 'I%'");
    }
    // The ranges within one column do not overlap, so the order of these updates does not matter.
    // Item 25 gets n1 = 1 and n2 = 2, item 30 gets n1 = 2 and n2 = 1, and item 48 gets n1 = 3 with
    // n2 left as inserted.
    if (laLoaiNao(type, {"B07-", "B07b", "B08-", "B08b", "B08c", "B14-", "B15-", "B15b", "B15c", "B25-"})) {
        set("n1", 1, between(22, 26) + QStringLiteral(" OR ") + between(44, 46));
        set("n1", 2, between(27, 37) + QStringLiteral(" OR ") + item + QStringLiteral(" IN (43, 47)"));
        set("n1", 3, item + QStringLiteral(" = 48"));
        set("n1", 4, item + QStringLiteral(" = 49"));
        set("n2", 1, between(22, 24) + QStringLiteral(" OR ") + between(27, 35));
        set("n2", 2, item + QStringLiteral(" IN (25, 26, 36, 37) OR ") + between(43, 47));
    }
    if (tscd) {
        // Asset categories are grouped by the first digit of their code, so 2 and 213 both fall in
        // group 1.
        const QString digit = QStringLiteral("CAST(substr(masomuc, 1, 1) AS INTEGER)");
        set("n2", 1, digit + QStringLiteral(" BETWEEN 1 AND 5"));
        set("n2", 2, digit + QStringLiteral(" = 6"));
    }
    // Dividing by 1000.0 rather than 1000 avoids integer division: 1500 becomes 1.5, not 1.
    QStringList divide;
    for (const QString &a : cotSotien())
        divide << QStringLiteral("%1 = %1 / 1000.0").arg(a);
    steps << QStringLiteral("UPDATE ChitieuNSCDtemp SET ") + divide.join(QStringLiteral(", "));

    Transaction t(work);
    // The insert takes the report id as its bound value, which is why it is kept apart from the
    // steps.
    bool ok = t.isActive() && work.exec(steps.first()) && work.exec(insert, {id});
    QString why;
    // The roll-up runs after the insert, which supplies its lines, and before the division,
    // because it handles the amounts as whole qint64 values in thousandths.
    ok = ok && (!gopMucKhiIn(type) || gopTieumucVaoMuc(work, &why));
    for (int i = 1; ok && i < steps.size(); ++i)
        ok = work.exec(steps[i]);
    if (ok && t.commit())
        return true;
    // The roll-up reports its own error text, which may come from the line reader; for the other
    // steps the text comes from the database.
    if (error && !why.isEmpty())
        *error = why;
    else if (error)
        *error = work.lastError();
    return false;
}

QString nguonThongke()
{
    return QStringLiteral("select * from chitieuNSCDtemp") + QLatin1String(kOrder);
}

// The filters rely on codes cast to numbers: Roman rows cast to 0 and drop out wherever a lower
// limit is set. Types that print items without sub-items keep the 00 lines, which the roll-up in
// Taobangin has filled. A type with no branch of its own, such as B25-, prints every row.
QString Nguonin(const QString &type)
{
    const QString from = QStringLiteral("select * from chitieuNSCDtemp");
    const QString order = QLatin1String(kOrder);
    if (laLoaiNao(type, {"B09-", "B17-"}))
        return from + QStringLiteral(" where masomuc<>'05' and masomuc<>'77' order by stt");
    if (laLoaiNao(type, {"B20-"}))
        return from + QStringLiteral(" order by masomuc,masotieumuc,n1,n2");
    if (inMucKhongTieumuc(type))
        return from + QStringLiteral(" where CAST(masomuc AS INTEGER)>=22 and masotieumuc='00'") + order;
    if (laLoaiNao(type, {"B05-"}))
        return from + QStringLiteral(" where CAST(masomuc AS INTEGER)>=27") + order;
    if (laLoaiNao(type, {"B08-", "B08c", "B15-", "B15c"}))
        return from + QStringLiteral(" where CAST(masomuc AS INTEGER)>=22") + order;
    return from + order;
}
