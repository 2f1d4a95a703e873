/*
 * Rewrites data of older files with SQL sent through ImportRun, as set-based updates that stop at
 * the first statement that fails. Report names are changed on rows already in main, picked out by
 * an id above `before`, while budget lines are changed in temp.temp2. The budget lines need the
 * report names converted first, because they find summary reports by the B08- and B15- prefixes
 * that step writes. The asset history is built from cards and depreciation rows that already carry
 * their ids in main.
 */
#include "maintenance/import/OlderData.h"

#include "ledger/TinhlaiTSCD.h"
#include "maintenance/import/ImportRun.h"
#include "session/Thongbao.h"

#include <QSqlQuery>

namespace {

// One rewrite of one column. A value containing "%1" contributes only its first four characters as
// a prefix to the old text; a value without it replaces the text whole.
struct NameRule {
    const char *column;
    const char *value;      // "%1" stands for the old value
    QStringList patterns;   // Jet patterns, any of them
};

// Report names and unit types of older files; '?' stands for one accented letter.
const QList<NameRule> &reportNameRules()
{
    // A renamed row is not caught again by a later rule: "B20-..." and "BCsai" no longer fit
    // patterns that start with "B?o" or "T?ng".
    static const QList<NameRule> r = {
        {"loaibaocao", "B20-%1", {QStringLiteral("B?o c?o t?nh h?nh t?ng gi?m TSC?")}},
        {"loaibaocao", "B07-%1", {QStringLiteral("B?o c?o quy?t to?n thu - chi ng?n s?ch c?ng đo?n")}},
        {"loaibaocao", "B14-%1", {QStringLiteral("B?o c?o d? to?n thu - chi ng?n s?ch c?ng đo?n")}},
        {"loaibaocao", "B15-%1", {QStringLiteral("B?o c?o t?ng h?p d? to?n thu - chi ng?n s?ch c?ng đo?n")}},
        {"loaibaocao", "B08-%1", {QStringLiteral("B?o c?o t?ng h?p quy?t to?n thu - chi ng?n s?ch c?ng đo?n")}},
        {"loaibaocao", "BCsai", {QStringLiteral("B?o c?o d? to?n thu - chi ??n v? s? ngh??p c? thu")}},
        {"loaibaocao", "BCsai", {QStringLiteral("B?o c?o k?t qu? ho?t đ?ng s? nghi?p c? thu")}},
        {"loaibaocao", "BCsai", {QStringLiteral("T?ng h?p b?o c?o k?t qu? ho?t ??ng s? ngh??p c? thu")}},
        {"loaibaocao", "BCsai", {QStringLiteral("T?ng h?p b?o c?o d? to?n thu - chi ??n v?*")}},
        {"loaibaocao", "B13-Tổng hợp báo cáo kết quả hoạt động sản xuất kinh doanh của doanh nghiệp CĐ",
         {QStringLiteral("T?ng h?p b?o c?o ch? ti?u c? b?n *")}},
        {"loaidonvi", "Doanh nghiệp Nhà nước", {QStringLiteral("C? s? SXKD TW*")}},
        {"loaidonvi", "Doanh nghiệp khác", {QStringLiteral("C? s? SXKD ??? ph??ng*"), QStringLiteral("C? s? ngo?i QD*")}},
    };
    return r;
}

// Lines of item `from` become item `muc` with sub-item `tieumuc`. An empty `onlySub` moves the
// lines whatever their sub-item.
struct ItemMove {
    const char *from, *onlySub, *muc, *tieumuc;
};

// Older numbering of budget items; the order matters (item 06 before 07 and 10 move into it).
const QList<ItemMove> &itemMoves()
{
    // Each entry runs as its own UPDATE over the results of those before it. If 07 moved first,
    // its lines would become 06/022 and the entry for 06 would then turn them into 06/021.
    static const QList<ItemMove> m = {
        {"03", "", "01", "01"},  {"02", "", "01", "02"},  {"04", "", "01", "023"}, {"08", "", "05", "011"},
        {"09", "", "05", "012"}, {"06", "", "06", "021"}, {"07", "", "06", "022"}, {"10", "", "06", "023"},
        {"12", "", "11", "021"}, {"22", "01", "45", "00"}, {"40", "", "48", "00"}, {"42", "", "49", "00"},
    };
    return m;
}

} // namespace

// Both arguments are SQL expressions, not values, and are pasted in unquoted, so the caller passes
// column references. Item 22 with "00" gives '01' and item 24 with "00" gives '02'; other
// sub-items pass through, and NULL becomes an empty string.
QString subItemExpression(const QString &muc, const QString &tieumuc)
{
    return QStringLiteral("CASE WHEN %1 = '22' AND %2 = '00' THEN '01' WHEN %1 = '24' AND %2 = '00' THEN '02' "
                          "ELSE coalesce(%2, '') END")
        .arg(muc, tieumuc);
}

// `*current` is meaningful only when the function returns true. The second query, which tells an
// empty table from one holding only older names, runs just when the first succeeded and found
// nothing.
bool reportsAreCurrent(ImportRun &run, const QString &parentTable, bool *current)
{
    bool ok = false;
    // Each underscore stands for exactly one character, so "B07-..." matches, while "BCsai" or a
    // plain older name does not. One matching header is enough to decide for the whole table.
    const QVariant found = run.scalar(parentTable,
                                      QStringLiteral("SELECT 1 FROM src.%1 WHERE loaibaocao LIKE '___-%' LIMIT 1")
                                          .arg(parentTable),
                                      {}, &ok);
    *current = found.isValid();
    // A file without reports counts as current: nothing to convert.
    if (ok && !*current)
        *current = !run.scalar(parentTable, QStringLiteral("SELECT 1 FROM src.%1 LIMIT 1").arg(parentTable), {}, &ok)
                        .isValid();
    return ok;
}

// `before` keeps the rows that were in the target before the copy untouched. Tables other than
// baocaoNSCD need a single UPDATE that marks older names "BCsai", sparing those that begin like
// "B?o c?o t?ng h?p QT thu - chi"; baocaoNSCD goes through the rule list instead.
bool convertReportNames(ImportRun &run, const QString &parentTable, qint64 before)
{
    const QString p = parentTable;
    if (p.compare(QLatin1String("baocaoNSCD"), Qt::CaseInsensitive) != 0)
        return run.exec(p, QStringLiteral("UPDATE main.%1 SET loaibaocao = 'BCsai' WHERE id > ? AND "
                                          "(jetlike(loaibaocao, 'B?o c?o*') OR jetlike(loaibaocao, 'T?ng h?p*') "
                                          "OR jetlike(loaibaocao, 'S? t?ng h?p*')) "
                                          "AND NOT jetlike(loaibaocao, 'B?o c?o t?ng h?p QT thu - chi*')")
                                .arg(p),
                        {before});
    for (const NameRule &r : reportNameRules()) {
        const QString column = QLatin1String(r.column);
        QStringList tests;
        QVariantList params;
        for (const QString &pattern : r.patterns) {
            tests << QStringLiteral("jetlike(%1, ?)").arg(column);
            params << pattern;
        }
        // For "B20-%1" the SQL becomes 'B20-' || loaibaocao, which keeps the old name behind the
        // code. A fixed value is bound as a parameter.
        const QString value = QString::fromUtf8(r.value).contains(QLatin1String("%1"))
                                  ? QStringLiteral("'%1' || %2").arg(QString::fromUtf8(r.value).left(4), column)
                                  : QStringLiteral("?");
        // Parameters must follow the order of the placeholders: the new value in SET, then the
        // patterns, then `before`. The rule with two patterns therefore binds four.
        if (value == QLatin1String("?"))
            params.prepend(QString::fromUtf8(r.value));
        params << before;
        // The parentheses around the OR list matter: AND binds tighter, so without them the id
        // limit would cover only the last pattern and older target rows would be renamed too.
        if (!run.exec(p, QStringLiteral("UPDATE main.%1 SET %2 = %3 WHERE (%4) AND id > ?")
                             .arg(p, column, value, tests.join(QStringLiteral(" OR "))),
                      params))
            return false;
    }
    return true;
}

// `map` names a temp table pairing source ids (old) with target ids (new). It is needed because
// the staged lines still point to their report by the source id, while the converted report name
// is in main.
bool convertBudgetLines(ImportRun &run, const QString &parentTable, const QString &map)
{
    const QString t = QStringLiteral("chitieuNSCD");
    // Both ends of the range go, so items 14, 15 and 16 are all deleted before any renumbering.
    if (!run.exec(t, QStringLiteral("DELETE FROM temp.temp2 WHERE val(masomuc) >= 14 AND val(masomuc) <= 16"))
        || !run.exec(t, QStringLiteral("DELETE FROM temp.temp2 WHERE masomuc LIKE 'I%'")))
        return false;
    for (const ItemMove &m : itemMoves()) {
        QString sql = QStringLiteral("UPDATE temp.temp2 SET masomuc = ?, masotieumuc = ? WHERE masomuc = ?");
        QVariantList params{QLatin1String(m.muc), QLatin1String(m.tieumuc), QLatin1String(m.from)};
        // Only item 22 uses this: 22/01 becomes 45/00, while other sub-items of 22 stay where they
        // are.
        if (*m.onlySub) {
            sql += QStringLiteral(" AND masotieumuc = ?");
            params << QLatin1String(m.onlySub);
        }
        if (!run.exec(t, sql, params))
            return false;
    }
    // Sub-items of the older summary reports, now named B08-... or B15-...
    const QString summary = QStringLiteral(" AND IDdonvi IN (SELECT m.old FROM temp.%1 AS m JOIN main.%2 AS p "
                                           "ON p.id = m.new WHERE p.loaibaocao LIKE 'B08-%' OR p.loaibaocao LIKE 'B15-%')")
                                .arg(map, parentTable);
    // These corrections must follow the moves above. Here 22/00 becomes 22/01 in summary reports;
    // done earlier, those lines would match the 22/01 move and end up in item 45. Item 25 is
    // treated like 22, but items 37 and 24 are set whatever sub-item they had.
    return run.exec(t, QStringLiteral("UPDATE temp.temp2 SET masotieumuc = '01' WHERE masomuc = '37'") + summary)
           && run.exec(t, QStringLiteral("UPDATE temp.temp2 SET masotieumuc = '01' WHERE (masomuc = '22' OR masomuc = '25') "
                                         "AND masotieumuc = '00'")
                              + summary)
           && run.exec(t, QStringLiteral("UPDATE temp.temp2 SET masotieumuc = '02' WHERE masomuc = '24'") + summary);
}

// Expects the new cards and their haomonTSCD rows in main already, with idtscd holding target ids,
// since `before` is compared with both.
bool buildHistoryOfOlderCards(ImportRun &run, qint64 before)
{
    const QString h = QStringLiteral("chitietNGHM");
    const QString card = QStringLiteral("TSCD");
    // The && chain fixes the order: the unit price comes first because the increase rows copy
    // dongia. Nguyengia 10 with soluong 4 gives 10 * 1000.0 / 4 = 2500; a price already set is
    // kept. Depreciation for 2015 is dated 31/12/2015 with sort date 20151231. A NULL or empty
    // Ngayctgiam yields no decrease row. The last UPDATE takes the year from the final four
    // characters of ngayct, so it needs all the rows inserted.
    const bool ok =
        run.exec(card, QStringLiteral("UPDATE main.TSCD SET dongia = clng(Nguyengia * 1000.0 / soluong) WHERE id > ? "
                                      "AND Nguyengia > 0 AND soluong > 0 AND (dongia IS NULL OR dongia = 0)"),
                 {before})
        && run.exec(h, QStringLiteral("INSERT INTO main.chitietNGHM (IDTSCD, soluongtang, Strsoluongtang, donvitinh, "
                                      "Dongiatang, Strdongiatang, Nguyengiatang, Strnguyengiatang, Sohaomontang, "
                                      "Strsohaomontang, sohieuct, ngayct, ngayctchuan, LoaichitietNGHM, lydotanggiam) "
                                      "SELECT id, soluong, coalesce(Strsoluong, ''), coalesce(Donvitinh, ''), dongia, "
                                      "coalesce(Strdongia, ''), Nguyengia, coalesce(Strnguyengia, ''), Sotienhaomondauso, "
                                      "coalesce(Strsotienhaomondauso, ''), coalesce(Sohieucttang, ''), "
                                      "coalesce(Ngaycttang, ''), coalesce(Ngaycttangchuan, ''), 'Ghi tăng TS', 'Nhập TS cũ' "
                                      "FROM main.TSCD WHERE id > ? ORDER BY id"),
                    {before})
        && run.exec(h, QStringLiteral("INSERT INTO main.chitietNGHM (IDTSCD, Sohaomontang, Strsohaomontang, nam, "
                                      "lydotanggiam, LoaichitietNGHM, ngayct, ngayctchuan) "
                                      "SELECT idtscd, sohaomonnam, coalesce(strsohaomonnam, ''), coalesce(namhaomon, ''), "
                                      "'Tính hao mòn TS năm ' || coalesce(namhaomon, ''), 'haomonnam', "
                                      "'31/12/' || coalesce(namhaomon, ''), coalesce(namhaomon, '') || '1231' "
                                      "FROM main.haomonTSCD WHERE sohaomonnam > 0 AND idtscd > ? ORDER BY rowid"),
                    {before})
        && run.exec(h, QStringLiteral("INSERT INTO main.chitietNGHM (IDTSCD, Soluonggiam, Strsoluonggiam, donvitinh, "
                                      "sohieuct, ngayct, ngayctchuan, LoaichitietNGHM, lydotanggiam) "
                                      "SELECT id, soluong, coalesce(Strsoluong, ''), coalesce(Donvitinh, ''), "
                                      "coalesce(Sohieuctgiam, ''), Ngayctgiam, coalesce(Ngayctgiamchuan, ''), "
                                      "'Ghi giảm GT còn lại', coalesce(Lydogiam, '') "
                                      "FROM main.TSCD WHERE id > ? AND Ngayctgiam <> '' ORDER BY id"),
                    {before})
        && run.exec(h, QStringLiteral("UPDATE main.chitietNGHM SET nam = substr(ngayct, -4) WHERE ngayct <> '' AND IDTSCD > ?"),
                    {before});
    if (!ok)
        return false;
    // The ids are collected before the recalculation starts, which takes them as one list. Cards
    // with a zero or NULL quantity keep their new history rows but are not in it.
    QList<qint64> ids;
    QSqlQuery q = run.db().query(QStringLiteral("SELECT id FROM main.TSCD WHERE soluong > 0 AND id > ? ORDER BY id"),
                                 {before});
    if (!q.isActive())
        return run.fail(card, run.db().lastError());
    while (q.next())
        ids << q.value(0).toLongLong();
    if (ids.isEmpty())
        return true;
    Hienthongbao(QStringLiteral("Đang xử lý dữ liệu tài sản..."), QStringLiteral("thong bao"));
    QString error;
    const bool recomputed = !run.exec(card, QStringLiteral("SELECT 1")) ? false
                                                                        : TinhlaiTSCDList(run.db(), ids, &error, {},
                                                                                          QStringLiteral("main"));
    // Closed before the result is examined, so the notice goes away on failure as well.
    closeNotice();
    // A failure the run already holds is kept; otherwise the text returned by the recalculation is
    // recorded against the card table.
    if (!recomputed)
        return run.failed() ? false : run.fail(card, error);
    // Comes after the recalculation so that negative remainders it leaves are cleared too. Number
    // and text are changed together to stay in step, on the cards and on their history rows.
    return run.exec(card, QStringLiteral("UPDATE main.TSCD SET Giatriconlai = 0, StrGiatriconlai = '' "
                                         "WHERE Giatriconlai < 0 AND id > ?"),
                    {before})
           && run.exec(h, QStringLiteral("UPDATE main.chitietNGHM SET giatriconlai = 0, strgiatriconlai = '' "
                                         "WHERE giatriconlai < 0 AND IDTSCD > ?"),
                       {before});
}
