/*
 * Makes temporary reports for units named on ledger lines of items 43 and 44 that have no report
 * of their type for the period, and deletes such reports again. LapbaocaotamNSCD lists candidates
 * and existing reports in two temporary tables, inserts headers, then lines, and lets
 * Trichsolieutam fill the reference amounts before the commit. Within a batch the new reports are
 * those with an id above the highest one before it. Afterwards they are known by the period's code
 * in IDphongban, which XoabaocaotamNSCD searches for.
 */
#include "budget/save/TemporaryReports.h"

#include "budget/NSCDContext.h"
#include "budget/NSCDRegister.h"
#include "budget/ReportTypes.h"
#include "budget/lines/LineColumns.h"
#include "budget/lines/LineTable.h"
#include "budget/lines/Thamchieu.h"
#include "budget/lines/Tongmuc4344.h"
#include "budget/save/NSCDConnection.h"
#include "common/DateText.h"
#include "platform/db/CommitFailure.h"
#include "session/AppState.h"

#include <QSqlQuery>

namespace {
// The report type of a catalog unit type, as SQL over the column `loaidonvi`.
const QString kTypeOfUnit = QStringLiteral(
    "CASE WHEN jetlike(p.loaidonvi, 'C? quan L?L?*') THEN 'B08-' "
    "WHEN jetlike(p.loaidonvi, 'C? s? HCSN*') OR jetlike(p.loaidonvi, 'Doanh nghi?p Nh? n??c') "
    "OR jetlike(p.loaidonvi, '*V?T*') OR jetlike(p.loaidonvi, 'Doanh nghi?p kh?c') THEN 'B07-' "
    "WHEN jetlike(p.loaidonvi, '??n v? tr?c thu?c*') THEN 'B08b' END");

// Candidate names with their first catalog row and report type, made once.
const QString kCandidates = QStringLiteral(
    "INSERT INTO temp.nscd_tam (ten, pid, loai) "
    "WITH names(ten) AS (SELECT Tenphongbanno FROM main.chitietct WHERE MucNSCD IN ('43', '44') AND Tenphongbanno <> '' "
    "UNION SELECT Tenphongbanco FROM main.chitietct WHERE MucNSCD IN ('43', '44') AND Tenphongbanco <> ''), "
    "first(tenphongban, id) AS (SELECT tenphongban, min(id) FROM tk.phongban GROUP BY tenphongban) "
    "SELECT n.ten, f.id, ") + QStringLiteral("(SELECT ") + QString(kTypeOfUnit) + QStringLiteral(
    " FROM tk.phongban p WHERE p.id = f.id) FROM names n LEFT JOIN first f ON f.tenphongban = n.ten");

// The reference columns of the new reports (the approved estimate, the
// balances, items 43 and 44 of the books, the cumulative figures), as the
// unit box of a new report fills them: each report's lines go through the
// work table and back, on the batch's connection.
bool Trichsolieutam(NSCDConnection &c, const QList<qint64> &ids, const QString &period, const QString &year)
{
    // Items 43 and 44 of every unit of the period in one pass over the books.
    Muc4344ByUnit items(c.db());
    const PeriodDates d = Ngaydaucuoiky(period, year);
    // The totals are made once for the period's dates and handed to Trichsolieukytruoc for each
    // report, so a failure here ends the batch before a report is touched.
    if (!items.make(d.firstKey, d.lastKey))
        return false;
    Hosodonvi profile;
    Napthongtindonvi(app().DulieuHTTK, profile);
    QStringList amounts;
    // Each amount column travels with a partner named "Str" plus its own name; both must be copied
    // back or the two would disagree.
    for (const QString &a : cotTien())
        amounts << a << QStringLiteral("Str") + a;
    QStringList set;
    for (const QString &a : std::as_const(amounts))
        set << a + QStringLiteral(" = t.") + a;
    const QString columns = QStringLiteral("IDdonvi, tendonvi, ploaibc, STT, masomuc, masotieumuc");
    // One table of lines for the batch: its statements are prepared once.
    LineTable lines(c.db());
    for (qint64 id : ids) {
        QSqlQuery h = c.db().query(
            QStringLiteral("SELECT loaibaocao, kybaocao, tendonvi, loaidonvi FROM main.baocaoNSCD WHERE id = ?"), {id});
        if (!h.next())
            return false;
        NSCDContext ctx;
        // The context is built by hand as if the report were being entered ("nap"), since no
        // window stands behind it; type, period and unit come from the stored header.
        ctx.Txtchedorieng = QStringLiteral("nap");
        ctx.Txtloaibaocao = h.value(0).toString();
        ctx.Txtkybaocao = h.value(1).toString();
        ctx.Mtxttendonvi = ctx.header.Txttendonvi = h.value(2).toString();
        ctx.header.Txtloaidonvi = h.value(3).toString();
        ctx.profile = profile;
        // The header query is released before the writes that follow on the same connection.
        h.finish();
        lines.reread();
        // The work table is emptied for each report so that lines of the one before do not mix in.
        // Its id takes the rowid of the stored line, which is how the UPDATE finds the way back;
        // the amount columns alone are written back, so the line's item and order stay as
        // inserted.
        if (!c.exec(QStringLiteral("DELETE FROM ht.ChitieuNSCDtemp"))
            || !c.exec(QStringLiteral("INSERT INTO ht.ChitieuNSCDtemp (id, %1) SELECT rowid, %1 FROM main.chitieuNSCD "
                                      "WHERE IDdonvi = ? ORDER BY STT, rowid")
                           .arg(columns),
                       {id})
            || !Trichsolieukytruoc(ctx, lines, c.db(), year, QStringLiteral("dutoan-sodu-muc4344-luyke"), &items)
            || !c.exec(QStringLiteral("UPDATE main.chitieuNSCD SET %1 FROM ht.ChitieuNSCDtemp t "
                                      "WHERE chitieuNSCD.rowid = t.id AND chitieuNSCD.IDdonvi = ?")
                           .arg(set.join(QStringLiteral(", "))),
                       {id}))
            return false;
    }
    // The last report's lines are cleared too, leaving the work table empty for its next user.
    return c.exec(QStringLiteral("DELETE FROM ht.ChitieuNSCDtemp"));
}

// The chart order column of a temporary report's form.
QString orderColumn(const QString &code)
{
    // The name goes into the SQL as a column and serves as both filter and order: a chart row with
    // 0 there does not belong to the form. "B07-" takes the last branch.
    return code == QLatin1String("B08-") ? QStringLiteral("THquyettoan")
         : code == QLatin1String("B08b") ? QStringLiteral("B08b")
                                         : QStringLiteral("quyettoan");
}
} // namespace

NSCDTemporaryResult LapbaocaotamNSCD(const QString &period, const QString &superior, bool dungTaikhoan)
{
    NSCDTemporaryResult r;
    const QString p = period.trimmed();
    const int code = maKyTam(p);
    NSCDConnection c;
    // A code of 0 means the period has no temporary reports. The error is then the period text
    // itself, not a database message, and the connection is not even opened.
    if (code == 0 || !c.open() || !c.begin()) {
        r.error = code == 0 ? p : c.lastError();
        return r;
    }
    // The candidates, and the unit and type of every report of the period.
    const bool listed =
        c.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS nscd_tam (ten TEXT COLLATE VN, pid INTEGER, loai TEXT)"))
        && c.exec(QStringLiteral("DELETE FROM temp.nscd_tam")) && c.exec(kCandidates)
        && c.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS nscd_co (ten TEXT COLLATE VN, ma TEXT)"))
        && c.exec(QStringLiteral("DELETE FROM temp.nscd_co"))
        && c.exec(QStringLiteral("INSERT INTO temp.nscd_co (ten, ma) SELECT DISTINCT tendonvi, upper(substr(loaibaocao, 1, 4)) "
                                 "FROM main.baocaoNSCD WHERE trim(kybaocao) = ?"),
                  {p});
    if (!listed) {
        r.error = c.lastError();
        return r;
    }
    // This counts names, not ledger lines: the UNION in kCandidates lists a unit once even when it
    // stands on both the debit and the credit side.
    r.candidates = c.scalar(QStringLiteral("SELECT count(*) FROM temp.nscd_tam")).toInt();
    // A null pid comes from the LEFT JOIN: the ledger's name has no row in the catalog. Such a
    // name also falls out of the header insert, which joins on pid.
    QSqlQuery missing = c.db().query(QStringLiteral("SELECT ten FROM temp.nscd_tam WHERE pid IS NULL ORDER BY ten"));
    while (missing.next())
        r.missing << missing.value(0).toString();
    missing.finish();
    // The CASE in kTypeOfUnit has no ELSE, so a unit type that fits none of its patterns gives a
    // null loai. These units are reported and get no report.
    QSqlQuery noType =
        c.db().query(QStringLiteral("SELECT ten FROM temp.nscd_tam WHERE pid IS NOT NULL AND loai IS NULL ORDER BY ten"));
    while (noType.next())
        r.noType << noType.value(0).toString();
    noType.finish();
    // This must be read before the first insert, because the line insert and the list of made
    // reports both take "id > before" as the mark of this batch. An empty table gives 0, so the
    // first report still counts as new.
    const qint64 before = c.scalar(QStringLiteral("SELECT ifnull(max(id), 0) FROM main.baocaoNSCD")).toLongLong();
    // One statement per report type: the headers of the units that lack a report of it.
    QStringList codes{QStringLiteral("B08-"), QStringLiteral("B07-")};
    // Without the account system "B08b" is left out of the types to insert, and its units are
    // named in skipped instead.
    if (dungTaikhoan)
        codes << QStringLiteral("B08b");
    else {
        QSqlQuery q = c.db().query(QStringLiteral("SELECT ten FROM temp.nscd_tam WHERE loai = 'B08b' ORDER BY ten"));
        while (q.next())
            r.skipped << q.value(0).toString();
    }
    bool ok = true;
    for (const QString &type : codes) {
        // Existing reports are compared by unit and by the first four letters of the type in upper
        // case. "B08b" becomes "B08B" on both sides, and a unit that has a "B07-" report can still
        // get a "B08-" one. The period's code goes into IDphongban as the mark for later deletion.
        ok = ok
          && c.exec(QStringLiteral(
                            "INSERT INTO main.baocaoNSCD (loaibaocao, kybaocao, tendonvi, Madonvi, matt, loaidonvi, "
                            "khoidonvi, tencaptrenTT, tendonvicap2, Madonvicap2, tendonvicap3, IDphongban, loaits, "
                            "thuyetminh, nhanxet) "
                            "SELECT ?, ?, p.tenphongban, ifnull(p.maphongban, ''), ifnull(p.matt, ''), "
                            "ifnull(p.loaidonvi, ''), ifnull(p.khoidonvi, ''), ?, '', '', '', ?, '', '', '' "
                            "FROM temp.nscd_tam u JOIN tk.phongban p ON p.id = u.pid WHERE u.loai = ? AND NOT EXISTS "
                            "(SELECT 1 FROM temp.nscd_co b WHERE b.ten = u.ten AND b.ma = upper(?)) ORDER BY u.ten"),
                    {tenLoaiTheoMa(type), p, superior, code, type, type});
        // The lines come from the chart column of this type's form. The id limit keeps older
        // reports from getting lines a second time, and the type pattern keeps out new reports of
        // the other types, whose forms use other columns.
        ok = ok
          && c.exec(QStringLiteral("INSERT INTO main.chitieuNSCD (IDdonvi, tendonvi, ploaibc, STT, masomuc, masotieumuc) "
                                   "SELECT b.id, b.tendonvi, ifnull(m.ploaibc, ''), m.%1, m.muc, ifnull(m.tieumuc, '') "
                                   "FROM main.baocaoNSCD b JOIN tk.MLNSCD m ON m.%1 > 0 "
                                   "WHERE b.id > ? AND jetlike(b.loaibaocao, ?) ORDER BY b.id, m.%1")
                        .arg(orderColumn(type)),
                    {before, type + QLatin1Char('*')});
    }
    QList<qint64> made;
    if (ok) {
        QSqlQuery q = c.db().query(QStringLiteral("SELECT id FROM main.baocaoNSCD WHERE id > ? ORDER BY id"), {before});
        while (q.next())
            made << q.value(0).toLongLong();
    }
    // With no report made, the figures and the stamp are skipped, but the transaction is still
    // committed and the result is ok with made at 0.
    ok = ok && (made.isEmpty() || (Trichsolieutam(c, made, p, app().Niendo) && c.stamp())) && c.commit();
    if (!ok) {
        r.error = c.lastError();
        // The state of the commit is asked before the rollback. If the reports may have been
        // stored, the plain error is replaced by a text that says so.
        r.mayBeStored = lastCommitMayHaveStored(c.db());
        if (r.mayBeStored)
            r.error = mayBeStoredText(QStringLiteral("các báo cáo tạm thời kỳ ") + period, r.error);
        c.rollback();
        return r;
    }
    r.ok = true;
    r.made = int(made.size());
    return r;
}

int XoabaocaotamNSCD(const QString &period, QString *error)
{
    const int code = maKyTam(period);
    NSCDConnection c;
    if (code == 0 || !c.open() || !c.begin()) {
        if (error)
            *error = code == 0 ? period : c.lastError();
        return -1;
    }
    // Lines are found through their report's mark, so both line tables must be cleared before the
    // headers; once the headers are gone this subquery finds nothing.
    const QString marked = QStringLiteral(" WHERE IDdonvi IN (SELECT id FROM main.baocaoNSCD WHERE IDphongban = ?)");
    // Counted before the deletion, as this is the number returned. With 0 the deletions touch no
    // row, the stamp is left out and the result is 0, not -1.
    const int count = c.scalar(QStringLiteral("SELECT count(*) FROM main.baocaoNSCD WHERE IDphongban = ?"), {code}).toInt();
    const bool ok = c.exec(QStringLiteral("DELETE FROM main.chitieuNSCD") + marked, {code})
                 && c.exec(QStringLiteral("DELETE FROM main.chitietTHSNCT") + marked, {code})
                 && c.exec(QStringLiteral("DELETE FROM main.baocaoNSCD WHERE IDphongban = ?"), {code})
                 && (count == 0 || c.stamp()) && c.commit();
    if (ok)
        return count;
    // The caller may pass no error pointer. The message is put together before the rollback, while
    // the connection still holds the failed step's error.
    if (error)
        *error = lastCommitMayHaveStored(c.db())
                     ? mayBeStoredText(QStringLiteral("việc xoá các báo cáo tạm thời kỳ ") + period, c.lastError())
                     : c.lastError();
    c.rollback();
    return -1;
}

QString thongbaoBaocaotam(const NSCDTemporaryResult &r)
{
    // The text opens with success without looking at r.ok, so it fits a result whose ok is set.
    // The three lists are added when they hold names.
    QString text = QStringLiteral("Đã lập xong các báo cáo tạm thời cho các đơn vị chưa có BC quyết toán.");
    if (!r.missing.isEmpty())
        text += QStringLiteral("\r\nKhông có trong danh sách đơn vị: ") + r.missing.join(QStringLiteral(", "));
    if (!r.skipped.isEmpty())
        text += QStringLiteral("\r\nKhông lập được (không có loại báo cáo B08b): ") + r.skipped.join(QStringLiteral(", "));
    if (!r.noType.isEmpty())
        text += QStringLiteral("\r\nKhông lập báo cáo tạm thời cho loại đơn vị của: ") + r.noType.join(QStringLiteral(", "));
    return text;
}
