/*
 * Carries figures from a unit's earlier reports into the work lines of chitieuNSCDtemp: a
 * previous-year column, a cumulative column and an opening balance. timBaocaotruoc fills an
 * EarlierReports first, and Trichkytruoc then needs it together with the database it was searched
 * in, since the ids it holds belong to that file. Trichkytruoc runs the three steps in turn, as
 * the report type and the request call for them. A step that writes figures leaves ctx.Trangthai
 * at the recalculation state. False means a statement failed; a refused question or a missing
 * balance returns true and leaves the lines of that step as they were.
 */
#include "budget/lines/Kytruoc.h"

#include "budget/NSCDContext.h"
#include "budget/consolidation/Chonbaocaodauvao.h"
#include "budget/lines/LineColumns.h"
#include "budget/lines/LineTable.h"
#include "budget/lines/Thamchieu.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"
#include "session/Thongbao.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// The same state text that Taodongchitieu sets before it runs the total rules; here it is left in
// ctx.Trangthai because changed item figures make the totals stale.
const QString kRecalc = QStringLiteral("tinhlaidong40");

// A substring test without regard to case, so one request text may hold several words and start
// several steps.
bool asks(const QString &request, const char *word)
{
    return request.contains(QLatin1String(word), Qt::CaseInsensitive);
}

// A list cannot be bound to one placeholder, so the ids go into the SQL text itself; as integers
// they need no quoting. Ids 3 and 7 give "3,7". The caller makes sure that the list is not empty.
QString joinIds(const QList<qint64> &ids)
{
    QStringList s;
    for (qint64 id : ids)
        s << QString::number(id);
    return s.join(QLatin1Char(','));
}

// Copies a column pair of the source report's lines onto the lines of equal
// key (stt > 0).
bool copyColumn(LineTable &lines, Database &source, qint64 report, const QString &from, const QString &to)
{
    // Column names cannot be bound, hence the arg(); Str%1 is the text twin of the amount. Rows
    // come in rowid order, so when two source rows share a key the later one overwrites the
    // earlier.
    QSqlQuery q = source.query(QStringLiteral("SELECT %1, Str%1, masomuc, masotieumuc FROM chitieuNSCD "
                                              "WHERE IDdonvi = ? ORDER BY rowid")
                                   .arg(from),
                               {report});
    if (!q.isActive())
        return lines.fail(source.lastError());
    // A source row without a matching line updates nothing: no line is added here.
    while (q.next())
        if (!lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET %1 = ?, Str%1 = coalesce(?, '') "
                                       "WHERE masomuc = ? AND masotieumuc = ? AND STT > 0")
                            .arg(to),
                        {q.value(0), q.value(1), q.value(2), q.value(3)}))
            return false;
    return true;
}

// Rebuilds Soluyke as the earlier settlements plus this report's own. With earlier reports of 300
// and 200 and a settlement of 100, the line ends at 600; when the period starts the year it ends
// at 100.
bool cumulative(NSCDContext &ctx, LineTable &lines, Database &finance, const EarlierReports &found, bool startsYear)
{
    Database &db = lines.db();
    // The question is put only when the column already sums to more than 0 and the switch allows
    // questions. Answering "no" counts as success and keeps the old figures.
    const qint64 already = db.scalar(QStringLiteral("SELECT coalesce(sum(Soluyke), 0) FROM chitieuNSCDtemp")).toLongLong();
    if (already > 0 && ctx.Hoi != QLatin1String("khonghoi")
        && Hienthongbao(QStringLiteral("Có đồng ý xoá số liệu cũ, thay số liệu mới vào cột 'Số luỹ kế' không ? "),
                        QStringLiteral("yesno"))
               == QLatin1String("no"))
        return true;
    // For a period that starts the year, the found reports belong to the previous year's file;
    // their ids would pick unrelated rows in finance, and their figures do not count towards this
    // year.
    const bool earlier = !startsYear && !found.all.isEmpty();
    // Overlapping periods would count the shared months twice. The refusal comes before the reset
    // below, so the column keeps its old figures.
    if (earlier && !found.overlapping.isEmpty()) {
        Hienthongbao(overlapMessage(found.overlapping), QStringLiteral("ok"));
        return true;
    }
    // Every line from item 22 on but 26 starts again from 0.
    if (!lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET Soluyke = 0 WHERE masomuc > '21' AND masomuc <> '26'")))
        return false;
    if (earlier) {
        // Earlier settlements by item and sub-item (the subtotal lines are
        // left to the total rules); item 26 from the earliest report.
        QSqlQuery q = finance.query(
            QStringLiteral("SELECT masomuc, masotieumuc, sum(Soquyettoan) FROM chitieuNSCD WHERE IDdonvi IN (%1) "
                           "AND masomuc > '21' AND masomuc <> '26' AND (masotieumuc = '00' OR (masomuc GLOB '[0-9]*' "
                           "AND masotieumuc GLOB '[0-9]*')) GROUP BY masomuc, masotieumuc "
                           "UNION ALL SELECT masomuc, masotieumuc, sum(Soquyettoan) FROM chitieuNSCD WHERE IDdonvi = ? "
                           "AND masomuc = '26' AND masotieumuc = '00' GROUP BY masomuc, masotieumuc")
                .arg(joinIds(found.all)),
            {found.earliest});
        if (!q.isActive())
            return lines.fail(finance.lastError());
        // Item 26 is left out of both the reset above and the addition below, so the earliest
        // report's value stands exactly as written here.
        while (q.next())
            if (!lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET Soluyke = ? WHERE masomuc = ? AND masotieumuc = ? "
                                           "AND STT > 0"),
                            {q.value(2).toLongLong(), q.value(0), q.value(1)}))
                return false;
    }
    // Runs without earlier reports too, and then the cumulative figure equals the settlement. The
    // twins are written last because they must show the final amounts.
    if (!lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET Soluyke = coalesce(Soluyke, 0) + coalesce(Soquyettoan, 0) "
                                   "WHERE masomuc > '21' AND masomuc <> '26'"))
        || !lines.writeTwins({QStringLiteral("Soluyke")}))
        return false;
    ctx.Trangthai = kRecalc;
    return true;
}

// Takes the opening balance from the chosen earlier report when there is one, otherwise from the
// ledger's opening balances in sodudaunam.
bool openingBalance(NSCDContext &ctx, LineTable &lines, Database &finance, Database *source,
                    const EarlierReports &found, bool ownUnit, const QString &ownType)
{
    if (found.chosen != 0 && source) {
        // The closing line of the earlier report becomes the opening line of this one: item 48
        // goes to item 26 for these types, item 64 to item 54 for the others. "B08-" belongs to
        // the first group despite the variable's name.
        const bool b07 = laMotLoai(ctx.Txtloaibaocao, {"B07-", "B07b", "B08-"});
        const QString from = b07 ? QStringLiteral("48") : QStringLiteral("64");
        const QString to = b07 ? QStringLiteral("26") : QStringLiteral("54");
        // The total and the level columns; in a "B08-" the confederation's
        // column is a level too (elsewhere it is a note).
        const bool confederation = laMotLoai(ctx.Txtloaibaocao, {"B08-"});
        const QString duyet = confederation ? QStringLiteral(", Soduyetquyettoan, StrSoduyetquyettoan") : QString();
        QSqlQuery q = source->query(QStringLiteral("SELECT Soquyettoan, StrSoquyettoan, Soquyettoancoso, StrSoquyettoancoso, "
                                                   "Soquyettoancqqh, StrSoquyettoancqqh, Soquyettoancqtn, "
                                                   "StrSoquyettoancqtn%1 FROM chitieuNSCD WHERE IDdonvi = ? AND masomuc = ? "
                                                   "ORDER BY rowid LIMIT 1")
                                        .arg(duyet),
                                    {found.chosen, from});
        if (!q.isActive())
            return lines.fail(source->lastError());
        if (!q.next())
            return true;
        // The selected columns alternate between amount and text, so odd positions are read as
        // text. The count, 8 or 10, must stay in step with the SELECT list and the UPDATE
        // placeholders, and the target item is bound last.
        QVariantList v;
        for (int i = 0; i < (confederation ? 10 : 8); ++i)
            v << (i % 2 ? QVariant(q.value(i).toString()) : QVariant(q.value(i).toLongLong()));
        v << to;
        // The texts are copied along with the amounts, so this branch needs no writeTwins.
        if (!lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET Soquyettoan = ?, StrSoquyettoan = ?, "
                                       "Soquyettoancoso = ?, StrSoquyettoancoso = ?, Soquyettoancqqh = ?, "
                                       "StrSoquyettoancqqh = ?, Soquyettoancqtn = ?, StrSoquyettoancqtn = ?%1 "
                                       "WHERE masomuc = ? AND STT > 0")
                            .arg(confederation ? QStringLiteral(", Soduyetquyettoan = ?, StrSoduyetquyettoan = ?")
                                               : QString()),
                        v))
            return false;
        ctx.Trangthai = kRecalc;
        return true;
    }
    // An earlier report exists but its file could not be used. The ledger opening is not put in
    // its place; the line stays as it is.
    if (found.chosen != 0)
        return true;
    qint64 amount = 0;
    QString column = QStringLiteral("Soquyettoan");
    if (ownUnit) {
        // One row of item 26 per funding source: their credits together.
        const QVariant credit = finance.scalar(QStringLiteral("SELECT sum(sodudaunamvndco) FROM sodudaunam "
                                                              "WHERE mucNSCD = '26'"));
        // SUM over no rows is null, which means that no opening was entered. Without a positive
        // credit the line is left alone.
        if (credit.isNull() || credit.toLongLong() <= 0)
            return true;
        // Credits of item 26 less the debits of the accounts beginning with 341: 900 less 250
        // gives 650. The difference itself is not checked, so it may be negative.
        amount = credit.toLongLong()
                 - finance.scalar(QStringLiteral("SELECT coalesce(sum(sodudaunamvndno), 0) FROM sodudaunam "
                                                 "WHERE matk LIKE '341%'"))
                       .toLongLong();
        // These two kinds of unit keep the amount in the total column; other kinds have it in the
        // column of their level.
        const bool grassroots = matchesPattern(ownType, QStringLiteral("Doanh nghi?p *"))
                                || matchesPattern(ownType, QStringLiteral("C? s? HCSN*"));
        if (!grassroots)
            column = cotCapTheoLoaidonvi(ownType);
    } else {
        // The unit's 341 opening, one row per funding source: their debits together.
        const QVariant debit = finance.scalar(QStringLiteral("SELECT sum(sodudaunamvndno) FROM sodudaunam "
                                                             "WHERE matk = '341' AND tenphongban = ?"),
                                              {ctx.header.Txttendonvi.trimmed()});
        // Here the account must be exactly 341 and the name must equal the trimmed header name; a
        // unit without such a row gives null and changes nothing.
        if (debit.isNull() || debit.toLongLong() <= 0)
            return true;
        amount = debit.toLongLong();
    }
    // The ledger amount goes to item 26 whatever the report type, unlike the copy from an earlier
    // report.
    if (!lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET %1 = ? WHERE masomuc = '26' AND STT > 0").arg(column),
                    {amount})
        || !lines.writeTwins({column}))
        return false;
    ctx.Trangthai = kRecalc;
    return true;
}

} // namespace

// Changes only the file name, never the folder, and there the last occurrence of the year: for
// 2024, "a2024_2024.db" becomes "a2024_2023.db".
QString fileNamtruoc(const QString &active, const QString &year)
{
    const QFileInfo fi(active);
    QString name = fi.fileName();
    const int at = int(name.lastIndexOf(year));
    // The replacement below swaps exactly four characters, so a year of another length is turned
    // away.
    if (year.size() != 4 || at < 0)
        return {};
    name.replace(at, 4, QString::number(year.toInt() - 1));
    return fi.dir().filePath(name);
}

QString overlapMessage(const QStringList &periods)
{
    return QStringLiteral("Các báo cáo kỳ trước của đơn vị trùng thời gian với nhau (%1), máy tính không cộng được cột "
                          "'Số luỹ kế'. Cần xoá bớt báo cáo trùng kỳ.")
        .arg(periods.join(QStringLiteral(", ")));
}

// Goes through the unit's reports in period order and keeps those ending by the bound, gathering
// the latest, the earliest, the whole list and the overlaps in one pass. Finding nothing is a
// success with chosen at 0.
bool timBaocaotruoc(const NSCDContext &ctx, Database &source, const QString &bound, EarlierReports *out,
                    QString *error)
{
    *out = EarlierReports{};
    const QString &t = ctx.Txtloaibaocao;
    // By default a type looks for its own first four characters. "B14-" and "B15-" instead draw on
    // the reports of "B07-"/"B07b" and "B08-".
    QStringList family{t.left(4)};
    if (laMotLoai(t, {"B14-"}))
        family = {QStringLiteral("B07-"), QStringLiteral("B07b")};
    else if (laMotLoai(t, {"B15-"}))
        family = {QStringLiteral("B08-")};
    // One LIKE test per prefix; the parameters must follow the same order, with the unit's name
    // first.
    QStringList tests;
    QVariantList params{ctx.Mtxttendonvi};
    for (const QString &f : family) {
        tests << QStringLiteral("loaibaocao LIKE ?");
        params << f + QLatin1Char('%');
    }
    QSqlQuery q = source.query(QStringLiteral("SELECT id, kybaocao FROM baocaoNSCD WHERE tendonvi = ? AND (%1) "
                                              "ORDER BY kybaocao, id")
                                   .arg(tests.join(QStringLiteral(" OR "))),
                               params);
    if (!q.isActive()) {
        if (error)
            *error = source.lastError();
        return false;
    }
    const bool b08 = laMotLoai(t, {"B08-"});
    QList<QPair<QString, QString>> spans;
    QStringList names;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const QString period = q.value(1).toString();
        // Period marks are compared as text, in the form of "1231", so month comes before day and
        // text order is date order.
        const QString end = Mocthoigian(QStringLiteral("mutcuoi"), period);
        if (end > bound)
            continue;
        if (!b08) {
            const QString start = Mocthoigian(QStringLiteral("mutdau"), period);
            // Two spans share time when each starts no later than the other ends: "0101" to "0331"
            // and "0301" to "0630" do. A period with an empty start is left out of the test. The
            // contains checks list a period once even if it clashes with several.
            for (int i = 0; i < spans.size(); ++i)
                if (!start.isEmpty() && !spans[i].first.isEmpty() && start <= spans[i].second
                    && spans[i].first <= end) {
                    if (!out->overlapping.contains(names[i]))
                        out->overlapping << names[i];
                    if (!out->overlapping.contains(period))
                        out->overlapping << period;
                }
            spans << qMakePair(start, end);
            names << period;
            out->all << id;
            if (start < out->earliestStart) {
                out->earliestStart = start;
                out->earliest = id;
            }
        }
        // The strict comparison keeps the first report met when two end on the same mark.
        if (out->chosen == 0 || end > out->chosenEnd) {
            out->chosen = id;
            out->chosenEnd = end;
        }
    }
    return true;
}

// Success also covers steps that had nothing to do, so callers can't tell from true alone that
// figures changed.
bool Trichkytruoc(NSCDContext &ctx, LineTable &lines, Database &finance, Database *source, const EarlierReports &found,
                  bool startsYear, const QString &request, bool ownUnit, const QString &ownType)
{
    const QString &t = ctx.Txtloaibaocao;
    // Depends on the report type alone; the request is not consulted for this column.
    if (source && found.chosen != 0 && laMotLoai(t, {"B14-", "B15-", "B17-"})) {
        if (!copyColumn(lines, *source, found.chosen, QStringLiteral("Soquyettoan"), QStringLiteral("SouocTHnamtruoc")))
            return false;
        ctx.Trangthai = kRecalc;
    }
    // The cumulative step is limited to these types, whereas "sodu" below is obeyed for whatever
    // type asks for it.
    if (asks(request, "luyke") && laMotLoai(t, {"B07-", "B07b"})
        && !cumulative(ctx, lines, finance, found, startsYear))
        return false;
    return !asks(request, "sodu") || openingBalance(ctx, lines, finance, source, found, ownUnit, ownType);
}
